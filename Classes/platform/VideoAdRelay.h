#pragma once
// What every advertising listener does with the rewarded-video events: it turns
// them into notifications for the HUD and the popups, and asks for the next
// video when one has closed. The gameplay scene's handlers are exactly these;
// the level map adds its own gift-box handling around them.

class VideoAdRelay {
public:
    VideoAdRelay() = delete;

    // Posts "notifi_videoadsrewarded".
    static void rewarded();
    // Posts "notifi_videoadsclosed", then loads the next rewarded video with the
    // configured ad-unit identifier.
    static void closed();
    // Posts "notifi_videoadsloaded".
    static void loaded();
};

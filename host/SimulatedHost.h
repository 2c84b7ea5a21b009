#pragma once
// The simulated platform host of the desktop and headless runs: the host
// methods of the phone's activity written in C++ on the in-process backend.
//
//   - Ad network: banners shown and hidden, interstitials, rewarded videos
//     that load a short while after they are asked for, play for a few
//     seconds, then report the reward and close. With no fill every load fails.
//   - Store: a product query is answered with the four coin packages; a
//     purchase succeeds, fails or is cancelled by the player, as chosen.
//   - Analytics: every tracked action is appended as one JSON line to
//     "analytics.jsonl" in the writable directory.
//
// Like a phone host, it answers later and on the main thread: every callback
// is queued and delivered from a per-frame update on the engine's scheduler,
// so it reaches the game at a frame boundary through the same HostCallbacks
// the JNI entry points call. Delays are counted in frames.
//
// While a rewarded video plays, a dark overlay with a progress bar covers the
// running scene ("SimulatedRewardedVideo", drawn on top) and takes every touch;
// a tap closes the video early, without the reward.
//
// The state dump gains the section "host": every host call made (class,
// method, signature, arguments) and every advertising and store event
// delivered.

#include "engine/base/RefPtr.h"
#include "engine/scene/LayerColor.h"

#include <nlohmann/json.hpp>

#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace CLI {
class App;
}
namespace eng::native {
class InProcessBackend;
}

namespace host {

enum class AdFill { Fill, NoFill };
enum class StoreOutcome { Ok, Fail, Cancel };

struct SimulatedHostOptions {
    AdFill ads = AdFill::Fill;
    StoreOutcome store = StoreOutcome::Ok;
};

// Adds --ads fill|nofill, --store ok|fail|cancel and --platform-config FILE.
void addSimulatedHostFlags(CLI::App& app, SimulatedHostOptions& options,
                           std::string& platformConfig);
// Reads the platform configuration (when a file was named) and installs the host.
void startSimulatedHost(const SimulatedHostOptions& options, const std::string& platformConfig);

class SimulatedHost {
public:
    // Frames from a request to the host's answer.
    static constexpr int kAdLoadFrames = 30;       // an ad loads in half a second
    static constexpr int kInterstitialFrames = 90; // an interstitial stays 1.5 s
    static constexpr int kVideoPlayFrames = 180;   // a rewarded video plays 3 s
    static constexpr int kStoreFrames = 20;        // the store answers in a third of a second

    // Installs the host as the native-call backend (replacing any earlier one)
    // and returns it. Lives until lifecycle::resetAll().
    static SimulatedHost* install(const SimulatedHostOptions& options);
    // The installed host, or null.
    static SimulatedHost* instance();

    // Runs one frame: delivers every callback that is due. Called by the
    // engine's scheduler once per frame.
    void tick();

    // Opens the analytics file of the writable directory (made empty when there is
    // none), so that the first action tracked in play (often the win) does not make
    // the file inside its frame. Called at launch, before the first frame.
    void openAnalytics();

    // The player closes the rewarded video before its end: no reward, just the close.
    void cancelVideo();

    bool isBannerVisible() const { return bannerVisible_; }
    bool isRewardLoaded() const { return rewardLoaded_; }
    bool isVideoPlaying() const { return videoPlaying_; }
    // Seconds of the running video played so far (0 when none plays).
    float videoSeconds() const;
    // Callbacks waiting for their frame.
    std::size_t pendingCount() const { return pending_.size(); }

    // The "host" section of the state dump.
    nlohmann::json dump() const;

    ~SimulatedHost();
    SimulatedHost(const SimulatedHost&) = delete;
    SimulatedHost& operator=(const SimulatedHost&) = delete;

private:
    explicit SimulatedHost(const SimulatedHostOptions& options);

    struct Pending {
        int frames; // ticks left before delivery
        std::string tag;
        std::function<void()> deliver;
    };

    void registerMethods();
    void ensureTicking();
    void later(int frames, std::string tag, std::function<void()> deliver);
    void recordCall(const std::string& classPath, const std::string& method,
                    const std::string& signature, nlohmann::json args, bool reached);
    void recordEvent(const std::string& kind, const std::string& event, nlohmann::json detail,
                     bool delivered);
    std::uint64_t frame() const;

    // Host methods.
    void loadBanner(const std::string& id);
    void loadInterstitial(const std::string& id);
    void loadReward(const std::string& id);
    void showBanner(bool visible);
    void showInterstitial();
    void showRewardVideo();
    void queryItems(const std::vector<std::string>& ids);
    void purchase(const std::string& productId);
    void consume(const std::string& productId);
    void track(const std::vector<std::string>& texts, std::int64_t value);

    // Starts a rewarded-video load unless one is already on its way.
    void startRewardLoad();
    void finishVideo(bool rewarded);
    // Keeps the video overlay on the running scene while a video plays.
    void updateVideoOverlay();
    void removeVideoOverlay();

    SimulatedHostOptions options_;
    std::shared_ptr<eng::native::InProcessBackend> backend_;
    std::deque<Pending> pending_;
    std::vector<Pending> due_; // storage of tick()'s due callbacks, reused

    std::string bannerId_;
    bool bannerLoaded_ = false;
    bool bannerVisible_ = false;
    std::string interstitialId_;
    bool interstitialLoaded_ = false;
    bool interstitialShowing_ = false;
    std::string rewardedId_;
    bool rewardLoaded_ = false;
    bool rewardLoading_ = false;
    bool videoPlaying_ = false;
    bool videoClosing_ = false; // reward (if any) reported, the close is on its way
    int videoFramesPlayed_ = 0;
    std::uint64_t videoToken_ = 0; // tells the callbacks of a cancelled video apart
    eng::RefPtr<eng::LayerColor> overlay_;
    eng::LayerColor* overlayBar_ = nullptr; // child of the overlay

    std::set<std::string> owned_; // bought and not yet consumed

    std::vector<nlohmann::json> calls_;
    std::vector<nlohmann::json> events_;
    std::size_t droppedRecords_ = 0;
    std::uint64_t analyticsLines_ = 0;
    // The analytics file stays open between lines (opening it takes longer than a
    // frame's share); opened again when the writable folder changes.
    std::ofstream analytics_;
    std::string analyticsPath_;
};

} // namespace host

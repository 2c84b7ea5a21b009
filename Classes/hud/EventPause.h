#pragma once
// What the pause popup tells the HUD: the player continues (onResume); onPause is
// part of the contract but nothing calls it.

class EventPause {
public:
    virtual ~EventPause() = default;
    virtual void onResume() = 0;
    virtual void onPause() = 0;
};

#pragma once
// Told by a level button of the level map when the player taps it.

class EventItemLv {
public:
    virtual ~EventItemLv() = default;
    // The open button of the level at zero-based index `level` was tapped.
    virtual void onItemSelected(int level) = 0;
};

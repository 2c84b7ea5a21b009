#pragma once
// Per-frame updates and timed callbacks, owned by the director and run once per frame.
//
// Every entry belongs to a target (any object address; nodes use themselves). A
// paused target's entries neither run nor count time. Entries run in the order in
// which they were scheduled: first every per-frame update, then every timed callback.
// Scheduling or unscheduling from inside a callback is safe: an entry removed during
// the frame does not run again, an entry added during the frame first runs next frame.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Scheduler {
public:
    using Callback = std::function<void(float)>;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Calls `callback(dt)` every frame for `target` (one update per target; a second
    // call replaces the first).
    void scheduleUpdate(const void* target, Callback callback);
    void unscheduleUpdate(const void* target);
    bool isUpdateScheduled(const void* target) const;
    // Makes room ahead for `count` more per-frame updates, so that scheduling them (many
    // at once, as a level's drop does) allocates nothing.
    void reserveUpdates(std::size_t count);

    // Calls `callback` every `interval` seconds (0: every frame) after waiting
    // `delay` seconds; runs repeat + 1 times in all, forever when repeat is UINT_MAX.
    // The callback gets the time since it last ran (or since it was scheduled).
    // An entry of the same target and key is replaced.
    void schedule(Callback callback, const void* target, float interval, unsigned repeat,
                  float delay, const std::string& key);
    void unschedule(const std::string& key, const void* target);
    bool isScheduled(const std::string& key, const void* target) const;
    // Removes the target's update and timed callbacks and forgets its paused state.
    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Runs one frame of `dt` seconds.
    void update(float dt);

    std::size_t entryCount() const;

private:
    struct Entry;
    void compact();
    Entry* find(const void* target, const std::string& key, bool update) const;

    std::vector<std::unique_ptr<Entry>> updates_;
    std::vector<std::unique_ptr<Entry>> timers_;
    // Added while a frame runs; moved into the lists when the frame ends.
    std::vector<std::unique_ptr<Entry>> pending_;
    // Removed entries, emptied and kept for the next schedule (so scheduling, once
    // warmed up, allocates nothing), and those on their way there.
    std::vector<std::unique_ptr<Entry>> spare_;
    std::vector<std::unique_ptr<Entry>> retiring_;
    std::unique_ptr<Entry> newEntry();
    // Paused targets, sorted (its storage is kept as targets come and go).
    std::vector<const void*> paused_;
    // Targets that have a per-frame update, sorted: a new target's update is scheduled
    // without looking through every other one.
    std::vector<const void*> updated_;
    // The target of every timed callback, sorted (a target once per callback): a target
    // with none (most nodes) is unscheduled without looking through the lists.
    std::vector<const void*> timed_;
    bool paused(const void* target) const;
    bool updating_ = false;
    bool needsCompact_ = false;
};

} // namespace eng

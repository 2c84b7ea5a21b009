#include "engine/core/Scheduler.h"

#include <algorithm>
#include <climits>

namespace eng {

namespace {
// Frames step in float seconds; a tiny slack keeps 30 steps of 1/60 s equal to 0.5 s.
constexpr double kTimeEpsilon = 1e-5;

// Sorted lists of targets (a target may stand in one more than once).
using Targets = std::vector<const void*>;
bool holds(const Targets& list, const void* target) {
    return std::binary_search(list.begin(), list.end(), target);
}
void addTo(Targets& list, const void* target) {
    list.insert(std::upper_bound(list.begin(), list.end(), target), target);
}
// Takes one of the target's places out, if it has one.
void forgetOnce(Targets& list, const void* target) {
    if (auto it = std::lower_bound(list.begin(), list.end(), target);
        it != list.end() && *it == target) {
        list.erase(it);
    }
}
} // namespace

struct Scheduler::Entry {
    const void* target = nullptr;
    std::string key;
    Callback callback;
    double interval = 0.0;
    double delay = 0.0;
    unsigned repeat = 0; // runs left after the next one; UINT_MAX = forever
    double elapsed = 0.0;
    bool delayDone = false;
    bool removed = false;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

std::unique_ptr<Scheduler::Entry> Scheduler::newEntry() {
    if (spare_.empty()) {
        // As many again as are in use (a few at least): like a vector's storage, the
        // entries grow rarely, so a scene whose schedules come and go (bursts, pets
        // replaced) stops allocating once warmed up.
        constexpr std::size_t kFewEntries = 8;
        const std::size_t more =
            std::max(kFewEntries, updates_.size() + timers_.size() + pending_.size());
        spare_.reserve(more);
        for (std::size_t i = 0; i < more; ++i) {
            spare_.push_back(std::make_unique<Entry>());
        }
    }
    std::unique_ptr<Entry> e = std::move(spare_.back());
    spare_.pop_back();
    return e;
}

bool Scheduler::paused(const void* target) const {
    return holds(paused_, target);
}

Scheduler::Entry* Scheduler::find(const void* target, const std::string& key, bool update) const {
    auto match = [&](const std::unique_ptr<Entry>& e) {
        return !e->removed && e->target == target && (update || e->key == key);
    };
    const auto& list = update ? updates_ : timers_;
    for (const auto& e : list) {
        if (match(e)) {
            return e.get();
        }
    }
    for (const auto& e : pending_) {
        bool isUpdate = e->key.empty() && e->interval < 0.0;
        if (isUpdate == update && match(e)) {
            return e.get();
        }
    }
    return nullptr;
}

void Scheduler::scheduleUpdate(const void* target, Callback callback) {
    unscheduleUpdate(target);
    addTo(updated_, target);
    std::unique_ptr<Entry> e = newEntry();
    e->target = target;
    e->callback = std::move(callback);
    e->interval = -1.0; // marks an update entry while pending
    if (updating_) {
        pending_.push_back(std::move(e));
    } else {
        updates_.push_back(std::move(e));
    }
}

void Scheduler::unscheduleUpdate(const void* target) {
    if (!holds(updated_, target)) {
        return;
    }
    forgetOnce(updated_, target);
    if (Entry* e = find(target, {}, true)) {
        e->removed = true;
        needsCompact_ = true;
        if (!updating_) {
            compact();
        }
    }
}

bool Scheduler::isUpdateScheduled(const void* target) const {
    return holds(updated_, target);
}

void Scheduler::reserveUpdates(std::size_t count) {
    updates_.reserve(updates_.size() + pending_.size() + count);
    updated_.reserve(updated_.size() + count);
    spare_.reserve(count);
    while (spare_.size() < count) {
        spare_.push_back(std::make_unique<Entry>());
    }
}

void Scheduler::schedule(Callback callback, const void* target, float interval, unsigned repeat,
                         float delay, const std::string& key) {
    unschedule(key, target);
    addTo(timed_, target);
    std::unique_ptr<Entry> e = newEntry();
    e->target = target;
    e->key = key.empty() ? std::string("_") : key;
    e->callback = std::move(callback);
    e->interval = std::max(0.0, static_cast<double>(interval));
    e->delay = std::max(0.0, static_cast<double>(delay));
    e->repeat = repeat;
    e->delayDone = e->delay <= 0.0;
    if (updating_) {
        pending_.push_back(std::move(e));
    } else {
        timers_.push_back(std::move(e));
    }
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    if (!holds(timed_, target)) {
        return;
    }
    if (Entry* e = find(target, key.empty() ? std::string("_") : key, false)) {
        forgetOnce(timed_, target);
        e->removed = true;
        needsCompact_ = true;
        if (!updating_) {
            compact();
        }
    }
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return holds(timed_, target) &&
           find(target, key.empty() ? std::string("_") : key, false) != nullptr;
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    resumeTarget(target);
    if (!holds(timed_, target)) {
        unscheduleUpdate(target); // its only entry, if it has one
        return;
    }
    auto mark = [&](auto& list) {
        for (auto& e : list) {
            if (e->target == target && !e->removed) {
                e->removed = true;
                needsCompact_ = true;
            }
        }
    };
    mark(updates_);
    mark(timers_);
    mark(pending_);
    forgetOnce(updated_, target);
    const auto [first, last] = std::equal_range(timed_.begin(), timed_.end(), target);
    timed_.erase(first, last);
    if (!updating_ && needsCompact_) {
        compact();
    }
}

void Scheduler::unscheduleAll() {
    auto mark = [&](auto& list) {
        for (auto& e : list) {
            e->removed = true;
        }
    };
    mark(updates_);
    mark(timers_);
    mark(pending_);
    paused_.clear();
    updated_.clear();
    timed_.clear();
    needsCompact_ = true;
    if (!updating_) {
        compact();
    }
}

void Scheduler::pauseTarget(const void* target) {
    auto it = std::lower_bound(paused_.begin(), paused_.end(), target);
    if (it == paused_.end() || *it != target) {
        paused_.insert(it, target);
    }
}

void Scheduler::resumeTarget(const void* target) {
    forgetOnce(paused_, target);
}

bool Scheduler::isTargetPaused(const void* target) const {
    return paused(target);
}

void Scheduler::compact() {
    for (auto* list : {&updates_, &timers_, &pending_}) {
        // Entries before the first removed one stay where they are.
        std::size_t kept = static_cast<std::size_t>(
            std::find_if(list->begin(), list->end(), [](const auto& e) { return e->removed; }) -
            list->begin());
        for (std::size_t i = kept; i < list->size(); ++i) {
            std::unique_ptr<Entry>& e = (*list)[i];
            if (e->removed) {
                retiring_.push_back(std::move(e));
            } else if (kept++ != i) {
                (*list)[kept - 1] = std::move(e);
            }
        }
        list->resize(kept);
    }
    // Emptied one at a time: dropping a callback may drop what it holds, and that may
    // schedule or unschedule in turn.
    while (!retiring_.empty()) {
        std::unique_ptr<Entry> e = std::move(retiring_.back());
        retiring_.pop_back();
        Callback dropped = std::move(e->callback);
        e->callback = nullptr;
        e->target = nullptr;
        e->key.clear();
        e->interval = e->delay = e->elapsed = 0.0;
        e->repeat = 0;
        e->delayDone = e->removed = false;
        spare_.push_back(std::move(e));
    }
    if (!updating_) {
        for (auto& e : pending_) {
            (e->interval < 0.0 && e->key.empty() ? updates_ : timers_).push_back(std::move(e));
        }
        pending_.clear();
    }
    needsCompact_ = false;
}

void Scheduler::update(float dt) {
    updating_ = true;
    const double step = dt;

    // Index loops: the lists do not change size while updating_ is set.
    for (std::size_t i = 0; i < updates_.size(); ++i) {
        Entry& e = *updates_[i];
        if (e.removed || paused(e.target)) {
            continue;
        }
        // Entries are only marked while updating, never freed, so the callback
        // outlives its own call even when it unschedules itself.
        e.callback(dt);
    }

    for (std::size_t i = 0; i < timers_.size(); ++i) {
        Entry* e = timers_[i].get();
        if (e->removed || paused(e->target)) {
            continue;
        }
        e->elapsed += step;
        const double due = e->delayDone ? e->interval : e->delay;
        if (e->elapsed + kTimeEpsilon < due) {
            continue;
        }
        e->delayDone = true;
        // Fire once this frame; carry the overshoot so intervals do not drift, but
        // never queue a burst of catch-up calls after a long frame.
        const float passed = static_cast<float>(e->elapsed);
        e->elapsed = std::max(0.0, e->elapsed - due);
        if (e->interval <= 0.0 || e->elapsed >= e->interval) {
            e->elapsed = 0.0;
        }
        bool last = e->repeat == 0;
        if (!last && e->repeat != UINT_MAX) {
            --e->repeat;
        }
        if (last) {
            forgetOnce(timed_, e->target);
            e->removed = true; // before the call, so it may schedule the same key again
            needsCompact_ = true;
        }
        e->callback(passed);
    }

    updating_ = false;
    compact();
}

std::size_t Scheduler::entryCount() const {
    std::size_t n = 0;
    for (const auto* list : {&updates_, &timers_, &pending_}) {
        for (const auto& e : *list) {
            n += e->removed ? 0 : 1;
        }
    }
    return n;
}

} // namespace eng

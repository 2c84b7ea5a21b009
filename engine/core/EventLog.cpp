/*
 * Keeps events as pairs of indexes into a shared text table, which dump resolves back to strings,
 * so entries and texts may only be cleared together.
 */
#include "engine/core/EventLog.h"

#include "engine/core/Director.h"

#include <algorithm>

namespace eng {

namespace {
// Reserved up front; a longer run grows the vector once in a while.
constexpr std::size_t kReserved = 1024;
} // namespace

EventLog::EventLog(std::size_t capacity) : capacity_(capacity) {
    entries_.reserve(std::min(capacity_, kReserved));
}

std::uint32_t EventLog::intern(std::string_view text) {
    auto it = index_.find(text);
    if (it != index_.end()) {
        return it->second;
    }
    // The id is the position the text is about to take in texts_, so it is read before the append,
    // and texts must not be removed singly.
    auto id = static_cast<std::uint32_t>(texts_.size());
    texts_.emplace_back(text);
    index_.emplace(texts_.back(), id);
    return id;
}

void EventLog::add(std::string_view first, std::string_view second) {
    // Checked before interning, so a full log stores no new texts either; a capacity of 0 drops
    // every event.
    if (entries_.size() >= capacity_) {
        ++dropped_;
        return;
    }
    const Director* director = Director::peekInstance();
    const std::uint64_t frame = director ? director->getTotalFrames() : 0;
    entries_.push_back({frame, intern(first), intern(second)});
}

nlohmann::json EventLog::dump(const char* firstKey, const char* secondKey) const {
    nlohmann::json out = nlohmann::json::array();
    for (const Entry& e : entries_) {
        nlohmann::json j = {{"frame", e.frame}, {firstKey, texts_[e.first]}};
        if (secondKey) {
            j[secondKey] = texts_[e.second];
        }
        out.push_back(std::move(j));
    }
    return out;
}

void EventLog::clear() {
    entries_.clear();
    texts_.clear();
    index_.clear();
    dropped_ = 0;
}

} // namespace eng

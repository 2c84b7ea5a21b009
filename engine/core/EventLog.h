#pragma once
// A record of things that happened while the game ran, each with the frame it
// happened in, for the state dump (notifications posted, analytics tracked).
//
// Cheap on the per-frame path: each distinct text is stored once (a repeat costs a
// lookup, no allocation), entries are two text indexes and a frame number in a
// vector reserved up front, and nothing is formatted until the dump is written.
// The record keeps at most `capacity` entries and counts the ones it drops.
//
// Frame: the director's finished frames when the entry was added (0 during
// start-up and during the first frame).

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class EventLog {
public:
    static constexpr std::size_t kDefaultCapacity = 10000;

    explicit EventLog(std::size_t capacity = kDefaultCapacity);

    // Records one event of one or two texts.
    void add(std::string_view first, std::string_view second = {});

    // [{"frame": F, firstKey: "...", secondKey: "..."}, ...] oldest first; the second
    // text is left out when `secondKey` is null.
    nlohmann::json dump(const char* firstKey, const char* secondKey = nullptr) const;

    std::size_t size() const { return entries_.size(); }
    std::size_t dropped() const { return dropped_; }
    void clear();

private:
    struct Entry {
        std::uint64_t frame;
        std::uint32_t first;
        std::uint32_t second;
    };
    std::uint32_t intern(std::string_view text);

    std::size_t capacity_;
    std::vector<Entry> entries_;
    std::vector<std::string> texts_;
    std::map<std::string, std::uint32_t, std::less<>> index_;
    std::size_t dropped_ = 0;
};

} // namespace eng

#pragma once
// Evaluates a script condition (`PATH OP VALUE`, see Script.h) over the state dump.
//
// PATH's first key names a section of the dump; only that section is produced. Each
// further key indexes an object by key or an array by position (0-based); a last key
// `size` gives the number of entries of an array or object, or the length of a
// string (an object that has a key "size" gives that key's value instead).
//
// Numbers compare by value, strings in byte order, booleans and null only with ==
// and !=. Values of different kinds are never equal; ordering them does not hold.
// A path that leads nowhere does not hold, and says where it stopped.

#include "driver/Script.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>

namespace driver {

struct Evaluation {
    bool holds = false;
    // What was found: "play.pets.size is 2", or where the path stopped.
    std::string detail;
};

// Produces one top-level section of the dump by name (nothing when there is none).
using SectionSource = std::function<std::optional<nlohmann::json>(const std::string& name)>;

Evaluation evaluate(const Condition& condition, const SectionSource& sections);

// The value at `path` (same rules), or nothing and `missing` saying why.
std::optional<nlohmann::json> lookup(const std::string& path, const SectionSource& sections,
                                     std::string& missing);

} // namespace driver

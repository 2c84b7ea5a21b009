#pragma once
// Property lists: the XML form read into Value and written back, by our own reader
// over expat that no input can crash.
//
// Reading is iterative (an explicit stack, never recursion) and checks its limits
// while it reads: the document's size, the nesting depth, the number of elements.
// dict → ValueMap (a repeated key keeps its last value), array → ValueVector,
// integer → int64 (decimal or 0x hex; beyond int64 read as uint64 bits, beyond that
// refused), real → double, string and key → UTF-8 string, true/false → bool,
// date → its text as written ("2024-05-01T12:00:00Z"), data → the decoded bytes.
// The root is the single value inside <plist>, or a bare value element. Entity
// declarations are refused (no entity expansion). The binary form ("bplist") is
// refused with its own reason: the game ships and writes only XML.
//
// A refusal is a Parsed that is not usable, with a short reason; its value is then
// null. Nothing throws.
//
// Writing produces the XML form with the standard header; a string's characters that
// XML 1.0 cannot hold (control characters other than tab, newline and return) are
// left out, and a Null value (which property lists have not) is skipped.

#include "engine/base/Parsed.h"
#include "engine/base/Value.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace eng::plist {

struct Limits {
    std::size_t maxBytes = 16u * 1024u * 1024u;
    int maxDepth = 64;
    std::size_t maxElements = 1000000;
    // An <integer> beyond 64 bits is an error, unless this is set: it is then read as
    // a string holding its text, for a reader that names it and keeps the rest.
    bool integerOutOfRangeAsText = false;
};

Parsed<Value> parse(std::string_view bytes, const Limits& limits = {});

std::string toXml(const Value& root);

} // namespace eng::plist

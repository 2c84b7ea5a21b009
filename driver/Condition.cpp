/*
 * Turns a dotted path into a value of the state dump and tests a condition against it. evaluate()
 * asks lookup() for the value, and lookup() fetches one section by the path's first key and walks
 * the remaining keys inside it. A walk that stops fills in a message naming the part of the path
 * it did reach, which becomes the evaluation's detail. The comparison then depends on the kinds of
 * the two values.
 */
#include "driver/Condition.h"

#include <charconv>
#include <vector>

namespace driver {

namespace {

// The result has at least one key, so callers may read keys[0]: an empty path gives one empty key,
// and "a..b" gives "a", "" and "b".
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> keys;
    std::size_t start = 0;
    while (true) {
        std::size_t dot = path.find('.', start);
        keys.push_back(
            path.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) {
            return keys;
        }
        start = dot + 1;
    }
}

// The whole key must be digits: "2x" leaves p short of the end, and "-1" fails because an unsigned
// from_chars takes no minus sign.
bool parseIndex(const std::string& s, std::size_t& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

std::string joined(const std::vector<std::string>& keys, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) {
            out += '.';
        }
        out += keys[i];
    }
    return out;
}

const char* kindName(const nlohmann::json& v) {
    return v.type_name();
}

bool compareOrdered(int order, CompareOp op) {
    switch (op) {
    case CompareOp::Equal:
        return order == 0;
    case CompareOp::NotEqual:
        return order != 0;
    case CompareOp::Less:
        return order < 0;
    case CompareOp::LessEqual:
        return order <= 0;
    case CompareOp::Greater:
        return order > 0;
    case CompareOp::GreaterEqual:
        return order >= 0;
    }
    return false;
}

bool isEquality(CompareOp op) {
    return op == CompareOp::Equal || op == CompareOp::NotEqual;
}

} // namespace

std::optional<nlohmann::json> lookup(const std::string& path, const SectionSource& sections,
                                     std::string& missing) {
    const std::vector<std::string> keys = splitPath(path);
    std::optional<nlohmann::json> section = sections(keys[0]);
    if (!section) {
        missing = "the dump has no section \"" + keys[0] + "\"";
        return std::nullopt;
    }
    // Points into `section`, which has to outlive the walk; the final return copies the value out.
    const nlohmann::json* at = &*section;
    nlohmann::json size;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const std::string& key = keys[i];
        const bool last = i + 1 == keys.size();
        // Tried before `size`, so an object's own "size" key wins over its entry count.
        if (at->is_object() && at->contains(key)) {
            at = &(*at)[key];
            continue;
        }
        if (last && key == "size" && (at->is_object() || at->is_array() || at->is_string())) {
            // A string's length is in bytes, so a two-byte UTF-8 character counts as 2.
            size = at->is_string() ? at->get_ref<const std::string&>().size() : at->size();
            return size;
        }
        std::size_t index = 0;
        if (at->is_array() && parseIndex(key, index)) {
            if (index < at->size()) {
                at = &(*at)[index];
                continue;
            }
            missing = joined(keys, i) + " has " + std::to_string(at->size()) +
                      " entries, no index " + key;
            return std::nullopt;
        }
        missing = joined(keys, i) + " (" + kindName(*at) + ") has no key \"" + key + "\"";
        return std::nullopt;
    }
    return *at;
}

Evaluation evaluate(const Condition& condition, const SectionSource& sections) {
    Evaluation e;
    std::string missing;
    std::optional<nlohmann::json> actual = lookup(condition.path, sections, missing);
    // A path that stops leaves holds false for != as well.
    if (!actual) {
        e.detail = missing;
        return e;
    }
    e.detail = condition.path + " is " +
               actual->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const nlohmann::json& want = condition.value;
    // Both sides become double, so 2 equals 2.0, but integers beyond 2^53 can compare equal when
    // they differ.
    if (actual->is_number() && want.is_number()) {
        const double a = actual->get<double>();
        const double b = want.get<double>();
        e.holds = compareOrdered(a < b ? -1 : (a > b ? 1 : 0), condition.op);
    } else if (actual->is_string() && want.is_string()) {
        const int order =
            actual->get_ref<const std::string&>().compare(want.get_ref<const std::string&>());
        e.holds = compareOrdered(order < 0 ? -1 : (order > 0 ? 1 : 0), condition.op);
    } else if (!isEquality(condition.op)) {
        e.detail += " (" + std::string(kindName(*actual)) + "), which cannot be ordered against " +
                    want.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    } else {
        const bool equal = actual->type() == want.type() && *actual == want;
        e.holds = condition.op == CompareOp::Equal ? equal : !equal;
    }
    return e;
}

} // namespace driver

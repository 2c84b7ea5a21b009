/*
 * Converts a Value to whatever type the caller asks for by switching on what the variant currently
 * holds. asInt and asFloat narrow the results of asInt64 and asDouble, so they follow the same
 * parsing rules. The const collection getters and valueAt fall back to shared empty objects, while
 * the non-const getters overwrite a value of another type.
 */
#include "engine/base/Value.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace eng {

namespace {
// These live at namespace scope because they are returned by reference and must outlast the call.
const Value kNull;
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;

std::string trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t\r\n");
    // Empty or all-blank input stops here; substr would throw if given npos as its start.
    if (b == std::string::npos) {
        return {};
    }
    std::size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}
} // namespace

bool Value::asBool() const {
    switch (getType()) {
    case Type::Bool:
        return std::get<bool>(data_);
    case Type::Int:
        return std::get<long long>(data_) != 0;
    case Type::Double:
        return std::get<double>(data_) != 0.0;
    case Type::String: {
        std::string s = trim(std::get<std::string>(data_));
        // Only these spellings count as words, so "YES" is false; other text goes by its leading
        // number, making "0.5" true and "0" false.
        return s == "true" || s == "True" || s == "TRUE" || s == "yes" ||
               std::atof(s.c_str()) != 0.0;
    }
    default:
        return false;
    }
}

long long Value::asInt64() const {
    switch (getType()) {
    case Type::Bool:
        return std::get<bool>(data_) ? 1 : 0;
    case Type::Int:
        return std::get<long long>(data_);
    case Type::Double: {
        // Files may hold any real: out of range saturates, NaN reads 0.
        const double d = std::get<double>(data_);
        if (std::isnan(d)) {
            return 0;
        }
        // LLONG_MAX has no exact double, so the test uses 2^63, the first value too large to cast.
        if (d >= 9223372036854775808.0) { // 2^63
            return LLONG_MAX;
        }
        if (d <= -9223372036854775808.0) {
            return LLONG_MIN;
        }
        return static_cast<long long>(d);
    }
    case Type::String:
        // Parsing stops at the first character that does not fit: "12.7" gives 12 and "true" gives
        // 0.
        return std::strtoll(std::get<std::string>(data_).c_str(), nullptr, 10);
    default:
        return 0;
    }
}

int Value::asInt() const {
    // Clamped while still 64 bits wide, so 3000000000 becomes 2147483647 instead of wrapping
    // negative.
    return static_cast<int>(std::clamp<long long>(asInt64(), INT_MIN, INT_MAX));
}

double Value::asDouble() const {
    switch (getType()) {
    case Type::Bool:
        return std::get<bool>(data_) ? 1.0 : 0.0;
    case Type::Int:
        return static_cast<double>(std::get<long long>(data_));
    case Type::Double:
        return std::get<double>(data_);
    case Type::String:
        return std::strtod(std::get<std::string>(data_).c_str(), nullptr);
    default:
        return 0.0;
    }
}

float Value::asFloat() const {
    const double d = asDouble();
    // Beyond the float range is infinity, as the hardware gives, without the undefined cast.
    if (std::isfinite(d) && std::fabs(d) > static_cast<double>(FLT_MAX)) {
        return d > 0 ? HUGE_VALF : -HUGE_VALF;
    }
    return static_cast<float>(d);
}

std::string Value::asString() const {
    switch (getType()) {
    case Type::Bool:
        return std::get<bool>(data_) ? "true" : "false";
    case Type::Int:
        return std::to_string(std::get<long long>(data_));
    case Type::Double: {
        std::ostringstream out;
        // Default stream formatting keeps six significant digits: 1234567.0 becomes "1.23457e+06".
        out << std::get<double>(data_);
        return out.str();
    }
    case Type::String:
        return std::get<std::string>(data_);
    default:
        return {};
    }
}

const ValueVector& Value::asValueVector() const {
    const auto* v = std::get_if<ValueVector>(&data_);
    return v ? *v : kEmptyVector;
}

const ValueMap& Value::asValueMap() const {
    const auto* m = std::get_if<ValueMap>(&data_);
    return m ? *m : kEmptyMap;
}

ValueVector& Value::asValueVector() {
    // A null value becomes a vector ready to append to, but a string or map held before is
    // discarded.
    if (getType() != Type::Vector) {
        data_ = ValueVector{};
    }
    return std::get<ValueVector>(data_);
}

ValueMap& Value::asValueMap() {
    if (getType() != Type::Map) {
        data_ = ValueMap{};
    }
    return std::get<ValueMap>(data_);
}

const Value& valueAt(const ValueMap& map, const std::string& key) {
    // find leaves the map unchanged; a hit refers into the map itself and is valid only while that
    // entry exists.
    auto it = map.find(key);
    return it == map.end() ? kNull : it->second;
}

} // namespace eng

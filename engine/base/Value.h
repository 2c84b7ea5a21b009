#pragma once
// A dynamically typed value: what a property list or a JSON document reads into.

#include <map>
#include <string>
#include <variant>
#include <vector>

namespace eng {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::map<std::string, Value>;

class Value {
public:
    enum class Type { Null, Bool, Int, Double, String, Vector, Map };

    Value() = default;
    Value(bool v) : data_(v) {}
    Value(int v) : data_(static_cast<long long>(v)) {}
    Value(long long v) : data_(v) {}
    Value(double v) : data_(v) {}
    Value(float v) : data_(static_cast<double>(v)) {}
    Value(const char* v) : data_(std::string(v)) {}
    Value(std::string v) : data_(std::move(v)) {}
    Value(ValueVector v) : data_(std::move(v)) {}
    Value(ValueMap v) : data_(std::move(v)) {}

    Type getType() const { return static_cast<Type>(data_.index()); }
    bool isNull() const { return getType() == Type::Null; }

    // Conversions are lenient, as game data expects: numbers convert between
    // each other, strings are parsed ("12", "0.5", "true"), anything else is 0,
    // false or empty.
    bool asBool() const;
    int asInt() const;
    long long asInt64() const;
    double asDouble() const;
    float asFloat() const;
    std::string asString() const;

    // The contained collection, or an empty one when the value holds something else.
    // The non-const forms turn a value of another type into an empty collection.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    ValueVector& asValueVector();
    ValueMap& asValueMap();

    bool operator==(const Value&) const = default;

private:
    std::variant<std::monostate, bool, long long, double, std::string, ValueVector, ValueMap> data_;
};

// Looks up `key` in `map`; a null value when absent.
const Value& valueAt(const ValueMap& map, const std::string& key);

} // namespace eng

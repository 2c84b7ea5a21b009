#pragma once
// Native calls: how the game reaches its platform host.
//
// A call names a static host method by class path ("com/example/Ads"), method
// name and type signature in the JVM notation ("(Ljava/lang/String;Z)V") and
// passes its arguments in order. One backend carries the calls:
//   - the JNI backend (JniBackend.h), installed when the library is loaded into
//     a JVM (JNI_OnLoad);
//   - the in-process backend (InProcessBackend.h): host methods written in C++,
//     registered under the same class path, name and signature; the desktop and
//     headless hosts and the tests use it.
// Without a backend, or when the method cannot be found, the call is logged and
// skipped; a value-returning call then yields false.
//
// Arguments are checked against the signature before any backend sees them, so
// a mismatch is caught the same way on every backend (logged, call skipped).
// A 32-bit integer passed for a 64-bit ("J") parameter is sign-extended.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng::native {

using StringArray = std::vector<std::string>;

// One argument value. Long parameters always reach a backend as int64_t.
using Arg = std::variant<bool, std::int32_t, std::int64_t, std::string, StringArray>;

// The parameter and result types the facility can carry.
enum class Type { Void, Boolean, Int, Long, String, StringArray };

struct Signature {
    std::vector<Type> params;
    Type result = Type::Void;
};

// Parses "(…)R". Returns nullopt for malformed text or a type the facility
// does not carry (only Z, I, J, Ljava/lang/String; and [Ljava/lang/String; as
// parameters, V and Z as results).
std::optional<Signature> parseSignature(std::string_view text);

struct Method {
    std::string classPath;
    std::string name;
    std::string signature;
};

class Backend {
public:
    virtual ~Backend() = default;
    // Calls the static method. `args` match `sig` (already checked; Long
    // parameters as int64_t). Returns nullopt when the method could not be
    // reached, otherwise the method's boolean result (false for void methods).
    virtual std::optional<bool> invoke(const Method& method, const Signature& sig,
                                       std::span<const Arg> args) = 0;
};

// Installs the backend every later call goes through (null removes it).
void setBackend(std::shared_ptr<Backend> backend);
std::shared_ptr<Backend> backend();

// Sees every call attempt after its arguments were checked: `reached` tells
// whether a host method ran. Hosts use it for their state dumps.
using CallObserver =
    std::function<void(const Method& method, std::span<const Arg> args, bool reached)>;
void setCallObserver(CallObserver observer);

// The generic call. Returns nullopt when nothing was called.
std::optional<bool> call(const Method& method, std::span<const Arg> args);

inline Arg toArg(bool v) {
    return v;
}
inline Arg toArg(std::int32_t v) {
    return v;
}
inline Arg toArg(std::int64_t v) {
    return v;
}
inline Arg toArg(const char* v) {
    return std::string(v ? v : "");
}
inline Arg toArg(std::string_view v) {
    return std::string(v);
}
inline Arg toArg(const std::string& v) {
    return v;
}
inline Arg toArg(std::string&& v) {
    return std::move(v);
}
inline Arg toArg(const StringArray& v) {
    return v;
}
inline Arg toArg(StringArray&& v) {
    return std::move(v);
}

// Calls a void method ("…)V"). True when the host method ran.
template <class... A>
bool callStaticVoid(std::string_view classPath, std::string_view name, std::string_view signature,
                    A&&... args) {
    const Arg list[] = {Arg{}, toArg(std::forward<A>(args))...};
    return call(Method{std::string(classPath), std::string(name), std::string(signature)},
                std::span<const Arg>(list).subspan(1))
        .has_value();
}

// Calls a boolean method ("…)Z"). The host's answer, false when it could not be called.
template <class... A>
bool callStaticBool(std::string_view classPath, std::string_view name, std::string_view signature,
                    A&&... args) {
    const Arg list[] = {Arg{}, toArg(std::forward<A>(args))...};
    return call(Method{std::string(classPath), std::string(name), std::string(signature)},
                std::span<const Arg>(list).subspan(1))
        .value_or(false);
}

// An argument as JSON (strings, numbers, booleans, arrays of strings).
nlohmann::json toJson(const Arg& arg);

} // namespace eng::native

#pragma once
// The in-process backend: host methods written in C++, registered under the
// class path, name and signature a JVM host would declare them with. Used by
// the desktop and headless hosts (the simulated host) and by tests.

#include "engine/native/NativeCall.h"

#include <map>
#include <tuple>

namespace eng::native {

class InProcessBackend : public Backend {
public:
    // A host method. Gets the arguments in signature order (Long parameters as
    // int64_t); its result is the answer of a "…)Z" method and ignored otherwise.
    using Handler = std::function<bool(std::span<const Arg> args)>;

    // Registers (or replaces) a host method.
    void add(std::string_view classPath, std::string_view name, std::string_view signature,
             Handler handler);
    void remove(std::string_view classPath, std::string_view name, std::string_view signature);
    bool has(std::string_view classPath, std::string_view name, std::string_view signature) const;

    std::optional<bool> invoke(const Method& method, const Signature& sig,
                               std::span<const Arg> args) override;

private:
    using Key = std::tuple<std::string, std::string, std::string>;
    std::map<Key, Handler> methods_;
};

} // namespace eng::native

/*
 * Stands in for a JVM by looking up C++ handlers in a map keyed by class path, name and signature.
 * All three strings must match exactly, so overloads with different signatures are separate
 * entries.
 */
#include "engine/native/InProcessBackend.h"

#include "engine/base/Log.h"

namespace eng::native {

void InProcessBackend::add(std::string_view classPath, std::string_view name,
                           std::string_view signature, Handler handler) {
    methods_[Key{classPath, name, signature}] = std::move(handler);
}

void InProcessBackend::remove(std::string_view classPath, std::string_view name,
                              std::string_view signature) {
    methods_.erase(Key{classPath, name, signature});
}

bool InProcessBackend::has(std::string_view classPath, std::string_view name,
                           std::string_view signature) const {
    return methods_.count(Key{classPath, name, signature}) != 0;
}

std::optional<bool> InProcessBackend::invoke(const Method& method, const Signature& sig,
                                             std::span<const Arg> args) {
    auto it = methods_.find(Key{method.classPath, method.name, method.signature});
    // An entry holding an empty handler counts as not found. The empty optional tells the caller
    // that no call was made, unlike a handler that answered false.
    if (it == methods_.end() || !it->second) {
        logf("native", "host method %s.%s%s not found; call skipped", method.classPath.c_str(),
             method.name.c_str(), method.signature.c_str());
        return std::nullopt;
    }
    // A copy, so a handler may re-register itself or others while it runs.
    Handler handler = it->second;
    // The iterator must not be used from here on: the handler may remove its own entry.
    bool result = handler(args);
    return sig.result == Type::Boolean ? result : false;
}

} // namespace eng::native

/*
 * Checks a host call against its type signature and hands it to the installed backend. A call
 * parses the signature, binds the arguments to the parsed parameter types, invokes the backend and
 * then tells the observer; a failure in either of the first two steps ends it before the backend
 * or the observer is reached. Backend and observer share one process-wide state, which a lifecycle
 * reset empties. The JSON conversion stands apart from that path and works on a single argument.
 */
#include "engine/native/NativeCall.h"
#include "engine/native/Utf16.h"

#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"

namespace eng::native {

namespace {

struct State {
    std::shared_ptr<Backend> backend;
    CallObserver observer;
    bool resetRegistered = false;
};

State& state() {
    static State s;
    // The flag is set before registering and cleared by the hook, so the first use after a reset
    // registers again. While the hook runs the flag is still true, so its own state() call does
    // not register another.
    if (!s.resetRegistered) {
        s.resetRegistered = true;
        lifecycle::onReset([] {
            State& st = state();
            st.backend.reset();
            st.observer = nullptr;
            st.resetRegistered = false;
        });
    }
    return s;
}

// Reads one field type at `pos`; advances past it.
std::optional<Type> parseType(std::string_view text, std::size_t& pos) {
    if (pos >= text.size()) {
        return std::nullopt;
    }
    constexpr std::string_view kString = "Ljava/lang/String;";
    constexpr std::string_view kStringArray = "[Ljava/lang/String;";
    switch (text[pos]) {
    case 'Z':
        ++pos;
        return Type::Boolean;
    case 'I':
        ++pos;
        return Type::Int;
    case 'J':
        ++pos;
        return Type::Long;
    case 'V':
        ++pos;
        return Type::Void;
    case 'L':
        // substr stops at the end of the text, so a cut-off name such as "Ljava/la" compares
        // unequal. On failure pos stays where it was.
        if (text.substr(pos, kString.size()) == kString) {
            pos += kString.size();
            return Type::String;
        }
        return std::nullopt;
    case '[':
        if (text.substr(pos, kStringArray.size()) == kStringArray) {
            pos += kStringArray.size();
            return Type::StringArray;
        }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

const char* typeName(Type t) {
    switch (t) {
    case Type::Void:
        return "void";
    case Type::Boolean:
        return "boolean";
    case Type::Int:
        return "int";
    case Type::Long:
        return "long";
    case Type::String:
        return "String";
    case Type::StringArray:
        return "String[]";
    }
    return "?";
}

// Checks `args` against the parameters and returns them in the form the
// backends receive (a Long parameter as int64_t). Logs and returns nullopt on a mismatch.
std::optional<std::vector<Arg>> bindArguments(const Method& method, const Signature& sig,
                                              std::span<const Arg> args) {
    if (args.size() != sig.params.size()) {
        logf("native", "%s.%s%s: %zu arguments given, %zu expected; call skipped",
             method.classPath.c_str(), method.name.c_str(), method.signature.c_str(), args.size(),
             sig.params.size());
        return std::nullopt;
    }
    std::vector<Arg> out;
    out.reserve(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
        const Arg& a = args[i];
        bool ok = false;
        switch (sig.params[i]) {
        case Type::Boolean:
            ok = std::holds_alternative<bool>(a);
            break;
        case Type::Int:
            ok = std::holds_alternative<std::int32_t>(a);
            break;
        case Type::Long:
            // The widened value is stored here, and continue skips the push_back below, which
            // would add the argument twice. There is no narrowing the other way: an int64 given
            // for an Int parameter is refused even if its value would fit.
            if (const auto* v = std::get_if<std::int32_t>(&a)) {
                out.emplace_back(static_cast<std::int64_t>(*v)); // sign extension
                continue;
            }
            ok = std::holds_alternative<std::int64_t>(a);
            break;
        case Type::String:
            ok = std::holds_alternative<std::string>(a);
            break;
        case Type::StringArray:
            ok = std::holds_alternative<StringArray>(a);
            break;
        // No argument matches void, so ok stays false; parseSignature already refuses V as a
        // parameter.
        case Type::Void:
            break;
        }
        if (!ok) {
            logf("native", "%s.%s%s: argument %zu is not a %s; call skipped",
                 method.classPath.c_str(), method.name.c_str(), method.signature.c_str(), i,
                 typeName(sig.params[i]));
            return std::nullopt;
        }
        out.push_back(a);
    }
    return out;
}

} // namespace

// Succeeds only when the whole text is used up. For "(Ljava/lang/String;Z)V" pos starts at 1, the
// string type moves it to 19, Z to 20, the bracket to 21 and V to 22, the length of the text.
std::optional<Signature> parseSignature(std::string_view text) {
    if (text.empty() || text.front() != '(') {
        return std::nullopt;
    }
    Signature sig;
    std::size_t pos = 1;
    while (pos < text.size() && text[pos] != ')') {
        auto t = parseType(text, pos);
        if (!t || *t == Type::Void) {
            return std::nullopt;
        }
        sig.params.push_back(*t);
    }
    // The loop also stops at the end of the text, as for "(I", which has no closing bracket.
    if (pos >= text.size()) {
        return std::nullopt;
    }
    ++pos; // ')'
    auto result = parseType(text, pos);
    if (!result || pos != text.size() || (*result != Type::Void && *result != Type::Boolean)) {
        return std::nullopt;
    }
    sig.result = *result;
    return sig;
}

void setBackend(std::shared_ptr<Backend> backend) {
    state().backend = std::move(backend);
}

// Hands out shared ownership, so the caller's backend stays alive even if another is installed
// meanwhile.
std::shared_ptr<Backend> backend() {
    return state().backend;
}

void setCallObserver(CallObserver observer) {
    state().observer = std::move(observer);
}

std::optional<bool> call(const Method& method, std::span<const Arg> args) {
    auto sig = parseSignature(method.signature);
    if (!sig) {
        logf("native", "%s.%s: unusable signature \"%s\"; call skipped", method.classPath.c_str(),
             method.name.c_str(), method.signature.c_str());
        return std::nullopt;
    }
    auto bound = bindArguments(method, *sig, args);
    if (!bound) {
        return std::nullopt;
    }
    // Held for the whole call: a host method may install another backend.
    std::shared_ptr<Backend> b = state().backend;
    std::optional<bool> result;
    if (b) {
        result = b->invoke(method, *sig, *bound);
    } else {
        logf("native", "no host attached; %s.%s%s skipped", method.classPath.c_str(),
             method.name.c_str(), method.signature.c_str());
    }
    // Looked up after the backend returned, so an observer installed during the host call already
    // sees this call. Calls that found no backend are reported too, with reached false.
    if (state().observer) {
        // The copy keeps the function alive if the observer replaces or clears itself while it
        // runs.
        CallObserver observer = state().observer;
        observer(method, *bound, result.has_value());
    }
    return result;
}

namespace {
// JSON text must be valid UTF-8: malformed bytes become U+FFFD.
std::string validUtf8(const std::string& s) {
    return utf16ToUtf8(utf8ToUtf16(s));
}
} // namespace

nlohmann::json toJson(const Arg& arg) {
    if (const auto* s = std::get_if<std::string>(&arg)) {
        return validUtf8(*s);
    }
    if (const auto* list = std::get_if<StringArray>(&arg)) {
        nlohmann::json out = nlohmann::json::array();
        for (const std::string& s : *list) {
            out.push_back(validUtf8(s));
        }
        return out;
    }
    // Only bool and the two integer types get here; strings were taken out above because this line
    // would store their bytes unrepaired.
    return std::visit([](const auto& v) { return nlohmann::json(v); }, arg);
}

} // namespace eng::native

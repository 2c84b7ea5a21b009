#pragma once
// Host calls of fixed argument shapes, through the engine's native-call
// facility: look the static method up, convert the arguments to host values,
// call it, release everything made for the call. A method that cannot be found
// is logged and skipped; jniCommonBoolCall then answers false.
//
// The method name comes first, the class path second, then the arguments. The
// signature follows from the shape; a 32-bit value goes to a 64-bit host
// parameter ("J") with sign extension.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class JniHelpers {
public:
    JniHelpers() = delete;

    // "()V"
    static void jniCommonVoidCall(std::string_view methodName, std::string_view classPath);
    // "(Z)V"
    static void jniCommonVoidCall(std::string_view methodName, std::string_view classPath,
                                  bool flag);
    // "(Ljava/lang/String;)V"
    static void jniCommonVoidCall(std::string_view methodName, std::string_view classPath,
                                  const std::string& text);
    static void jniCommonVoidCall(std::string_view methodName, std::string_view classPath,
                                  const char* text);
    // "(Ljava/lang/String;Z)V"
    static void jniCommonVoidCall(std::string_view methodName, std::string_view classPath,
                                  const std::string& text, bool flag);
    // "([Ljava/lang/String;Z)V"
    static void jniCommonVoidCall(std::string_view methodName, std::string_view classPath,
                                  const std::vector<std::string>& texts, bool flag);
    // "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;J)V"
    static void jniCommonVoidCall(std::string_view methodName, std::string_view classPath,
                                  const std::string& a, const std::string& b, const std::string& c,
                                  const std::string& d, std::int32_t value);

    // "()Z": the host's answer, false when the method cannot be called.
    static bool jniCommonBoolCall(std::string_view methodName, std::string_view classPath);
};

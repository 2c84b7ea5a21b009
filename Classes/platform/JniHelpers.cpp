/*
 * Turns each supported argument shape into one static host call by pairing the arguments with the
 * JNI signature that describes them. The C++ argument types pick the overload, and no state is
 * kept between calls. A signature must list its parameters in the order the values are passed,
 * since JNI finds a method by name and signature together. Method name and class path swap places
 * on the way to the engine; both are string views, so the compiler does not notice a mix-up.
 */
#include "platform/JniHelpers.h"

#include "engine/native/NativeCall.h"

using eng::native::callStaticBool;
using eng::native::callStaticVoid;

void JniHelpers::jniCommonVoidCall(std::string_view methodName, std::string_view classPath) {
    callStaticVoid(classPath, methodName, "()V");
}

void JniHelpers::jniCommonVoidCall(std::string_view methodName, std::string_view classPath,
                                   bool flag) {
    callStaticVoid(classPath, methodName, "(Z)V", flag);
}

void JniHelpers::jniCommonVoidCall(std::string_view methodName, std::string_view classPath,
                                   const std::string& text) {
    callStaticVoid(classPath, methodName, "(Ljava/lang/String;)V", text);
}

// Needed beside the std::string form: without it a string literal would convert to bool, which C++
// prefers over building a std::string, and go out as "(Z)V".
void JniHelpers::jniCommonVoidCall(std::string_view methodName, std::string_view classPath,
                                   const char* text) {
    callStaticVoid(classPath, methodName, "(Ljava/lang/String;)V", text);
}

void JniHelpers::jniCommonVoidCall(std::string_view methodName, std::string_view classPath,
                                   const std::string& text, bool flag) {
    callStaticVoid(classPath, methodName, "(Ljava/lang/String;Z)V", text, flag);
}

void JniHelpers::jniCommonVoidCall(std::string_view methodName, std::string_view classPath,
                                   const std::vector<std::string>& texts, bool flag) {
    callStaticVoid(classPath, methodName, "([Ljava/lang/String;Z)V", texts, flag);
}

void JniHelpers::jniCommonVoidCall(std::string_view methodName, std::string_view classPath,
                                   const std::string& a, const std::string& b, const std::string& c,
                                   const std::string& d, std::int32_t value) {
    callStaticVoid(classPath, methodName,
                   "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;J)V",
                   a, b, c, d, value);
}

bool JniHelpers::jniCommonBoolCall(std::string_view methodName, std::string_view classPath) {
    return callStaticBool(classPath, methodName, "()Z");
}

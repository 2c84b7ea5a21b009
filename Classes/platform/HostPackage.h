#pragma once
// Where the host classes live. The game's main package is defined once, here,
// as CARROWDEEN_MAIN_PACKAGE in the mangled form JNI uses in native-method
// names; the slash-separated class path is derived from it at compile time, so
// the entry-point names and the class paths of host calls cannot drift apart.
// (The JVM test host's Java sources live under tests/jvm/com/carrowdeen/fable.)

#include <array>
#include <string_view>

#define CARROWDEEN_MAIN_PACKAGE com_carrowdeen_fable
#define CARROWDEEN_SERVICES_PACKAGE com_googleplay_services

#define CARROWDEEN_JNI_NAME_(pkg, cls, method) Java_##pkg##_##cls##_##method
#define CARROWDEEN_JNI_NAME(pkg, cls, method) CARROWDEEN_JNI_NAME_(pkg, cls, method)
// Java_<main package>_<Class>_<method>
#define CARROWDEEN_JNI_MAIN(cls, method) CARROWDEEN_JNI_NAME(CARROWDEEN_MAIN_PACKAGE, cls, method)
// Java_com_googleplay_services_<Class>_<method>
#define CARROWDEEN_JNI_SERVICES(cls, method)                                                       \
    CARROWDEEN_JNI_NAME(CARROWDEEN_SERVICES_PACKAGE, cls, method)

#define CARROWDEEN_STRINGIFY_(x) #x
#define CARROWDEEN_STRINGIFY(x) CARROWDEEN_STRINGIFY_(x)

namespace platform {

namespace detail {
// "com_example_app" -> "com/example/app" (package segments hold no '_').
template <std::size_t N> constexpr std::array<char, N> toClassPath(const char (&mangled)[N]) {
    std::array<char, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        out[i] = mangled[i] == '_' ? '/' : mangled[i];
    }
    return out;
}
// Joins a NUL-terminated prefix and a literal.
template <std::size_t A, std::size_t B>
constexpr std::array<char, A + B - 1> join(const std::array<char, A>& prefix,
                                           const char (&rest)[B]) {
    std::array<char, A + B - 1> out{};
    for (std::size_t i = 0; i + 1 < A; ++i) {
        out[i] = prefix[i];
    }
    for (std::size_t i = 0; i < B; ++i) {
        out[A - 1 + i] = rest[i];
    }
    return out;
}
template <std::size_t N> constexpr std::string_view view(const std::array<char, N>& chars) {
    return {chars.data(), N - 1};
}
inline constexpr auto kMainPackage = toClassPath(CARROWDEEN_STRINGIFY(CARROWDEEN_MAIN_PACKAGE));
inline constexpr auto kServicesPackage =
    toClassPath(CARROWDEEN_STRINGIFY(CARROWDEEN_SERVICES_PACKAGE));
inline constexpr auto kNativeUtils = join(kMainPackage, "/NativeUtils");
inline constexpr auto kAdmobHelper = join(kMainPackage, "/AdmobHelper");
inline constexpr auto kAppActivity = join(kMainPackage, "/AppActivity");
inline constexpr auto kAdmobListener = join(kServicesPackage, "/AdmobListener");
inline constexpr auto kRewardedVideoListener =
    join(kServicesPackage, "/AdmobRewardedVideoListener");
inline constexpr auto kServicesNativeUtils = join(kServicesPackage, "/NativeUtils");
} // namespace detail

// The main package as a class-path prefix ("com/carrowdeen/fable").
inline constexpr std::string_view kMainPackage = detail::view(detail::kMainPackage);

// Host classes of the main package: store, analytics, advertising, the activity.
inline constexpr std::string_view kNativeUtilsClass = detail::view(detail::kNativeUtils);
inline constexpr std::string_view kAdmobHelperClass = detail::view(detail::kAdmobHelper);
inline constexpr std::string_view kAppActivityClass = detail::view(detail::kAppActivity);

// Host classes of the services package (they only declare callbacks).
inline constexpr std::string_view kServicesPackage = detail::view(detail::kServicesPackage);
inline constexpr std::string_view kAdmobListenerClass = detail::view(detail::kAdmobListener);
inline constexpr std::string_view kRewardedVideoListenerClass =
    detail::view(detail::kRewardedVideoListener);
inline constexpr std::string_view kServicesNativeUtilsClass =
    detail::view(detail::kServicesNativeUtils);

} // namespace platform

// The game library loaded by a JVM host: the native entry points (NativeEntryPoints.cpp)
// and the engine's JNI backend, over the engine and the game linked as any program
// links them: what the entry points and the game's start reach is in the library.
#include "app/AppDelegate.h"
#include "app/StartHook.h"

extern "C" __attribute__((visibility("default"))) const char* carrowdeen_library_name() {
    return "carrowdeen";
}

namespace {
// The start hook registers itself as the host's start function, and the application
// delegate it creates is launched once the host's graphics context is ready; nothing
// in the library calls either by name, so they are named here, and with them the
// whole game comes into the library.
[[gnu::used]] void (*const kStartHook)() = &carrowdeen_app_init;
[[gnu::used]] bool (AppDelegate::*const kLaunch)() = &AppDelegate::launch;
} // namespace

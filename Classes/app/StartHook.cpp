#include "app/StartHook.h"

#include "app/AppDelegate.h"
#include "platform/HostCallbacks.h"

#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"

#include <memory>

namespace {
std::unique_ptr<AppDelegate>& delegateHolder() {
    static std::unique_ptr<AppDelegate> holder;
    return holder;
}

// The JVM host reaches the start hook through its native start entry point.
const bool gRegisteredWithHost = [] {
    HostCallbacks::setStartFunction([] { carrowdeen_app_init(); });
    return true;
}();
} // namespace

extern "C" void carrowdeen_app_init() {
    eng::logDebugf("main", "%s", __func__);
    if (delegateHolder()) {
        return; // one delegate per process
    }
    delegateHolder() = std::make_unique<AppDelegate>();
    // Tests start each run from a fresh process state.
    eng::lifecycle::onReset([] { delegateHolder().reset(); });
}

AppDelegate* appDelegate() {
    return delegateHolder().get();
}

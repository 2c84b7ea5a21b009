/*
 * Stands in for the platform side in tests that look at single bridge calls. Constructing a
 * RecordingHost registers its handlers and makes its backend the current one; from then on each
 * native call the game makes lands in `calls`, in order. It never answers by itself, so tests send
 * answers through the host callbacks. VideoAdNotifications watches the other end, the
 * notifications that reach the game.
 */
#pragma once
// A host for the bridge tests: every host method of the contract registered on
// the in-process backend, each call recorded with its arguments.

#include "platform/HostPackage.h"

#include "engine/native/InProcessBackend.h"
#include "engine/services/NotificationCenter.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

struct HostCall {
    std::string classPath;
    std::string method;
    std::string signature;
    nlohmann::json args;
    // Keeps the exact argument types, such as 64-bit integers, which the JSON copy does not show.
    std::vector<eng::native::Arg> raw; // as the backend received them
};

class RecordingHost {
public:
    RecordingHost() : backend(std::make_shared<eng::native::InProcessBackend>()) {
        const std::string nu(platform::kNativeUtilsClass);
        const std::string ad(platform::kAdmobHelperClass);
        record(nu, "googleTracking",
               "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;J)V");
        record(nu, "queryIAPItems", "([Ljava/lang/String;Z)V");
        record(nu, "purchaseIAPItem", "(Ljava/lang/String;Z)V");
        record(nu, "consumeIAPItem", "(Ljava/lang/String;)V");
        record(ad, "LoadBannerAd", "(Ljava/lang/String;)V");
        record(ad, "LoadInterstitialAd", "(Ljava/lang/String;)V");
        record(ad, "LoadRewardAd", "(Ljava/lang/String;)V");
        record(ad, "ShowBanner", "(Z)V");
        record(ad, "ShowInterstitial", "()V");
        record(ad, "ShowRewardVideo", "()V");
        record(ad, "IsRewardLoaded", "()Z");
        // Comes last, so the backend becomes current only with its whole set of methods in place.
        eng::native::setBackend(backend);
    }

    // Calls of `method`, in order.
    std::vector<HostCall> callsOf(const std::string& method) const {
        std::vector<HostCall> out;
        for (const auto& c : calls) {
            if (c.method == method) {
                out.push_back(c);
            }
        }
        return out;
    }
    std::vector<std::string> methods() const {
        std::vector<std::string> out;
        for (const auto& c : calls) {
            out.push_back(c.method);
        }
        return out;
    }

    std::shared_ptr<eng::native::InProcessBackend> backend;
    std::vector<HostCall> calls;
    // Set by a test to choose what IsRewardLoaded answers.
    bool rewardLoaded = false;

private:
    void record(const std::string& cls, const std::string& method, const std::string& sig) {
        // A handler is stored under class, method and signature together. It captures `this`, so
        // the host must stay at its address and outlive the calls made through its backend.
        backend->add(cls, method, sig,
                     [this, cls, method, sig](std::span<const eng::native::Arg> args) {
                         nlohmann::json a = nlohmann::json::array();
                         for (const auto& arg : args) {
                             a.push_back(eng::native::toJson(arg));
                         }
                         // The span only views the caller's arguments, so they are copied into the
                         // record here.
                         calls.push_back({cls, method, sig, a, {args.begin(), args.end()}});
                         // Returned from every handler, though only IsRewardLoaded has a result in
                         // its signature (Z).
                         return rewardLoaded;
                     });
    }
};

// Records the names of the three rewarded-video notifications as they are posted.
class VideoAdNotifications {
public:
    VideoAdNotifications() {
        for (const char* n :
             {"notifi_videoadsrewarded", "notifi_videoadsclosed", "notifi_videoadsloaded"}) {
            // Each handler captures its own string, so a post is recorded under the name it was
            // registered for. The handler also captures `this`, so this object must outlive the
            // posts.
            std::string name = n;
            eng::NotificationCenter::getInstance()->addObserver(
                nullptr, [this, name](eng::Ref*) { posted.push_back(name); }, name);
        }
    }
    std::vector<std::string> posted;
};

} // namespace testsupport

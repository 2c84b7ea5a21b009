/*
 * Stands in for a phone's ad service, store and analytics by answering the game's native calls
 * inside the process. Registered methods turn a call into a request; most requests queue a delayed
 * callback in pending_, which a per-frame tick counts down and delivers through HostCallbacks.
 * Calls and events are logged with their frame number and appear, with the current flags, in the
 * "host" section of the state dump. Time is counted in frames, so the delays do not depend on the
 * wall clock. The object must stay installed while its backend, observer, dump section and tick
 * are registered, since they refer back to it.
 */
#include "host/SimulatedHost.h"

#include "platform/HostCallbacks.h"
#include "platform/HostPackage.h"
#include "platform/PlatformConfig.h"

#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/core/StateDump.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/native/InProcessBackend.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/services/FileUtils.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace host {

namespace {

// Owned here: install creates it, and either the next install or a lifecycle reset deletes it.
SimulatedHost* gInstance = nullptr;

constexpr const char* kAnalyticsFile = "analytics.jsonl";
// A long desktop session keeps only the most recent records in the dump.
constexpr std::size_t kMaxRecords = 10000;

const char* fillName(AdFill f) {
    return f == AdFill::Fill ? "fill" : "nofill";
}

const char* storeName(StoreOutcome s) {
    switch (s) {
    case StoreOutcome::Ok:
        return "ok";
    case StoreOutcome::Fail:
        return "fail";
    case StoreOutcome::Cancel:
        return "cancel";
    }
    return "?";
}

// The simulated store's catalogue: price and title of each coin package.
struct Listing {
    const char* price;
    const char* title;
};
constexpr Listing kListings[] = {
    {"$0.99", "Pouch of coins"},
    {"$1.99", "Bag of coins"},
    {"$4.99", "Chest of coins"},
    {"$9.99", "Vault of coins"},
};

// The argument must exist and hold a string: the index is not checked, and std::get throws for
// another type. The registered signatures below decide which positions hold strings.
const std::string& text(std::span<const eng::native::Arg> args, std::size_t i) {
    return std::get<std::string>(args[i]);
}

} // namespace

SimulatedHost* SimulatedHost::install(const SimulatedHostOptions& options) {
    // The old host goes before the new one is built. Its destructor removes the "host" dump
    // section by name, so deleting it afterwards would take away the section the new host had just
    // set.
    if (gInstance) {
        delete gInstance;
        gInstance = nullptr;
    }
    gInstance = new SimulatedHost(options);
    // If several installs leave several of these callbacks, the first deletes the host and the
    // rest delete null, which does nothing.
    eng::lifecycle::onReset([] {
        delete gInstance;
        gInstance = nullptr;
    });
    return gInstance;
}

SimulatedHost* SimulatedHost::instance() {
    return gInstance;
}

// The methods are added before the backend is made current, so no call can find it half filled.
// The observer, the dump section and the tick all capture `this`, and the destructor undoes each
// of them.
SimulatedHost::SimulatedHost(const SimulatedHostOptions& options)
    : options_(options), backend_(std::make_shared<eng::native::InProcessBackend>()) {
    registerMethods();
    eng::native::setBackend(backend_);
    eng::native::setCallObserver(
        [this](const eng::native::Method& m, std::span<const eng::native::Arg> args, bool reached) {
            nlohmann::json a = nlohmann::json::array();
            for (const auto& arg : args) {
                a.push_back(eng::native::toJson(arg));
            }
            recordCall(m.classPath, m.name, m.signature, std::move(a), reached);
        });
    eng::statedump::setSection("host", [this] { return dump(); });
    ensureTicking();
    eng::logf("host", "simulated host: ads %s, store %s", fillName(options_.ads),
              storeName(options_.store));
}

SimulatedHost::~SimulatedHost() {
    removeVideoOverlay();
    // Another backend may have been set since; in that case it and the observer are left alone.
    if (eng::native::backend() == backend_) {
        eng::native::setBackend(nullptr);
        eng::native::setCallObserver(nullptr);
    }
    eng::statedump::removeSection("host");
    // peekInstance can give null, and then there is no scheduler left to unregister from.
    if (eng::Director* director = eng::Director::peekInstance()) {
        director->getScheduler()->unscheduleUpdate(this);
    }
}

// Binds each native method by class, name and JNI signature to a handler here. In the signatures J
// is a 64-bit integer, Z a boolean and V no result, and the indices into `a` follow the parameter
// order. Handlers of V methods return false merely because a handler must return a value.
void SimulatedHost::registerMethods() {
    using eng::native::Arg;
    using Args = std::span<const Arg>;
    const std::string nu(platform::kNativeUtilsClass);
    const std::string ad(platform::kAdmobHelperClass);
    auto& b = *backend_;

    b.add(nu, "googleTracking",
          "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;J)V",
          [this](Args a) {
              track({text(a, 0), text(a, 1), text(a, 2), text(a, 3)}, std::get<std::int64_t>(a[4]));
              return false;
          });
    // The handler reads just the first argument; the boolean has no effect on the simulated query.
    b.add(nu, "queryIAPItems", "([Ljava/lang/String;Z)V", [this](Args a) {
        queryItems(std::get<eng::native::StringArray>(a[0]));
        return false;
    });
    b.add(nu, "purchaseIAPItem", "(Ljava/lang/String;Z)V", [this](Args a) {
        purchase(text(a, 0));
        return false;
    });
    b.add(nu, "consumeIAPItem", "(Ljava/lang/String;)V", [this](Args a) {
        consume(text(a, 0));
        return false;
    });
    b.add(ad, "LoadBannerAd", "(Ljava/lang/String;)V", [this](Args a) {
        loadBanner(text(a, 0));
        return false;
    });
    b.add(ad, "LoadInterstitialAd", "(Ljava/lang/String;)V", [this](Args a) {
        loadInterstitial(text(a, 0));
        return false;
    });
    b.add(ad, "LoadRewardAd", "(Ljava/lang/String;)V", [this](Args a) {
        loadReward(text(a, 0));
        return false;
    });
    b.add(ad, "ShowBanner", "(Z)V", [this](Args a) {
        showBanner(std::get<bool>(a[0]));
        return false;
    });
    b.add(ad, "ShowInterstitial", "()V", [this](Args) {
        showInterstitial();
        return false;
    });
    b.add(ad, "ShowRewardVideo", "()V", [this](Args) {
        showRewardVideo();
        return false;
    });
    // The one method whose result carries meaning: it reports whether a video is waiting at this
    // moment.
    b.add(ad, "IsRewardLoaded", "()Z", [this](Args) { return rewardLoaded_; });
}

// Registers the tick under `this` unless it is already there, so repeated calls do not make it run
// twice a frame. later() calls it again, which restores the tick if the scheduler has dropped it
// in the meantime.
void SimulatedHost::ensureTicking() {
    eng::Scheduler* scheduler = eng::Director::getInstance()->getScheduler();
    if (!scheduler->isUpdateScheduled(this)) {
        scheduler->scheduleUpdate(this, [this](float) { tick(); });
    }
}

std::uint64_t SimulatedHost::frame() const {
    eng::Director* director = eng::Director::peekInstance();
    return director ? director->getTotalFrames() : 0;
}

// Queues `deliver` for a coming tick. A count below 1 becomes 1, so a callback is never run from
// inside the native call that asked for it.
void SimulatedHost::later(int frames, std::string tag, std::function<void()> deliver) {
    ensureTicking();
    pending_.push_back(Pending{frames < 1 ? 1 : frames, std::move(tag), std::move(deliver)});
}

void SimulatedHost::tick() {
    // Counted before the overlay update and the deliveries, so both see the frame number of the
    // current tick.
    if (videoPlaying_) {
        ++videoFramesPlayed_;
    }
    updateVideoOverlay();
    // Callbacks queued while these run (a listener asking for the next ad) wait
    // for a later frame: only the ones already queued count down now.
    std::vector<Pending> due;
    // Taking the vector out of the member reuses its capacity while leaving due_ empty during the
    // deliveries.
    due.swap(due_); // storage kept from the last tick
    // Exactly n entries are rotated through the queue, which keeps the waiting ones in order. With
    // A at 1, B at 3 and C at 1, A and C become due and B goes back with 2.
    const std::size_t n = pending_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Pending p = std::move(pending_.front());
        pending_.pop_front();
        if (--p.frames <= 0) {
            due.push_back(std::move(p));
        } else {
            pending_.push_back(std::move(p));
        }
    }
    // Deliveries run after the countdown is finished, in the order they were queued. They may call
    // later() freely, because that changes pending_ and not the vector being walked.
    for (Pending& p : due) {
        p.deliver();
    }
    // Destroys the delivered closures but keeps the storage, which the swap hands back for the
    // next tick.
    due.clear();
    due_.swap(due);
}

void SimulatedHost::recordCall(const std::string& classPath, const std::string& method,
                               const std::string& signature, nlohmann::json args, bool reached) {
    // At 10000 records the oldest 5000 go at once, so the costly shift of the vector happens once
    // per 5000 calls instead of on every one. The dropped count is shared with the events.
    if (calls_.size() >= kMaxRecords) {
        calls_.erase(calls_.begin(), calls_.begin() + kMaxRecords / 2);
        droppedRecords_ += kMaxRecords / 2;
    }
    calls_.push_back({{"frame", frame()},
                      {"class", classPath},
                      {"method", method},
                      {"signature", signature},
                      {"args", std::move(args)},
                      {"reached", reached}});
}

// Ad events pass the HostCallbacks result as `delivered`, so the listener has already run before
// this body starts. Records made by calls from within that listener therefore come before this
// event's own record.
void SimulatedHost::recordEvent(const std::string& kind, const std::string& event,
                                nlohmann::json detail, bool delivered) {
    if (events_.size() >= kMaxRecords) {
        events_.erase(events_.begin(), events_.begin() + kMaxRecords / 2);
        droppedRecords_ += kMaxRecords / 2;
    }
    nlohmann::json e = {{"frame", frame()}, {"kind", kind}, {"event", event}};
    if (!detail.is_null()) {
        e["detail"] = std::move(detail);
    }
    // Advertising events reach the registered listener or are dropped.
    if (kind == "ads") {
        e["delivered"] = delivered;
    }
    events_.push_back(std::move(e));
}

float SimulatedHost::videoSeconds() const {
    // Derived from the frame count at 60 frames a second: 90 frames played give 1.5.
    return videoPlaying_ ? static_cast<float>(videoFramesPlayed_) / 60.f : 0.f;
}

// ---- advertising ----

void SimulatedHost::loadBanner(const std::string& id) {
    bannerId_ = id;
    // The closure keeps its own id, so two loads in quick succession each report the id they were
    // asked with, even though bannerId_ holds the later one.
    later(kAdLoadFrames, "banner load", [this, id] {
        if (options_.ads == AdFill::Fill) {
            bannerLoaded_ = true;
            recordEvent("ads", "nativeAdLoaded", id, HostCallbacks::nativeAdLoaded(id));
            // Covers a banner shown before it was loaded; showBanner covers the opposite order.
            if (bannerVisible_) {
                recordEvent("ads", "nativeAdImpression", id, HostCallbacks::nativeAdImpression(id));
            }
        } else {
            recordEvent("ads", "nativeAdFailedToLoad", id, HostCallbacks::nativeAdFailedToLoad(id));
        }
    });
}

void SimulatedHost::showBanner(bool visible) {
    // Only a change from hidden to visible counts, so showing a visible banner again reports no
    // second impression.
    const bool appears = visible && !bannerVisible_;
    bannerVisible_ = visible;
    if (appears && bannerLoaded_) {
        // The id is copied now because a new load may replace bannerId_ before the callback runs.
        const std::string id = bannerId_;
        later(1, "banner impression", [this, id] {
            recordEvent("ads", "nativeAdImpression", id, HostCallbacks::nativeAdImpression(id));
        });
    }
}

void SimulatedHost::loadInterstitial(const std::string& id) {
    interstitialId_ = id;
    later(kAdLoadFrames, "interstitial load", [this, id] {
        if (options_.ads == AdFill::Fill) {
            interstitialLoaded_ = true;
            recordEvent("ads", "nativeAdLoaded", id, HostCallbacks::nativeAdLoaded(id));
        } else {
            recordEvent("ads", "nativeAdFailedToLoad", id, HostCallbacks::nativeAdFailedToLoad(id));
        }
    });
}

void SimulatedHost::showInterstitial() {
    // One load allows one showing: the loaded flag is used up below, and a second request is
    // refused while an ad is on show.
    if (!interstitialLoaded_ || interstitialShowing_) {
        eng::logf("host", "no interstitial ready; nothing shown");
        return;
    }
    interstitialLoaded_ = false;
    interstitialShowing_ = true;
    const std::string id = interstitialId_;
    later(1, "interstitial open", [this, id] {
        recordEvent("ads", "nativeAdOpened", id, HostCallbacks::nativeAdOpened(id));
    });
    // Counted from the request, one frame more than the opening, so the ad stays open for
    // kInterstitialFrames frames.
    later(1 + kInterstitialFrames, "interstitial close", [this, id] {
        interstitialShowing_ = false;
        recordEvent("ads", "nativeAdClosed", id, HostCallbacks::nativeAdClosed(id));
        // Like a phone's ad service, the host fetches the next interstitial itself.
        loadInterstitial(id);
    });
}

void SimulatedHost::loadReward(const std::string& id) {
    // The id is kept even when no load starts; the rewarded video events themselves carry no id.
    rewardedId_ = id;
    if (rewardLoaded_) {
        return; // one video waits already
    }
    startRewardLoad();
}

void SimulatedHost::startRewardLoad() {
    // Requests made while a load is under way share its single result. The flag is cleared on
    // success and on failure, so a new attempt is possible after a "nofill".
    if (rewardLoading_) {
        return;
    }
    rewardLoading_ = true;
    later(kAdLoadFrames, "video load", [this] {
        rewardLoading_ = false;
        if (options_.ads == AdFill::Fill) {
            rewardLoaded_ = true;
            recordEvent("ads", "nativeRewardedVideoAdLoaded", nullptr,
                        HostCallbacks::nativeRewardedVideoAdLoaded());
        } else {
            recordEvent("ads", "nativeRewardedVideoAdFailedToLoad", nullptr,
                        HostCallbacks::nativeRewardedVideoAdFailedToLoad());
        }
    });
}

void SimulatedHost::showRewardVideo() {
    // videoPlaying_ stays set until the close is delivered, so a video loaded meanwhile cannot
    // start over one that is still closing.
    if (!rewardLoaded_ || videoPlaying_) {
        eng::logf("host", "no rewarded video ready; nothing shown");
        return;
    }
    rewardLoaded_ = false;
    videoPlaying_ = true;
    videoFramesPlayed_ = 0;
    // Gives this showing its own number. If it is 1 and the player closes early, finishVideo
    // raises the counter to 2, and the waiting callbacks that carry 1 do nothing. The next showing
    // gets 3, so they cannot act on that one either.
    const std::uint64_t token = ++videoToken_;
    later(1, "video open", [this, token] {
        if (token == videoToken_ && videoPlaying_) {
            recordEvent("ads", "nativeRewardedVideoAdOpened", nullptr,
                        HostCallbacks::nativeRewardedVideoAdOpened());
        }
    });
    later(2, "video start", [this, token] {
        if (token == videoToken_ && videoPlaying_) {
            recordEvent("ads", "nativeRewardedVideoStarted", nullptr,
                        HostCallbacks::nativeRewardedVideoStarted());
        }
    });
    // The opening comes after 1 tick, the start after 2 and the end kVideoPlayFrames ticks after
    // the start. Reaching this with a matching token is what earns the reward.
    later(2 + kVideoPlayFrames, "video end", [this, token] {
        if (token == videoToken_ && videoPlaying_) {
            finishVideo(true);
        }
    });
}

// Common end of a watched and of an abandoned video. Raising the token disables the callbacks
// still queued for this showing; the close itself checks no token, because it must arrive in both
// cases.
void SimulatedHost::finishVideo(bool rewarded) {
    // The reward is reported before the close; the close follows a frame later.
    ++videoToken_;
    videoClosing_ = true;
    if (rewarded) {
        recordEvent("ads", "nativeRewarded", nullptr, HostCallbacks::nativeRewarded());
    }
    later(1, "video close", [this] {
        videoPlaying_ = false;
        videoClosing_ = false;
        // Deliveries come after the overlay update within a tick, so without this the overlay
        // would stay on screen until the next tick.
        removeVideoOverlay();
        videoFramesPlayed_ = 0;
        recordEvent("ads", "nativeRewardedVideoAdClosed", nullptr,
                    HostCallbacks::nativeRewardedVideoAdClosed());
    });
}

void SimulatedHost::cancelVideo() {
    // videoClosing_ covers the frame between the end and the close, where another tap would
    // otherwise queue a second close.
    if (!videoPlaying_ || videoClosing_) {
        return;
    }
    // Drops the video's own callbacks still waiting (open, start, end).
    const std::uint64_t before = videoToken_;
    // Passing false reports the close without a reward.
    finishVideo(false);
    eng::logf("host", "rewarded video %llu closed early by the player",
              static_cast<unsigned long long>(before));
}

namespace {
constexpr const char* kOverlayName = "SimulatedRewardedVideo";
constexpr int kOverlayZOrder = 1 << 20; // above every popup of the game
constexpr float kOverlayBarHeight = 24.f;
} // namespace

// Runs on each tick and brings the overlay in line with the video state: removed when no video or
// scene is there, rebuilt when it is missing or sits in another scene, and otherwise just resized.
void SimulatedHost::updateVideoOverlay() {
    eng::Director* director = eng::Director::peekInstance();
    eng::Scene* scene = director ? director->getRunningScene() : nullptr;
    if (!videoPlaying_ || !scene) {
        removeVideoOverlay();
        return;
    }
    const eng::Size visible = director->getVisibleSize();
    if (!overlay_ || overlay_->getParent() != scene) {
        // First frame of the video, or the game switched scenes under it.
        removeVideoOverlay();
        eng::LayerColor* layer = eng::LayerColor::create(eng::Color4B{0, 0, 0, 210});
        overlayBar_ =
            eng::LayerColor::create(eng::Color4B{255, 196, 40, 255}, 0.f, kOverlayBarHeight);
        layer->addChild(overlayBar_);
        eng::TouchListener* touch = eng::TouchListener::create();
        // Swallowing together with a true result from onTouchBegan claims the touch, so a tap on
        // the overlay does not also press something in the game below. Lifting the finger closes
        // the video.
        touch->setSwallowTouches(true);
        touch->onTouchBegan = [](eng::Touch*) { return true; };
        touch->onTouchEnded = [this](eng::Touch*) { cancelVideo(); };
        director->getTouchDispatcher()->addListener(touch, layer);
        scene->addChild(layer, kOverlayZOrder, kOverlayName);
        overlay_ = layer;
    }
    // Set on every tick so that the overlay follows a change of the visible size.
    overlay_->setContentSize(visible);
    // Clamped because the count starts at the request and runs through the opening and closing
    // frames, which takes it past kVideoPlayFrames before the overlay goes.
    const float played = std::min(1.f, static_cast<float>(videoFramesPlayed_) /
                                           static_cast<float>(kVideoPlayFrames));
    overlayBar_->setContentSize(eng::Size{visible.width * played, kOverlayBarHeight});
}

// Does nothing without an overlay, so callers need not check first. The parent test covers an
// overlay that has already left its scene.
void SimulatedHost::removeVideoOverlay() {
    if (overlay_) {
        if (overlay_->getParent()) {
            overlay_->removeFromParent();
        }
        overlay_ = nullptr;
        overlayBar_ = nullptr;
    }
}

// ---- store ----

void SimulatedHost::queryItems(const std::vector<std::string>& /*asked*/) {
    // The answer covers the whole configured catalogue, whatever ids were asked for. Catalogue and
    // ownership are read at delivery, so a purchase completed in the meantime shows up.
    later(kStoreFrames, "store query", [this] {
        const std::vector<std::string>& catalogue = platform::PlatformConfig::get().productIds;
        std::vector<std::string> ids, prices, titles;
        std::vector<bool> owned;
        for (std::size_t i = 0; i < catalogue.size(); ++i) {
            // The index wraps round the four listings, so a fifth product (i = 4) would be given
            // the first listing again.
            const Listing& l = kListings[i % std::size(kListings)];
            ids.push_back(catalogue[i]);
            prices.push_back(l.price);
            titles.push_back(l.title);
            owned.push_back(owned_.count(catalogue[i]) != 0);
        }
        nlohmann::json detail = nlohmann::json::array();
        for (std::size_t i = 0; i < ids.size(); ++i) {
            // std::vector<bool> yields a proxy object for an element; the cast makes it a plain
            // bool for the JSON value.
            detail.push_back({{"productId", ids[i]}, {"owned", static_cast<bool>(owned[i])}});
        }
        // Recorded ahead of the callback, unlike the ad events, so calls the game makes in
        // response are logged after it. The moved-from `detail` is not used again.
        recordEvent("store", "nativeQueryIAPItems", std::move(detail), true);
        HostCallbacks::nativeQueryIAPItems(ids, prices, titles, owned);
    });
}

void SimulatedHost::purchase(const std::string& productId) {
    // Fixed when the purchase is asked for, while ad results read their mode at delivery.
    const StoreOutcome outcome = options_.store;
    later(kStoreFrames, "store purchase", [this, productId, outcome] {
        const auto& catalogue = platform::PlatformConfig::get().productIds;
        bool known = false;
        for (const auto& id : catalogue) {
            known = known || id == productId;
        }
        bool success = outcome == StoreOutcome::Ok && known;
        // An unknown product outranks the store mode: even a store set to "ok" reports "unknown
        // product" and fails the purchase.
        const char* why = !known                            ? "unknown product"
                          : outcome == StoreOutcome::Ok     ? "bought"
                          : outcome == StoreOutcome::Cancel ? "cancelled by the player"
                                                            : "payment failed";
        if (success) {
            // The product stays owned, and is listed so by later queries, until the game consumes
            // it.
            owned_.insert(productId);
        }
        recordEvent("store", "nativePurchaseItem",
                    {{"productId", productId}, {"success", success}, {"outcome", why}}, true);
        // The game receives just the flag, so a cancelled and a failed payment look the same to
        // it; the difference is kept in the event record.
        HostCallbacks::nativePurchaseItem(productId, success);
    });
}

void SimulatedHost::consume(const std::string& productId) {
    // Takes effect at once with no callback or event, and does nothing for a product that is not
    // owned.
    owned_.erase(productId);
}

// ---- analytics ----

void SimulatedHost::openAnalytics() {
    // The path is worked out on each call, so a changed writable folder moves the log there.
    // Append mode keeps the lines of earlier sessions.
    const std::string path = eng::FileUtils::getInstance()->getWritablePath() + kAnalyticsFile;
    if (!analytics_.is_open() || path != analyticsPath_) {
        analytics_.close();
        // Error flags from a failed write or open would otherwise stay set on the stream, so they
        // are reset before the next attempt.
        analytics_.clear();
        analytics_.open(path, std::ios::app | std::ios::binary);
        analyticsPath_ = path;
    }
}

// Needs four texts, as the registered handler passes them. Each call adds one JSON object on a
// line of its own.
void SimulatedHost::track(const std::vector<std::string>& texts, std::int64_t value) {
    nlohmann::json line = {{"frame", frame()},     {"a", texts[0]},      {"b", texts[1]},
                           {"category", texts[2]}, {"action", texts[3]}, {"value", value}};
    openAnalytics();
    const std::string& path = analyticsPath_;
    // The replace handler substitutes invalid UTF-8 in the texts; the library's default would
    // throw an exception instead.
    analytics_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    analytics_.flush(); // each line is in the file when the call returns
    // Checked after the flush, so this one test catches a failed open, write or flush.
    // analyticsLines_ then counts just the lines that went through.
    if (!analytics_) {
        eng::logf("host", "cannot append to %s; analytics line dropped", path.c_str());
        analytics_.close(); // the next line tries to open it again
        return;
    }
    ++analyticsLines_;
}

nlohmann::json SimulatedHost::dump() const {
    nlohmann::json out;
    out["ads"] = {{"mode", fillName(options_.ads)}, {"bannerVisible", bannerVisible_},
                  {"bannerLoaded", bannerLoaded_},  {"interstitialLoaded", interstitialLoaded_},
                  {"rewardLoaded", rewardLoaded_},  {"videoPlaying", videoPlaying_}};
    out["store"] = {
        {"mode", storeName(options_.store)},
        {"owned", nlohmann::json(std::vector<std::string>(owned_.begin(), owned_.end()))}};
    out["analyticsLines"] = analyticsLines_;
    out["calls"] = calls_;
    out["events"] = events_;
    // The number of callbacks still waiting, so a dump shows whether requests were unanswered when
    // it was taken.
    out["pending"] = pending_.size();
    // The key appears only once records have been dropped; without it, "calls" and "events" are
    // complete.
    if (droppedRecords_) {
        out["droppedRecords"] = droppedRecords_;
    }
    return out;
}

} // namespace host

/*
 * Calls registered callbacks when a notification is posted by name, directly inside the post and
 * in the order of registration. Each observer is a shared object with an alive flag; a post copies
 * the matching pointers and tests the flag before each call, so callbacks may add, remove or
 * replace observers, or destroy the centre, while it runs. Posts are also counted and logged for a
 * state-dump section, which is set when the instance is created and removed by its destructor.
 */
#include "engine/services/NotificationCenter.h"

#include "engine/base/Lifecycle.h"
#include "engine/core/StateDump.h"

#include <algorithm>

namespace eng {

namespace {
NotificationCenter* gInstance = nullptr;
constexpr const char* kDumpSection = "notifications";
} // namespace

NotificationCenter* NotificationCenter::getInstance() {
    if (!gInstance) {
        gInstance = new NotificationCenter();
        lifecycle::onReset([] {
            delete gInstance;
            gInstance = nullptr;
        });
        // Names posted and how often, for the headless state dump.
        statedump::setSection(kDumpSection, [] {
            nlohmann::json counts = nlohmann::json::object();
            nlohmann::json posted = nlohmann::json::array();
            // Looked up when the dump is made, so without an instance the section gives an empty
            // object and an empty array.
            if (gInstance) {
                for (const auto& [name, count] : gInstance->posted_) {
                    counts[name] = count;
                }
                posted = gInstance->postLog_.dump("name");
            }
            nlohmann::json out = {{"counts", std::move(counts)}, {"posted", std::move(posted)}};
            if (gInstance && gInstance->postLog_.dropped() > 0) {
                out["dropped"] = gInstance->postLog_.dropped();
            }
            return out;
        });
    }
    return gInstance;
}

NotificationCenter::~NotificationCenter() {
    // A post still running (a callback reset the engine) must not call anyone else.
    for (auto& o : observers_) {
        o->alive = false;
    }
    statedump::removeSection(kDumpSection);
}

void NotificationCenter::addObserver(Ref* target, Callback callback, const std::string& name,
                                     Ref* sender) {
    if (!callback) {
        return;
    }
    // Target, sender and name together identify a registration. Without a target nothing is
    // compared, so adding the same callback twice makes it run twice per post.
    if (target) {
        for (auto& o : observers_) {
            if (o->target == target && o->sender == sender && o->name == name) {
                // Replace the callback without disturbing a post that is running the old
                // one: the old observer object dies, a new one takes its place.
                o->alive = false;
                // The new observer takes over the old one's slot, so its place in the calling
                // order stays the same.
                o = std::make_shared<Observer>(
                    Observer{target, std::move(callback), name, sender, true});
                return;
            }
        }
    }
    observers_.push_back(
        std::make_shared<Observer>(Observer{target, std::move(callback), name, sender, true}));
}

void NotificationCenter::eraseIf(const std::function<bool(const Observer&)>& match) {
    std::erase_if(observers_, [&](const std::shared_ptr<Observer>& o) {
        if (match(*o)) {
            // Erasing drops only the list's pointer. A running post may still hold the observer in
            // its snapshot, and this flag is what stops that call.
            o->alive = false;
            return true;
        }
        return false;
    });
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name) {
    eraseIf([&](const Observer& o) { return o.target == target && o.name == name; });
}

void NotificationCenter::removeAllObservers(Ref* target) {
    eraseIf([&](const Observer& o) { return o.target == target; });
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    // Counted before the search for observers, so a post that nobody listens to shows up too.
    ++posted_[name];
    postLog_.add(name);
    std::vector<std::shared_ptr<Observer>> snapshot;
    for (const auto& o : observers_) {
        // An observer without a sender hears every post of the name; one registered for a sender
        // hears only posts whose object is that sender.
        if (o->name == name && (o->sender == nullptr || o->sender == object)) {
            snapshot.push_back(o);
        }
    }
    // From here on `this` is not touched: a callback may even reset the engine.
    for (const auto& o : snapshot) {
        if (o->alive) {
            o->callback(object);
        }
    }
}

std::size_t NotificationCenter::observerCount(const std::string& name) const {
    return static_cast<std::size_t>(std::count_if(
        observers_.begin(), observers_.end(),
        [&](const std::shared_ptr<Observer>& o) { return o->alive && o->name == name; }));
}

std::size_t NotificationCenter::postCount(const std::string& name) const {
    auto it = posted_.find(name);
    return it == posted_.end() ? 0 : it->second;
}

} // namespace eng

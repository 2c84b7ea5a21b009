#include "engine/services/UserDefault.h"

#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"
#include "engine/services/AtomicFile.h"
#include "engine/services/FileUtils.h"

#include <algorithm>
#include <climits>
#include <sys/stat.h>

namespace eng {

namespace {
constexpr const char* kTag = "UserDefault";
// The store holds a few switches; a file far larger than this is not a store.
constexpr std::size_t kMaxStoreBytes = 1024 * 1024;
UserDefault* gInstance = nullptr;
} // namespace

UserDefault* UserDefault::getInstance() {
    if (!gInstance) {
        gInstance = new UserDefault();
        lifecycle::onReset([] {
            delete gInstance;
            gInstance = nullptr;
        });
    }
    return gInstance;
}

std::string UserDefault::getFilePath() const {
    return FileUtils::getInstance()->getWritablePath() + kFileName;
}

void UserDefault::ensureLoaded() {
    std::string path = getFilePath();
    if (path != loadedFrom_) {
        load(path);
    }
}

std::string UserDefault::unreadable(const std::string& path) {
    // Nothing is read (0 bytes): only whether the store is there and can be opened.
    const FileUtils::FileStart found = FileUtils::readFileStart(path, 0);
    return found.status == FileUtils::ReadStatus::Folder ||
                   found.status == FileUtils::ReadStatus::Failed
               ? found.error
               : std::string();
}

void UserDefault::load(const std::string& path) {
    loadedFrom_ = path;
    values_.clear();
    unreadable_ = false;
    if (std::string why = unreadable(path); !why.empty()) {
        logf(kTag,
             "store \"%s\" cannot be read (%s); the switches live in memory and it is not "
             "written over",
             path.c_str(), why.c_str());
        unreadable_ = true;
        return;
    }
    // Temporaries of writes cut off by a crash are of no use: the store is whole.
    atomicfile::removeLeftovers(path);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        logf(kTag, "no store at \"%s\" yet, starting empty", path.c_str());
        return;
    }
    std::string bytes;
    std::string error;
    Value root;
    if (FileUtils::readRegularFile(path, kMaxStoreBytes, bytes, error)) {
        Parsed<Value> parsed = FileUtils::parsePropertyList(bytes);
        if (!parsed.usable()) {
            error = parsed.summary();
        } else if (parsed.value.getType() != Value::Type::Map) {
            error = "does not hold a dictionary";
        } else {
            root = std::move(parsed.value);
        }
    }
    if (!error.empty()) {
        // Kept aside like a damaged profile; the store starts over, empty, in its place.
        std::string keepError;
        std::string kept = atomicfile::keepAside(path, keepError);
        if (kept.empty()) {
            logf(kTag,
                 "store \"%s\" is unusable (%s) and could not be kept aside (%s); the "
                 "store lives in memory",
                 path.c_str(), error.c_str(), keepError.c_str());
            return;
        }
        logf(kTag, "store \"%s\" is unusable (%s); kept as \"%s\", starting empty", path.c_str(),
             error.c_str(), kept.c_str());
        save();
        return;
    }
    for (auto& [key, value] : root.asValueMap()) {
        // Only the types the store writes; anything else is ignored.
        if (value.getType() == Value::Type::Bool || value.getType() == Value::Type::Int) {
            values_.emplace(key, std::move(value));
        }
    }
}

bool UserDefault::save() {
    if (unreadable_) {
        if (!unreadable(loadedFrom_).empty()) {
            return false; // said when loading
        }
        // Readable again: what it holds, with this session's values over it.
        ValueMap session = std::move(values_);
        load(loadedFrom_);
        for (auto& [key, value] : session) {
            values_[key] = std::move(value);
        }
        logf(kTag, "store \"%s\" can be read again; this session's values are added to it",
             loadedFrom_.c_str());
    }
    return FileUtils::getInstance()->writeValueMapToFile(values_, loadedFrom_);
}

const Value* UserDefault::find(const std::string& key) {
    ensureLoaded();
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    const Value* v = find(key);
    return v ? v->asBool() : defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    const Value* v = find(key);
    if (!v) {
        return defaultValue;
    }
    // A hand-edited store may hold more than an int; clamp rather than wrap.
    return static_cast<int>(std::clamp<long long>(v->asInt64(), INT_MIN, INT_MAX));
}

void UserDefault::set(const std::string& key, Value value) {
    ensureLoaded();
    Value& stored = values_[key];
    if (stored.getType() == value.getType() && stored == value) {
        return; // the file already says so
    }
    stored = std::move(value);
    save();
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    set(key, Value(value));
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    set(key, Value(value));
}

bool UserDefault::flush() {
    ensureLoaded();
    return save();
}

} // namespace eng

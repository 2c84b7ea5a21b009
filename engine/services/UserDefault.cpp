#include "engine/services/UserDefault.h"

#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"
#include "engine/services/FileUtils.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace eng {

namespace {
constexpr const char* kTag = "UserDefault";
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

void UserDefault::load(const std::string& path) {
    loadedFrom_ = path;
    values_.clear();
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        logf(kTag, "no store at \"%s\" yet, starting empty", path.c_str());
        return;
    }
    std::string bytes;
    std::string error;
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        if (!in && !in.eof()) {
            error = "cannot be read";
        }
    }
    Value root;
    if (error.empty() && FileUtils::parsePropertyList(bytes, root, error) &&
        root.getType() != Value::Type::Map) {
        error = "does not hold a dictionary";
    }
    if (!error.empty()) {
        std::string bad = path + ".bad";
        fs::rename(path, bad, ec);
        logf(kTag, "store \"%s\" is malformed (%s); %s, starting empty", path.c_str(),
             error.c_str(),
             ec ? ("could not keep it aside: " + ec.message()).c_str() : "kept as .bad");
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

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    ensureLoaded();
    values_[key] = Value(value);
    save();
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    ensureLoaded();
    values_[key] = Value(value);
    save();
}

bool UserDefault::flush() {
    ensureLoaded();
    return save();
}

} // namespace eng

#pragma once
// The persistent key-value store: booleans and integers by key.
//
// Stored as an XML property list, "UserDefault.xml", in the writable directory
// (FileUtils::getWritablePath()): a dictionary whose values are <true/>, <false/>
// or <integer>. Every set that changes a value rewrites the whole file atomically
// (temporary file, fsync, rename), so a value survives the process being killed
// right after; setting the value a key already holds writes nothing.
//
// The store follows the writable directory: when the host changes it, the next
// access loads the store found there. A missing store starts empty. One that is
// unusable (malformed, not a regular file, too large, a binary property list) is
// kept aside like a damaged profile ("UserDefault.xml.bad", then ".bad-2", ...) and
// replaced at once by an empty store. One that is there but cannot be read (a folder,
// no permission, an I/O error) is never written over, like the profile: the store
// lives in memory, and each set tries again to read it, adding this session's values
// to it once it can. Each case logs one line. Temporaries left by writes a crash cut
// off are removed when the store is loaded.

#include "engine/base/Value.h"

#include <string>

namespace eng {

class UserDefault {
public:
    static constexpr const char* kFileName = "UserDefault.xml";

    // The process-wide store, created on first use (lifecycle::resetAll() destroys it).
    static UserDefault* getInstance();

    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    void setBoolForKey(const std::string& key, bool value);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    void setIntegerForKey(const std::string& key, int value);

    // Writes the store again; every set already does. False when the write failed.
    bool flush();

    // Full path of the store file in the current writable directory.
    std::string getFilePath() const;

private:
    UserDefault() = default;
    void ensureLoaded();
    void load(const std::string& path);
    bool save();
    const Value* find(const std::string& key);
    // Stores `value` under `key` and saves, unless the key holds it already.
    void set(const std::string& key, Value value);

    // Why the store at `path` cannot be read, or empty when it can (or is missing).
    static std::string unreadable(const std::string& path);

    std::string loadedFrom_;
    ValueMap values_;
    bool unreadable_ = false; // the store is there but could not be read
};

} // namespace eng

#pragma once
// One game per data folder: an advisory lock (flock) on "carrowdeen.lock" in the
// folder, held for as long as the lock object lives (the process's end releases it,
// also after a crash or a kill). A second game on the same folder finds it taken.
//
// A game that finds the folder taken may play on without saving in a private copy
// of it (privateCopy()): the small files at its top are copied into a fresh
// temporary folder, which the copy removes when it goes; the shared folder is never
// written, its temporaries never cleared.

#include <string>

namespace eng {

class DataFolderLock {
public:
    enum class Result { Locked, InUse, Failed };

    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Takes the lock of `folder` (which must exist) without waiting. InUse: another
    // process holds it. Failed: the lock file cannot be made or locked (`error` says
    // why); saving will most likely fail too.
    Result acquire(const std::string& folder, std::string& error);
    void release();

    static constexpr const char* kFileName = "carrowdeen.lock";

private:
    int fd_ = -1;
};

// A private temporary copy of a data folder, removed when the object goes.
class PrivateDataCopy {
public:
    PrivateDataCopy() = default;
    ~PrivateDataCopy();
    PrivateDataCopy(const PrivateDataCopy&) = delete;
    PrivateDataCopy& operator=(const PrivateDataCopy&) = delete;

    // Copies the regular files of at most 1 MiB at the top of `folder` (not the lock
    // file, not temporaries) into a new temporary folder. The new folder, or empty
    // (with `error` set) when it could not be made.
    std::string make(const std::string& folder, std::string& error);
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

} // namespace eng

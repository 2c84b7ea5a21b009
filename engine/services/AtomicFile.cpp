/*
 * Replaces files whole, so that a reader finds either the old content or the new, and keeps copies
 * of files under numbered names. write() fills a temporary beside the target, flushes it and
 * renames it over the target; writeOutput() first resolves links and sends devices and streams
 * straight through instead. A temporary that was never renamed can be found again by its name
 * prefix, while keepAside() and keptCopies() share one numbering scheme. A test hook, guarded by a
 * mutex, is asked before the steps and can make them fail.
 */
#include "engine/services/AtomicFile.h"

#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace eng::atomicfile {

namespace {

constexpr const char* kTag = "save";
constexpr const char* kTempInfix = ".tmp-";
constexpr const char* kKeptInfix = ".bad";
// More kept copies than this of one file are not made.
constexpr int kMaxKept = 999;

// The test hook, shared with the save writer's thread: each call of write,
// writeOutput or keepAside takes the hook set when it began and asks that one.
std::mutex gHookMutex;
// Null when no hook is set. Shared ownership keeps a hook alive for a call that already took it,
// even when setHook() or a reset replaces it meanwhile.
std::shared_ptr<const testing::Hook> gHook;
bool gHookResetRegistered = false;

using HookRef = std::shared_ptr<const testing::Hook>;
HookRef currentHook() {
    std::lock_guard<std::mutex> lock(gHookMutex);
    return gHook;
}

// Runs the test hook for `step`; a negative answer fails the step with `failErrno`.
long ask(const HookRef& hook, Step step, std::size_t done, int failErrno) {
    // Zero lets the step go ahead. A positive answer matters only to writeAll(), which takes it as
    // a cap on the next chunk; the other callers test only the sign.
    if (!hook) {
        return 0;
    }
    long answer = (*hook)(step, done);
    if (answer < 0) {
        errno = failErrno;
    }
    return answer;
}

std::string folderOf(const std::string& path) {
    std::string dir = fs::path(path).parent_path().string();
    // A bare file name has an empty parent path, which could not be opened or listed, so "a.dat"
    // gives ".".
    return dir.empty() ? std::string(".") : dir;
}

std::string nameOf(const std::string& path) {
    return fs::path(path).filename().string();
}

// Loops because one write may take fewer bytes than asked. On failure errno holds the reason,
// which the callers put in their messages. With size 0 it succeeds without asking the hook.
bool writeAll(const HookRef& hook, int fd, const char* p, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        std::size_t want = size - done;
        if (hook) {
            long cap = ask(hook, Step::Write, done, ENOSPC);
            if (cap < 0) {
                return false;
            }
            if (cap > 0) {
                // With 10 bytes and a cap of 4, the chunks are 4, 4 and 2 bytes, and the hook sees
                // done as 0, 4 and 8.
                want = std::min(want, static_cast<std::size_t>(cap));
            }
        }
        ssize_t n = ::write(fd, p + done, want);
        if (n < 0) {
            // A signal interrupted the call before it wrote anything, so the same chunk is tried
            // again, asking the hook once more with the same count.
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (n == 0) {
            // A write of zero bytes sets no errno. Setting one here gives the caller a reason to
            // report, and returning keeps the loop from spinning without progress.
            errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The number N of a kept copy's name ("<name>.bad" is 1, "<name>.bad-N" is N), or 0.
int keptNumber(const std::string& entry, const std::string& name) {
    const std::string stem = name + kKeptInfix;
    if (entry.compare(0, stem.size(), stem) != 0) {
        return 0;
    }
    std::string rest = entry.substr(stem.size());
    if (rest.empty()) {
        return 1;
    }
    // A dash and one to three digits, which matches the limit of kMaxKept; raising that limit past
    // 999 means widening this check too. For the name "a", "a.bad-12" gives 12 and "a.bad-1000"
    // gives 0.
    if (rest.size() < 2 || rest.size() > 4 || rest[0] != '-') {
        return 0;
    }
    int n = 0;
    for (std::size_t i = 1; i < rest.size(); ++i) {
        if (rest[i] < '0' || rest[i] > '9') {
            return 0;
        }
        n = n * 10 + (rest[i] - '0');
    }
    // Number 1 is spelled without a suffix by keptName(), so "-0" and "-1" are not names of kept
    // copies.
    return n >= 2 ? n : 0;
}

std::string keptName(const std::string& path, int n) {
    return n == 1 ? path + kKeptInfix : path + kKeptInfix + "-" + std::to_string(n);
}

} // namespace

const char* stepName(Step step) {
    switch (step) {
    case Step::Create:
        return "create";
    case Step::Write:
        return "write";
    case Step::Sync:
        return "sync";
    case Step::Close:
        return "close";
    case Step::Rename:
        return "rename";
    case Step::SyncFolder:
        return "sync folder";
    case Step::Done:
        return "done";
    case Step::KeepAside:
        return "keep aside";
    }
    return "?";
}

bool write(const std::string& path, const void* bytes, std::size_t size) {
    const HookRef hook = currentHook();
    // The temporary sits in the target's own folder because a rename cannot cross file systems.
    // mkostemp() overwrites the X's in this string, so from then on it holds the real name used by
    // the rename and the unlink.
    std::string temp = path + kTempInfix + "XXXXXX";
    int fd = -1;
    // When the hook refuses, fd stays -1 and errno is already set, so the refusal takes the same
    // path as a real failure.
    if (ask(hook, Step::Create, 0, EIO) >= 0) {
        fd = ::mkostemp(temp.data(), O_CLOEXEC);
    }
    if (fd < 0) {
        logf(kTag, "cannot write \"%s\": %s", path.c_str(), std::strerror(errno));
        return false;
    }
    const char* what = nullptr;
    if (!writeAll(hook, fd, static_cast<const char*>(bytes), size)) {
        // From here on, `what` names the first step that failed, and each later step runs only
        // while it is null. The data must be flushed before the rename, or a crash could leave the
        // new name on incomplete content.
        what = "writing";
    } else if (ask(hook, Step::Sync, size, EIO) < 0 || ::fsync(fd) != 0) {
        what = "flushing";
    }
    // Saved at once, since the close and the unlink below may overwrite errno before it is logged.
    int savedErrno = errno;
    if (what != nullptr) {
        ::close(fd);
    } else if (ask(hook, Step::Close, size, EIO) < 0 || ::close(fd) != 0) {
        what = "closing";
        savedErrno = errno;
    }
    if (what == nullptr &&
        (ask(hook, Step::Rename, size, EIO) < 0 || std::rename(temp.c_str(), path.c_str()) != 0)) {
        what = "renaming";
        savedErrno = errno;
    }
    if (what != nullptr) {
        ::unlink(temp.c_str());
        logf(kTag, "cannot write \"%s\" (%s failed: %s); the file is as it was", path.c_str(), what,
             std::strerror(savedErrno));
        return false;
    }
    // The new file is in place; syncing the folder makes the rename durable. A failure
    // here leaves the new file in place, so the write still succeeded.
    if (ask(hook, Step::SyncFolder, size, EIO) >= 0) {
        int dfd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            if (::fsync(dfd) != 0) {
                logf(kTag, "\"%s\" written, but its folder could not be synced: %s", path.c_str(),
                     std::strerror(errno));
            }
            ::close(dfd);
        }
    }
    // The answer is ignored: the new file is already in place. Failed writes return earlier and do
    // not reach this step.
    ask(hook, Step::Done, size, EIO);
    return true;
}

namespace {

// Writes the whole of `bytes` to an existing output that is not a regular file (or
// one the system gives, like standard output), as it stands: no temporary, no rename.
bool writeThrough(const std::string& path, const void* bytes, std::size_t size,
                  std::string& error) {
    // Appending: standard output redirected to a file keeps what was written before.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    const bool ok = writeAll(currentHook(), fd, static_cast<const char*>(bytes), size);
    // The close that follows may change errno, so the reason for a failed write is kept first. The
    // descriptor is closed in either case, but a close error is reported only if the writing
    // itself went well.
    const int savedErrno = errno;
    if (::close(fd) != 0 && ok) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    if (!ok) {
        error = "cannot write " + path + ": " + std::strerror(savedErrno);
        return false;
    }
    return true;
}

} // namespace

bool writeOutput(const std::string& path, const void* bytes, std::size_t size, std::string& error) {
    if (path.empty()) {
        error = "an empty path";
        return false;
    }
    // Follows symbolic links by hand, so that a link to a file not made yet is written
    // at its target too. A link into /proc (as /dev/stdout is) names an open stream.
    constexpr int kMaxLinks = 40;
    std::string target = path;
    // Each turn looks at one path without following it. Up to 40 links are followed; if the path
    // reached after those is still a link, it is reported as a loop.
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0) {
            if (errno != ENOENT) {
                error = target + ": " + std::strerror(errno);
                return false;
            }
            break; // a new file
        }
        if (S_ISLNK(st.st_mode)) {
            if (hops == kMaxLinks) {
                error = path + " is a loop of symbolic links";
                return false;
            }
            std::string link(4096, '\0');
            ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
            // A result that fills the whole buffer may have been cut short, so it counts as a
            // failure rather than as a target.
            if (n < 0 || static_cast<std::size_t>(n) >= link.size()) {
                error = "cannot read the symbolic link " + target;
                return false;
            }
            link.resize(static_cast<std::size_t>(n));
            if (link.compare(0, 6, "/proc/") == 0) {
                // Opens the path as the caller gave it and lets the system follow the link, since
                // the text of such a link need not name a file that can be opened.
                return writeThrough(path, bytes, size, error);
            }
            // A relative link is resolved against the folder that holds the link, not the working
            // directory: "/a/link" pointing to "b/c" leads to "/a/b/c".
            target = link[0] == '/' ? link : (fs::path(folderOf(target)) / link).string();
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            error = path + " is a folder";
            return false;
        }
        if (!S_ISREG(st.st_mode)) {
            return writeThrough(target, bytes, size, error);
        }
        break; // a regular file, replaced whole below
    }
    struct stat folder {};
    const std::string dir = folderOf(target);
    // The lookup above also ends with ENOENT when the folder itself is missing, so this check
    // tells that case apart and gives it a clearer message.
    if (::stat(dir.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) {
        error = "the folder " + dir + " does not exist";
        return false;
    }
    if (!write(target, bytes, size)) {
        error = "cannot write " + target;
        return false;
    }
    return true;
}

bool isTemporaryName(const std::string& name) {
    return name.find(kTempInfix) != std::string::npos;
}

// Lists the temporaries of `path`, newest first, with equal times ordered by descending path so
// that the result is stable. A folder that cannot be read gives an empty list.
std::vector<std::string> leftovers(const std::string& path) {
    const std::string prefix = nameOf(path) + kTempInfix;
    struct Entry {
        std::string path;
        fs::file_time_type time;
    };
    std::vector<Entry> found;
    std::error_code ec;
    for (fs::directory_iterator it(folderOf(path), ec), end; !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().filename().string();
        std::error_code fileEc;
        // Requires at least one character after the infix, and a regular file, so a folder with a
        // matching name is left out.
        if (entry.compare(0, prefix.size(), prefix) == 0 && entry.size() > prefix.size() &&
            it->is_regular_file(fileEc)) {
            found.push_back({it->path().string(), it->last_write_time(fileEc)});
        }
    }
    std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) {
        return a.time != b.time ? a.time > b.time : a.path > b.path;
    });
    std::vector<std::string> out;
    out.reserve(found.size());
    for (Entry& e : found) {
        out.push_back(std::move(e.path));
    }
    return out;
}

// Must not run while write() is working on the same path: the temporary in use matches too, and
// once it is unlinked the rename fails.
int removeLeftovers(const std::string& path) {
    int removed = 0;
    for (const std::string& temp : leftovers(path)) {
        if (::unlink(temp.c_str()) == 0) {
            ++removed;
        }
    }
    if (removed > 0) {
        logf(kTag, "removed %d unfinished temporary file%s of \"%s\"", removed,
             removed == 1 ? "" : "s", path.c_str());
    }
    return removed;
}

std::vector<std::string> keptCopies(const std::string& path) {
    const std::string name = nameOf(path);
    std::vector<std::pair<int, std::string>> found;
    std::error_code ec;
    for (fs::directory_iterator it(folderOf(path), ec), end; !ec && it != end; it.increment(ec)) {
        int n = keptNumber(it->path().filename().string(), name);
        if (n > 0) {
            found.emplace_back(n, it->path().string());
        }
    }
    // Highest number first, compared as numbers, so 10 comes before 2, and the plain ".bad" copy,
    // number 1, comes last.
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> out;
    for (auto& f : found) {
        out.push_back(std::move(f.second));
    }
    return out;
}

// Returns the name of the copy, or an empty string with `error` set. After a hard link the file
// also stays at `path`; after the fallback move it does not.
std::string keepAside(const std::string& path, std::string& error) {
    const HookRef hook = currentHook();
    struct stat self {};
    if (::lstat(path.c_str(), &self) != 0) {
        error = std::strerror(errno);
        return {};
    }
    if (ask(hook, Step::KeepAside, 0, EIO) < 0) {
        error = std::strerror(errno);
        return {};
    }
    for (int n = 1; n <= kMaxKept; ++n) {
        const std::string name = keptName(path, n);
        struct stat other {};
        if (::lstat(name.c_str(), &other) == 0) {
            // Same device and inode means that this name is already a hard link to the file, so no
            // second copy is made.
            if (other.st_dev == self.st_dev && other.st_ino == self.st_ino) {
                return name; // kept already, by an earlier launch
            }
            continue;
        }
        if (::link(path.c_str(), name.c_str()) == 0) {
            return name;
        }
        // Someone took the name between the lookup and the link. Neither link() nor the move below
        // replaces an existing file, so the loop just tries the next number.
        if (errno == EEXIST) {
            continue;
        }
        if (errno != EPERM && errno != EXDEV && errno != ENOTSUP && errno != EMLINK &&
            errno != ENOSYS) {
            error = std::strerror(errno);
            return {};
        }
        // No hard link here (a folder, or a file system without them): move it instead.
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0) {
            return name;
        }
        if (errno != EEXIST) {
            error = std::strerror(errno);
            return {};
        }
    }
    error = "too many kept copies already";
    return {};
}

namespace testing {
void setHook(Hook hook) {
    HookRef next = hook ? std::make_shared<const Hook>(std::move(hook)) : nullptr;
    std::lock_guard<std::mutex> lock(gHookMutex);
    gHook = std::move(next);
    if (!gHookResetRegistered) {
        // Registers one reset callback however often hooks are set. The callback clears this flag,
        // so the first setHook() after a reset registers again.
        gHookResetRegistered = true;
        lifecycle::onReset([] {
            std::lock_guard<std::mutex> resetLock(gHookMutex);
            gHook = nullptr;
            gHookResetRegistered = false;
        });
    }
}
} // namespace testing

} // namespace eng::atomicfile

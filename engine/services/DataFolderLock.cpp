/*
 * Takes and gives up a non-blocking flock on one file in a data folder, and makes a throwaway copy
 * of such a folder's small files. The lock's state is the descriptor alone: fd_ is set only after
 * flock succeeds, so a value of 0 or more means the lock is held. The copy's state is path_, the
 * folder its destructor deletes.
 */
#include "engine/services/DataFolderLock.h"

#include "engine/services/AtomicFile.h"
#include "engine/services/FileUtils.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace eng {

namespace {
constexpr std::size_t kMaxCopiedBytes = 1024 * 1024;
} // namespace

DataFolderLock::~DataFolderLock() {
    release();
}

DataFolderLock::Result DataFolderLock::acquire(const std::string& folder, std::string& error) {
    // Any lock held before is dropped first, even when the attempt that follows fails.
    release();
    const std::string path = (fs::path(folder) / kFileName).string();
    // O_CLOEXEC keeps a program started later from inheriting the descriptor, which would keep the
    // lock taken after this process closes its own.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return Result::Failed;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved at once, because close() below may change errno.
        const int why = errno;
        if (why == EINTR) {
            continue;
        }
        ::close(fd);
        if (why == EWOULDBLOCK) {
            error = path + " is locked by another game";
            return Result::InUse;
        }
        error = "cannot lock " + path + ": " + std::strerror(why);
        return Result::Failed;
    }
    fd_ = fd;
    return Result::Locked;
}

void DataFolderLock::release() {
    if (fd_ >= 0) {
        ::close(fd_); // closing the only descriptor releases the lock
        fd_ = -1;
    }
}

PrivateDataCopy::~PrivateDataCopy() {
    if (!path_.empty()) {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
}

std::string PrivateDataCopy::make(const std::string& folder, std::string& error) {
    std::error_code ec;
    fs::path tmp = fs::temp_directory_path(ec);
    std::string pattern = (ec ? fs::path("/tmp") : tmp).string() + "/carrowdeen-unsaved-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        error = "cannot make a temporary folder: " + std::string(std::strerror(errno));
        return {};
    }
    // mkdtemp has replaced the X's in place, so pattern is now the real name. Storing it before
    // the copying starts lets the destructor remove a partly filled folder too.
    path_ = pattern;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name == DataFolderLock::kFileName || atomicfile::isTemporaryName(name)) {
            continue;
        }
        std::string bytes;
        std::string why;
        if (!FileUtils::readRegularFile(it->path().string(), kMaxCopiedBytes, bytes, why)) {
            continue;
        }
        atomicfile::write(path_ + "/" + name, bytes.data(), bytes.size());
    }
    return path_;
}

} // namespace eng

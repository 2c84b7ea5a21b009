/*
 * Turns asset names into full paths and reads them, and writes saved data under a writable folder.
 * A look-up goes through resolve(), which tries the candidates() in search order and remembers
 * hits in found_ until the root or the search paths change. Reads by name then pass through
 * readWhole() and readRegularFile() to readFileStart(), which opens the file and checks its kind
 * and size. Writes get a full path from resolveForWrite() and end in the atomic write. The
 * property-list methods sit on top of these same reads and writes.
 */
#include "engine/services/FileUtils.h"

#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"
#include "engine/services/AtomicFile.h"
#include "engine/services/PropertyList.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace eng {

namespace {

constexpr const char* kTag = "FileUtils";

FileUtils* gInstance = nullptr;

std::string withSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') {
        dir.push_back('/');
    }
    return dir;
}

// A regular file, symbolic links followed (builds no path).
bool isFile(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Works on the text of the path only: "/a/b/../c" becomes "/a/c" without looking at the disk, so
// symbolic links stay as they are. If the working folder cannot be found, the path is normalised
// but stays relative.
std::string normalAbsolute(const fs::path& p) {
    std::error_code ec;
    fs::path abs = fs::absolute(p, ec);
    return (ec ? p : abs).lexically_normal().string();
}

std::string defaultWritablePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Only an absolute value counts; an unset, empty or relative one falls through to HOME, and
    // then to the temporary folder.
    if (xdg && xdg[0] == '/') {
        return withSlash(std::string(xdg)) + "carrowdeen/";
    }
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') {
        return withSlash(std::string(home)) + ".local/share/carrowdeen/";
    }
    std::error_code ec;
    fs::path tmp = fs::temp_directory_path(ec);
    return withSlash((ec ? fs::path("/tmp") : tmp).string()) + "carrowdeen/";
}

// Writes `size` bytes to `path` through the atomic write, creating its folder first.
bool atomicWrite(const std::string& path, const void* bytes, std::size_t size) {
    fs::path dir = fs::path(path).parent_path();
    std::error_code ec;
    if (!dir.empty()) {
        // An error here is not checked, because the write below needs the folder and fails by
        // itself when it is absent.
        fs::create_directories(dir, ec);
    }
    return atomicfile::write(path, bytes, size);
}

} // namespace

FileUtils* FileUtils::getInstance() {
    if (!gInstance) {
        gInstance = new FileUtils();
        // The reset clears the pointer as well as deleting the object, so the next call builds a
        // fresh instance with no root, search paths or cached names. Pointers kept from before the
        // reset are then dangling.
        lifecycle::onReset([] {
            delete gInstance;
            gInstance = nullptr;
        });
    }
    return gInstance;
}

// ---- search paths ----

void FileUtils::setResourceRoot(const std::string& dir) {
    resourceRoot_ = dir;
    // Cached paths were worked out under the old root, so they must go whenever the root or the
    // search paths change.
    found_.clear();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_ = paths;
    found_.clear();
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    found_.clear();
    if (front) {
        searchPaths_.insert(searchPaths_.begin(), path);
    } else {
        searchPaths_.push_back(path);
    }
}

// Builds the paths without touching the disk. With the root "/game" and the search paths "img" and
// "/mods", the name "a.png" gives "/game/img/a.png" and then "/mods/a.png". An absolute name is
// its own only candidate, and an empty name has none.
std::vector<std::string> FileUtils::candidates(const std::string& name) const {
    std::vector<std::string> out;
    if (name.empty()) {
        return out;
    }
    fs::path n(name);
    if (n.is_absolute()) {
        out.push_back(name);
        return out;
    }
    fs::path root = resourceRoot_.empty() ? fs::path(".") : fs::path(resourceRoot_);
    if (searchPaths_.empty()) {
        out.push_back((root / n).string());
        return out;
    }
    for (const std::string& sp : searchPaths_) {
        fs::path dir(sp);
        out.push_back(((dir.is_absolute() ? dir : root / dir) / n).string());
    }
    return out;
}

// The pointer returned points into found_ or to lastFound_, so it holds only until a later look-up
// or a search-path change erases or overwrites that string.
const std::string* FileUtils::resolve(const std::string& name) const {
    if (auto it = found_.find(name); it != found_.end()) {
        const Found& f = it->second;
        // A cached hit counts only while its file is still there and no earlier candidate has
        // become a file. If a name was found in the second folder and a file of that name then
        // appears in the first, the entry is dropped and the full search finds the new one.
        if (isFile(f.candidate) && std::none_of(f.before.begin(), f.before.end(), isFile)) {
            return &f.full;
        }
        found_.erase(it); // moved, removed or shadowed since: look again
    }
    const std::vector<std::string> all = candidates(name);
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (!isFile(all[i])) {
            continue;
        }
        std::string full = fs::path(name).is_absolute() ? name : normalAbsolute(all[i]);
        if (!fs::path(all[i]).is_absolute()) {
            // Relative to the working folder, which may change: not kept.
            lastFound_ = std::move(full);
            return &lastFound_;
        }
        Found& f = found_[name];
        // Keeps the candidates ahead of the hit: for a hit at index 2 these are entries 0 and 1,
        // the ones a later look-up must check again.
        f.before.assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(i));
        f.candidate = all[i];
        f.full = std::move(full);
        return &f.full;
    }
    return nullptr;
}

std::string FileUtils::describeEntry(const std::string& path) {
    struct stat st {};
    // lstat looks at the link itself, so a broken link is told apart from an empty place. For a
    // link, the stat below refills st with the target, and the tests that follow describe what the
    // link leads to.
    if (::lstat(path.c_str(), &st) != 0) {
        return "nothing";
    }
    if (S_ISLNK(st.st_mode)) {
        if (::stat(path.c_str(), &st) != 0) {
            return errno == ELOOP ? "a loop of symbolic links" : "a symbolic link to nothing";
        }
    }
    if (S_ISREG(st.st_mode)) {
        return "a file";
    }
    if (S_ISDIR(st.st_mode)) {
        return "a folder";
    }
    if (S_ISFIFO(st.st_mode)) {
        return "a FIFO";
    }
    if (S_ISCHR(st.st_mode)) {
        return "a character device";
    }
    if (S_ISBLK(st.st_mode)) {
        return "a block device";
    }
    if (S_ISSOCK(st.st_mode)) {
        return "a socket";
    }
    return "not a file";
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    return findFullPath(name);
}

const std::string& FileUtils::findFullPath(const std::string& name) const {
    // The method returns a reference, so "not found" needs an empty string that outlives the call.
    static const std::string kNone;
    if (const std::string* found = resolve(name)) {
        return *found;
    }
    std::string where;
    for (const std::string& sp : searchPaths_) {
        where += (where.empty() ? "" : ", ") + (sp.empty() ? std::string("(root)") : sp);
    }
    // Something that is not a file in a file's place is named for what it is.
    for (const std::string& candidate : candidates(name)) {
        struct stat st {};
        if (::lstat(candidate.c_str(), &st) == 0) {
            logf(kTag, "file \"%s\" cannot be read: \"%s\" is %s, not a file", name.c_str(),
                 candidate.c_str(), describeEntry(candidate).c_str());
            return kNone;
        }
    }
    logf(kTag, "file \"%s\" not found (root \"%s\", search paths: %s)", name.c_str(),
         resourceRoot_.c_str(), where.empty() ? "(root)" : where.c_str());
    return kNone;
}

bool FileUtils::isFileExist(const std::string& name) const {
    return resolve(name) != nullptr;
}

// ---- reading ----

FileUtils::FileStart FileUtils::readFileStart(const std::string& fullPath, std::size_t maxBytes,
                                              bool wholeOnly) {
    // Each failure leaves through the lambda below, which clears the bytes, so a caller never sees
    // part of a file beside a status other than Ok.
    FileStart out;
    auto failed = [&](ReadStatus status, std::string why) {
        out.status = status;
        out.error = std::move(why);
        out.bytes.clear();
        return out;
    };
    // Non-blocking, so that a pipe in a file's place cannot stop the game.
    int fd = ::open(fullPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        // ENOTDIR means that a part of the path before the last is not a folder, so nothing can be
        // at that path and it counts as missing.
        return failed(error == ENOENT || error == ENOTDIR ? ReadStatus::Missing
                                                          : ReadStatus::Failed,
                      std::strerror(error));
    }
    struct stat st {};
    // Asks about the open descriptor, not the path, so the kind and size belong to the very file
    // that is read below, even if the name is given to another file meanwhile.
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return failed(ReadStatus::Failed, std::strerror(error));
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        return failed(ReadStatus::Folder, "a folder, not a file");
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return failed(ReadStatus::NotRegular, "not a regular file");
    }
    out.size = static_cast<std::uintmax_t>(st.st_size);
    if (wholeOnly && out.size > maxBytes) {
        ::close(fd);
        return failed(ReadStatus::TooLarge, "larger than " + std::to_string(maxBytes) + " bytes");
    }
    // The reported size is only a first guess for the buffer. Reading goes on until read() returns
    // 0 or maxBytes is reached, so a file that grows or shrinks meanwhile still gives the right
    // length.
    out.bytes.resize(static_cast<std::size_t>(std::min<std::uintmax_t>(out.size, maxBytes)));
    std::size_t size = 0;
    for (;;) {
        if (size == out.bytes.size()) {
            if (size >= maxBytes) {
                break; // as much as was asked for (a file may grow while it is read)
            }
            // A full buffer below the limit needs room for one more read, to see the end of the
            // file. For a 100-byte file and a limit of 1000, the buffer grows to min(1000, 4196) =
            // 1000, the next read returns 0, and the final resize trims it back to 100.
            out.bytes.resize(std::min(maxBytes, size + 4096));
        }
        ssize_t n = ::read(fd, out.bytes.data() + size, out.bytes.size() - size);
        if (n < 0 && errno == EINTR) {
            // A signal arrived before any byte was read; nothing is lost, so the same read is
            // tried again.
            continue;
        }
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return failed(ReadStatus::Failed, std::strerror(error));
        }
        if (n == 0) {
            break;
        }
        size += static_cast<std::size_t>(n);
    }
    ::close(fd);
    out.bytes.resize(size);
    out.status = ReadStatus::Ok;
    return out;
}

bool FileUtils::readRegularFile(const std::string& fullPath, std::size_t maxBytes, std::string& out,
                                std::string& error) {
    out.clear();
    // One byte more than allowed, so that a file that grew while it was read is noticed.
    FileStart read = readFileStart(fullPath, maxBytes + 1, /*wholeOnly=*/true);
    if (read.status == ReadStatus::TooLarge) {
        // The text is built anew because read.error would name maxBytes + 1, the raised limit
        // passed above.
        error = "larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    if (read.status != ReadStatus::Ok) {
        error = read.error;
        return false;
    }
    // With a limit of 100, readFileStart was asked for 101, so a file of exactly 101 bytes passes
    // its size check and is refused here, as is one that grew past 100 during the read.
    if (read.bytes.size() > maxBytes) {
        error = "larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    out = std::move(read.bytes);
    return true;
}

bool FileUtils::readWhole(const std::string& fullPath, std::string& out) const {
    std::string error;
    if (!readRegularFile(fullPath, kMaxReadBytes, out, error)) {
        logf(kTag, "cannot read \"%s\": %s", fullPath.c_str(), error.c_str());
        return false;
    }
    return true;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::string full = fullPathForFilename(name);
    std::string out;
    if (!full.empty()) {
        // The result needs no check, because a failed read leaves out empty. Callers therefore get
        // the same empty string for a missing, an unreadable and a truly empty file.
        readWhole(full, out);
    }
    return out;
}

std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& name) const {
    std::string s = getStringFromFile(name);
    return std::vector<unsigned char>(s.begin(), s.end());
}

// ---- writable directory ----

std::string FileUtils::getWritablePath() const {
    // An empty writablePath_ means the default, which is worked out from the environment on every
    // call.
    std::string dir = writablePath_.empty() ? defaultWritablePath() : writablePath_;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        fs::create_directories(dir, ec);
        // Said once per folder: the store asks for the path on every access.
        if (ec && dir != writableFailure_) {
            writableFailure_ = dir;
            logf(kTag, "cannot create writable directory \"%s\": %s", dir.c_str(),
                 ec.message().c_str());
        }
    }
    return dir;
}

void FileUtils::setWritablePath(const std::string& dir) {
    // Made absolute at this point, so a later change of the working folder does not move the
    // saves. The closing slash is what lets resolveForWrite() join names by plain concatenation.
    writablePath_ = dir.empty() ? std::string() : withSlash(normalAbsolute(fs::path(dir)));
}

std::string FileUtils::resolveForWrite(const std::string& path) const {
    if (path.empty()) {
        return {};
    }
    // For a relative path, getWritablePath() also creates the writable folder when it is absent.
    // An absolute path is used unchanged, outside that folder or not.
    return fs::path(path).is_absolute() ? path : getWritablePath() + path;
}

bool FileUtils::writeStringToFile(const std::string& contents, const std::string& path) const {
    std::string full = resolveForWrite(path);
    if (full.empty()) {
        logf(kTag, "cannot write a file with an empty name");
        return false;
    }
    return atomicWrite(full, contents.data(), contents.size());
}

bool FileUtils::writeDataToFile(const std::vector<unsigned char>& data,
                                const std::string& path) const {
    std::string full = resolveForWrite(path);
    if (full.empty()) {
        logf(kTag, "cannot write a file with an empty name");
        return false;
    }
    return atomicWrite(full, data.data(), data.size());
}

bool FileUtils::removeFile(const std::string& path) const {
    std::string full = resolveForWrite(path);
    std::error_code ec;
    // True only when something was removed: a name with nothing behind it gives false, just like
    // an error, and neither is logged.
    return !full.empty() && fs::remove(full, ec);
}

// ---- property lists ----

Parsed<Value> FileUtils::parsePropertyList(std::string_view bytes) {
    return plist::parse(bytes);
}

bool FileUtils::readPropertyList(const std::string& name, Value& out) const {
    // Cleared first, so that after a failure the caller holds an empty Value and not the content
    // of an earlier read.
    out = Value();
    std::string full = fullPathForFilename(name);
    std::string bytes;
    if (full.empty() || !readWhole(full, bytes)) {
        return false;
    }
    Parsed<Value> parsed = parsePropertyList(bytes);
    // A missing or unreadable file was logged further down, so this line is logged only for bytes
    // that were read but refused by the parser; each failure thus gives one line.
    if (!parsed.usable()) {
        logf(kTag, "malformed property list \"%s\": %s", full.c_str(), parsed.summary().c_str());
        return false;
    }
    out = std::move(parsed.value);
    return true;
}

ValueMap FileUtils::getValueMapFromFile(const std::string& name) const {
    Value root;
    if (!readPropertyList(name, root)) {
        return {};
    }
    if (root.getType() != Value::Type::Map) {
        logf(kTag, "property list \"%s\" does not hold a dictionary", name.c_str());
        return {};
    }
    return std::move(root.asValueMap());
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& name) const {
    Value root;
    if (!readPropertyList(name, root)) {
        return {};
    }
    if (root.getType() != Value::Type::Vector) {
        logf(kTag, "property list \"%s\" does not hold an array", name.c_str());
        return {};
    }
    return std::move(root.asValueVector());
}

bool FileUtils::writeValueMapToFile(const ValueMap& map, const std::string& path) const {
    return writeStringToFile(plist::toXml(Value(map)), path);
}

} // namespace eng

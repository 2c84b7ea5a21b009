#pragma once
// The file-system view of the game: packaged assets found through ordered search
// paths, and a writable directory for saved data.
//
// Resolution: a relative search path is taken relative to the resource root (the
// packaged asset folder the host sets; the working directory until then); an
// absolute search path is used as it is. With no search paths set, the resource
// root itself is searched. fullPathForFilename() returns an absolute, normalised
// path, or an empty string (and one log line) when the name is nowhere.
//
// Writing: every write is atomic (temporary file in the same directory, fsync,
// rename over the old file), so a kill never leaves a half-written file. A relative
// path given to a write is taken inside the writable directory.
//
// Reading: only regular files are opened (never a pipe, a device or a folder), and
// at most kMaxReadBytes of them; anything else is a failure with one log line.
//
// Property lists are read by our own reader (engine/services/PropertyList.h): XML
// only, with limits on size, depth and elements checked while reading; the binary
// form is refused. A missing or malformed file gives an empty result and exactly one
// log line.

#include "engine/base/Parsed.h"
#include "engine/base/Value.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

class FileUtils {
public:
    // The process-wide instance, created on first use (lifecycle::resetAll() destroys it).
    static FileUtils* getInstance();

    // Search paths -----------------------------------------------------------------
    void setResourceRoot(const std::string& dir);
    const std::string& getResourceRoot() const { return resourceRoot_; }
    // Replaces the whole list; the order is the search order.
    void setSearchPaths(const std::vector<std::string>& paths);
    // Appends one path (or puts it first with front = true).
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // Absolute, normalised path of `name` (an absolute name is returned unchanged when
    // the file exists), else the first search path holding it; empty (one log line) when none.
    std::string fullPathForFilename(const std::string& name) const;
    // The same without a copy, for look-ups made again and again (a burst's file, a
    // sound): a name found before is checked with one stat per search path and builds
    // no strings. The reference holds until the next look-up or search-path change.
    const std::string& findFullPath(const std::string& name) const;
    // What is at `path`, for a log line: "a file", "a folder", "a FIFO", "a character
    // device", "a loop of symbolic links", "nothing", ...
    static std::string describeEntry(const std::string& path);
    // Like fullPathForFilename() but quiet: true when the name resolves to a file.
    bool isFileExist(const std::string& name) const;

    // The largest file the whole-file reads below take.
    static constexpr std::size_t kMaxReadBytes = 32u * 1024u * 1024u;
    // Reads the regular file at `fullPath` whole, when it holds at most `maxBytes`;
    // quiet: false with a short reason in `error` otherwise.
    static bool readRegularFile(const std::string& fullPath, std::size_t maxBytes, std::string& out,
                                std::string& error);

    // What readFileStart found at a path.
    enum class ReadStatus {
        Ok,         // `bytes` holds the file's first bytes
        Missing,    // nothing there
        Folder,     // a folder, not a file
        NotRegular, // a pipe, a device, a socket: never read (it could block or never end)
        TooLarge,   // longer than `maxBytes`, and only the whole file was wanted
        Failed,     // there, but it cannot be opened or read (`error` says why)
    };
    struct FileStart {
        ReadStatus status = ReadStatus::Missing;
        std::string bytes;       // Ok: at most `maxBytes` bytes from the file's start
        std::uintmax_t size = 0; // the whole file's size, as its folder reports it
        std::string error;       // why it is not Ok
    };
    // Reads at most `maxBytes` bytes from the start of the regular file at `fullPath`
    // (the open does not block); with `wholeOnly`, a longer file is not read at all.
    // Quiet: the caller decides what the status means.
    static FileStart readFileStart(const std::string& fullPath, std::size_t maxBytes,
                                   bool wholeOnly = false);

    // Whole-file reads of a name resolved as above; empty (one log line) on failure.
    std::string getStringFromFile(const std::string& name) const;
    std::vector<unsigned char> getDataFromFile(const std::string& name) const;

    // Writable directory -----------------------------------------------------------
    // Always ends with '/'; created when first asked for. Default:
    // $XDG_DATA_HOME/carrowdeen/, else ~/.local/share/carrowdeen/.
    std::string getWritablePath() const;
    // An empty `dir` restores the default. A relative one is made absolute now.
    void setWritablePath(const std::string& dir);

    // Atomic writes; false (one log line) on failure, leaving any old file intact.
    bool writeStringToFile(const std::string& contents, const std::string& path) const;
    bool writeDataToFile(const std::vector<unsigned char>& data, const std::string& path) const;
    bool removeFile(const std::string& path) const;

    // Property lists ---------------------------------------------------------------
    ValueMap getValueMapFromFile(const std::string& name) const;
    ValueVector getValueVectorFromFile(const std::string& name) const;
    // Writes `map` as an XML property list (atomically, like the writes above).
    bool writeValueMapToFile(const ValueMap& map, const std::string& path) const;

    // Parses property-list bytes (the XML form). Quiet: a refusal is not usable and
    // says why. For callers that handle bad data themselves.
    static Parsed<Value> parsePropertyList(std::string_view bytes);

private:
    FileUtils() = default;
    // Quiet resolution shared by the public look-ups: the full path, or nullptr.
    const std::string* resolve(const std::string& name) const;
    // The paths a name may be at, in search order.
    std::vector<std::string> candidates(const std::string& name) const;
    std::string resolveForWrite(const std::string& path) const;
    bool readWhole(const std::string& fullPath, std::string& out) const;
    // False (already logged) when the file is missing or malformed.
    bool readPropertyList(const std::string& name, Value& out) const;

    std::string resourceRoot_;
    std::vector<std::string> searchPaths_;
    std::string writablePath_;            // empty: the default
    mutable std::string writableFailure_; // last folder that could not be created
    // Names resolved before, under the current root and search paths: the candidates
    // that held no file then, the one that did and its full path.
    struct Found {
        std::vector<std::string> before;
        std::string candidate;
        std::string full;
    };
    mutable std::unordered_map<std::string, Found> found_;
    mutable std::string lastFound_; // a full path that could not be kept in found_
};

} // namespace eng

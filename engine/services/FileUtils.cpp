#include "engine/services/FileUtils.h"

#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"
#include "engine/services/AtomicFile.h"

#include <plist/plist.h>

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
#include <unistd.h>

namespace fs = std::filesystem;

namespace eng {

namespace {

constexpr const char* kTag = "FileUtils";
// Deeper nesting than this is treated as a malformed file rather than recursed into.
constexpr int kMaxPlistDepth = 256;
// Seconds from the Unix epoch to the property-list epoch (2001-01-01T00:00:00Z).
constexpr std::int64_t kPlistEpoch = 978307200;

FileUtils* gInstance = nullptr;

std::string withSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') {
        dir.push_back('/');
    }
    return dir;
}

bool isFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

std::string normalAbsolute(const fs::path& p) {
    std::error_code ec;
    fs::path abs = fs::absolute(p, ec);
    return (ec ? p : abs).lexically_normal().string();
}

std::string defaultWritablePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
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
        fs::create_directories(dir, ec);
    }
    return atomicfile::write(path, bytes, size);
}

std::string dateText(plist_t node) {
    int32_t sec = 0;
    int32_t usec = 0;
    plist_get_date_val(node, &sec, &usec);
    std::time_t t = static_cast<std::time_t>(kPlistEpoch + sec);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

bool toValue(plist_t node, int depth, Value& out) {
    if (depth > kMaxPlistDepth) {
        return false;
    }
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        out = Value(b != 0);
        return true;
    }
    case PLIST_UINT: {
        uint64_t u = 0;
        plist_get_uint_val(node, &u);
        // Negative integers are stored as their two's-complement bits.
        out = Value(static_cast<long long>(u));
        return true;
    }
    case PLIST_UID: {
        uint64_t u = 0;
        plist_get_uid_val(node, &u);
        out = Value(static_cast<long long>(u));
        return true;
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        out = Value(d);
        return true;
    }
    case PLIST_STRING:
    case PLIST_KEY: {
        uint64_t len = 0;
        const char* s = plist_get_string_ptr(node, &len);
        out = Value(s ? std::string(s, static_cast<std::size_t>(len)) : std::string());
        return true;
    }
    case PLIST_DATA: {
        uint64_t len = 0;
        const char* d = plist_get_data_ptr(node, &len);
        out = Value(d ? std::string(d, static_cast<std::size_t>(len)) : std::string());
        return true;
    }
    case PLIST_DATE:
        out = Value(dateText(node));
        return true;
    case PLIST_ARRAY: {
        ValueVector vec;
        uint32_t n = plist_array_get_size(node);
        vec.reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
            plist_t item = plist_array_get_item(node, i);
            Value v;
            if (item && !toValue(item, depth + 1, v)) {
                return false;
            }
            vec.push_back(std::move(v));
        }
        out = Value(std::move(vec));
        return true;
    }
    case PLIST_DICT: {
        ValueMap map;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        bool ok = true;
        while (it) {
            char* key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, it, &key, &item);
            if (!key) {
                break;
            }
            std::string k(key);
            std::free(key);
            Value v;
            if (item && !toValue(item, depth + 1, v)) {
                ok = false;
                break;
            }
            map[k] = std::move(v);
        }
        std::free(it);
        if (!ok) {
            return false;
        }
        out = Value(std::move(map));
        return true;
    }
    default:
        out = Value();
        return true;
    }
}

// A new libplist node for `v`, or null for a null value (property lists have none).
plist_t toPlist(const Value& v) {
    switch (v.getType()) {
    case Value::Type::Bool:
        return plist_new_bool(v.asBool() ? 1 : 0);
    case Value::Type::Int:
        return plist_new_uint(static_cast<uint64_t>(v.asInt64()));
    case Value::Type::Double:
        return plist_new_real(v.asDouble());
    case Value::Type::String:
        return plist_new_string(v.asString().c_str());
    case Value::Type::Vector: {
        plist_t arr = plist_new_array();
        for (const Value& item : v.asValueVector()) {
            if (plist_t p = toPlist(item)) {
                plist_array_append_item(arr, p);
            }
        }
        return arr;
    }
    case Value::Type::Map: {
        plist_t dict = plist_new_dict();
        for (const auto& [key, item] : v.asValueMap()) {
            if (plist_t p = toPlist(item)) {
                plist_dict_set_item(dict, key.c_str(), p);
            }
        }
        return dict;
    }
    default:
        return nullptr;
    }
}

} // namespace

FileUtils* FileUtils::getInstance() {
    if (!gInstance) {
        gInstance = new FileUtils();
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
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_ = paths;
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    if (front) {
        searchPaths_.insert(searchPaths_.begin(), path);
    } else {
        searchPaths_.push_back(path);
    }
}

std::string FileUtils::resolve(const std::string& name) const {
    if (name.empty()) {
        return {};
    }
    fs::path n(name);
    if (n.is_absolute()) {
        return isFile(n) ? name : std::string();
    }
    fs::path root = resourceRoot_.empty() ? fs::path(".") : fs::path(resourceRoot_);
    if (searchPaths_.empty()) {
        fs::path candidate = root / n;
        return isFile(candidate) ? normalAbsolute(candidate) : std::string();
    }
    for (const std::string& sp : searchPaths_) {
        fs::path dir(sp);
        fs::path candidate = (dir.is_absolute() ? dir : root / dir) / n;
        if (isFile(candidate)) {
            return normalAbsolute(candidate);
        }
    }
    return {};
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    std::string full = resolve(name);
    if (full.empty()) {
        std::string where;
        for (const std::string& sp : searchPaths_) {
            where += (where.empty() ? "" : ", ") + (sp.empty() ? std::string("(root)") : sp);
        }
        logf(kTag, "file \"%s\" not found (root \"%s\", search paths: %s)", name.c_str(),
             resourceRoot_.c_str(), where.empty() ? "(root)" : where.c_str());
    }
    return full;
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !resolve(name).empty();
}

// ---- reading ----

bool FileUtils::readWhole(const std::string& fullPath, std::string& out) const {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) {
        logf(kTag, "cannot open \"%s\": %s", fullPath.c_str(), std::strerror(errno));
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        logf(kTag, "cannot read \"%s\"", fullPath.c_str());
        out.clear();
        return false;
    }
    return true;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::string full = fullPathForFilename(name);
    std::string out;
    if (!full.empty()) {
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
    writablePath_ = dir.empty() ? std::string() : withSlash(normalAbsolute(fs::path(dir)));
}

std::string FileUtils::resolveForWrite(const std::string& path) const {
    if (path.empty()) {
        return {};
    }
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
    return !full.empty() && fs::remove(full, ec);
}

// ---- property lists ----

bool FileUtils::parsePropertyList(std::string_view bytes, Value& out, std::string& error) {
    out = Value();
    if (bytes.empty()) {
        error = "empty file";
        return false;
    }
    if (bytes.size() > std::numeric_limits<uint32_t>::max()) {
        error = "file too large";
        return false;
    }
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    if (!root) {
        error = "not a property list";
        return false;
    }
    std::unique_ptr<void, void (*)(plist_t)> guard(root, plist_free);
    if (!toValue(root, 0, out)) {
        out = Value();
        error = "nested too deeply";
        return false;
    }
    return true;
}

bool FileUtils::readPropertyList(const std::string& name, Value& out) const {
    out = Value();
    std::string full = fullPathForFilename(name);
    std::string bytes;
    if (full.empty() || !readWhole(full, bytes)) {
        return false;
    }
    std::string error;
    if (!parsePropertyList(bytes, out, error)) {
        logf(kTag, "malformed property list \"%s\": %s", full.c_str(), error.c_str());
        return false;
    }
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
    plist_t root = toPlist(Value(map));
    char* xml = nullptr;
    uint32_t len = 0;
    plist_to_xml(root, &xml, &len);
    plist_free(root);
    if (!xml) {
        logf(kTag, "cannot encode property list for \"%s\"", path.c_str());
        return false;
    }
    std::string text(xml, len);
    std::free(xml);
    return writeStringToFile(text, path);
}

} // namespace eng

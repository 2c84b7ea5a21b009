/*
 * Keeps the window's position and size between runs as one small JSON object. Loading takes all
 * four numbers or none: a missing file silently gives nothing, an unreadable or unfit one gives
 * nothing and a log line. Saving makes the folder first, then writes the text. Both directions
 * build the path with placePath() and must agree on the four key names.
 */
#include "host/WindowPlace.h"

#include "engine/base/Log.h"
#include "engine/services/AtomicFile.h"
#include "engine/services/FileUtils.h"

#include <nlohmann/json.hpp>

#include <filesystem>

namespace host {

namespace {

constexpr const char* kTag = "window";
constexpr std::size_t kMaxBytes = 4096;
constexpr int kMinSize = 16;
constexpr int kMaxSize = 8192;
constexpr int kMaxOffset = 65536; // a position further out is no screen's

std::string placePath(const std::string& folder) {
    return (std::filesystem::path(folder) / kWindowPlaceFile).string();
}

bool readInt(const nlohmann::json& j, const char* key, int low, int high, int& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) {
        return false;
    }
    // Compared as long long before narrowing: a width of 5000000000 is refused, not cut down to an
    // int that might pass. Both bounds are allowed, so 16 is a valid width and 15 is not.
    const long long v = it->get<long long>();
    if (v < low || v > high) {
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

} // namespace

std::optional<WindowPlace> loadWindowPlace(const std::string& folder) {
    const std::string path = placePath(folder);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        return std::nullopt;
    }
    std::string text;
    std::string error;
    if (!eng::FileUtils::readRegularFile(path, kMaxBytes, text, error)) {
        eng::logf(kTag, "cannot read %s: %s; the window opens at its default place", path.c_str(),
                  error.c_str());
        return std::nullopt;
    }
    // With exceptions off, malformed text gives a discarded value, which is not an object and so
    // fails the check below.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    WindowPlace place;
    if (!j.is_object() || !readInt(j, "x", -kMaxOffset, kMaxOffset, place.x) ||
        !readInt(j, "y", -kMaxOffset, kMaxOffset, place.y) ||
        !readInt(j, "width", kMinSize, kMaxSize, place.width) ||
        !readInt(j, "height", kMinSize, kMaxSize, place.height)) {
        eng::logf(kTag, "%s does not hold a window place; the window opens at its default place",
                  path.c_str());
        return std::nullopt;
    }
    return place;
}

bool saveWindowPlace(const std::string& folder, const WindowPlace& place) {
    std::error_code ec;
    // An error here is not looked at; the write below then fails and reports it.
    std::filesystem::create_directories(folder, ec);
    const std::string text =
        nlohmann::json{
            {"x", place.x}, {"y", place.y}, {"width", place.width}, {"height", place.height}}
            .dump() +
        "\n";
    if (!eng::atomicfile::write(placePath(folder), text.data(), text.size())) {
        eng::logf(kTag, "the window's place is not kept for the next run");
        return false;
    }
    return true;
}

} // namespace host

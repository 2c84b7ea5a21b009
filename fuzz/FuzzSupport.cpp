/*
 * Resets the engine between fuzz inputs and turns input bytes into a property list or a scratch
 * file. The scratch folder is chosen once, on the first scratch() call, and stays the writable
 * path for the whole process. beginPropertyList() does the reset itself, so a target using it
 * needs no beginInput() of its own.
 */
#include "FuzzSupport.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"
#include "engine/services/FileUtils.h"
#include "engine/services/PropertyList.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fuzzsupport {

const std::string& scratch() {
    static const std::string dir = [] {
        char tmpl[] = "/tmp/carrowdeen-fuzz-XXXXXX";
        // mkdtemp writes the final name into tmpl, so it must be a writable array.
        const char* made = ::mkdtemp(tmpl);
        return std::string(made ? made : "/tmp") + "/";
    }();
    return dir;
}

void beginInput() {
    eng::AutoreleasePool::current().drain();
    eng::lifecycle::resetAll();
    // Nothing an earlier input left (kept copies, temporaries) carries over.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(scratch(), ec)) {
        std::filesystem::remove_all(entry.path(), ec);
    }
    eng::logcapture::setEcho(false);
    eng::logcapture::clear();
    eng::FileUtils::getInstance()->setWritablePath(scratch());
}

bool beginPropertyList(const std::uint8_t* data, std::size_t size, eng::Value& out) {
    beginInput();
    eng::Parsed<eng::Value> parsed = eng::plist::parse(asText(data, size));
    // `out` is overwritten even when the input is refused; callers must go by the result.
    out = std::move(parsed.value);
    return parsed.usable();
}

std::string writeScratch(const std::string& name, std::string_view bytes) {
    std::string path = scratch() + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

} // namespace fuzzsupport

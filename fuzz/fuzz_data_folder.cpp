// A data folder as a launch finds it: the input is split at lines "--8<--" into the
// profile, its kept original, a temporary a cut-off save left, and the key-value
// store (a part reading "none" is no file). The launch reads them (the profile's
// load() and recover(), the store's switches), then saves once. Nothing kept is ever
// lost: the kept original is still there, unchanged, and the profile left on disk is
// a whole record unless it could not be read.
#include "FuzzSupport.h"

#include "data/LevelManager.h"
#include "data/SaveFile.h"
#include "engine/services/UserDefault.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::beginInput();
    const std::string text(fuzzsupport::asText(data, size));
    std::vector<std::string> parts;
    const std::string cut = "\n--8<--\n";
    std::size_t at = 0;
    while (parts.size() < 3) {
        std::size_t next = text.find(cut, at);
        if (next == std::string::npos) {
            break;
        }
        parts.push_back(text.substr(at, next - at));
        at = next + cut.size();
    }
    parts.push_back(text.substr(at));
    static const char* const kNames[] = {"userdata.dat", "userdata.dat.bad",
                                         "userdata.dat.tmp-fuzz01", "UserDefault.xml"};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i] != "none") {
            fuzzsupport::writeScratch(kNames[i], parts[i]);
        }
    }
    const std::string profile = fuzzsupport::scratch() + "userdata.dat";
    const bool hadKept = parts.size() > 1 && parts[1] != "none";

    // What the launch will find, asked directly too.
    savefile::Loaded loaded = savefile::load(profile);
    savefile::Recovered found = savefile::recover(profile, loaded);
    if (found.decoded.value.currCoin < 0 || found.decoded.value.playableId < 0 ||
        found.decoded.value.playableId >= kMaxLevels) {
        std::abort();
    }

    LevelManager* levels = LevelManager::getInstance(); // loads the profile
    (void)eng::UserDefault::getInstance()->getBoolForKey("ismusic", true);
    (void)eng::UserDefault::getInstance()->getBoolForKey("iseffect", true);
    levels->setIsMusic(false);
    levels->addCoin(1);

    if (hadKept && readFile(fuzzsupport::scratch() + kNames[1]) != parts[1]) {
        std::abort(); // a kept original was changed or lost
    }
    savefile::Loaded after = savefile::load(profile);
    if (loaded.status != savefile::LoadStatus::Unreadable &&
        after.status != savefile::LoadStatus::Ok) {
        std::abort(); // the saved profile is not a whole record
    }
    return 0;
}

// The packaged assets match tools/manifest.txt exactly: every listed file, atlas frame,
// armature animation and packer animation exists, and Resources holds nothing unlisted.
// The level table and the level map are checked for the keys the game reads.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened yields an empty
// string instead of a failure here, so callers notice it later: the frame checks find nothing
// present, and the JSON parser throws on the empty text.
std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Paths are kept relative to Resources with forward slashes, because the tests append them to
// resources() and also compare them with the paths found on disk. Sets and maps drop repeated
// lines silently, so a line listed twice counts once.
struct Manifest {
    std::set<std::string> files;
    std::map<std::string, std::set<std::string>> frames;     // atlas -> frame names
    std::map<std::string, std::set<std::string>> animations; // export -> animation names
    std::map<std::string, std::set<std::string>> packer;     // xml -> animation names
    std::map<std::string, std::set<std::string>> bleed;      // atlas -> frames meeting their edge
};

fs::path resources() {
    return fs::path(testsupport::resourcesPath());
}

// Each test loads its own copy. The file check is an EXPECT because an ASSERT cannot be used in a
// function that returns a value; with the file missing, the caller gets an empty Manifest and
// carries on.
Manifest loadManifest() {
    Manifest m;
    // parent_path() drops the last component, so tools is looked up beside Resources and is not
    // part of the packaged tree.
    std::ifstream in(resources().parent_path() / "tools" / "manifest.txt");
    EXPECT_TRUE(in.good()) << "tools/manifest.txt is missing";
    std::string line;
    while (std::getline(in, line)) {
        // Only truly empty lines and lines starting with '#' are skipped. A line holding just
        // spaces gets through with an empty kind and is reported as unknown.
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream ls(line);
        std::string kind, a, b;
        // Words are split at whitespace, so no name may contain a space. "frame hd/a.plist b.png"
        // adds b.png under hd/a.plist; a "file" line leaves b empty, and anything after the third
        // word is ignored. A frame line without its third word stores an empty name, which later
        // fails as a missing frame.
        ls >> kind >> a >> b;
        if (kind == "file")
            m.files.insert(a);
        else if (kind == "frame")
            m.frames[a].insert(b);
        else if (kind == "animation")
            m.animations[a].insert(b);
        else if (kind == "anim")
            m.packer[a].insert(b);
        else if (kind == "bleed")
            m.bleed[a].insert(b);
        else
            ADD_FAILURE() << "unknown manifest line: " << line;
    }
    return m;
}

// Frame names of a texture-packer property list: the keys that name a picture.
std::set<std::string> atlasFrames(const std::string& text) {
    std::set<std::string> out;
    // Requiring the .png ending leaves out structural keys such as "frames", which would otherwise
    // be counted as pictures.
    static const std::regex key(R"(<key>([^<]+\.png)</key>)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), key);
         it != std::sregex_iterator(); ++it)
        out.insert((*it)[1].str());
    return out;
}

// A small reader for the XML property lists we generate: dict of dicts of integers/reals.
std::map<std::string, std::map<std::string, double>> plistRecords(const std::string& text) {
    std::map<std::string, std::map<std::string, double>> out;
    // The lazy body ends at the first closing dict tag, so a record may hold plain values but no
    // nested dict. Records must also not sit under a named outer dict: the match would start at
    // the outer key and swallow the first record under the wrong name.
    static const std::regex rec(R"(<key>([^<]+)</key>\s*<dict>([\s\S]*?)</dict>)");
    static const std::regex field(
        R"(<key>([^<]+)</key>\s*<(integer|real)>([^<]+)</(integer|real)>)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), rec);
         it != std::sregex_iterator(); ++it) {
        // The field iterators point into this string, so it has to be a named variable that
        // outlives the inner loop.
        std::string body = (*it)[2].str();
        // The entry is created even when no numeric field follows, so a record can be present yet
        // empty; callers check the fields separately. If a record name repeats, its fields merge
        // and the later value wins.
        auto& fields = out[(*it)[1].str()];
        for (auto f = std::sregex_iterator(body.begin(), body.end(), field);
             f != std::sregex_iterator(); ++f)
            fields[(*f)[1].str()] = std::stod((*f)[3].str());
    }
    return out;
}

// Takes the first match anywhere in the text, at whatever depth, so the name must not occur
// earlier inside a record. An absent key gives -1, which fails the callers' checks. The name goes
// into the pattern unescaped and must hold no regex special characters.
double topInteger(const std::string& text, const std::string& name) {
    std::regex r("<key>" + name + R"(</key>\s*<integer>(-?\d+)</integer>)");
    std::smatch m;
    if (!std::regex_search(text, m, r))
        return -1;
    return std::stod(m[1].str());
}

} // namespace

TEST(ManifestTest, EveryListedFileExistsAndNothingElseIsPackaged) {
    const Manifest m = loadManifest();
    // Stopping here on an empty list avoids reporting each packaged file as unlisted when the real
    // trouble is the manifest itself.
    ASSERT_FALSE(m.files.empty());
    for (const auto& f : m.files) {
        EXPECT_TRUE(fs::is_regular_file(resources() / f)) << "listed but missing: " << f;
    }
    for (const auto& e : fs::recursive_directory_iterator(resources())) {
        if (!e.is_regular_file())
            continue;
        // generic_string() uses forward slashes on every platform, which the comparison with the
        // manifest's paths relies on.
        const std::string rel = fs::relative(e.path(), resources()).generic_string();
        EXPECT_TRUE(m.files.count(rel)) << "packaged but not listed: " << rel;
    }
}

TEST(ManifestTest, AtlasFramesMatchTheManifest) {
    const Manifest m = loadManifest();
    for (const auto& [atlasName, listed] : m.frames) {
        const auto present = atlasFrames(readText(resources() / atlasName));
        for (const auto& f : listed) {
            EXPECT_TRUE(present.count(f)) << atlasName << " lacks frame " << f;
        }
        for (const auto& f : present) {
            EXPECT_TRUE(listed.count(f)) << atlasName << " has unlisted frame " << f;
        }
    }
    // every atlas file is covered by frame lines
    for (const auto& f : m.files) {
        // The length test comes first because size() - 6 would wrap around for a shorter name.
        // Searching for the "frames" key then separates atlases from other property lists, which
        // need no frame lines.
        if (f.size() > 6 && f.substr(f.size() - 6) == ".plist" &&
            readText(resources() / f).find("<key>frames</key>") != std::string::npos) {
            EXPECT_TRUE(m.frames.count(f)) << "atlas without frame lines: " << f;
        }
    }
}

// Where a frame's visible pixels sit inside its picture: name -> (visible rect, picture size).
struct FrameBox {
    // The order matters: frameBoxes fills these by position, the visible rect first and the whole
    // picture's size last.
    int x, y, w, h, width, height;
};
// A frame lacking either the rect or the size is left out of the result, and the calling test
// treats that absence as a failure.
std::map<std::string, FrameBox> frameBoxes(const std::string& text) {
    std::map<std::string, FrameBox> out;
    static const std::regex entry(R"(<key>([^<]+\.png)</key>\s*<dict>([\s\S]*?)</dict>)");
    // The numbers must be written without spaces. "{{3,5},{90,60}}" gives x 3, y 5, w 90, h 60;
    // the offsets may be negative, the sizes may not.
    static const std::regex rect(
        R"(<key>sourceColorRect</key>\s*<string>\{\{(-?\d+),(-?\d+)\},\{(\d+),(\d+)\}\}</string>)");
    static const std::regex size(R"(<key>sourceSize</key>\s*<string>\{(\d+),(\d+)\}</string>)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), entry);
         it != std::sregex_iterator(); ++it) {
        const std::string body = (*it)[2].str();
        std::smatch r, s;
        if (std::regex_search(body, r, rect) && std::regex_search(body, s, size)) {
            out[(*it)[1].str()] = {std::stoi(r[1]), std::stoi(r[2]), std::stoi(r[3]),
                                   std::stoi(r[4]), std::stoi(s[1]), std::stoi(s[2])};
        }
    }
    return out;
}

TEST(ManifestTest, NoPictureIsCutOffAtItsFramesEdge) {
    // A visible pixel on a frame's edge means the picture was drawn past its canvas and cut
    // off there (or it will show a hard seam when scaled); only the screen-wide bars meet
    // their edges on purpose.
    const Manifest m = loadManifest();
    for (const auto& [atlasName, listed] : m.frames) {
        const auto boxes = frameBoxes(readText(resources() / atlasName));
        const auto bleedIt = m.bleed.find(atlasName);
        for (const auto& f : listed) {
            auto it = boxes.find(f);
            // This has to be an ASSERT, since the iterator is dereferenced next. The first frame
            // without a box therefore ends the whole test.
            ASSERT_NE(it, boxes.end()) << atlasName << ": no sourceColorRect for " << f;
            const FrameBox& b = it->second;
            const bool bleeds = bleedIt != m.bleed.end() && bleedIt->second.count(f);
            // A rect at x 3 with width 90 in a picture 100 wide ends at 93 and stays clear; at x
            // 10 it ends at 100 and touches.
            const bool touches =
                b.x <= 0 || b.y <= 0 || b.x + b.w >= b.width || b.y + b.h >= b.height;
            // Equality checks both ways: an unlisted frame must not touch, and a listed one must,
            // so a bleed line that no longer applies also fails.
            EXPECT_EQ(touches, bleeds)
                << atlasName << " " << f << ": visible {" << b.x << "," << b.y << "," << b.w << ","
                << b.h << "} in " << b.width << "x" << b.height
                << (bleeds ? " is listed as meeting its edge but does not"
                           : " touches its frame's edge");
        }
    }
    // The loop above visits only frames with frame lines, so a bleed line naming some other frame
    // would go unnoticed without this pass.
    for (const auto& [atlasName, frames] : m.bleed)
        for (const auto& f : frames)
            EXPECT_TRUE(m.frames.count(atlasName) && m.frames.at(atlasName).count(f))
                << "bleed line for an unlisted frame: " << atlasName << " " << f;
}

TEST(ManifestTest, FrameNamesAreUniqueAcrossAtlases) {
    // all atlases share one sprite-frame cache, so a name must mean one picture
    const Manifest m = loadManifest();
    std::map<std::string, std::string> owner;
    for (const auto& [atlasName, listed] : m.frames)
        for (const auto& f : listed) {
            // emplace leaves an existing entry alone, so on a clash the iterator still names the
            // first atlas and the message can show both.
            auto [it, fresh] = owner.emplace(f, atlasName);
            EXPECT_TRUE(fresh) << f << " is in " << it->second << " and " << atlasName;
        }
}

TEST(ManifestTest, ArmaturesProvideTheirAnimationsAndFrames) {
    const Manifest m = loadManifest();
    // The count is exact, so adding or removing an armature in the manifest means changing this
    // number too.
    ASSERT_EQ(m.animations.size(), 10u);
    std::set<std::string> allFrames;
    for (const auto& [atlasName, listed] : m.frames)
        allFrames.insert(listed.begin(), listed.end());
    for (const auto& [exportName, wanted] : m.animations) {
        // Malformed text, or a key missing in the at() calls below, throws and ends the test,
        // leaving the remaining exports unchecked.
        const auto doc = nlohmann::json::parse(readText(resources() / exportName));
        EXPECT_EQ(doc.at("format"), "carrowdeen-armature");
        EXPECT_EQ(doc.at("version"), 1);
        std::set<std::string> have;
        for (const auto& a : doc.at("animations"))
            have.insert(a.at("name").get<std::string>());
        for (const auto& w : wanted) {
            EXPECT_TRUE(have.count(w)) << exportName << " lacks animation " << w;
        }
        for (const auto& a : doc.at("atlases")) {
            EXPECT_TRUE(m.files.count("anims/" + a.get<std::string>()))
                << exportName << " names a missing atlas";
        }
        // Filled while walking the bones, so a parent is known only if it came earlier; a bone
        // naming itself as parent fails too. An empty parent is accepted as having none.
        std::set<std::string> bones;
        for (const auto& b : doc.at("bones")) {
            const std::string parent = b.at("parent");
            EXPECT_TRUE(parent.empty() || bones.count(parent))
                << exportName << ": parent listed after child";
            bones.insert(b.at("name").get<std::string>());
            const std::string display = b.at("display");
            EXPECT_TRUE(display.empty() || allFrames.count(display))
                << exportName << " shows unknown " << display;
        }
        // Tracks are checked in a second pass because they may refer to any bone, so the set must
        // be complete first.
        for (const auto& a : doc.at("animations"))
            for (const auto& [boneName, keys] : a.at("tracks").items()) {
                EXPECT_TRUE(bones.count(boneName))
                    << exportName << " animates unknown bone " << boneName;
                for (const auto& k : keys)
                    if (k.contains("display")) {
                        const std::string shown = k["display"];
                        EXPECT_TRUE(shown.empty() || allFrames.count(shown))
                            << exportName << " switches to unknown " << shown;
                    }
            }
    }
    // the map marker needs the penguin's preselected look
    EXPECT_TRUE(m.animations.at("anims/PenguinAnim.ExportJson").count("preselected"));
}

TEST(ManifestTest, PackerAnimationsNameExistingFrames) {
    const Manifest m = loadManifest();
    std::set<std::string> allFrames;
    for (const auto& [atlasName, listed] : m.frames)
        allFrames.insert(listed.begin(), listed.end());
    static const std::regex name(R"(<name>([^<]+)</name>)");
    static const std::regex frame(R"(<spriteFrame>([^<]+)</spriteFrame>)");
    for (const auto& [xml, wanted] : m.packer) {
        const std::string text = readText(resources() / xml);
        std::set<std::string> have;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), name);
             it != std::sregex_iterator(); ++it)
            have.insert((*it)[1].str());
        for (const auto& w : wanted) {
            EXPECT_TRUE(have.count(w)) << xml << " lacks " << w;
        }
        // Frames are counted over the whole file, not per animation, so the minimum of two below
        // is a total for the file.
        int frames = 0;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), frame);
             it != std::sregex_iterator(); ++it, ++frames)
            EXPECT_TRUE(allFrames.count((*it)[1].str()))
                << xml << " names unknown frame " << (*it)[1].str();
        EXPECT_GE(frames, 2) << xml;
    }
}

TEST(ManifestTest, LevelTableHasOneHundredCompleteLevels) {
    const std::string text = readText(resources() / "hd" / "maps.plist");
    EXPECT_EQ(topInteger(text, "size"), 100);
    const auto recs = plistRecords(text);
    static const char* keys[] = {
        "totalstep",    "maptype",      "timetype",    "totalpetcolor",
        "totalpet",     "starscore",    "neededscore", "totalneededpetcolor",
        "petcolor0",    "petcolor1",    "petcolor2",   "neededcolor0",
        "neededcolor1", "neededcolor2", "traptype",    "trapcount"};
    for (int n = 1; n <= 100; ++n) {
        const std::string id = "map" + std::to_string(n);
        // An ASSERT, because recs.at() would throw for a missing level.
        ASSERT_TRUE(recs.count(id)) << id;
        const auto& r = recs.at(id);
        for (const char* k : keys) {
            EXPECT_TRUE(r.count(k)) << id << " lacks " << k;
        }
        EXPECT_GE(r.at("totalpetcolor"), 1) << id;
        // The goal loop below builds keys from petcolor0 upward and the table's key list ends at
        // petcolor2, so three is the most it can look up.
        EXPECT_LE(r.at("totalneededpetcolor"), 3) << id;
        if (r.at("timetype") == 0) {
            EXPECT_GE(r.at("totalstep"), 10) << id << ": a timed level needs ten seconds or more";
        }
        if (r.at("maptype") != 0) {
            EXPECT_GE(r.at("totalneededpetcolor"), 1) << id;
            for (int i = 0; i < static_cast<int>(r.at("totalneededpetcolor")); ++i) {
                // Colours count from zero: with a totalpetcolor of 5, goals 0 to 4 pass and 5
                // fails.
                EXPECT_LT(r.at("petcolor" + std::to_string(i)), r.at("totalpetcolor"))
                    << id << ": goal animal not dealt";
            }
        }
    }
}

TEST(ManifestTest, LevelMapPlacesEveryLevelOnTheTenTiles) {
    const std::string text = readText(resources() / "hd" / "map.xml");
    EXPECT_EQ(topInteger(text, "totalitem"), 100);
    // Without the key this is -1, which fails the next check and also keeps the gift loop at the
    // end from running.
    const double gifts = topInteger(text, "totalgift");
    EXPECT_GE(gifts, 1);
    const auto recs = plistRecords(text);
    double lastY = -1;
    for (int n = 1; n <= 100; ++n) {
        const std::string id = "item" + std::to_string(n);
        ASSERT_TRUE(recs.count(id)) << id;
        const auto& r = recs.at(id);
        ASSERT_TRUE(r.count("x") && r.count("y")) << id;
        // map units: x from the centre line, y up from the bottom of the first of ten 2310-unit
        // tiles
        EXPECT_GT(r.at("x"), -768);
        EXPECT_LT(r.at("x"), 768);
        EXPECT_GT(r.at("y"), 0);
        EXPECT_LT(r.at("y"), 10 * 2310);
        // The comparison is strict, so two levels at the same height fail. Starting lastY at -1
        // lets the first level pass with any height above zero.
        EXPECT_GT(r.at("y"), lastY) << id << ": the road only goes up";
        lastY = r.at("y");
    }
    // Gifts are numbered from 1 like the levels, but only their presence is checked here, not
    // their coordinates.
    for (int n = 1; n <= static_cast<int>(gifts); ++n) {
        EXPECT_TRUE(recs.count("gift" + std::to_string(n)));
    }
}

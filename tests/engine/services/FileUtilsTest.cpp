/*
 * Runs file look-up, whole-file reads, writes and property lists against real temporary
 * directories. Each test points the FileUtils singleton at its own resource root or writable
 * directory, then checks both the returned value and the captured log. Failures come back as an
 * empty value or false, and the log says why, so many tests count exact lines and clear the log
 * just before the call they measure. Property list tests use stored data files, text built in
 * place and files written by Python.
 */
#include "engine/services/FileUtils.h"

#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using eng::FileUtils;
using eng::Value;
using eng::ValueMap;
using eng::ValueVector;
using testsupport::TempDir;

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::lifecycle::resetAll();
        // Cleared after the reset, so that anything logged during it is not counted by a test.
        eng::logcapture::clear();
        // Has to follow the reset, so that the reset cannot undo it.
        fu()->setWritablePath(writable.str());
    }
    void TearDown() override { eng::lifecycle::resetAll(); }
    FileUtils* fu() { return FileUtils::getInstance(); }
    // Log lines written since the last clear that name `needle`.
    static std::size_t linesNaming(const std::string& needle) {
        // Counts lines, not occurrences: a line holding the needle twice adds one.
        std::size_t n = 0;
        for (const std::string& l : eng::logcapture::lines()) {
            n += l.find(needle) != std::string::npos ? 1 : 0;
        }
        return n;
    }

    // GoogleTest builds a new fixture object for every test, so both directories are new each
    // time; as members they are destroyed after TearDown has run.
    TempDir writable;
    TempDir assets;
};

// ---- search paths ----

TEST_F(FileUtilsTest, FirstSearchPathHoldingTheFileWins) {
    // Relative search paths are joined to the resource root, so "hd" means the hd folder under
    // assets. both.txt lies in two folders to show precedence, only.txt in the second alone to
    // show that the search goes on after a miss.
    assets.write("hd/both.txt", "hd");
    assets.write("anims/both.txt", "anims");
    assets.write("anims/only.txt", "only");
    fu()->setResourceRoot(assets.str());
    fu()->setSearchPaths({"hd", "anims"});
    EXPECT_EQ(fu()->getStringFromFile("both.txt"), "hd");
    EXPECT_EQ(fu()->getStringFromFile("only.txt"), "only");
    EXPECT_EQ(fu()->fullPathForFilename("only.txt"), (assets.path() / "anims/only.txt").string());

    // Replaces the whole list: hd/both.txt is still on disk but can no longer be found.
    fu()->setSearchPaths({"anims"});
    EXPECT_EQ(fu()->getSearchPaths(), (std::vector<std::string>{"anims"}));
    EXPECT_EQ(fu()->getStringFromFile("both.txt"), "anims");

    fu()->addSearchPath("hd", /*front=*/true);
    EXPECT_EQ(fu()->getSearchPaths(), (std::vector<std::string>{"hd", "anims"}));
    EXPECT_EQ(fu()->getStringFromFile("both.txt"), "hd");
    // Without the front flag the path goes last. No such folder exists under assets, so a path is
    // listed whether or not it is there.
    fu()->addSearchPath("extra");
    EXPECT_EQ(fu()->getSearchPaths().back(), "extra");
}

// A name found once is found again from what it was found as, and still follows the
// files: one removed, one added earlier in the search order, one put back.
TEST_F(FileUtilsTest, ANameFoundBeforeFollowsFilesMovedSinceItsLastLookUp) {
    assets.write("anims/pet.txt", "anims");
    fu()->setResourceRoot(assets.str());
    // The hd folder does not exist yet; a search path with nothing behind it is passed over.
    fu()->setSearchPaths({"hd", "anims"});
    const std::string inAnims = (assets.path() / "anims/pet.txt").string();
    const std::string inHd = (assets.path() / "hd/pet.txt").string();
    EXPECT_EQ(fu()->findFullPath("pet.txt"), inAnims);
    // Repeated so that the second look-up can use what the first one found; the steps below then
    // change the files under that result.
    EXPECT_EQ(fu()->findFullPath("pet.txt"), inAnims);

    assets.write("hd/pet.txt", "hd"); // now earlier in the search order
    // A remembered path that still exists is not enough: the search order has to be respected, or
    // the new file in hd would stay hidden.
    EXPECT_EQ(fu()->findFullPath("pet.txt"), inHd);
    EXPECT_EQ(fu()->getStringFromFile("pet.txt"), "hd");

    fs::remove(inHd);
    EXPECT_EQ(fu()->fullPathForFilename("pet.txt"), inAnims);
    fs::remove(inAnims);
    eng::logcapture::clear();
    EXPECT_EQ(fu()->findFullPath("pet.txt"), "");
    EXPECT_FALSE(fu()->isFileExist("pet.txt"));
    // isFileExist adds no line for a missing file, so the one counted here comes from
    // findFullPath.
    EXPECT_EQ(linesNaming("pet.txt"), 1u); // the quiet look-up logged nothing

    assets.write("anims/pet.txt", "back");
    EXPECT_EQ(fu()->findFullPath("pet.txt"), inAnims);
    // The file still exists in anims, so a result remembered under the old search paths would
    // wrongly be found here.
    fu()->setSearchPaths({"hd"});
    EXPECT_FALSE(fu()->isFileExist("pet.txt"));
}

TEST_F(FileUtilsTest, ResolvesAgainstRootAbsolutePathsAndAbsoluteNames) {
    assets.write("root.txt", "root");
    TempDir elsewhere;
    // write() gives back the absolute path of the new file, which serves below as an absolute
    // name.
    std::string outside = elsewhere.write("sub/far.txt", "far");
    fu()->setResourceRoot(assets.str());
    // No search paths: the root itself is searched.
    fu()->setSearchPaths({});
    EXPECT_TRUE(fu()->isFileExist("root.txt"));
    // An absolute search path ignores the root.
    fu()->setSearchPaths({(elsewhere.path() / "sub").string()});
    EXPECT_EQ(fu()->getStringFromFile("far.txt"), "far");
    // An absolute name is returned as it is when it exists.
    EXPECT_EQ(fu()->fullPathForFilename(outside), outside);
    // Directories are not files.
    fu()->setSearchPaths({""});
    EXPECT_FALSE(fu()->isFileExist("sub"));
}

TEST_F(FileUtilsTest, MissingNameGivesEmptyAndOneLogLine) {
    fu()->setResourceRoot(assets.str());
    fu()->setSearchPaths({"hd", "anims"});
    const std::vector<std::string> names = {"nowhere.png", "/definitely/not/here.png", ""};
    for (const std::string& name : names) {
        eng::logcapture::clear();
        EXPECT_EQ(fu()->fullPathForFilename(name), "") << name;
        EXPECT_EQ(eng::logcapture::lines().size(), 1u) << name;
        // The needle includes the quotation marks, so the line must quote the name just as it was
        // passed.
        EXPECT_EQ(linesNaming("\"" + name + "\""), 1u) << name;
    }
    eng::logcapture::clear();
    EXPECT_FALSE(fu()->isFileExist("nowhere.png"));
    EXPECT_TRUE(eng::logcapture::lines().empty()) << "isFileExist is a quiet query";
    EXPECT_EQ(fu()->getStringFromFile("nowhere.png"), "");
    EXPECT_TRUE(fu()->getDataFromFile("nowhere.png").empty());
    // One line from each of the two reads; the isFileExist call before them adds none.
    EXPECT_EQ(eng::logcapture::lines().size(), 2u);
}

TEST_F(FileUtilsTest, ReadsBinaryDataWhole) {
    // The explicit length keeps all five bytes; built from the literal alone, the string would end
    // at the zero after "a". The zero, 0xff and newline show that reading neither stops early nor
    // translates anything.
    std::string bytes("a\0b\xff\n", 5);
    assets.write("blob.bin", bytes);
    fu()->setResourceRoot(assets.str());
    std::vector<unsigned char> data = fu()->getDataFromFile("blob.bin");
    EXPECT_EQ(std::string(data.begin(), data.end()), bytes);
}

// ---- writable directory and writes ----

TEST_F(FileUtilsTest, WritablePathEndsWithSlashAndIsCreatedOnDemand) {
    // Neither "a" nor "b" exists, so getWritablePath has to create both levels. The path is given
    // without its final slash, which the getter adds.
    std::string dir = (writable.path() / "a" / "b").string();
    fu()->setWritablePath(dir);
    std::string w = fu()->getWritablePath();
    EXPECT_EQ(w, dir + "/");
    EXPECT_TRUE(fs::is_directory(w));
}

TEST_F(FileUtilsTest, UncreatableWritablePathIsReportedOnce) {
    std::string blocker = writable.write("blocker", "x");
    // A regular file cannot hold a folder, so creating "data" fails whatever the permissions are.
    fu()->setWritablePath(blocker + "/data");
    eng::logcapture::clear();
    EXPECT_EQ(fu()->getWritablePath(), blocker + "/data/");
    // The second call returns the same path but must stay silent, which keeps a lasting failure
    // from filling the log.
    EXPECT_EQ(fu()->getWritablePath(), blocker + "/data/");
    EXPECT_EQ(eng::logcapture::lines().size(), 1u);
}

TEST_F(FileUtilsTest, DefaultWritablePathFollowsXdgDataHome) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer getenv returned; after this, old only tells
    // whether the variable was set.
    std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", writable.str().c_str(), 1);
    // Drops the path given in SetUp, so that the default under XDG_DATA_HOME applies.
    fu()->setWritablePath("");
    std::string w = fu()->getWritablePath();
    EXPECT_EQ(w, writable.str() + "/carrowdeen/");
    EXPECT_TRUE(fs::is_directory(w));
    // The environment belongs to the whole process, so it is put back by hand. The checks above
    // are EXPECTs, which carry on after a failure, so this part is still reached.
    if (old) {
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
}

TEST_F(FileUtilsTest, WritesReplaceAtomicallyAndLeaveNoTemporaryFiles) {
    ASSERT_TRUE(fu()->writeStringToFile("first", "save.dat"));
    // A bare name goes to the writable directory and replaces the first content. The zero byte
    // shows that length, not a terminator, decides how much is written.
    ASSERT_TRUE(fu()->writeDataToFile({'s', 'e', 'c', 0, 'd'}, "save.dat"));
    std::string full = fu()->getWritablePath() + "save.dat";
    std::string back = fu()->getStringFromFile(full);
    EXPECT_EQ(back, std::string("sec\0d", 5));
    std::size_t entries = 0;
    for (const auto& e : fs::directory_iterator(fu()->getWritablePath())) {
        ++entries;
        // A temporary file left by either write would show up here as a second entry under another
        // name.
        EXPECT_EQ(e.path().filename(), "save.dat");
    }
    EXPECT_EQ(entries, 1u);
    // Nested names get their folders.
    EXPECT_TRUE(fu()->writeStringToFile("x", fu()->getWritablePath() + "deep/er/file.txt"));
    EXPECT_EQ(fu()->getStringFromFile(fu()->getWritablePath() + "deep/er/file.txt"), "x");
}

TEST_F(FileUtilsTest, FailedWriteLogsAndKeepsNothingHalfWritten) {
    // A regular file stands where the folder should be.
    std::string blocker = writable.write("blocker", "keep");
    eng::logcapture::clear();
    // The parent of inside.dat is a file, so its folder cannot be made; the write returns false
    // and logs one line naming the target.
    EXPECT_FALSE(fu()->writeStringToFile("data", blocker + "/inside.dat"));
    EXPECT_EQ(linesNaming("inside.dat"), 1u);
    EXPECT_FALSE(fu()->writeStringToFile("data", ""));
    // The failed attempt must not have replaced the file that stood in its way.
    EXPECT_EQ(fu()->getStringFromFile(blocker), "keep");
}

// ---- property lists ----

TEST_F(FileUtilsTest, ReadsNestedXmlPropertyList) {
    ValueMap m = fu()->getValueMapFromFile(testsupport::dataPath("services/nested.plist"));
    EXPECT_TRUE(eng::logcapture::lines().empty());
    // The type is checked apart from the number, so an integer read as some other kind of value
    // would be noticed.
    EXPECT_EQ(eng::valueAt(m, "size").getType(), Value::Type::Int);
    EXPECT_EQ(eng::valueAt(m, "size").asInt(), 2);
    const ValueMap& level = eng::valueAt(m, "map1").asValueMap();
    EXPECT_EQ(eng::valueAt(level, "totalstep").asInt(), 25);
    EXPECT_EQ(eng::valueAt(level, "neededscore").asInt(), -3);
    EXPECT_EQ(eng::valueAt(level, "speed"), Value(0.75));
    // A bare ampersand is not allowed in XML text, so this also checks that escaped characters are
    // decoded.
    EXPECT_EQ(eng::valueAt(level, "title"), Value("Pigs & pandas"));
    EXPECT_EQ(eng::valueAt(level, "locked"), Value(false));
    const ValueVector& pets = eng::valueAt(level, "pets").asValueVector();
    // Fatal on purpose: the indexing below would run past the end of a shorter vector.
    ASSERT_EQ(pets.size(), 6u);
    EXPECT_EQ(pets[0], Value(1));
    EXPECT_EQ(pets[1], Value(2.5));
    EXPECT_EQ(pets[2], Value("frog"));
    EXPECT_EQ(pets[3], Value(true));
    EXPECT_EQ(eng::valueAt(pets[4].asValueMap(), "x"), Value(-120.5));
    // An empty array stays an array in its place, and the empty dictionary below likewise stays a
    // map.
    EXPECT_EQ(pets[5].getType(), Value::Type::Vector);
    EXPECT_TRUE(pets[5].asValueVector().empty());
    EXPECT_EQ(eng::valueAt(m, "empty").getType(), Value::Type::Map);
}

TEST_F(FileUtilsTest, ReadsPropertyListsWrittenByPythonPlistlib) {
    // The same absolute path is checked here and run below, so PATH plays no part.
    if (!fs::exists("/usr/bin/python3")) {
        GTEST_SKIP() << "/usr/bin/python3 is not installed";
    }
    TempDir out;
    out.write("make.py", R"PY(
import datetime, plistlib, sys
data = {
    "size": 3,
    "neg": -42,
    "big": 2**40,
    "ratio": 0.25,
    "on": True,
    "off": False,
    "name": "Pi\u00efg & <dog>",
    "when": datetime.datetime(2024, 5, 1, 12, 0, 0),
    "blob": b"\x00\x01ab",
    "map1": {"totalstep": 20, "petcolor0": 4, "inner": {"deep": [1, 2.5, "three", [True], {}]}},
    "list": [],
}
for fmt, name in ((plistlib.FMT_XML, "py.plist"), (plistlib.FMT_BINARY, "py-bin.plist")):
    with open(sys.argv[1] + "/" + name, "wb") as f:
        plistlib.dump(data, f, fmt=fmt)
)PY");
    std::string cmd = "/usr/bin/python3 " + out.str() + "/make.py " + out.str();
    // Without the generated files nothing below means anything, so a failing script ends the test
    // here.
    ASSERT_EQ(std::system(cmd.c_str()), 0);

    for (const char* file : {"py.plist"}) {
        SCOPED_TRACE(file);
        ValueMap m = fu()->getValueMapFromFile(out.str() + "/" + file);
        EXPECT_EQ(eng::valueAt(m, "size"), Value(3));
        EXPECT_EQ(eng::valueAt(m, "neg"), Value(-42));
        // 2^40 is 1099511627776, too large for 32 bits, hence the 64-bit getter.
        EXPECT_EQ(eng::valueAt(m, "big").asInt64(), 1LL << 40);
        EXPECT_EQ(eng::valueAt(m, "ratio"), Value(0.25));
        EXPECT_EQ(eng::valueAt(m, "on"), Value(true));
        EXPECT_EQ(eng::valueAt(m, "off"), Value(false));
        // The letter U+00EF is the two bytes c3 af in UTF-8; the g after them is no hex digit, so
        // the escape ends where it should.
        EXPECT_EQ(eng::valueAt(m, "name"), Value("Pi\xc3\xafg & <dog>"));
        // There is no date type on this side: dates arrive as their ISO text.
        EXPECT_EQ(eng::valueAt(m, "when"), Value("2024-05-01T12:00:00Z"));
        // The XML form carries binary data as base64, so the four raw bytes show that it was
        // decoded; the length is needed because the first byte is zero.
        EXPECT_EQ(eng::valueAt(m, "blob"), Value(std::string("\0\1ab", 4)));
        const ValueMap& level = eng::valueAt(m, "map1").asValueMap();
        EXPECT_EQ(eng::valueAt(level, "totalstep"), Value(20));
        EXPECT_EQ(eng::valueAt(level, "petcolor0"), Value(4));
        const ValueVector& deep =
            eng::valueAt(eng::valueAt(level, "inner").asValueMap(), "deep").asValueVector();
        ASSERT_EQ(deep.size(), 5u);
        EXPECT_EQ(deep[2], Value("three"));
        EXPECT_EQ(deep[3].asValueVector().at(0), Value(true));
        EXPECT_EQ(eng::valueAt(m, "list").getType(), Value::Type::Vector);
    }
    // Nothing has been logged up to here, so the single line counted below must come from the
    // binary file.
    EXPECT_TRUE(eng::logcapture::lines().empty());
    // The game ships and writes only the XML form; the binary one is refused, saying so.
    EXPECT_TRUE(fu()->getValueMapFromFile(out.str() + "/py-bin.plist").empty());
    EXPECT_EQ(eng::logcapture::lines().size(), 1u);
    EXPECT_TRUE(eng::logcapture::contains("binary property list"));
}

TEST_F(FileUtilsTest, BadPropertyListGivesEmptyResultAndOneLineNamingTheFile) {
    TempDir tmp;
    std::string empty = tmp.write("empty.plist", "");
    std::string deep;
    // Opens 400 arrays inside one another and closes them all again, so the text is well-formed
    // XML. It must still give one log line, not one for each level.
    for (int i = 0; i < 400; ++i) {
        deep += "<array>";
    }
    for (int i = 0; i < 400; ++i) {
        deep += "</array>";
    }
    std::string tooDeep = tmp.write("deep.plist", "<plist>" + deep + "</plist>");
    const std::vector<std::string> files = {
        testsupport::dataPath("services/truncated.plist"),
        testsupport::dataPath("services/garbage.plist"),
        empty,
        tooDeep,
        tmp.str() + "/missing.plist",
        // An array where a dictionary is expected.
        testsupport::dataPath("services/array.plist"),
    };
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        // Cleared on each pass, so the counts belong to one file. One line in all and one naming
        // the file means they are the same line.
        eng::logcapture::clear();
        EXPECT_TRUE(fu()->getValueMapFromFile(file).empty());
        EXPECT_EQ(eng::logcapture::lines().size(), 1u);
        EXPECT_EQ(linesNaming(fs::path(file).filename().string()), 1u);
    }
    eng::logcapture::clear();
    // The opposite mismatch: a dictionary root is refused when a vector is asked for.
    EXPECT_TRUE(
        fu()->getValueVectorFromFile(testsupport::dataPath("services/nested.plist")).empty());
    EXPECT_EQ(linesNaming("nested.plist"), 1u);
}

TEST_F(FileUtilsTest, ReadsAnArrayRootAsAValueVector) {
    // The file refused as a map in the test above is valid here; the function called decides which
    // root is accepted.
    ValueVector v = fu()->getValueVectorFromFile(testsupport::dataPath("services/array.plist"));
    EXPECT_EQ(v, (ValueVector{Value("a"), Value(7)}));
}

TEST_F(FileUtilsTest, ValueMapRoundTripsThroughAWrittenPropertyList) {
    // Covers each kind of value with a nested list and map. The name holds characters that XML
    // must escape, and 1.5 is exact in binary, so whole-map equality is a fair test.
    ValueMap m{{"flag", Value(true)},
               {"count", Value(-9)},
               {"ratio", Value(1.5)},
               {"name", Value("a&b<c>")},
               {"list", Value(ValueVector{Value(1), Value("x")})},
               {"nested", Value(ValueMap{{"k", Value(2)}})}};
    // Written by bare name into the writable directory, then read back by full path.
    ASSERT_TRUE(fu()->writeValueMapToFile(m, "round.plist"));
    EXPECT_EQ(fu()->getValueMapFromFile(fu()->getWritablePath() + "round.plist"), m);
}

// Something other than a file where an asset should be is named for what it is,
// not reported missing.
TEST_F(FileUtilsTest, WhatIsInAnAssetsPlaceIsNamed) {
    TempDir assets;
    fs::create_directory(assets.path() / "folder.png");
    // Opening a FIFO for reading normally blocks until a writer appears, so the look-up has to
    // recognise it without opening it, or this test would hang.
    ASSERT_EQ(::mkfifo((assets.str() + "/fifo.png").c_str(), 0600), 0);
    // Each link names the other, so following either never reaches a file.
    fs::create_symlink("loop-b.png", assets.path() / "loop-a.png");
    fs::create_symlink("loop-a.png", assets.path() / "loop-b.png");
    fs::create_symlink("gone.png", assets.path() / "dangling.png");
    // Making a device node usually needs root rights, so the outcome is kept instead of asserted,
    // and the loop skips the case when it failed.
    const bool device =
        ::mknod((assets.str() + "/device.png").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    fu()->setResourceRoot(assets.str());
    struct Case {
        const char* name;
        const char* said;
    };
    // The last row is the plain case: only a name with nothing at all in its place is reported as
    // not found.
    const Case cases[] = {{"folder.png", "is a folder"},
                          {"fifo.png", "is a FIFO"},
                          {"loop-a.png", "is a loop of symbolic links"},
                          {"dangling.png", "is a symbolic link to nothing"},
                          {"device.png", "is a character device"},
                          {"missing.png", "not found"}};
    for (const Case& c : cases) {
        if (std::string(c.name) == "device.png" && !device) {
            continue;
        }
        SCOPED_TRACE(c.name);
        eng::logcapture::clear();
        EXPECT_TRUE(fu()->fullPathForFilename(c.name).empty());
        // One line holds the expected wording, so the kind of obstacle is reported just once.
        EXPECT_EQ(linesNaming(c.said), 1u);
    }
}

} // namespace

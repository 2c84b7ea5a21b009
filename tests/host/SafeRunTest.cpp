// What a run writes and where it keeps its data, end to end (CTest sets CARROWDEEN_BIN):
// outputs written at a link's target or straight into a FIFO or a device, never
// renamed over them; one game per data folder; a data folder that is not a folder.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

using testsupport::TempDir;
namespace fs = std::filesystem;

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int carrowdeen(const TempDir& dir, const std::string& args, std::string& output,
               const std::string& env = "") {
    const char* bin = std::getenv("CARROWDEEN_BIN");
    if (!bin) {
        ADD_FAILURE() << "CARROWDEEN_BIN is not set";
        return -1;
    }
    return testsupport::runCommand("cd '" + dir.str() + "' && " + env + " '" + bin +
                                       "' --data-dir data --resources '" +
                                       testsupport::resourcesPath() + "' " + args,
                                   output);
}

struct OutputFlag {
    const char* name;
    std::string args;   // OUT stands for the output's path
    std::string script; // when not empty, the script s.script plays (OUT likewise)
    const char* begins;
};

std::string replaceOut(std::string text, const std::string& out) {
    const std::size_t at = text.find("OUT");
    return at == std::string::npos ? text : text.replace(at, 3, out);
}

// The run's arguments for output `out`, writing the script it plays first.
std::string withOut(const OutputFlag& flag, const TempDir& dir, const std::string& out) {
    if (!flag.script.empty()) {
        dir.write("s.script", "frames 2\n" + replaceOut(flag.script, out) + "\n");
    }
    return replaceOut(flag.args, out);
}

class Outputs : public ::testing::TestWithParam<OutputFlag> {};

// A symbolic link stays a link; the file it points at gets the output.
TEST_P(Outputs, ALinkIsWrittenAtItsTarget) {
    TempDir dir;
    fs::create_directory(dir.path() / "real");
    dir.write("real/target", "old");
    fs::create_symlink("real/target", dir.path() / "link");
    std::string out;
    ASSERT_EQ(carrowdeen(dir, withOut(GetParam(), dir, "link"), out), 0) << out;
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link"));
    EXPECT_EQ(readText(dir.str() + "/real/target").rfind(GetParam().begins, 0), 0u);
}

// A FIFO's reader gets the output, and the FIFO is still a FIFO.
TEST_P(Outputs, AFifoIsWrittenStraightThrough) {
    TempDir dir;
    const std::string fifo = dir.str() + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::future<std::string> reader =
        std::async(std::launch::async, [fifo] { return readText(fifo); });
    std::string out;
    EXPECT_EQ(carrowdeen(dir, withOut(GetParam(), dir, "fifo"), out), 0) << out;
    EXPECT_EQ(reader.get().rfind(GetParam().begins, 0), 0u);
    struct stat st {};
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A device node (here a null device made in the test's folder) is written into, and
// stays the device it was.
TEST_P(Outputs, ADeviceStaysADevice) {
    TempDir dir;
    const std::string node = dir.str() + "/null";
    if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        GTEST_SKIP() << "cannot make a device node here (not root?)";
    }
    std::string out;
    EXPECT_EQ(carrowdeen(dir, withOut(GetParam(), dir, "null"), out), 0) << out;
    struct stat st {};
    ASSERT_EQ(::lstat(node.c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the device was replaced";
}

INSTANTIATE_TEST_SUITE_P(
    Table, Outputs,
    ::testing::Values(OutputFlag{"StateOut", "--headless --frames 2 --state-out OUT", "", "{"},
                      OutputFlag{"Record", "--headless --frames 2 --record OUT", "", "# A session"},
                      OutputFlag{"Screenshot", "--headless --frames 2 --screenshot OUT", "",
                                 "\x89PNG"},
                      OutputFlag{"ScriptDump", "--headless --script s.script", "dump OUT", "{"},
                      OutputFlag{"ScriptScreenshot", "--headless --script s.script",
                                 "screenshot OUT", "\x89PNG"}),
    [](const auto& info) { return std::string(info.param.name); });

// A script's dump and screenshot make no folder: into one that is not there they fail.
TEST(ScriptOutput, IntoAMissingFolderFailsAndMakesNoFolder) {
    for (const char* command : {"dump", "screenshot"}) {
        SCOPED_TRACE(command);
        TempDir dir;
        dir.write("s.script", std::string("frames 1\n") + command + " nope/deeper/x.out\n");
        std::string out;
        EXPECT_EQ(carrowdeen(dir, "--headless --script s.script", out), 1) << out;
        EXPECT_NE(out.find("does not exist"), std::string::npos) << out;
        EXPECT_FALSE(fs::exists(dir.path() / "nope"));
    }
}

// A second game on a data folder in use: headless, it does not start (exit 2) and
// touches nothing; in a window it says so and plays without saving.
TEST(DataFolder, ASecondGameLeavesTheFolderAlone) {
    TempDir dir;
    fs::create_directory(dir.path() / "data");
    std::string profile(820, '\0');
    profile[4] = 0x40; // 123456 coins
    profile[5] = static_cast<char>(0xe2);
    profile[6] = 0x01;
    dir.write("data/userdata.dat", profile);
    dir.write("data/userdata.dat.tmp-other1", "a save of the other game, in flight");
    const std::string lockPath = dir.str() + "/data/carrowdeen.lock";
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0); // the first game holds it

    std::string out;
    EXPECT_EQ(carrowdeen(dir, "--headless --frames 30 --level 0", out), 2) << out;
    EXPECT_NE(out.find("in use by another game"), std::string::npos) << out;

    out.clear();
    EXPECT_EQ(
        carrowdeen(dir, "--window 120x160 --frames 30 --level 0", out, "SDL_VIDEODRIVER=dummy"), 0)
        << out;
    EXPECT_NE(out.find("plays without saving"), std::string::npos) << out;

    EXPECT_EQ(readText(dir.str() + "/data/userdata.dat"), profile);
    EXPECT_TRUE(fs::exists(dir.path() / "data" / "userdata.dat.tmp-other1"));
    EXPECT_FALSE(fs::exists(dir.path() / "data" / "UserDefault.xml"));
    ::close(fd);

    // The first game gone, the folder is the next game's.
    out.clear();
    EXPECT_EQ(carrowdeen(dir, "--headless --frames 2", out), 0) << out;
}

// --data-dir naming something that is not a folder is refused like an empty one.
TEST(DataFolder, NotAFolderIsRefused) {
    TempDir dir;
    dir.write("file", "x");
    ASSERT_EQ(::mkfifo((dir.str() + "/fifo").c_str(), 0600), 0);
    const bool device = ::mknod((dir.str() + "/null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    for (const char* name : {"file", "fifo", "null"}) {
        if (std::string(name) == "null" && !device) {
            continue;
        }
        SCOPED_TRACE(name);
        const char* bin = std::getenv("CARROWDEEN_BIN");
        ASSERT_NE(bin, nullptr);
        std::string out;
        EXPECT_EQ(testsupport::runCommand("'" + std::string(bin) + "' --headless --frames 1 " +
                                              "--data-dir '" + dir.str() + "/" + name + "'",
                                          out),
                  2)
            << out;
        EXPECT_NE(out.find("is not a folder"), std::string::npos) << out;
    }
}

// A script in another encoding than plain UTF-8 is named as such and not played.
TEST(ScriptEncoding, AByteOrderMarkOrUtf16IsToldSo) {
    struct Case {
        const char* name;
        std::string text;
        const char* said;
    };
    const std::string utf16("f\0r\0a\0m\0e\0s\0 \0001\0\n\0", 18);
    const Case cases[] = {{"bom",
                           "\xEF\xBB\xBF"
                           "frames 1\n",
                           "byte-order mark"},
                          {"utf16le", "\xFF\xFE" + utf16, "UTF-16"},
                          {"utf16-no-mark", utf16, "UTF-16"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.write("s.script", c.text);
        std::string out;
        EXPECT_EQ(carrowdeen(dir, "--headless --script s.script", out), 2) << out;
        EXPECT_NE(out.find(c.said), std::string::npos) << out;
    }
}

} // namespace

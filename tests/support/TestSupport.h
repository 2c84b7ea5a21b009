#pragma once
// Shared helpers for the test suites.

#include <filesystem>
#include <string>

namespace testsupport {

// A fresh temporary directory, removed when the object goes out of scope.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    // Writes `contents` to `name` inside the directory; returns the full path.
    std::string write(const std::string& name, const std::string& contents) const;

private:
    std::filesystem::path path_;
};

// Path of a file under tests/data.
std::string dataPath(const std::string& name);
// Path of the packaged Resources folder.
std::string resourcesPath();

// Runs `command` through the shell with its stderr joined to its stdout, appends all
// it prints to `output` and returns its exit code (-1, and a test failure when it
// cannot be started; -1 when it does not exit normally).
int runCommand(const std::string& command, std::string& output);

} // namespace testsupport

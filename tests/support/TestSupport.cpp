/*
 * Gives tests scratch folders, fixture paths and shell command results, reporting setup failures
 * by exception or test failure.
 */
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace testsupport {

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "carrowdeen-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so tmpl must be writable and is copied to
    // path_ only afterwards.
    if (!mkdtemp(tmpl.data())) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload reports removal failures without throwing from the destructor; they
    // are ignored.
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::write(const std::string& name, const std::string& contents) const {
    std::filesystem::path p = path_ / name;
    // Lets name contain subfolders, such as "a/b.txt".
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << contents;
    return p.string();
}

std::string dataPath(const std::string& name) {
    return std::string(CARROWDEEN_TEST_DATA) + "/" + name;
}

std::string resourcesPath() {
    return CARROWDEEN_RESOURCES;
}

int runCommand(const std::string& command, std::string& output) {
    const std::string joined = command + " 2>&1";
    FILE* pipe = popen(joined.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "popen failed";
        return -1;
    }
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) {
        // Appending by count keeps embedded zero bytes.
        output.append(buf.data(), n);
    }
    int status = pclose(pipe);
    // Exit code 3 returns 3; death by signal returns -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace testsupport

/*
 * Checks that the engine's writable path is the test's own data folder, by writing a file through
 * FileUtils and finding it there on disk.
 */
#include "support/EngineTest.h"
#include "engine/services/FileUtils.h"

#include <gtest/gtest.h>

namespace {

class EngineFixture : public testsupport::EngineTest {};

TEST_F(EngineFixture, WritesGoToTheTestsOwnTemporaryFolder) {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    EXPECT_EQ(files->getWritablePath(), dataDir().str() + "/");
    ASSERT_TRUE(files->writeStringToFile("hello", "probe.txt"));
    EXPECT_TRUE(std::filesystem::exists(dataDir().path() / "probe.txt"));
}

} // namespace

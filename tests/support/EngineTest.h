#pragma once
// Base fixture for tests that touch engine services: every test starts from a
// clean engine whose writable directory is a fresh temporary folder and whose
// resources are the packaged Resources folder (search paths "hd", then "anims").

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace testsupport {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The temporary writable directory of this test.
    const TempDir& dataDir() const { return dataDir_; }

private:
    TempDir dataDir_;
};

// Resets every engine service and points the file utilities at `writableDir`
// and the packaged resources. EngineTest calls it in SetUp; a test that resets
// the engine itself (to simulate a relaunch) calls it again.
void resetEngine(const std::string& writableDir);

// Runs `n` frames of exactly 1/60 s on the director.
void stepFrames(int n);

} // namespace testsupport

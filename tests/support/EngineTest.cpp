/*
 * Puts the engine into a known state around a test and advances it by fixed time steps, so results
 * don't depend on real elapsed time.
 */
#include "support/EngineTest.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/services/FileUtils.h"

namespace testsupport {

void resetEngine(const std::string& writableDir) {
    eng::AutoreleasePool::current().drain();
    eng::lifecycle::resetAll();
    eng::logcapture::clear();
    // Paths are set after the reset, so it cannot undo them.
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setWritablePath(writableDir);
    files->setResourceRoot(resourcesPath());
    files->setSearchPaths({"hd", "anims"});
}

void stepFrames(int n) {
    eng::Director* director = eng::Director::getInstance();
    // Zero or negative n runs no frames; 30 advances half a second.
    for (int i = 0; i < n; ++i) {
        director->mainLoop(1.0 / 60.0);
    }
}

void EngineTest::SetUp() {
    resetEngine(dataDir_.str());
}

void EngineTest::TearDown() {
    // dataDir_ outlives this call, so its folder still exists during cleanup.
    eng::AutoreleasePool::current().drain();
    eng::lifecycle::resetAll();
}

} // namespace testsupport

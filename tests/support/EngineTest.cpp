#include "support/EngineTest.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"
#include "engine/services/FileUtils.h"

namespace testsupport {

void resetEngine(const std::string& writableDir) {
    eng::AutoreleasePool::current().drain();
    eng::lifecycle::resetAll();
    eng::logcapture::clear();
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setWritablePath(writableDir);
    files->setResourceRoot(resourcesPath());
    files->setSearchPaths({"hd", "anims"});
}

void EngineTest::SetUp() {
    resetEngine(dataDir_.str());
}

void EngineTest::TearDown() {
    eng::AutoreleasePool::current().drain();
    eng::lifecycle::resetAll();
}

} // namespace testsupport

// Every unit test starts from the engine's state at the start of the
// process, whatever the tests before it left: the file search paths, the
// texture, sprite-frame, animation and armature caches and the main-thread
// queue. Tests then pass whole, shuffled or one by one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/frames/AnimationCache.h"
#include "platform/render/TextureCache.h"
#include "platform/scene/SpriteFrameCache.h"
#include "platform/skeleton/ArmatureDataManager.h"
#include "platform/system/FileUtils.h"
#include "platform/system/MainThreadQueue.h"

namespace {

class EngineStateReset : public ::testing::EmptyTestEventListener {
public:
    EngineStateReset() : searchPaths_(vg::FileUtils::getInstance().getSearchPaths()) {}

    void OnTestStart(const ::testing::TestInfo&) override {
        // What earlier tests queued runs now, not inside this test.
        vg::MainThreadQueue::getInstance().runPending();
        vg::FileUtils::getInstance().setSearchPaths(searchPaths_);
        vg::ArmatureDataManager::getInstance().removeAll();
        vg::AnimationCache::getInstance().removeAll();
        vg::SpriteFrameCache::getInstance().removeAll();
        vg::TextureCache::getInstance().removeAllTextures();
    }

private:
    std::vector<std::string> searchPaths_;
};

const bool kInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new EngineStateReset());
    return true;
}();

}  // namespace

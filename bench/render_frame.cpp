// Full frames drawn offscreen by the software renderer at the window's default size
// (768 × 1024 pixels showing 1536 × 2048 design units), in the same run:
//   RotatedPets: the playfield as it looks in play: a full-screen background, 100 pet
//     armatures that turn a little every frame (as they roll), the top and bottom
//     bars with their labels and the score bar; drawn by 4 threads and by 1;
//   UprightPets: the same with every pet upright;
//   Background: the full-screen background alone (opaque art drawn 1:1);
//   FrameCopy: one memcpy of a frame's pixels, the floor any drawing sits on;
//   BusyScene: the older busy frame (sixty pets, a colour layer, two particle
//     systems), drawn and as a whole director frame.

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/label/Label.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/services/FileUtils.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/ui/ProgressBar.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#ifndef CARROWDEEN_RESOURCES
#define CARROWDEEN_RESOURCES "Resources"
#endif

namespace {

using namespace eng;

const std::array<const char*, 6> kPets = {"PigAnim",      "PandaAnim",   "DogAnim",
                                          "SquirrelAnim", "PenguinAnim", "FrogAnim"};

// The engine set up as the game sets it up, drawing into an offscreen frame.
std::unique_ptr<SdlRenderer> setUpEngine() {
    FileUtils* files = FileUtils::getInstance();
    files->setResourceRoot(CARROWDEEN_RESOURCES);
    files->setSearchPaths({"hd", "anims"});
    Director* director = Director::getInstance();
    director->setFrameSize({768.f, 1024.f});
    director->setDesignResolution({1536.f, 2048.f}, ResolutionPolicy::FixedWidth);
    director->setContentScaleFactor(0.5f);
    for (const char* atlas : {"main_ui_0.plist", "main_ui_1.plist", "main_ui_2.plist",
                              "main_ui_3.plist", "main_ui_4.plist", "regist_ui.plist"}) {
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas);
    }
    for (const char* pet : kPets) {
        ArmatureDataManager::getInstance()->addArmatureFileInfo(std::string(pet) + ".ExportJson");
    }
    std::unique_ptr<SdlRenderer> renderer = SdlRenderer::createOffscreen(768, 1024);
    director->setRenderer(renderer.get());
    return renderer;
}

Armature* addPet(Scene* scene, int i, float radius, Vec2 at, float rotation) {
    Armature* pet = Armature::create(kPets[static_cast<size_t>(i) % kPets.size()]);
    const float ph = pet->getContentSize().height;
    pet->setScale(ph > 0.f ? 2.f * radius / ph : 1.f);
    pet->setPosition(at);
    pet->setRotation(rotation);
    pet->getAnimation()->play("normal");
    scene->addChild(pet, 1);
    return pet;
}

// The bars and what is written on them.
void addHud(Scene* scene) {
    const Size visible = Director::getInstance()->getVisibleSize();
    const float w = visible.width, h = visible.height;
    Sprite* top = Sprite::createWithSpriteFrameName("topbar_play.png");
    top->setAnchorPoint({0.5f, 1.f});
    top->setPosition(w / 2, h);
    scene->addChild(top, 5);
    Sprite* bottom = Sprite::createWithSpriteFrameName("bottom_play.png");
    bottom->setAnchorPoint({0.5f, 0.f});
    bottom->setPosition(w / 2, 0.f);
    scene->addChild(bottom, 5);
    Sprite* barBack = Sprite::createWithSpriteFrameName("bar_target_score_0.png");
    barBack->setPosition(w / 2, h - 210.f);
    scene->addChild(barBack, 6);
    ProgressBar* bar =
        ProgressBar::create(Sprite::createWithSpriteFrameName("bar_target_score_1.png"));
    bar->setType(ProgressType::Bar);
    bar->setMidpoint({0.f, 0.5f});
    bar->setBarChangeRate({1.f, 0.f});
    bar->setPercentage(62.f);
    bar->setPosition(w / 2, h - 210.f);
    scene->addChild(bar, 7);
    const std::array<std::pair<const char*, Vec2>, 4> labels = {
        {{"Level 12", {260.f, h - 90.f}},
         {"12,450", {w / 2, h - 90.f}},
         {"Moves 18", {w - 260.f, h - 90.f}},
         {"x 1,250", {w / 2, 90.f}}}};
    for (const auto& [text, at] : labels) {
        Label* label = Label::createWithBMFont("font_white.fnt", text);
        label->setPosition(at);
        scene->addChild(label, 8);
    }
}

void addBackground(Scene* scene) {
    const Size visible = Director::getInstance()->getVisibleSize();
    Sprite* background = Sprite::create("bg_menu.jpg");
    background->setPosition(visible.width / 2, visible.height / 2);
    scene->addChild(background, -10);
}

// A hundred pets of radius 75..140 piled over the playfield, ten rows of ten.
Scene* buildPlayfield(bool rotated, std::vector<Armature*>& pets) {
    Scene* scene = Scene::create();
    addBackground(scene);
    for (int i = 0; i < 100; ++i) {
        const int row = i / 10, col = i % 10;
        const float r = 75.f + static_cast<float>((i * 37) % 66);
        const Vec2 at{90.f + 150.f * static_cast<float>(col) + (row % 2 ? 70.f : 0.f),
                      330.f + 150.f * static_cast<float>(row)};
        pets.push_back(
            addPet(scene, i, r, at, rotated ? static_cast<float>((i * 29) % 360) + 0.5f : 0.f));
    }
    addHud(scene);
    return scene;
}

// The engine drawing offscreen with a scene running, torn down after each run.
class EngineFrame : public benchmark::Fixture {
public:
    void TearDown(benchmark::State& state) override {
        state.counters["draw_calls"] = renderer_->drawCalls();
        state.counters["triangles"] = renderer_->triangles();
        Director::getInstance()->end();
        Director::getInstance()->setRenderer(nullptr);
        AutoreleasePool::current().drain();
        renderer_.reset();
    }

protected:
    // Runs `build()`'s scene for `frames` frames (warming up particles and art).
    template <typename Build> void start(Build build, int frames, int threads) {
        renderer_ = setUpEngine();
        renderer_->setRasterThreads(threads);
        Director::getInstance()->runWithScene(build());
        for (int i = 0; i < frames; ++i) {
            Director::getInstance()->mainLoop(1.0 / 60.0);
        }
    }

    std::unique_ptr<SdlRenderer> renderer_;
};

class Playfield : public EngineFrame {
public:
    void setUp(bool rotated, int threads) {
        pets_.clear();
        start([&] { return buildPlayfield(rotated, pets_); }, 10, threads);
    }
    void drawFrames(benchmark::State& state, bool turn) {
        Director* director = Director::getInstance();
        Scene* scene = director->getRunningScene();
        for (auto _ : state) {
            if (turn) {
                for (Armature* pet : pets_) {
                    pet->setRotation(pet->getRotation() + 3.f); // rolling
                }
            }
            renderer_->beginFrame({0, 0, 0, 255}, director->designToPixelsTransform());
            scene->visit(*renderer_, Affine::identity());
            renderer_->endFrame();
        }
    }

protected:
    std::vector<Armature*> pets_;
};

// The argument is the number of drawing threads (the renderer's default is 4 on a
// machine with cores to spare).
BENCHMARK_DEFINE_F(Playfield, RotatedPets)(benchmark::State& state) {
    setUp(true, static_cast<int>(state.range(0)));
    drawFrames(state, true);
}
BENCHMARK_REGISTER_F(Playfield, RotatedPets)
    ->ArgName("threads")
    ->Arg(4)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_DEFINE_F(Playfield, UprightPets)(benchmark::State& state) {
    setUp(false, static_cast<int>(state.range(0)));
    drawFrames(state, false);
}
BENCHMARK_REGISTER_F(Playfield, UprightPets)
    ->ArgName("threads")
    ->Arg(4)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

class BackgroundFrame : public Playfield {};

BENCHMARK_DEFINE_F(BackgroundFrame, Background)(benchmark::State& state) {
    start(
        [] {
            Scene* scene = Scene::create();
            addBackground(scene);
            return scene;
        },
        10, static_cast<int>(state.range(0)));
    drawFrames(state, false);
}
BENCHMARK_REGISTER_F(BackgroundFrame, Background)
    ->ArgName("threads")
    ->Arg(4)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

// The floor: copying one frame's pixels.
void FrameCopy(benchmark::State& state) {
    std::vector<uint32_t> from(768 * 1024, 0xff336699u), to(768 * 1024);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * 4);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(FrameCopy)->Unit(benchmark::kMillisecond);

Scene* buildBusyScene() {
    Scene* scene = Scene::create();
    const Size visible = Director::getInstance()->getVisibleSize();
    const float w = visible.width, h = visible.height;
    addBackground(scene);

    // Sixty pets on a staggered grid over the playfield, radius 75..140.
    for (int i = 0; i < 60; ++i) {
        const int row = i / 8, col = i % 8;
        const float r = 75.f + static_cast<float>((i * 37) % 66);
        addPet(scene, i, r,
               {110.f + 185.f * static_cast<float>(col) + (row % 2 ? 90.f : 0.f),
                380.f + 190.f * static_cast<float>(row)},
               static_cast<float>((i * 29) % 360));
    }
    addHud(scene);
    scene->addChild(LayerColor::create({0, 0, 0, 60}, w, 300.f), 4);

    // A galaxy and a fountain of sparks, warmed up before measuring.
    ParticleGalaxy* galaxy = ParticleGalaxy::create();
    galaxy->setPosition(w * 0.3f, h * 0.6f);
    galaxy->setScale(2.f);
    scene->addChild(galaxy, 9);
    if (ParticleSystem* sparks = ParticleSystem::create("example1.plist")) {
        sparks->setDuration(-1.f);
        sparks->setPosition(w * 0.7f, h * 0.5f);
        scene->addChild(sparks, 9);
    }
    return scene;
}

class BusyFrame : public EngineFrame {
public:
    void SetUp(benchmark::State&) override { start(buildBusyScene, 60, 0); }
};

// Drawing alone: the scene is walked and rasterised, nothing moves.
BENCHMARK_DEFINE_F(BusyFrame, RenderOnly)(benchmark::State& state) {
    Director* director = Director::getInstance();
    Scene* scene = director->getRunningScene();
    for (auto _ : state) {
        renderer_->beginFrame({0, 0, 0, 255}, director->designToPixelsTransform());
        scene->visit(*renderer_, Affine::identity());
        renderer_->endFrame();
    }
}

// A whole director frame: armature and particle updates, actions, then the drawing.
BENCHMARK_DEFINE_F(BusyFrame, WholeFrame)(benchmark::State& state) {
    Director* director = Director::getInstance();
    for (auto _ : state) {
        director->mainLoop(1.0 / 60.0);
    }
}

BENCHMARK_REGISTER_F(BusyFrame, RenderOnly)->Unit(benchmark::kMillisecond);
BENCHMARK_REGISTER_F(BusyFrame, WholeFrame)->Unit(benchmark::kMillisecond);

} // namespace

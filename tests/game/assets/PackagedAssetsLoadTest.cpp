// The real packaged atlases, fonts, particle burst and armatures load through the engine's
// own loaders, with the sizes the game's layout expects.

#include "game/GameFixture.h"

#include "engine/armature/ArmatureData.h"
#include "engine/label/BMFontData.h"
#include "engine/particles/ParticleConfig.h"
#include "engine/sprite/SpriteFrameCache.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string res(const std::string& rel) {
    return testsupport::resourcesPath() + "/" + rel;
}

// Reads in binary mode so the bytes arrive unchanged. A file that can't be opened gives an empty
// string rather than an error, so the parser's own result has to show the problem.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class PackagedAssetsLoadTest : public gametest::GameFixture {};

const char* kAtlases[] = {"main_ui_0.plist", "main_ui_1.plist", "main_ui_2.plist",
                          "main_ui_3.plist", "main_ui_4.plist", "regist_ui.plist"};
const char* kArmatures[] = {"DogAnim",     "PandaAnim", "PigAnim",   "SquirrelAnim", "FrogAnim",
                            "PenguinAnim", "BombAnim",  "ColorAnim", "LineAnim",     "FocusAnim"};

} // namespace

TEST_F(PackagedAssetsLoadTest, UiAtlasesLoadWithTheirFrames) {
    auto* cache = eng::SpriteFrameCache::getInstance();
    // Every atlas goes into the shared cache before any frame is looked up, because the cases
    // below don't say which atlas holds which frame.
    for (const char* a : kAtlases)
        EXPECT_TRUE(cache->addSpriteFramesWithFile(res(std::string("hd/") + a))) << a;
    struct Case {
        const char* name;
        float w, h; // untrimmed size in pixels
    };
    const Case cases[] = {
        {"box_win.png", 600, 700},     {"box_shopcoin.png", 600, 750},
        {"targetpopup.png", 768, 480}, {"topbar_play.png", 768, 160},
        {"bottom_play.png", 768, 232}, {"btn_play_0.png", 170, 176},
        {"btn_play_1.png", 170, 176},  {"coin_anim_0.png", 48, 48},
        {"item_slot.png", 79, 122},    {"wood.png", 102, 100},
        {"wheel.png", 100, 100},       {"top_bar_map.png", 768, 100},
    };
    for (const auto& c : cases) {
        auto* f = cache->getSpriteFrameByName(c.name);
        // An assertion rather than an expectation, since the frame is dereferenced next. It ends
        // the whole test, so the cases after a missing frame go unchecked.
        ASSERT_NE(f, nullptr) << c.name;
        EXPECT_EQ(f->getOriginalSizeInPixels().width, c.w) << c.name;
        EXPECT_EQ(f->getOriginalSizeInPixels().height, c.h) << c.name;
    }
    // stored turned in the sheet: the frame keeps its upright size
    auto* bar = cache->getSpriteFrameByName("bar_target_score_1.png");
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isRotated());
    // The area taken up in the sheet would be 36 by 316. The rect must report 316 by 36, so
    // drawing code can use it without swapping the sides itself.
    EXPECT_EQ(bar->getRectInPixels().size.width, 316);
    EXPECT_EQ(bar->getRectInPixels().size.height, 36);
}

TEST_F(PackagedAssetsLoadTest, BitmapFontsHaveEveryPrintableCharacterAtSize30) {
    for (const char* name : {"font_white", "font_yellow", "font_button"}) {
        const eng::Parsed<eng::BMFontData> parsed =
            eng::parseBMFont(readText(res(std::string("hd/") + name + ".fnt")));
        // The font inside the parse result is only examined once the parse is known to have no
        // complaints; the summary goes into the failure text.
        ASSERT_TRUE(parsed.clean()) << name << ": " << parsed.summary();
        const eng::BMFontData* font = &parsed.value;
        EXPECT_EQ(font->size, 30) << name;
        // Accepts line heights from 32 to 40, because the three fonts needn't agree exactly.
        EXPECT_NEAR(font->lineHeight, 36, 4) << name;
        ASSERT_EQ(font->pages.size(), 1u) << name;
        EXPECT_EQ(font->pages[0], std::string(name) + ".png");
        // Code 32 is the space and 126 the tilde, both included, which makes 95 characters for
        // each font.
        for (uint32_t c = 32; c <= 126; ++c) {
            const auto* g = font->glyph(c);
            ASSERT_NE(g, nullptr) << name << " lacks " << c;
            // The advance is checked and not the width: a space may have no pixels but must still
            // move the pen on.
            EXPECT_GT(g->xadvance, 0) << name << " " << c;
            // A glyph may touch the right or bottom edge of the sheet but not pass it, or its
            // texture coordinates would fall outside the image.
            EXPECT_LE(g->x + g->width, font->scaleW);
            EXPECT_LE(g->y + g->height, font->scaleH);
        }
    }
}

TEST_F(PackagedAssetsLoadTest, ParticleBurstIsShortAndFindsItsTexture) {
    auto p = eng::loadParticleConfig(res("hd/example1.plist"));
    ASSERT_TRUE(p.has_value());
    EXPECT_GT(p->maxParticles, 0);
    EXPECT_GT(p->duration, 0.f); // a burst, not an endless emitter
    EXPECT_LT(p->duration, 1.f);
    EXPECT_FALSE(p->texturePath.empty());
}

TEST_F(PackagedAssetsLoadTest, ArmaturesParseAndPetsAreCentredOnTheirBody) {
    auto* cache = eng::SpriteFrameCache::getInstance();
    for (const char* name : kArmatures) {
        const eng::Parsed<eng::ArmatureData> parsed =
            eng::parseArmatureJson(readText(res(std::string("anims/") + name + ".ExportJson")));
        ASSERT_TRUE(parsed.clean()) << name << ": " << parsed.summary();
        const eng::ArmatureData* data = &parsed.value;
        EXPECT_EQ(data->name, name);
        // The armature's own atlases have to be in the cache before setupBounds runs, because the
        // callback below takes its frame sizes from there.
        for (const auto& a : data->atlases)
            EXPECT_TRUE(cache->addSpriteFramesWithFile(res("anims/" + a))) << a;
        EXPECT_NE(data->findAnimation("normal"), nullptr) << name;
        auto bounds = data->setupBounds([&](const std::string& frame) {
            auto* f = cache->getSpriteFrameByName(frame);
            // A frame the cache lacks counts as zero-sized instead of being dereferenced, so
            // missing art shows up as wrong bounds.
            auto s = f ? f->getOriginalSizeInPixels() : eng::Size{};
            return eng::Size{s.width * 2, s.height * 2}; // art is at half size
        });
        // The middle of the setup pose must lie less than 8 units from the origin on both axes.
        EXPECT_LT(std::fabs(bounds.midX()), 8.f) << name;
        EXPECT_LT(std::fabs(bounds.midY()), 8.f) << name;
        const std::string n = name;
        // The four effect armatures are exempt: they need only the "normal" animation, and their
        // height is free. The pets must also have both selection animations and stand 279 to 281
        // units high.
        if (n != "BombAnim" && n != "ColorAnim" && n != "LineAnim" && n != "FocusAnim") {
            EXPECT_NE(data->findAnimation("selected"), nullptr) << name;
            EXPECT_NE(data->findAnimation("preselected"), nullptr) << name;
            EXPECT_NEAR(bounds.size.height, 280.f, 1.f) << name;
        }
    }
}

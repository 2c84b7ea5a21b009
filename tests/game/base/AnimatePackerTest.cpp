/*
 * Checks how animation XML becomes playable animations, in two stages. The plain tests feed XML
 * strings to AnimateSaxDelegator and look at the raw definitions it collects. The fixture tests
 * load whole files through the AnimatePacker singleton, which keeps definitions by name, loads the
 * atlases they list and fills the engine's animation cache. Search paths must be set before a file
 * is loaded, and files loaded in one test add to each other. Several outcomes show only in the
 * captured log.
 */
#include "base/AnimatePacker.h"
#include "game/GameFixture.h"

#include "engine/animation/Animate.h"
#include "engine/animation/AnimationCache.h"
#include "engine/services/XmlParser.h"
#include "engine/sprite/SpriteFrameCache.h"

#include <gtest/gtest.h>

namespace {

class AnimatePackerTest : public gametest::GameFixture {
protected:
    // The base set-up runs first, so that the search path given here is the one in force when a
    // test starts. It replaces the whole list, which leaves the test data folder as the only place
    // searched.
    void SetUp() override {
        GameFixture::SetUp();
        eng::FileUtils::getInstance()->setSearchPaths({testsupport::dataPath("game/anims")});
    }
    AnimatePacker* packer() { return AnimatePacker::getInstance(); }
};

// Runs one parse and returns the delegator with all it collected. The result of parseString is
// ignored, so callers judge a parse by the collected data alone. The parser holds a pointer to the
// local reader, which is used only while parseString runs.
AnimateSaxDelegator readXml(const std::string& xml) {
    AnimateSaxDelegator reader;
    eng::XmlParser parser("UTF-8");
    parser.setDelegate(&reader);
    parser.parseString(xml);
    return reader;
}

TEST(AnimateSaxDelegator, ReadsAtlasesAndDefinitionsInOrder) {
    AnimateSaxDelegator r = readXml("<a><plist>x.plist</plist><plist>y.plist</plist>"
                                    "<animation><name>one</name><delay>0.5</delay>"
                                    "<spriteFrame>f0</spriteFrame><spriteFrame>f1</spriteFrame>"
                                    "</animation><animation><name>two</name></animation></a>");
    ASSERT_EQ(r.plists, (std::vector<std::string>{"x.plist", "y.plist"}));
    ASSERT_EQ(r.animations.size(), 2u);
    EXPECT_EQ(r.animations[0].name, "one");
    EXPECT_FLOAT_EQ(r.animations[0].delay, 0.5f);
    EXPECT_EQ(r.animations[0].spriteFrames, (std::vector<std::string>{"f0", "f1"}));
    EXPECT_EQ(r.animations[1].name, "two");
    // The second animation has no delay element, so its delay must be a defined 0 and not one
    // carried over from the first, which was 0.5.
    EXPECT_EQ(r.animations[1].delay, 0.0f);
    EXPECT_TRUE(r.animations[1].spriteFrames.empty());
    // The state names the element being read; it must be back at none after the last end tag, or
    // later text would land in the wrong field.
    EXPECT_EQ(r.state, AnimateSaxDelegator::kNone);
}

TEST(AnimateSaxDelegator, FlipFlagsAreTrueOnlyForExactlyTrue) {
    struct Case {
        const char* text;
        bool flipped;
    };
    // Each text is put into both flags, so one parse checks flipX and flipY. Case and surrounding
    // spaces count, and an empty element reads as false.
    for (Case c :
         {Case{"true", true}, Case{"True", false}, Case{" true", false}, Case{"true ", false},
          Case{"TRUE", false}, Case{"1", false}, Case{"false", false}, Case{"", false}}) {
        std::string xml = std::string("<a><animation><name>n</name><flipX>") + c.text +
                          "</flipX><flipY>" + c.text + "</flipY></animation></a>";
        AnimateSaxDelegator r = readXml(xml);
        ASSERT_EQ(r.animations.size(), 1u);
        EXPECT_EQ(r.animations[0].flipX, c.flipped) << "\"" << c.text << "\"";
        EXPECT_EQ(r.animations[0].flipY, c.flipped) << "\"" << c.text << "\"";
    }
}

TEST(AnimateSaxDelegator, DelayText) {
    struct Case {
        const char* text;
        float delay;
    };
    // A number at the start is enough: " 2" gives 2 and "0.3s" gives 0.3. Text without a number, a
    // negative delay, infinity and 1e300, which is too large for a float, all give 0.
    for (Case c : {Case{"0.125", 0.125f}, Case{" 2", 2.0f}, Case{"0.3s", 0.3f}, Case{"fast", 0.0f},
                   Case{"-1", 0.0f}, Case{"inf", 0.0f}, Case{"1e300", 0.0f}}) {
        AnimateSaxDelegator r =
            readXml(std::string("<a><animation><delay>") + c.text + "</delay></animation></a>");
        // An animation with no name is still recorded by the reader.
        ASSERT_EQ(r.animations.size(), 1u);
        EXPECT_FLOAT_EQ(r.animations[0].delay, c.delay) << c.text;
    }
}

TEST(AnimateSaxDelegator, NamesAreCaseSensitiveAndTextIsKeptAsWritten) {
    // Neither Name nor spriteframe matches the spelling the reader knows, so both are passed over
    // without harm to the rest of the animation. The spaces around "spaced" are not trimmed.
    AnimateSaxDelegator r = readXml("<a><animation><Name>x</Name><name> spaced </name>"
                                    "<spriteframe>lost</spriteframe></animation></a>");
    ASSERT_EQ(r.animations.size(), 1u);
    EXPECT_EQ(r.animations[0].name, " spaced ");
    EXPECT_TRUE(r.animations[0].spriteFrames.empty());
}

TEST(AnimateSaxDelegator, FieldsBeforeAnyAnimationAreIgnored) {
    // Empties the captured log first, so the line checked at the end must come from this parse.
    eng::logcapture::clear();
    AnimateSaxDelegator r = readXml("<a><name>early</name><spriteFrame>f</spriteFrame>"
                                    "<animation><name>late</name></animation></a>");
    ASSERT_EQ(r.animations.size(), 1u);
    EXPECT_EQ(r.animations[0].name, "late");
    EXPECT_TRUE(eng::logcapture::contains("before any <animation>"));
}

TEST_F(AnimatePackerTest, LoadsDefinitionsAndTheLaterOfTwoNamesWins) {
    const eng::logging::ScopedDebug debugLines; // the lines checked are debug lines
    packer()->loadAnimations("first.xml");
    const Anime* spin = packer()->getAnime("spin");
    // The pointer is dereferenced below, so a missing definition has to stop the test here.
    ASSERT_NE(spin, nullptr);
    EXPECT_FLOAT_EQ(spin->delay, 0.05f);
    EXPECT_FALSE(spin->flipX);
    EXPECT_TRUE(spin->flipY);
    EXPECT_EQ(spin->spriteFrames, (std::vector<std::string>{"spin_2.png", "spin_1.png"}));
    const Anime* blink = packer()->getAnime("blink");
    ASSERT_NE(blink, nullptr);
    EXPECT_FALSE(blink->flipX); // "True"
    EXPECT_FALSE(blink->flipY); // " true"
    // Two names remain although "spin" is defined twice, because a repeated name replaces the
    // earlier entry.
    EXPECT_EQ(packer()->getAnimates().size(), 2u);
    // The engine's animation cache holds the later definition too.
    eng::Animation* cached = eng::AnimationCache::getInstance()->getAnimation("spin");
    ASSERT_NE(cached, nullptr);
    ASSERT_EQ(cached->getFrames().size(), 2u);
    // Compares pointers: the cached animation must use the very frame object held by the sprite
    // frame cache, not an equal one. It is spin_2.png because the later definition lists that
    // frame first.
    EXPECT_EQ(cached->getFrames()[0].frame.get(),
              eng::SpriteFrameCache::getInstance()->getSpriteFrameByName("spin_2.png"));
    EXPECT_FLOAT_EQ(cached->getDelayPerUnit(), 0.05f);
    EXPECT_EQ(cached->getLoops(), 1u);
    EXPECT_EQ(eng::AnimationCache::getInstance()->size(), 2u);
    EXPECT_TRUE(eng::logcapture::contains(">>>>>>>>>>>>>>>>>>>>>>> spin"));
    EXPECT_TRUE(eng::logcapture::contains(">>>>>>>>>>>>>>>>>>>>>>> blink"));
}

TEST_F(AnimatePackerTest, AtlasesBesideTheFileAreLoaded) {
    packer()->loadAnimations("first.xml");
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    EXPECT_NE(frames->getSpriteFrameByName("spin_0.png"), nullptr);
    EXPECT_NE(frames->getSpriteFrameByName("blink_1.png"), nullptr);
    // The glow frame must be absent at this point; otherwise finding it after the second load
    // would not prove that second.xml brought its atlas in.
    EXPECT_EQ(frames->getSpriteFrameByName("glow_0.png"), nullptr);
    packer()->loadAnimations("second.xml");
    EXPECT_NE(frames->getSpriteFrameByName("glow_0.png"), nullptr);
    EXPECT_FALSE(eng::logcapture::contains("names no loaded frame"));
}

TEST_F(AnimatePackerTest, FramesNoAtlasHoldsAreLeftOut) {
    dir.write("stray.xml", "<a><animation><name>stray</name><spriteFrame>nowhere.png"
                           "</spriteFrame></animation></a>");
    // Adds the temporary folder to the list and leaves the data folder in it, unlike
    // setSearchPaths, which would replace it.
    eng::FileUtils::getInstance()->addSearchPath(dir.str());
    packer()->loadAnimations("stray.xml");
    EXPECT_TRUE(eng::logcapture::contains("names no loaded frame \"nowhere.png\""));
}

TEST_F(AnimatePackerTest, ALaterFileKeepsTheEarlierFilesAnimations) {
    packer()->loadAnimations("first.xml");
    packer()->loadAnimations("second.xml");
    EXPECT_NE(packer()->getAnime("spin"), nullptr);
    EXPECT_NE(packer()->getAnime("blink"), nullptr);
    const Anime* glow = packer()->getAnime("glow");
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->delay, 0.0f); // "fast" is not a number
    EXPECT_TRUE(glow->flipX);
    EXPECT_EQ(packer()->getAnimates().size(), 3u);
    // Animations of the earlier file still play.
    eng::Animate* spin = packer()->getAnimate("spin");
    ASSERT_NE(spin, nullptr);
    // Two frames at 0.05 seconds each make 0.1, so the definition from the first file is still
    // whole after the second load.
    EXPECT_FLOAT_EQ(spin->getDuration(), 0.1f);
    EXPECT_NE(packer()->getAnimate("blink"), nullptr);
    EXPECT_NE(packer()->getAnimate("glow"), nullptr);
    EXPECT_NE(packer()->getAnimate("spin"), spin); // a new action each time
    // Loading a file again replaces its definitions.
    packer()->loadAnimations("first.xml");
    // The count stays at three because spin and blink are overwritten under their own names and
    // glow is left alone.
    EXPECT_EQ(packer()->getAnimates().size(), 3u);
}

TEST_F(AnimatePackerTest, MissingFileLoadsNothing) {
    // Something is loaded first, so the test can tell "nothing added" from "everything cleared"
    // when the next file is missing.
    packer()->loadAnimations("first.xml");
    packer()->loadAnimations("nowhere.xml");
    EXPECT_EQ(packer()->getAnimates().size(), 2u);
    EXPECT_EQ(packer()->getAnime("nowhere"), nullptr);
    // An unknown name gives null from both getters, so callers have to check before they use the
    // result.
    EXPECT_EQ(packer()->getAnimate("nowhere"), nullptr);
    EXPECT_TRUE(eng::logcapture::contains("nowhere.xml"));
}

TEST_F(AnimatePackerTest, MalformedFileKeepsWhatWasReadBeforeTheFault) {
    // The oops element is never closed, so the parse fails at the end tag of a. The name and delay
    // were complete by then, and the animation is kept although its own end tag never came.
    dir.write("broken.xml", "<a><animation><name>half</name><delay>0.2</delay><oops></a>");
    eng::FileUtils::getInstance()->addSearchPath(dir.str());
    packer()->loadAnimations("broken.xml");
    const Anime* half = packer()->getAnime("half");
    ASSERT_NE(half, nullptr);
    EXPECT_FLOAT_EQ(half->delay, 0.2f);
}

TEST_F(AnimatePackerTest, ThePackagedAnimationsLoad) {
    eng::FileUtils::getInstance()->setResourceRoot(testsupport::resourcesPath());
    // Replaces the test data folder from SetUp with the packaged folders, so these files and their
    // atlases come from the shipped resources.
    eng::FileUtils::getInstance()->setSearchPaths({"hd", "anims"});
    packer()->loadAnimations("anim_coin.xml");
    packer()->loadAnimations("anim_lamp.xml");
    for (const char* name : {"anim_coin", "anim_lamp"}) {
        const Anime* anime = packer()->getAnime(name);
        ASSERT_NE(anime, nullptr) << name;
        eng::Animate* animate = packer()->getAnimate(name);
        ASSERT_NE(animate, nullptr) << name;
        // Frames missing from the atlases are left out of an animation, so equal counts mean that
        // none was dropped.
        EXPECT_EQ(animate->getAnimation()->getFrames().size(), anime->spriteFrames.size()) << name;
        EXPECT_GT(animate->getDuration(), 0.0f) << name;
    }
    EXPECT_FALSE(eng::logcapture::contains("names no loaded frame"));
}

TEST_F(AnimatePackerTest, AtlasNamesOutsideTheFilesFolderAreSkipped) {
    // One atlas path climbs out with ".." and the other is absolute. Both are refused with a log
    // line, yet the animation in the same file is still registered.
    dir.write("sneaky.xml", "<a><plist>../../etc/frames.plist</plist><plist>/abs.plist</plist>"
                            "<animation><name>s</name></animation></a>");
    eng::FileUtils::getInstance()->addSearchPath(dir.str());
    packer()->loadAnimations("sneaky.xml");
    EXPECT_TRUE(eng::logcapture::contains("\"../../etc/frames.plist\" is not inside"));
    EXPECT_TRUE(eng::logcapture::contains("\"/abs.plist\" is not inside"));
    EXPECT_NE(packer()->getAnime("s"), nullptr);
}

} // namespace

/*
 * Checks armature exports as plain data, with no drawing. JSON text is parsed into bones and
 * animations; an animation then gives a bone's pose or display at a frame, and the bones' local
 * poses are chained into world transforms and bounds. The fixture parses one small export afresh
 * before a test, while separate tests feed the parser bad or minimal text. A bone's index in the
 * bone list also selects its track, so bone and index are passed as a pair.
 */
#include "engine/armature/ArmatureData.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace eng;

// Reads a whole file from the armature test data. A file that can't be opened gives an empty
// string, not an error, so the trouble shows up later in the parser.
std::string readFixture(const std::string& name) {
    std::ifstream in(testsupport::dataPath("armature/" + name));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ArmatureDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        Parsed<ArmatureData> parsed = parseArmatureJson(readFixture("Tiny.ExportJson"));
        // A fatal failure in SetUp keeps the test body from running, so the tests can index into
        // the data without checking it again.
        ASSERT_TRUE(parsed.clean()) << parsed.summary();
        data = std::move(parsed.value);
    }
    ArmatureData data;
};

TEST_F(ArmatureDataTest, ReadsBonesAndAnimations) {
    EXPECT_EQ(data.name, "TinyAnim");
    ASSERT_EQ(data.atlases, std::vector<std::string>{"Tiny0.plist"});
    ASSERT_EQ(data.bones.size(), 4u);
    EXPECT_EQ(data.bones[1].name, "eyes");
    // Parents are indices into the same bone list: the eyes hang on bone 0, the body.
    EXPECT_EQ(data.bones[1].parent, 0);
    EXPECT_EQ(data.bones[1].z, 2);
    EXPECT_EQ(data.bones[2].setup.rotation, 90.f);
    EXPECT_EQ(data.bones[2].setup.scaleX, 1.f); // missing: defaults
    EXPECT_EQ(data.bones[3].display, "");
    ASSERT_EQ(data.animations.size(), 3u);
    // The pointer leads into data.animations, so it holds as long as that list is left unchanged.
    const AnimationData* sel = data.findAnimation("selected");
    ASSERT_NE(sel, nullptr);
    EXPECT_FALSE(sel->loop);
    EXPECT_EQ(sel->duration, 20.f);
    EXPECT_EQ(sel->blend, 10.f);
    EXPECT_EQ(data.findAnimation("normal")->blend, 0.f);
    EXPECT_EQ(data.findAnimation("nope"), nullptr);
    // Keys are sorted by frame whatever the file order.
    EXPECT_EQ(sel->tracks[0].front().frame, 0.f);
}

TEST_F(ArmatureDataTest, TweensKeyedValuesAtSteppedFrames) {
    // The body's x goes from 0 to 30 at frame 30 and back to 0 at frame 60, its rotation from 90
    // at frame 30 to 0 at frame 60. Frame 45 is halfway through the second tween: x 15, rotation
    // 45. Past the last key, as at frame 80, the last values hold.
    const AnimationData& normal = *data.findAnimation("normal");
    struct Case {
        float frame, x, rotation;
    };
    // Rotation is keyed from frame 30 on only: held at its first key before it.
    for (Case c : {Case{0, 0, 90}, Case{15, 15, 90}, Case{30, 30, 90}, Case{45, 15, 45},
                   Case{60, 0, 0}, Case{80, 0, 0}}) {
        BoneTransform p = normal.pose(data.bones[0], 0, c.frame);
        EXPECT_NEAR(p.x, c.x, 1e-4) << c.frame;
        EXPECT_NEAR(p.rotation, c.rotation, 1e-4) << c.frame;
        // Values this animation leaves alone stay at their neutral setting: scale 1, full opacity.
        EXPECT_EQ(p.scaleX, 1.f);
        EXPECT_EQ(p.opacity, 255.f);
    }
    // Keyed x/y/rotation add to the setup pose.
    BoneTransform tail = normal.pose(data.bones[2], 2, 10);
    EXPECT_EQ(tail.x, -50.f);
    EXPECT_EQ(tail.rotation, 90.f);
}

TEST_F(ArmatureDataTest, EaseShapesTheTweenThatStartsAtItsKey) {
    const AnimationData& sel = *data.findAnimation("selected");
    BoneTransform mid = sel.pose(data.bones[0], 0, 10);
    // Frame 10 of 20 is progress 0.5. The sine-in curve makes that 1 - cos(45°), about 0.293, so
    // the scale on its way from 1 to 2 is about 1.293 and the opacity on its way from 255 to 0 is
    // about 180.
    const float eased = 1.f - std::cos(0.5f * 3.14159265f / 2.f);
    EXPECT_NEAR(mid.scaleX, 1.f + eased, 1e-4);
    EXPECT_NEAR(mid.opacity, 255.f * (1.f - eased), 1e-2);
    EXPECT_NEAR(applyEase(TweenEase::SineOut, 0.5f), std::sin(3.14159265f / 4.f), 1e-5);
    EXPECT_NEAR(applyEase(TweenEase::SineInOut, 0.25f),
                0.5f * (1.f - std::cos(0.25f * 3.14159265f)), 1e-5);
    // Whatever the curve, it must start at 0 and end at 1, or a value would jump when the tween
    // reaches its next key.
    for (TweenEase e :
         {TweenEase::Linear, TweenEase::SineIn, TweenEase::SineOut, TweenEase::SineInOut}) {
        EXPECT_NEAR(applyEase(e, 0.f), 0.f, 1e-6);
        EXPECT_NEAR(applyEase(e, 1.f), 1.f, 1e-6);
    }
}

TEST_F(ArmatureDataTest, DisplaysSwitchAtTheirKeys) {
    const AnimationData& normal = *data.findAnimation("normal");
    struct Case {
        float frame;
        const char* display;
    };
    // Displays are not tweened: a key's picture holds until the next key, so 49.9 still shows the
    // open eyes and 50 the closed ones.
    for (Case c :
         {Case{0, "tiny_eyes.png"}, Case{49.9f, "tiny_eyes.png"}, Case{50, "tiny_eyes_closed.png"},
          Case{54, "tiny_eyes_closed.png"}, Case{55, "tiny_eyes.png"}}) {
        EXPECT_EQ(normal.display(data.bones[1], 1, c.frame), c.display) << c.frame;
    }
    // A bone without display keys shows its setup display.
    EXPECT_EQ(normal.display(data.bones[2], 2, 10), "tiny_tail.png");
    EXPECT_EQ(data.findAnimation("hidden")->display(data.bones[1], 1, 0), "");
}

TEST_F(ArmatureDataTest, SetupBoundsCoverEveryDisplay) {
    // Picture sizes come from a callback, so the bounds can be worked out here without an atlas or
    // textures.
    auto sizeOf = [](const std::string& name) {
        if (name == "tiny_body.png") {
            return Size{80, 80};
        }
        if (name == "tiny_eyes.png") {
            return Size{40, 20};
        }
        if (name == "tiny_tail.png") {
            return Size{20, 60}; // turned 90°: 60 wide, 20 high, centred at (-50, 0)
        }
        return Size{};
    };
    // The body covers -40 to 40 both ways and the turned tail x -80 to -20; the eyes, y 10 to 30,
    // lie inside the body. Together that is -80 to 40 across and -40 to 40 up.
    Rect r = data.setupBounds(sizeOf);
    EXPECT_NEAR(r.minX(), -80.f, 1e-3);
    EXPECT_NEAR(r.maxX(), 40.f, 1e-3);
    EXPECT_NEAR(r.minY(), -40.f, 1e-3);
    EXPECT_NEAR(r.maxY(), 40.f, 1e-3);
    // Child bones inherit their parents' transforms.
    std::vector<BoneTransform> poses = data.setupPoses();
    // The changes go to a copy of the local poses; the world transforms are then computed from
    // that copy, not from the setup pose in the data.
    poses[0].x = 100.f;
    poses[0].scaleX = 2.f;
    auto world = data.worldTransforms(poses);
    Vec2 eyes = world[1].apply({0, 0});
    EXPECT_NEAR(eyes.x, 100.f, 1e-4);
    // Only scaleX was changed on the body, so the eyes keep their height of 20.
    EXPECT_NEAR(eyes.y, 20.f, 1e-4);
    Vec2 tail = world[2].apply({0, 0});
    EXPECT_NEAR(tail.x, 0.f, 1e-4); // -50 scaled by 2 from x = 100
}

// Feeds the parser one fault at a time. The result must be unusable, and the summary must contain
// a word that points to the fault, so changing the parser's wording can break this test. Tracks
// find their bone by name, which is why a repeated bone name is refused, and a parent has to be
// listed before its child.
TEST(ArmatureParse, BadFilesGiveOneReason) {
    struct Case {
        const char* name;
        std::string json;
        const char* reason;
    };
    const Case cases[] = {
        {"truncated", readFixture("Malformed.ExportJson"), "JSON"},
        {"parent after child", readFixture("BadParent.ExportJson"), "later"},
        {"empty", "", "JSON"},
        {"not an object", "[1,2]", "top level"},
        {"other format", R"({"format":"x","name":"A","bones":[]})", "format"},
        {"future version", R"({"version":2,"name":"A","bones":[]})", "version"},
        {"no name", R"({"bones":[]})", "name"},
        {"no bones", R"({"name":"A"})", "bones"},
        {"bone twice", R"({"name":"A","bones":[{"name":"b"},{"name":"b"}]})", "twice"},
        {"number as text", R"({"name":"A","bones":[{"name":"b","x":"1"}]})", "\"x\""},
        {"key not object", R"({"name":"A","bones":[{"name":"b"}],
            "animations":[{"name":"n","tracks":{"b":[3]}}]})",
         "key"},
        {"tracks not object", R"({"name":"A","bones":[],"animations":[{"name":"n","tracks":[]}]})",
         "tracks"},
    };
    for (const Case& c : cases) {
        const Parsed<ArmatureData> parsed = parseArmatureJson(c.json);
        EXPECT_FALSE(parsed.usable()) << c.name;
        EXPECT_NE(parsed.summary().find(c.reason), std::string::npos)
            << c.name << ": " << parsed.summary();
    }
}

// Leaves out the format and version, which is accepted, and gives numbers beyond their range,
// which are clamped instead of refused. Opacity 900 becomes 255 and -3 becomes 0; duration -5
// becomes 0, and the key at frame 99 ends up at 0, the end of that animation. A missing loop flag
// means looping.
TEST(ArmatureParse, MinimalFileAndOutOfRangeValues) {
    const Parsed<ArmatureData> parsed = parseArmatureJson(
        R"({"name":"A","bones":[{"name":"b","opacity":900}],
            "animations":[{"name":"n","duration":-5,"tracks":{"b":[{"frame":99,"opacity":-3}]}}]})");
    ASSERT_TRUE(parsed.usable()) << parsed.summary();
    // Points into the parsed result, which therefore has to outlive it.
    const ArmatureData* d = &parsed.value;
    EXPECT_EQ(d->bones[0].setup.opacity, 255.f);
    EXPECT_EQ(d->animations[0].duration, 0.f);
    EXPECT_TRUE(d->animations[0].loop);
    EXPECT_EQ(d->animations[0].tracks[0][0].frame, 0.f);
    EXPECT_EQ(d->animations[0].pose(d->bones[0], 0, 0).opacity, 0.f);
}

} // namespace

namespace {

// A playing animation moves each track's cursor from where it was; whatever way the
// frame goes (small steps, a loop back to the start, a jump), the pose and display at
// the cursor are those looked up afresh.
TEST(ArmatureCursorTest, ACursorMovedAlongGivesThePosesOfAFreshLookup) {
    for (const char* file :
         {"DogAnim.ExportJson", "PenguinAnim.ExportJson", "BombAnim.ExportJson"}) {
        std::ifstream in(testsupport::resourcesPath() + "/anims/" + file);
        std::stringstream text;
        text << in.rdbuf();
        const Parsed<ArmatureData> parsed = parseArmatureJson(text.str());
        ASSERT_TRUE(parsed.clean()) << file << ": " << parsed.summary();
        const ArmatureData* data = &parsed.value;
        for (const AnimationData& animation : data->animations) {
            // One cursor per bone, since tracks have their own keys; a new animation starts again
            // from 0.
            std::vector<size_t> cursors(data->bones.size(), 0);
            // Forward in uneven steps past the end, then back to the start and a jump.
            std::vector<float> frames;
            // A step of 0.37 doesn't divide a whole frame evenly, so lookups fall between keys as
            // well as near them.
            for (float f = 0.f; f <= animation.duration + 3.f; f += 0.37f) {
                frames.push_back(f);
            }
            // These go backwards as well as forwards, and -1 lies before the first frame.
            for (float f : {0.f, animation.duration * 0.5f, 0.1f, animation.duration, -1.f}) {
                frames.push_back(f);
            }
            for (float frame : frames) {
                for (size_t i = 0; i < data->bones.size(); ++i) {
                    const BoneData& bone = data->bones[i];
                    // The old cursor is the starting point of the search. A wrong one would be
                    // carried into the following frames, so it is compared with a search from 0
                    // each time.
                    cursors[i] = animation.cursorAt(i, frame, cursors[i]);
                    EXPECT_EQ(cursors[i], animation.cursorAt(i, frame, 0));
                    // The poses are compared exactly, without a tolerance: both ways must tween
                    // between the same two keys.
                    EXPECT_EQ(animation.pose(bone, i, frame, cursors[i]),
                              animation.pose(bone, i, frame))
                        << file << " " << animation.name << " bone " << i << " frame " << frame;
                    EXPECT_EQ(animation.displayAtCursor(bone, i, cursors[i]),
                              animation.display(bone, i, frame));
                }
            }
        }
    }
}

} // namespace

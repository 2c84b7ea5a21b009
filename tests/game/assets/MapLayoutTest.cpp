// The level map is laid out so that nothing on it covers anything else: measured from
// "map.xml" and the art itself. A level's footprint is its button and its row of stars;
// the penguin hops, sways and pulses over the current level; a gift box wobbles. No two
// footprints or boxes touch, the penguin over any level touches nothing but its own
// button (and, walking in from the level before, nothing on its way), and when the map
// opens on any level none of them is under the fixed top bar or the music, sound and
// back buttons of a 1536 x 2048 screen (the levels and the penguin never pass under
// the bottom buttons at all, wherever the map is scrolled).

#include "game/GameFixture.h"

#include "screens/ItemLevel.h"
#include "screens/SelectLevelLayer.h"

#include "engine/armature/ArmatureData.h"
#include "engine/render/Image.h"
#include "engine/sprite/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using eng::Rect;
using eng::Vec2;

constexpr float kArtScale = 2.f; // the art is drawn at half the design size
constexpr float kWidth = 1536.f;
constexpr float kHeight = 2048.f;

std::string res(const std::string& rel) {
    return testsupport::resourcesPath() + "/" + rel;
}

Rect moved(const Rect& r, Vec2 by) {
    return {r.origin + by, r.size};
}

Rect scaled(const Rect& r, float s) {
    return {r.origin * s, {r.size.width * s, r.size.height * s}};
}

// How far apart two boxes are; negative when they overlap (by that much).
float gap(const Rect& a, const Rect& b) {
    return std::max(
        {a.minX() - b.maxX(), b.minX() - a.maxX(), a.minY() - b.maxY(), b.minY() - a.maxY()});
}

std::string describe(const Rect& r) {
    std::ostringstream s;
    s << "[" << r.minX() << ", " << r.minY() << " .. " << r.maxX() << ", " << r.maxY() << "]";
    return s.str();
}

// The visible part of an atlas frame, in design units about the frame's centre.
Rect visibleFrame(const std::string& name) {
    eng::SpriteFrame* f = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    EXPECT_NE(f, nullptr) << name;
    if (f == nullptr) {
        return {};
    }
    const eng::Size s = f->getRectInPixels().size;
    const Vec2 o = f->getOffsetInPixels();
    return scaled({o.x - s.width / 2, o.y - s.height / 2, s.width, s.height}, kArtScale);
}

// The visible part of a picture file (alpha above zero), in design units about its centre.
Rect visiblePicture(const std::string& file) {
    std::optional<eng::Image> image = eng::Image::load(res(file));
    EXPECT_TRUE(image.has_value()) << file;
    if (!image) {
        return {};
    }
    int x0 = image->width, y0 = image->height, x1 = -1, y1 = -1;
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            if (image->pixels[static_cast<std::size_t>((y * image->width + x) * 4 + 3)] > 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x + 1);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y + 1);
            }
        }
    }
    // rows run down in the picture, y up on the map
    const float cx = image->width / 2.f, cy = image->height / 2.f;
    return scaled({x0 - cx, cy - y1, static_cast<float>(x1 - x0), static_cast<float>(y1 - y0)},
                  kArtScale);
}

float pictureHeight(const std::string& file) {
    std::optional<eng::Image> image = eng::Image::load(res(file));
    EXPECT_TRUE(image.has_value()) << file;
    return image ? image->height * kArtScale : 0.f;
}

// A box turned by up to `degrees` either way about its centre: the box around all of it.
Rect swayed(const Rect& r, float degrees) {
    const float a = degrees * 3.14159265f / 180.f;
    const float hw = r.size.width / 2, hh = r.size.height / 2;
    const float w = hw * std::cos(a) + hh * std::sin(a);
    const float h = hw * std::sin(a) + hh * std::cos(a);
    return {r.midX() - w, r.midY() - h, 2 * w, 2 * h};
}

// A level button with its three stars, about the button's centre.
Rect levelFootprint() {
    Rect r = visibleFrame("btn_lvmap_on.png").unionWith(visibleFrame("btn_lvmap_off.png"));
    for (int i = 0; i < 3; ++i) {
        for (const char* star : {"icon_star_lv_off.png", "icon_star_lv_on.png"}) {
            r = r.unionWith(moved(visibleFrame(star), ItemLevel::getPosForStar(i)));
        }
    }
    return r;
}

// Everything the penguin shows through its looped "preselected" animation, at the
// marker's scale, over the button it stands on: risen above it and hopping.
Rect penguinOverItsLevel() {
    std::ifstream in(res("anims/PenguinAnim.ExportJson"), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const eng::Parsed<eng::ArmatureData> parsed = eng::parseArmatureJson(text.str());
    EXPECT_TRUE(parsed.clean()) << parsed.summary();
    const eng::ArmatureData& data = parsed.value;
    for (const std::string& atlas : data.atlases) {
        EXPECT_TRUE(
            eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(res("anims/" + atlas)));
    }
    const eng::AnimationData* hop = data.findAnimation("preselected");
    EXPECT_NE(hop, nullptr);
    if (hop == nullptr) {
        return {};
    }
    std::optional<Rect> all;
    for (float frame = 0.f; frame <= hop->duration; frame += 0.5f) {
        std::vector<eng::BoneTransform> poses;
        for (std::size_t i = 0; i < data.bones.size(); ++i) {
            poses.push_back(hop->pose(data.bones[i], i, frame));
        }
        const std::vector<eng::Affine> world = data.worldTransforms(poses);
        for (std::size_t i = 0; i < data.bones.size(); ++i) {
            const std::string& shown = hop->display(data.bones[i], i, frame);
            if (!shown.empty()) {
                const Rect r = world[i].applyToRect(visibleFrame(shown));
                all = all ? all->unionWith(r) : r;
            }
        }
    }
    EXPECT_TRUE(all.has_value());
    Rect penguin = scaled(all.value_or(Rect{}), SelectLevelLayer::kMarkerScale);
    penguin = moved(penguin, {0.f, SelectLevelLayer::kMarkerRise});
    penguin.size.height += SelectLevelLayer::kMarkerHopHeight;
    return penguin;
}

// The fixed bars, on a 1536 x 2048 screen, where the map layer puts them.
struct Bar {
    const char* name;
    const char* frame;
    Vec2 centre;
    float scale;
};

struct Placed {
    std::string name;
    Rect box;
};

std::vector<Placed> fixedBars() {
    const Rect top = visibleFrame("top_bar_map.png");
    const eng::SpriteFrame* bar =
        eng::SpriteFrameCache::getInstance()->getSpriteFrameByName("top_bar_map.png");
    const float barHeight = bar ? bar->getOriginalSizeInPixels().height * kArtScale : 0.f;
    const Bar bars[] = {
        // anchored at its top left corner in the screen's top left corner
        {"top bar", "top_bar_map.png", {kWidth / 2, kHeight - barHeight / 2}, 1.f},
        {"music", "btn_sound_1.png", {kWidth - 300, 500}, 1.f},
        {"sound effects", "btn_music_1.png", {kWidth - 100, 500}, 1.f},
        {"back", "btn_play_0.png", {180, 520}, 0.4f},
    };
    std::vector<Placed> out;
    for (const Bar& b : bars) {
        out.push_back({b.name, moved(scaled(visibleFrame(b.frame), b.scale), b.centre)});
    }
    EXPECT_GT(top.size.width, kWidth - 1) << "the top bar spans the screen";
    return out;
}

class MapLayoutTest : public gametest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        auto* cache = eng::SpriteFrameCache::getInstance();
        for (const char* atlas : {"hd/regist_ui.plist", "hd/main_ui_4.plist"}) {
            ASSERT_TRUE(cache->addSpriteFramesWithFile(res(atlas))) << atlas;
        }
        const eng::ValueMap file =
            eng::FileUtils::getInstance()->getValueMapFromFile(res("hd/map.xml"));
        const int items = eng::valueAt(file, "totalitem").asInt();
        const int slots = eng::valueAt(file, "totalgift").asInt();
        ASSERT_EQ(items, 100);
        for (int k = 1; k <= items + slots; ++k) {
            const bool level = k <= items;
            const std::string key =
                level ? "item" + std::to_string(k) : "gift" + std::to_string(k - items);
            ASSERT_EQ(eng::valueAt(file, key).getType(), eng::Value::Type::Map) << key;
            const eng::ValueMap& e = eng::valueAt(file, key).asValueMap();
            const Vec2 at{eng::valueAt(e, "x").asFloat(), eng::valueAt(e, "y").asFloat()};
            (level ? levels : gifts).push_back(at);
        }
        // ten tiles, map_1 .. map_6, then map_1 .. map_4
        for (int i = 0; i < 10; ++i) {
            mapHeight += pictureHeight("hd/map_" + std::to_string(i % 6 + 1) + ".jpg");
        }
    }

    // The map's scroll when it opens on a level: centred, never past an edge.
    float openingOffset(Vec2 level) const {
        const float centred = std::trunc(kHeight * 0.5f - level.y);
        return std::max(std::min(centred, 0.f), std::trunc(kHeight - mapHeight));
    }

    std::vector<Vec2> levels;
    std::vector<Vec2> gifts;
    float mapHeight = 0.f;
};

TEST_F(MapLayoutTest, NoButtonStarGiftOrPenguinCoversAnotherOrHidesUnderTheFixedBars) {
    const Rect footprint = levelFootprint();
    const Rect gift = swayed(visiblePicture("hd/ic_giftbox_1.png")
                                 .unionWith(visiblePicture("hd/ic_giftbox_2.png"))
                                 .unionWith(visiblePicture("hd/ic_giftbox_3.png")),
                             10.f); // the wobble turns it 10 degrees either way
    const Rect penguin = penguinOverItsLevel();
    // the sizes the layout was made for, near enough
    EXPECT_GT(footprint.size.width, 190.f);
    EXPECT_GT(penguin.size.width, 250.f);
    EXPECT_GT(penguin.size.height, 350.f);
    const std::vector<Placed> bars = fixedBars();
    std::printf("map layout: a level %s, the penguin over it %s, a gift box %s\n",
                describe(footprint).c_str(), describe(penguin).c_str(), describe(gift).c_str());

    std::vector<Placed> things;
    for (std::size_t n = 0; n < levels.size(); ++n) {
        things.push_back({"level " + std::to_string(n + 1), moved(footprint, levels[n])});
    }
    for (std::size_t n = 0; n < gifts.size(); ++n) {
        things.push_back({"gift box " + std::to_string(n + 1), moved(gift, gifts[n])});
    }
    float closest = 1e9f;
    std::string closestPair;
    const auto measured = [&](float g, const std::string& pair) {
        if (g < closest) {
            closest = g;
            closestPair = pair;
        }
    };
    for (std::size_t i = 0; i < things.size(); ++i) {
        for (std::size_t j = i + 1; j < things.size(); ++j) {
            const float g = gap(things[i].box, things[j].box);
            measured(g, things[i].name + " and " + things[j].name);
            EXPECT_GT(g, 0.f) << things[i].name << " " << describe(things[i].box) << " and "
                              << things[j].name << " " << describe(things[j].box) << " overlap";
        }
    }

    for (std::size_t n = 0; n < levels.size(); ++n) {
        SCOPED_TRACE("the map opens on level " + std::to_string(n + 1));
        // Over its level, and on its way there from the level before (a straight walk:
        // the box around both ends holds it).
        const Rect here = moved(penguin, levels[n]);
        const Rect walk = n == 0 ? here : here.unionWith(moved(penguin, levels[n - 1]));
        for (std::size_t i = 0; i < things.size(); ++i) {
            if (i == n || (n > 0 && i == n - 1)) {
                continue; // the buttons it stands on
            }
            EXPECT_GT(gap(here, things[i].box), 0.f)
                << "the penguin " << describe(here) << " stands on " << things[i].name;
            EXPECT_GT(gap(walk, things[i].box), 0.f) << "the penguin walks over " << things[i].name;
        }
        if (n > 0) {
            EXPECT_GT(gap(here, things[n - 1].box), 0.f) << "the penguin covers the level before";
        }
        // The buttons at the bottom of the screen stand beside the levels' columns: neither a
        // level nor the penguin passes under them at any scroll.
        for (const Placed& bar : bars) {
            if (bar.box.minY() > kHeight / 2) {
                continue; // the top bar spans the screen
            }
            for (const Rect& r : {things[n].box, here}) {
                const float left = r.minX() + kWidth / 2, right = r.maxX() + kWidth / 2;
                EXPECT_TRUE(right < bar.box.minX() || left > bar.box.maxX())
                    << "level " << n + 1 << " or its penguin passes under the " << bar.name;
            }
        }
        // On the screen: the map node stands at the screen's middle, scrolled.
        const Vec2 shift{kWidth / 2, openingOffset(levels[n])};
        std::vector<Placed> shown = things;
        shown.push_back({"the penguin", here});
        for (const Placed& bar : bars) {
            for (const Placed& t : shown) {
                const Rect onScreen = moved(t.box, shift);
                if (onScreen.maxY() < 0.f || onScreen.minY() > kHeight) {
                    continue; // off the screen
                }
                const float g = gap(bar.box, onScreen);
                measured(g, t.name + " and the " + bar.name + " (opened on level " +
                                std::to_string(n + 1) + ")");
                EXPECT_GT(g, 0.f) << t.name << " " << describe(onScreen) << " is under the "
                                  << bar.name << " " << describe(bar.box);
            }
        }
    }
    std::printf("map layout: the closest are %s, %.1f design units apart\n", closestPair.c_str(),
                static_cast<double>(closest));
}

} // namespace

#pragma once
// A skeletal armature node: the bones of a registered export, each drawing its
// display sprite, animated by its ArmatureAnimation.
//
// The bones' origin (0, 0) sits at the node's position whatever the anchor point;
// the content size is the size of the setup pose's bounding box. Bones are child
// Sprites drawn in bone z order with their full armature-space transforms; the
// armature cascades its opacity and colour to them. See README.md for the file format
// and the exact playing rules.

#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureData.h"
#include "engine/scene/Node.h"

#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace eng {

class Sprite;

class Armature : public Node {
public:
    // Always a node: an unknown name logs one line and gives an empty armature.
    static Armature* create(const std::string& name);
    // An empty armature.
    static Armature* create();

    bool init() override;
    // Switches this node to the armature `name` in place: new bones, content size and
    // player (nothing playing, setup pose); everything else about the node stays.
    // False (one log line, the node left empty) for an unknown name.
    bool init(const std::string& name);

    // Back to the state init(name) leaves it in, keeping its bones: the setup pose and
    // displays, nothing playing (the next play starts at its first frame and blends, if
    // it blends, from the setup pose), and updating with the director again after a
    // cleanup stopped it. Position, tag and the other node properties are left alone.
    // For an armature taken down and kept to be shown again.
    void rewind();

    ArmatureAnimation* getAnimation() const { return animation_.get(); }
    // The armature's name ("" when empty).
    const std::string& getArmatureName() const;
    const ArmatureData* getArmatureData() const { return data_.get(); }

    // The display sprite of a bone, or nullptr for an unknown bone.
    Sprite* getBoneDisplay(const std::string& bone);
    // A bone's current transform in armature space (bone origin = armature origin).
    Affine getBoneTransform(const std::string& bone);

    void update(float dt) override;
    void visit(Renderer& renderer, const Affine& parentToWorld) override;
    std::string typeName() const override { return "Armature"; }

private:
    // Brings the sprites up to the player's pose and displays.
    void applyPose();
    void clearBones();

    std::shared_ptr<const ArmatureData> data_;
    std::unique_ptr<ArmatureAnimation> animation_;
    std::vector<Sprite*> bones_; // children, index = bone index
    // Each bone's display with its bone, sorted by node (one block, searched in halves).
    std::vector<std::pair<const Node*, size_t>> boneOfChild_;
    std::vector<Affine> boneWorld_;
    std::vector<std::string> shownDisplay_;
    std::set<std::string> missingFrames_; // logged once each
    uint64_t appliedRevision_ = 0;
};

} // namespace eng

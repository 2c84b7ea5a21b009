#pragma once
// How each animal of the game looks: the armature that draws it. The playfield's pets,
// the HUD's goal counters and the goal popup all draw an animal by this table.

namespace petlooks {

// Animal colours, 0..5: pig, panda, dog, squirrel, penguin, frog.
inline constexpr int kAnimalCount = 6;

// The armature of animal colour `color` ("PigAnim" ...), or nullptr for any other value.
inline const char* armatureFor(int color) {
    constexpr const char* kArmatures[kAnimalCount] = {
        "PigAnim", "PandaAnim", "DogAnim", "SquirrelAnim", "PenguinAnim", "FrogAnim",
    };
    return color >= 0 && color < kAnimalCount ? kArmatures[color] : nullptr;
}

} // namespace petlooks

#include "gameplay/PetShelf.h"

#include "data/GameData.h"

#include <algorithm>
#include <cmath>

namespace {

// Big pets a chain may call for per animal, and bombs and colour changers a big pet
// may leave behind, before the playfield builds them on the spot.
constexpr std::size_t kBigsPerAnimal = 1;
constexpr std::size_t kBombs = 2;
constexpr std::size_t kColorChangers = 1;

} // namespace

void PetShelf::plan(const strMapData& map) {
    clear();
    const int colors = std::min(petColorsDealt(map), kPetColorCount);
    const int total = std::max(map.totalPet, 0);
    // Each pet of the drop is one animal of `colors` at random: its share of them plus
    // three standard deviations and three more (one colour fewer, with the booster,
    // raises the share by a quarter at most on the crowded levels, still covered).
    const double share = static_cast<double>(total) / colors;
    const auto normals = static_cast<std::size_t>(
        std::min(std::ceil(share + 3.0 * std::sqrt(share) + 3.0), static_cast<double>(total + 3)));
    auto add = [this](ePetType type, ePetColor color, bool anyColor, std::size_t wanted) {
        Kind kind;
        kind.type = type;
        kind.color = color;
        kind.anyColor = anyColor;
        kind.wanted = wanted;
        kind.pets.reserve(wanted);
        kinds_.push_back(std::move(kind));
    };
    for (int c = 0; c < colors; ++c) {
        if (Pet::armatureNameFor(c) != nullptr) {
            add(TYPE_NORMAL, static_cast<ePetColor>(c), false, normals);
            add(TYPE_BIG, static_cast<ePetColor>(c), false, kBigsPerAnimal);
        }
    }
    add(TYPE_BOMB, COLOR_PIG, true, kBombs);
    add(TYPE_COLOR, COLOR_PIG, true, kColorChangers);
}

PetShelf::Kind* PetShelf::nextWanting() {
    // The kinds are filled in turn, so a drop that comes early finds some of each.
    for (std::size_t tried = 0; tried < kinds_.size(); ++tried, ++next_) {
        Kind& kind = kinds_[next_ % kinds_.size()];
        if (kind.pets.size() < kind.wanted) {
            return &kind;
        }
    }
    return nullptr;
}

bool PetShelf::stock(int count) {
    for (int built = 0; built < count; ++built) {
        Kind* kind = nextWanting();
        if (kind == nullptr) {
            return false;
        }
        kind->pets.emplace_back(Pet::createAhead(kind->type, kind->color));
        ++next_;
    }
    return missing() > 0;
}

eng::RefPtr<Pet> PetShelf::take(ePetType type, ePetColor color) {
    for (Kind& kind : kinds_) {
        if (kind.type == type && (kind.anyColor || kind.color == color) && !kind.pets.empty()) {
            eng::RefPtr<Pet> pet = std::move(kind.pets.back());
            kind.pets.pop_back();
            return pet;
        }
    }
    return {};
}

std::size_t PetShelf::size() const {
    std::size_t n = 0;
    for (const Kind& kind : kinds_) {
        n += kind.pets.size();
    }
    return n;
}

std::size_t PetShelf::missing() const {
    std::size_t n = 0;
    for (const Kind& kind : kinds_) {
        n += kind.wanted - std::min(kind.wanted, kind.pets.size());
    }
    return n;
}

void PetShelf::clear() {
    kinds_.clear();
    next_ = 0;
}

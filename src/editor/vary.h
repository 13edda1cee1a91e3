// vary.h — variations of a texture: a page of textures bred from a parent by a seeded generator, each one the
// editor could have made (every value within its limit and as if typed, at most one normal, the mandel count kept)
// and each written differently from the parent and from the others. A pure function of its arguments, used by the
// gallery's Variations page and by `--vary` alike.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "editor/texture_snapshot.h"

enum class VaryStrength { Slight, Medium, Strong };

// The four parts of a texture that breeding changes, and that a lock keeps exactly as the parent writes them.
enum VaryPart { PatternPart, ColourPart, NormalPart, FinishPart, VaryPartCount };
constexpr unsigned PartLock(VaryPart part) { return 1u << part; }
constexpr unsigned AllPartsLocked = (1u << VaryPartCount) - 1;

struct VarySettings {
    VaryStrength Strength = VaryStrength::Medium;
    unsigned Locks = 0;   // PartLock bits
    bool Borrow = false;  // some variations take a whole part from a donor instead
};

// A texture of the shipped collection that may lend a part (colours, normal or finish).
struct VaryDonor {
    std::string Name;
    TextureSnapshot Texture;
};

struct Variation {
    TextureSnapshot Texture;
    std::string Change;   // what it changed, for the line under the pictures: "P_Turb Omega 0.50->0.62, colours 3, 7"
    std::string Summary;  // the parts it changed, short enough for the name under its picture: "pattern, colours"
};

// The declaration writer's text of a texture: breeding compares what is written, not the values behind it.
using WrittenTextOf = std::string (*)(const TextureSnapshot& texture);

// Why nothing can be bred from parent with these settings ("" when something can): every part locked, or two
// normals that a locked normal would keep.
std::string VaryRefusal(const TextureSnapshot& parent, const VarySettings& settings);
// Called by the gallery for each page and by --vary: up to count variations, the same ones for the same arguments;
// the first n of a longer run are the n of a shorter one. Fewer only when no more different ones are found, none
// when VaryRefusal speaks. Donors are used only when settings.Borrow is set.
std::vector<Variation> BreedVariations(const TextureSnapshot& parent, const VarySettings& settings, uint32_t seed,
                                       int count, const std::vector<VaryDonor>& donors, WrittenTextOf written);

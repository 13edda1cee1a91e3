// vary_settings.h — what breeding is asked for and what it gives: strength, the parts a lock keeps, borrowing and
// its donors, and a variation with what it changed. Shared by the breeding and the moves it makes.
#pragma once
#include <cstdint>
#include <string>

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
    std::string Written;  // its declaration as breeding compared it (the text WrittenTextOf gave)
};

// The declaration writer's text of a texture: breeding compares what is written, not the values behind it.
using WrittenTextOf = std::string (*)(const TextureSnapshot& texture);

// vary.h — variations of a texture: a page of textures bred from a parent by a seeded generator, each one the
// editor could have made (every value within its limit and as if typed, at most one normal, the mandel count kept)
// and each written differently from the parent and from the others. A pure function of its arguments, used by the
// gallery's Variations page and by `--vary` alike.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "editor/vary_settings.h"

// Why nothing can be bred from parent with these settings ("" when something can): every part locked, or two
// normals that a locked normal would keep.
std::string VaryRefusal(const TextureSnapshot& parent, const VarySettings& settings);
// Called by the gallery for each page and by --vary: up to count variations, the same ones for the same arguments;
// the first n of a longer run are the n of a shorter one. Fewer only when no more different ones are found, none
// when VaryRefusal speaks. Donors are used only when settings.Borrow is set.
std::vector<Variation> BreedVariations(const TextureSnapshot& parent, const VarySettings& settings, uint32_t seed,
                                       int count, const std::vector<VaryDonor>& donors, WrittenTextOf written);

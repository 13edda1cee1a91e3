// variations.h — the gallery's third source: pages of variations bred from a parent, the parent in the first cell of
// each page. Picking a variation breeds a new generation around it; going back returns to the generation before,
// as it was shown. The listing of the Variations source holds the pages of the current generation, so the gallery's
// keys, pages, pictures and cache serve them as they serve a folder.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "editor/vary.h"

struct VaryGeneration {
    TextureSnapshot Parent;
    VarySettings Settings;        // as its pages were last bred
    std::vector<uint32_t> Seeds;  // one per page, in order
    int Selected = 1;             // in the listing
};

struct VaryState {
    bool Started = false;                    // bred during this visit
    std::vector<VaryGeneration> Generations; // the current one last
    uint32_t NextSeed = 0;                   // for the next page bred in this visit
    std::vector<std::string> Changes;        // per listed entry: what the variation changed ("" for a parent)
    std::string Refusal;                     // why nothing is bred ("" when something is)
    std::vector<VaryDonor> Donors;           // the shipped collection, read when borrowing is first turned on
    bool DonorsRead = false;
};
extern VaryState Vary;

// Called when the gallery opens: nothing bred yet in this visit.
void ResetVariations();
// Called when the Variations source is first shown in a visit: the first generation, bred around the texture
// being edited, from the visit's first seed.
void StartVariations(const TextureSnapshot& parent);
// True for the entries that stand for the parent (the first cell of every page).
bool IsParentEntry(int entry);
// Called for Enter or a click on a variation: it becomes the parent of a new generation with a page of its own.
void BreedFromEntry(int entry);
// Called for Backspace: the generation before, as it was left; false when this is the first.
bool GoBackGeneration();
// Called for Next or PgDn past the last page: another page around the same parent, from the next seed; false
// when the last page came out short (no more different variations were found) or nothing is bred.
bool AddVariationPage();
// Called by the strength keys and buttons, the locks and borrowing: every page of the generation bred again with
// its own seed; the selection stays.
void SetVaryStrength(VaryStrength strength);
void ToggleVaryLock(VaryPart part);
void ToggleVaryBorrow();
// The generation shown.
const VaryGeneration& CurrentGeneration();
// The seed of the page that holds the entry.
uint32_t PageSeed(int entry);

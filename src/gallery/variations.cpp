// variations.cpp — generations of variations and the listing that shows the current one.
#include "gallery/variations.h"

#include <algorithm>

#include "editor/vary_random.h"
#include "gallery/gallery_state.h"
#include "output/declaration_writer.h"

// Keeps a stack of generations, each a parent with its settings and page seeds, and turns the last
// one into the listing the gallery shows. A change edits that generation or the stack, then
// ListGeneration rebuilds the listing by breeding from the seeds again. StartVariations has to run
// first, since Current takes the back of a vector that is empty until then.
VaryState Vary;

namespace {
// The parent takes one cell of each page: 5 * 4 = 20 cells leave 19 variations.
constexpr int VariationsPerPage = GalleryPageSize - 1;

VaryGeneration& Current() { return Vary.Generations.back(); }
GallerySourceState& Source() { return Gallery.Sources[VariationsSource]; }

uint32_t TakeSeed() {
    const uint32_t seed = Vary.NextSeed;
    Vary.NextSeed = FollowingSeed(seed);
    return seed;
}

// The shipped textures, the donors of borrowing; read once, when first needed.
void ReadDonors() {
    if (Vary.DonorsRead) return;
    // Set before reading, so a collection that yields no entries is not read again.
    Vary.DonorsRead = true;
    GalleryListing listing;
    StartListing(listing, CollectionFolder());
    while (!listing.Done) ContinueListing(listing, 1000);
    for (const GalleryEntry& e : listing.Entries) Vary.Donors.push_back({e.Name, e.Texture});
}

// The listing from the current generation: each page the parent, then its variations; a page that came out short
// ends the listing.
void ListGeneration() {
    const VaryGeneration& g = Current();
    if (g.Settings.Borrow) ReadDonors();
    GalleryListing& listing = Source().Listing;
    listing = GalleryListing{};
    listing.FolderRead = listing.Done = true;
    Vary.Changes.clear();
    Vary.Refusal = VaryRefusal(g.Parent, g.Settings);
    for (uint32_t seed : g.Seeds) {
        listing.Entries.push_back({"Parent", "", g.Parent});
        // Keeps Changes in step with Entries, index for index.
        Vary.Changes.push_back("");
        const std::vector<Variation> page =
            BreedVariations(g.Parent, g.Settings, seed, VariationsPerPage, Vary.Donors, WrittenTexture);
        for (const Variation& v : page) {
            listing.Entries.push_back({v.Summary, "", v.Texture});
            Vary.Changes.push_back(v.Change);
        }
        // Only the last page may be short: IsParentEntry and PageSeed count in steps of 20
        // entries.
        if (static_cast<int>(page.size()) < VariationsPerPage) break;
    }
    const int count = static_cast<int>(listing.Entries.size());
    // With only the parent listed, count is 1 and a stored selection of 1 becomes 0.
    Source().Selected = std::min(g.Selected, count - 1);
}

void Rebreed() {
    // The live selection is in the source; ListGeneration reads the generation's copy, so it is
    // saved first.
    Current().Selected = Source().Selected;
    ListGeneration();
}
}  // namespace

void ResetVariations() {
    const std::vector<VaryDonor> donors = std::move(Vary.Donors);
    const bool read = Vary.DonorsRead;
    Vary = VaryState{};
    // The collection does not change while the program runs.
    Vary.Donors = donors;
    Vary.DonorsRead = read;
}

void StartVariations(const TextureSnapshot& parent) {
    Vary.Started = true;
    Vary.NextSeed = StartingVarySeed();
    Vary.Generations = {VaryGeneration{parent, VarySettings{}, {TakeSeed()}, 1}};
    ListGeneration();
}

bool IsParentEntry(int entry) { return entry % GalleryPageSize == 0; }

void BreedFromEntry(int entry) {
    const std::vector<GalleryEntry>& entries = Source().Listing.Entries;
    if (entry < 0 || entry >= static_cast<int>(entries.size()) || IsParentEntry(entry)) return;
    // Remembered for GoBackGeneration, which lists this generation again.
    Current().Selected = entry;
    // Copies the texture out before ListGeneration replaces the listing that entries refers to.
    VaryGeneration next{entries[static_cast<size_t>(entry)].Texture, Current().Settings, {TakeSeed()}, 1};
    Vary.Generations.push_back(next);
    ListGeneration();
}

bool GoBackGeneration() {
    if (Vary.Generations.size() < 2) return false;
    Vary.Generations.pop_back();
    ListGeneration();
    return true;
}

bool AddVariationPage() {
    const int count = static_cast<int>(Source().Listing.Entries.size());
    // Two seeds need 40 entries; with 35 the second page was short, so no seed is taken.
    if (!Vary.Refusal.empty() || count < static_cast<int>(Current().Seeds.size()) * GalleryPageSize) return false;
    Current().Seeds.push_back(TakeSeed());
    Rebreed();
    return true;
}

void SetVaryStrength(VaryStrength strength) {
    if (Current().Settings.Strength == strength) return;
    Current().Settings.Strength = strength;
    Rebreed();
}

void ToggleVaryLock(VaryPart part) {
    Current().Settings.Locks ^= PartLock(part);
    Rebreed();
}

void ToggleVaryBorrow() {
    Current().Settings.Borrow = !Current().Settings.Borrow;
    Rebreed();
}

const VaryGeneration& CurrentGeneration() { return Current(); }

uint32_t PageSeed(int entry) {
    const std::vector<uint32_t>& seeds = Current().Seeds;
    const size_t page = static_cast<size_t>(entry < 0 ? 0 : entry / GalleryPageSize);
    // Entry 45 with two seeds gives page 2, held to index 1, the last seed.
    return seeds.empty() ? 0 : seeds[std::min(page, seeds.size() - 1)];
}

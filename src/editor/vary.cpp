// vary.cpp — a page of variations: each one a copy of the parent moved as its strength says (or given a part of a
// donor), kept only when its declaration differs from the parent's and from every variation before it.
#include "editor/vary.h"

#include <algorithm>

#include "editor/vary_change.h"
#include "editor/vary_colours.h"
#include "editor/vary_genes.h"
#include "editor/vary_random.h"
#include "editor/vary_values.h"

namespace {
// Tries for one variation before the page ends short; a texture with every part but one locked still finds its
// nineteen in a few.
constexpr int TriesPerVariation = 60;
// The share of variations that borrow when borrowing is on.
constexpr double BorrowShare = 1.0 / 3;

bool Locked(const VarySettings& s, VaryPart part) { return (s.Locks & PartLock(part)) != 0; }

// One move of a value, or of the colours when no value of an unlocked part is written (or by chance).
void MoveSomething(TextureSnapshot& t, const VarySettings& s, double colourShare, VaryRandom& r) {
    const bool colours = !Locked(s, ColourPart);
    const bool mayTurnOff = s.Strength != VaryStrength::Slight;
    if (colours && RandomChance(r, colourShare) && MoveColours(t, s.Strength, r)) return;
    if (MoveOneValue(t, s.Locks, MoveSize(s.Strength), mayTurnOff, r)) return;
    if (!Locked(s, NormalPart) && NormalKindInUse(t.Params) < 0) return ChangeNormalKind(t, s.Strength, r);
    if (colours) MoveColours(t, s.Strength, r);
}

void Mutate(TextureSnapshot& t, const VarySettings& s, VaryRandom& r) {
    switch (s.Strength) {
        case VaryStrength::Slight: {
            const int moves = 1 + RandomChance(r, 0.35);
            for (int i = 0; i < moves; ++i) MoveSomething(t, s, 0.35, r);
            return;
        }
        case VaryStrength::Medium: {
            const int values = 2 + RandomBelow(r, 3);
            for (int i = 0; i < values; ++i) MoveSomething(t, s, 0, r);
            if (!Locked(s, ColourPart)) {
                const int colours = 1 + RandomChance(r, 0.4);
                for (int i = 0; i < colours; ++i) MoveColours(t, s.Strength, r);
            }
            return;
        }
        case VaryStrength::Strong: {
            if (!Locked(s, PatternPart) && RandomChance(r, 0.4)) ChangePattern(t, Locked(s, ColourPart), r);
            if (!Locked(s, NormalPart) && RandomChance(r, 0.4)) ChangeNormalKind(t, s.Strength, r);
            const int values = 4 + RandomBelow(r, 5);
            for (int i = 0; i < values; ++i) MoveSomething(t, s, 0, r);
            if (!Locked(s, ColourPart)) {
                const int colours = 1 + RandomBelow(r, 3);
                for (int i = 0; i < colours; ++i) MoveColours(t, s.Strength, r);
                if (RandomChance(r, 0.2)) AddTransparency(t, r);
            }
            if (!Locked(s, FinishPart) && ShowsTransparency(t) && RandomChance(r, 0.15))
                t.Params.Refr = static_cast<int16_t>(1 - t.Params.Refr);
            return;
        }
    }
}

// The values of one part copied from the donor (the colours: the whole map).
void CopyPart(TextureSnapshot& t, const TextureSnapshot& donor, VaryPart part) {
    if (part == ColourPart) {
        std::copy(donor.Params.ColorMap, donor.Params.ColorMap + 11, t.Params.ColorMap);
        return;
    }
    for (const ValueInfo& info : ValueTable) {
        if (PartOfValue(info) != part) continue;
        if (info.Type == ValueType::Real) t.Params.*info.RealMember = donor.Params.*info.RealMember;
        else t.Params.*info.IntMember = donor.Params.*info.IntMember;
    }
}

// A whole part (colours, normal or finish) of a donor that keeps the rules: one normal at most, and no transparency
// the parent does not have unless strong. The part's index, or VaryPartCount when none was taken.
VaryPart Borrow(TextureSnapshot& t, const VarySettings& s, const std::vector<VaryDonor>& donors, VaryRandom& r,
                std::string& donorName) {
    std::vector<VaryPart> parts;
    for (VaryPart part : {ColourPart, NormalPart, FinishPart})
        if (!Locked(s, part)) parts.push_back(part);
    if (parts.empty()) return VaryPartCount;
    const VaryPart part = parts[static_cast<size_t>(RandomBelow(r, static_cast<int>(parts.size())))];
    const bool clear = !ShowsTransparency(t) && s.Strength != VaryStrength::Strong;
    for (int attempt = 0; attempt < 6; ++attempt) {
        const VaryDonor& donor = donors[static_cast<size_t>(RandomBelow(r, static_cast<int>(donors.size())))];
        TextureSnapshot next = t;
        CopyPart(next, donor.Texture, part);
        if (NormalsInUse(next.Params) > 1 || (clear && ShowsTransparency(next))) continue;
        t = next;
        donorName = donor.Name;
        return part;
    }
    return VaryPartCount;
}
}  // namespace

std::string VaryRefusal(const TextureSnapshot& parent, const VarySettings& settings) {
    if ((settings.Locks & AllPartsLocked) == AllPartsLocked) return "All four parts are locked: unlock one to breed";
    if (NormalsInUse(parent.Params) > 1 && Locked(settings, NormalPart))
        return "Two normals, and the normal is locked: unlock it to breed";
    return "";
}

std::vector<Variation> BreedVariations(const TextureSnapshot& parent, const VarySettings& settings, uint32_t seed,
                                       int count, const std::vector<VaryDonor>& donors, WrittenTextOf written) {
    std::vector<Variation> page;
    if (count <= 0 || !VaryRefusal(parent, settings).empty()) return page;
    VaryRandom r = SeedVaryRandom(seed);
    std::vector<std::string> seen = {written(parent)};
    page.reserve(static_cast<size_t>(count));
    while (static_cast<int>(page.size()) < count) {
        bool found = false;
        for (int attempt = 0; attempt < TriesPerVariation && !found; ++attempt) {
            TextureSnapshot child = parent;
            if (!Locked(settings, NormalPart)) KeepOneNormal(child.Params);
            std::string donor;
            VaryPart borrowed = VaryPartCount;
            if (settings.Borrow && !donors.empty() && RandomChance(r, BorrowShare))
                borrowed = Borrow(child, settings, donors, r, donor);
            if (borrowed == VaryPartCount) Mutate(child, settings, r);
            child.MandelValue = parent.MandelValue;
            std::string text = written(child);
            if (std::find(seen.begin(), seen.end(), text) != seen.end()) continue;
            seen.push_back(text);
            ChangeWords words = DescribeChange(parent, child, borrowed, donor);
            page.push_back({child, std::move(words.Change), std::move(words.Summary), std::move(text)});
            found = true;
        }
        if (!found) break;
    }
    return page;
}

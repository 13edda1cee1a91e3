// vary_genes.cpp — the value table seen by breeding: parts, ranges, weights and owners.
#include "editor/vary_genes.h"

#include <cstring>

#include "editor/patterns.h"

namespace {
using T = TextureParams_t;

// Ties rows of constants to their entries in ValueTable, and answers from them which values a
// given texture writes. The rows name their fields as text; the first call that needs them
// resolves the names into Genes and Owners, and later calls reuse those arrays. ValueWritten goes
// through Owners, while PartOfValue relies on positions in ValueTable alone. The remaining
// functions read the texture directly, for the normal in use and for the colour entries its
// pattern shows.
struct GeneRow {
    const char* Field;
    VaryPart Part;
    GeneShape Shape;
    double Low, High, Weight;
    const char* Owner;
};

// Ranges are those of textures people keep: turbulence of any amount, scales from fine grain to broad swirls,
// diffuse rarely below 0.3, phong sizes from broad to pin-point.
constexpr GeneRow Rows[] = {
    {"PTurb", PatternPart, GeneShape::Amount, 0, 1, 3.0, nullptr},
    {"POct", PatternPart, GeneShape::Count, 1, 10, 0.6, "PTurb"},
    {"POme", PatternPart, GeneShape::Amount, 0.1, 1, 1.0, "PTurb"},
    {"PLam", PatternPart, GeneShape::Scale, 1, 8, 0.6, "PTurb"},
    {"PFre", PatternPart, GeneShape::Count, 1, 10, 1.5, nullptr},
    {"PPha", PatternPart, GeneShape::Phase, 0, 1, 1.0, nullptr},
    {"NTurb", NormalPart, GeneShape::Amount, 0, 1, 1.2, nullptr},
    {"NOct", NormalPart, GeneShape::Count, 1, 10, 0.4, "NTurb"},
    {"NOme", NormalPart, GeneShape::Amount, 0.1, 1, 0.5, "NTurb"},
    {"NLam", NormalPart, GeneShape::Scale, 1, 8, 0.4, "NTurb"},
    {"NFre", NormalPart, GeneShape::Count, 1, 10, 0.6, nullptr},
    {"NPha", NormalPart, GeneShape::Phase, 0, 1, 0.5, nullptr},
    {"BSca", NormalPart, GeneShape::Scale, 0.02, 4, 2.0, "Bump"},
    {"DSca", NormalPart, GeneShape::Scale, 0.02, 4, 2.0, "Dent"},
    {"WSca", NormalPart, GeneShape::Scale, 0.02, 4, 2.0, "Wrin"},
    {"RSca", NormalPart, GeneShape::Scale, 0.02, 4, 2.0, "Ripp"},
    {"RFre", NormalPart, GeneShape::Count, 1, 10, 0.7, "Ripp"},
    {"RPha", NormalPart, GeneShape::Phase, 0, 1, 0.5, "Ripp"},
    {"WvSc", NormalPart, GeneShape::Scale, 0.02, 4, 2.0, "Wave"},
    {"WFre", NormalPart, GeneShape::Count, 1, 10, 0.7, "Wave"},
    {"WPha", NormalPart, GeneShape::Phase, 0, 1, 0.5, "Wave"},
    {"Diff", FinishPart, GeneShape::Amount, 0.3, 1, 1.5, nullptr},
    {"Cran", FinishPart, GeneShape::Amount, 0, 0.25, 0.3, nullptr},
    {"Ambi", FinishPart, GeneShape::Amount, 0, 0.4, 1.0, nullptr},
    {"Bril", FinishPart, GeneShape::Scale, 0.3, 15, 1.0, nullptr},
    {"Refl", FinishPart, GeneShape::Amount, 0, 0.7, 1.5, nullptr},
    {"Phon", FinishPart, GeneShape::Amount, 0, 1, 1.5, nullptr},
    {"PSiz", FinishPart, GeneShape::Scale, 4, 250, 1.0, "Phon"},
    {"Spec", FinishPart, GeneShape::Amount, 0, 1, 1.0, nullptr},
    {"Roug", FinishPart, GeneShape::Scale, 0.01, 0.3, 0.8, "Spec"},
};
constexpr int RowCount = static_cast<int>(sizeof Rows / sizeof Rows[0]);

Gene Genes[RowCount];
// Entries that no row fills, such as the normal amounts Bump and Dent, stay null from static
// initialisation and so count as having no owner.
const ValueInfo* Owners[ValueCount];  // by the value's place in the table
bool GenesBuilt = false;

void BuildGenes() {
    for (int i = 0; i < RowCount; ++i) {
        const GeneRow& row = Rows[i];
        Genes[i] = {FindValue(row.Field), row.Part, row.Shape, row.Low, row.High, row.Weight,
                    row.Owner ? FindValue(row.Owner) : nullptr};
        // Each row's Field must match an entry of ValueTable, because this subtraction turns the
        // found pointer into an index; a misspelt name gives nullptr and no valid index.
        Owners[Genes[i].Info - ValueTable] = Genes[i].Owner;
    }
    GenesBuilt = true;
}

bool AnyNormal(const T& t) { return NormalsInUse(t) > 0; }

double Get(const ValueInfo& info, const T& t) {
    return info.Type == ValueType::Real ? t.*info.RealMember : t.*info.IntMember;
}

// The owner of a value that only its owner's line carries; the amounts own their kind's scale, frequency and phase.
const ValueInfo* OwnerOf(const ValueInfo& info) {
    if (!GenesBuilt) BuildGenes();
    return Owners[&info - ValueTable];
}
}  // namespace

const Gene* ValueGenes(int& count) {
    if (!GenesBuilt) BuildGenes();
    count = RowCount;
    return Genes;
}

const ValueInfo* FindValue(const char* field) {
    for (const ValueInfo& info : ValueTable)
        if (std::strcmp(info.Field, field) == 0) return &info;
    return nullptr;
}

VaryPart PartOfValue(const ValueInfo& info) {
    // The index comes from the address, so info must be an element of ValueTable itself, not a
    // copy.
    const int index = static_cast<int>(&info - ValueTable);
    // Entries 0 to 5 belong to the pattern and 6 to 25 to the normal; if entries are added or
    // moved in the table, these bounds must follow.
    if (index < 6) return PatternPart;
    if (index < 26) return NormalPart;
    return FinishPart;
}

bool ValueWritten(const ValueInfo& info, const T& t) {
    // The owner alone is not enough here: with NTurb at 0.5 but no normal in use, NOct is still
    // not written.
    if (PartOfValue(info) == NormalPart && !AnyNormal(t)) return false;
    const ValueInfo* owner = OwnerOf(info);
    // With Dent at 0.4 and Bump at 0, DSca counts as written and BSca does not.
    return !owner || Get(*owner, t) > 0;
}

int NormalKindInUse(const T& t) {
    for (int k = 0; k < NormalKindCount; ++k)
        if (t.*NormalKinds[k].Amount > 0) return k;
    return -1;
}

int EntriesShown(int16_t pattern) {
    return pattern == CheckerPattern ? 2 : pattern == HexagonPattern ? 3 : 10;
}

bool ShowsTransparency(const TextureSnapshot& texture) {
    // Entries count from 1, so a checker tests 1 and 2, and a Filter left in entry 3 is ignored.
    for (int n = 1; n <= EntriesShown(texture.PatternIndex); ++n)
        if (texture.Params.ColorMap[n].Filter > 0) return true;
    return false;
}

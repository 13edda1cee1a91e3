// vary_genes.h — the texture as breeding sees it: which part each value belongs to, the range a new value is drawn
// from, which values are written at all for a given texture (an owner's line carries them), the five normal kinds
// and the colour entries a pattern shows. Shared by the mutations and by the description of what changed.
#pragma once
#include <cstdint>

#include "editor/texture_params.h"
#include "editor/vary_settings.h"

enum class GeneShape {
    Amount,  // 0..1 and alike, moved linearly
    Scale,   // moved by factors
    Count,   // whole numbers, moved in steps
    Phase,   // 0..1 around a circle
};

struct Gene {
    const ValueInfo* Info;
    VaryPart Part;
    GeneShape Shape;
    double Low, High;      // where new values are drawn from (the field's limits still hold beyond)
    double Weight;         // how often it is chosen among the values that are written
    const ValueInfo* Owner;  // its line is written only while this value is above 0; nullptr: no owner
};

// Every value breeding moves one at a time: all but the five normal amounts (a normal changes kind as a whole) and
// refraction (a switch).
const Gene* ValueGenes(int& count);
// The value's entry of the table, by its field name ("PTurb"); nullptr for none.
const ValueInfo* FindValue(const char* field);
// The part a value of the table belongs to.
VaryPart PartOfValue(const ValueInfo& info);
// True when the texture's declaration holds a line of this value (its owner written, and for the normal's values
// a normal at all); a value that is not written may differ without anything showing.
bool ValueWritten(const ValueInfo& info, const TextureParams_t& t);

// The first kind with an amount above 0; -1 for none.
int NormalKindInUse(const TextureParams_t& t);

// The colour entries a pattern writes: 2 for checker, 3 for hexagon, else all 10.
int EntriesShown(int16_t pattern);
// True when any of those entries is transparent.
bool ShowsTransparency(const TextureSnapshot& texture);

// vary_values.h — the moves breeding makes on the values of a texture: one value of an unlocked part at a time,
// a new pattern, another kind of normal. Every value stays within its field's limit and is stored as if typed.
#pragma once
#include "editor/vary_settings.h"
#include "editor/vary_random.h"

// How far a value moves, as a share of its usual range.
double MoveSize(VaryStrength strength);
// One value that the declaration writes, of a part not locked, moved by about `size` of its range (switched on or,
// with mayTurnOff, off); false when no value of those parts is written.
bool MoveOneValue(TextureSnapshot& t, unsigned locks, double size, bool mayTurnOff, VaryRandom& r);
// Another of the fifteen patterns; with the colours locked only one that writes its colours the same way (a
// colour map, or the same two or three colours). False when none may be chosen.
bool ChangePattern(TextureSnapshot& t, bool coloursLocked, VaryRandom& r);
// A normal where there was none (gentle unless strong), another kind in place of the one in use, or (strong) none.
void ChangeNormalKind(TextureSnapshot& t, VaryStrength strength, VaryRandom& r);
// Only the strongest normal kept, so the texture renders; true when that changed anything.
bool KeepOneNormal(TextureParams_t& t);

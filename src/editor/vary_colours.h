// vary_colours.h — the moves breeding makes on the colour map, in OKLab so that "a little" looks a little: one or a
// few entries moved, the whole map turned in hue, saturated, lightened or given more contrast, recoloured, reversed;
// transparency nudged where the texture has some, or added (strong only). Only the entries the pattern shows move.
#pragma once
#include <cstdint>

#include "editor/vary_settings.h"
#include "editor/vary_random.h"

// One colour move of that strength; false when it changed no entry the pattern shows.
bool MoveColours(TextureSnapshot& t, VaryStrength strength, VaryRandom& r);
// Strong only: one to four entries the pattern shows made partly transparent; false when none changed.
bool AddTransparency(TextureSnapshot& t, VaryRandom& r);
// After a change of pattern between colour forms: a colour map spread from the two or three colours of a checker
// or hexagon, or two or three contrasting colours taken from a colour map.
void FitColoursToPattern(TextureSnapshot& t, int16_t oldPattern);

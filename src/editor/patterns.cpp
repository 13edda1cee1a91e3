// patterns.cpp — the pattern keywords; each is also the pattern button's caption.
#include "editor/patterns.h"

const char* const PatternNames[PatternCount + 1] = {
    "",       "gradient x", "gradient y", "gradient z", "marble", "wood",    "onion",   "leopard",
    "granite", "bozo",      "spotted",    "mandel",     "radial", "checker", "hexagon", "agate"};
int16_t PatternIndex = 1;
int16_t MandelValue = 0;

int16_t PatternNumber(const std::string& keyword) {
    for (int16_t i = 1; i <= PatternCount; ++i)
        if (keyword == PatternNames[i]) return i;
    return 0;
}

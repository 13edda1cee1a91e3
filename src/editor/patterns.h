// patterns.h — the fifteen pigment patterns, the current choice and the mandel iteration count.
#pragma once
#include <cstdint>

constexpr int PatternCount = 15;
constexpr int16_t MandelPattern = 11, CheckerPattern = 13, HexagonPattern = 14;
// PatternNames[1..15]; [0] is unused so pattern numbers index directly.
extern const char* const PatternNames[PatternCount + 1];
extern int16_t PatternIndex;
extern int16_t MandelValue;

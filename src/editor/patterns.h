// patterns.h — the fifteen pigment patterns, the current choice and the mandel iteration count.
#pragma once
#include <cstdint>
#include <string>

constexpr int PatternCount = 15;
constexpr int16_t MandelPattern = 11, CheckerPattern = 13, HexagonPattern = 14;
// PatternNames[1..15]; [0] is unused so pattern numbers index directly.
extern const char* const PatternNames[PatternCount + 1];
extern int16_t PatternIndex;
extern int16_t MandelValue;
// The iteration counts the mandel pattern is written with.
constexpr int16_t MinMandelValue = 10, MaxMandelValue = 256;
constexpr bool IsMandelCount(int n) { return n >= MinMandelValue && n <= MaxMandelValue; }

// The number 1..15 of the pattern with this keyword, or 0 when no pattern has it.
int16_t PatternNumber(const std::string& keyword);

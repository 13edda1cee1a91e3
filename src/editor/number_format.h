// number_format.h — the fixed number formats shared by the screen's fields and the written texture.
#pragma once
#include <string>

// Fixed point with `decimals` decimals, at least one digit before the point, padded left with blanks to `width`.
// The value is taken to 12 significant digits, then rounded half away from zero.
std::string FormatReal(double value, int width, int decimals);
// The same text appended to out (the declaration writer's many numbers, without a string each).
void AppendReal(std::string& out, double value, int width, int decimals);
// Decimal digits padded left with blanks to `width` (0: no padding).
std::string FormatInteger(long value, int width);

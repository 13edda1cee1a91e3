// number_format.cpp — fixed-point reals and padded integers for the fields and the written texture.
#include "editor/number_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int SignificantDigits = 12;

std::string PadLeft(std::string text, int width) {
    if (width > 0 && static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
    return text;
}

// Adds one to a string of decimal digits, growing it on a carry out of the first digit.
void IncrementDigits(std::string& digits) {
    for (int i = static_cast<int>(digits.size()) - 1; i >= 0; --i) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

// Far from a half of the last decimal, rounding the value itself gives what rounding its 12-digit form gives (for
// values below 10^6 the two differ by less than 10^-6 of a unit of the second decimal), so the digits come from one
// multiplication instead of printing the value first; every texture written needs some fifty of these. False near a
// half, for more than two decimals and for large values, where the 12-digit form decides.
bool AppendAwayFromHalf(double value, int width, int decimals, std::string& out) {
    if (decimals > 2 || !(std::fabs(value) < 1e6)) return false;
    const double scaled = std::fabs(value) * (decimals == 0 ? 1 : decimals == 1 ? 10 : 100);
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    if (std::fabs(fraction - 0.5) < 1e-3) return false;
    unsigned long long n = static_cast<unsigned long long>(whole) + (fraction > 0.5 ? 1 : 0);
    char digits[40];
    int end = sizeof digits, count = 0;
    while (n > 0 || count <= decimals) {
        if (count == decimals && decimals > 0) digits[--end] = '.';
        digits[--end] = static_cast<char>('0' + n % 10);
        n /= 10;
        ++count;
    }
    const bool allZero = whole == 0 && fraction < 0.5;
    if (value < 0 && !allZero) digits[--end] = '-';
    const int length = static_cast<int>(sizeof digits) - end;
    if (width > length) out.append(static_cast<size_t>(width - length), ' ');
    out.append(digits + end, static_cast<size_t>(length));
    return true;
}

}  // namespace

std::string FormatReal(double value, int width, int decimals) {
    if (decimals < 0) decimals = 0;
    if (!std::isfinite(value)) return PadLeft(std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf"), width);
    std::string quick;
    if (decimals >= 0 && AppendAwayFromHalf(value, width, decimals, quick)) return quick;

    // The value to 12 significant digits first, so that 0.125 or 0.015 stored in binary still count as halves.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", SignificantDigits - 1, std::fabs(value));
    std::string significand;
    const char* p = buffer;
    for (; *p != 'e'; ++p)
        if (*p != '.') significand += *p;
    const int exponent = std::atoi(p + 1);

    // Digits whose place value is at least 10^-decimals; the next digit decides the rounding.
    const long kept = static_cast<long>(exponent) + decimals + 1;
    std::string digits;
    if (value != 0.0 && kept >= 0) {
        for (long i = 0; i < kept; ++i) digits += i < SignificantDigits ? significand[i] : '0';
        if (kept < SignificantDigits && significand[kept] >= '5') IncrementDigits(digits);
    }

    if (static_cast<int>(digits.size()) <= decimals) digits.insert(0, decimals + 1 - digits.size(), '0');
    std::string text = digits.substr(0, digits.size() - decimals);
    if (decimals > 0) text += "." + digits.substr(digits.size() - decimals);
    const bool allZero = digits.find_first_not_of('0') == std::string::npos;
    if (value < 0 && !allZero) text.insert(0, 1, '-');
    return PadLeft(text, width);
}

void AppendReal(std::string& out, double value, int width, int decimals) {
    if (decimals < 0 || !AppendAwayFromHalf(value, width, decimals, out)) out += FormatReal(value, width, decimals);
}

std::string FormatInteger(long value, int width) { return PadLeft(std::to_string(value), width); }

// oklab.cpp — Björn Ottosson's OKLab (2020): sRGB to linear light, an LMS-like cone response, a cube root, and the
// opponent axes; the matrices are his published ones.
#include "editor/oklab.h"

#include <algorithm>
#include <cmath>

namespace {
// The sRGB decoding curve: a straight line near black, a power curve above it. The switch point
// 0.04045 divided by 12.92 is about 0.00313, where ToGamma switches, so the two undo each other.
double ToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
// Negative input, which colours outside sRGB produce, takes the straight branch, so pow never gets
// a negative base and returns no NaN.
double ToGamma(double c) { return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055; }

// Undoes SrgbToOkLab up to linear light: cubing reverses its cube roots. Nothing is clamped,
// because InGamut needs to see channels below 0 or above 1.
void OkLabToLinear(const OkLab& lab, double& r, double& g, double& b) {
    const double l_ = lab.L + 0.3963377774 * lab.a + 0.2158037573 * lab.b;
    const double m_ = lab.L - 0.1055613458 * lab.a - 0.0638541728 * lab.b;
    const double s_ = lab.L - 0.0894841775 * lab.a - 1.2914855480 * lab.b;
    const double l = l_ * l_ * l_, m = m_ * m_ * m_, s = s_ * s_ * s_;
    r = +4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s;
    g = -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s;
    b = -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s;
}

bool InGamut(const OkLab& lab) {
    double r, g, b;
    OkLabToLinear(lab, r, g, b);
    // Rounding can push white or a pure channel a hair past 0 or 1; without this slack such
    // colours would count as outside.
    constexpr double e = 1e-9;
    return r >= -e && r <= 1 + e && g >= -e && g <= 1 + e && b >= -e && b <= 1 + e;
}

// Clamps before scaling, so the result stays in 0..63; halves round up, so 0.5 gives 31.5 and then
// 32.
int16_t Level(double c) { return static_cast<int16_t>(std::lround(std::clamp(c, 0.0, 1.0) * 63.0)); }
}  // namespace

OkLab SrgbToOkLab(double r, double g, double b) {
    r = ToLinear(r), g = ToLinear(g), b = ToLinear(b);
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

void OkLabToSrgb(const OkLab& lab, double& r, double& g, double& b) {
    OkLabToLinear(lab, r, g, b);
    r = ToGamma(r), g = ToGamma(g), b = ToGamma(b);
}

// Dividing by 63.0 keeps the fractions; an integer 63 would turn every level below 63 into 0.
OkLab LevelsToOkLab(int r, int g, int b) { return SrgbToOkLab(r / 63.0, g / 63.0, b / 63.0); }

void OkLabToLevels(const OkLab& lab, int16_t& r, int16_t& g, int16_t& b) {
    OkLab in = lab;
    // Lightness is limited first, because the search below relies on the grey of this lightness
    // being inside.
    in.L = std::clamp(in.L, 0.0, 1.0);
    if (!InGamut(in)) {
        // Halve the interval between grey (always inside) and the colour until the edge of sRGB is found.
        double lo = 0, hi = 1;
        // Scaling a and b by one factor keeps the hue. lo is always a factor known to be inside,
        // so it is the one used afterwards; thirty halvings leave an interval of about 1e-9.
        for (int i = 0; i < 30; ++i) {
            const double mid = (lo + hi) / 2;
            (InGamut({in.L, in.a * mid, in.b * mid}) ? lo : hi) = mid;
        }
        in = {in.L, in.a * lo, in.b * lo};
    }
    double rr, gg, bb;
    OkLabToSrgb(in, rr, gg, bb);
    r = Level(rr), g = Level(gg), b = Level(bb);
}

double OkLabDistance(const OkLab& x, const OkLab& y) {
    return std::sqrt((x.L - y.L) * (x.L - y.L) + (x.a - y.a) * (x.a - y.a) + (x.b - y.b) * (x.b - y.b));
}

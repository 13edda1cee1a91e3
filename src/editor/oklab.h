// oklab.h — colours in OKLab, a perceptual space where equal distances look about equally different: for colours
// moved "a little" and for colours grouped by likeness. Levels are the colour map's 0..63 per channel, read as
// sRGB (what the screen and POV-Ray's rgb show for them).
#pragma once
#include <cstdint>

struct OkLab {
    double L = 0, a = 0, b = 0;  // L 0 (black) .. 1 (white); a green..red, b blue..yellow, about -0.4..0.4
};

// sRGB channels 0..1 (gamma encoded) to OKLab and back; the way back may leave 0..1 for colours outside sRGB.
OkLab SrgbToOkLab(double r, double g, double b);
void OkLabToSrgb(const OkLab& lab, double& r, double& g, double& b);

// Called by whoever turns a colour-map entry into OKLab: levels 0..63.
OkLab LevelsToOkLab(int r, int g, int b);
// Called by whoever writes a colour back into the map: the nearest levels 0..63, a colour outside sRGB brought
// in by lowering its chroma at the same lightness and hue.
void OkLabToLevels(const OkLab& lab, int16_t& r, int16_t& g, int16_t& b);
// The distance that "looks as different": Euclidean in OKLab.
double OkLabDistance(const OkLab& x, const OkLab& y);

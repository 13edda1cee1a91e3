// text.h — the four embedded stroked fonts and text output.
// Fonts are loaded from memory and validated; text is drawn with 1-pixel strokes through PlotPoints.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The embedded font images, each behind its own header (name, length, checksum).
struct FontImage {
    const uint8_t* Data;
    size_t Size;
};
FontImage SmallFontImage();          // "LITT", font 2
FontImage TriplexScriptFontImage();  // "TSCR", font 7
FontImage TriplexFontImage();        // "TRIP", font 1
FontImage SimplexFontImage();        // "SIMP", font 6

// Called by start-up: validates an image and registers it; answers its font number (1, 2, 6, 7) or a negative code
// (the graphics result is set as well, with a matching GraphErrorMsg text).
int RegisterFontFromMemory(const uint8_t* data, size_t size);
// Called by start-up before the fonts are loaded: forgets every registered font.
void ResetFonts();

// Called before measuring or drawing text: font number, direction (horizontal only) and whole-number size (1 or
// more). Font 0 or an unregistered number selects the built-in small font strokes (the latter sets GrInvalidFontNum).
void SetTextStyle(int font, int direction, int size);
// Called before drawing text: HorizJustify and VertJustify values; anything else leaves that setting as it was.
void SetTextJustify(int horiz, int vert);
// Called by text fitting: the sum of the glyph advances in pixels; codes without a glyph count 0.
int TextWidth(const std::string& text);
// Called by text fitting: the font's cell height in pixels at the current size, whatever the text: from a reserve
// above the tallest glyph down to the lowest descender. Vertical centring centres this cell.
int TextHeight(const std::string& text);
// Called by control drawing: text at the viewport-relative point in the current colour, write mode and justification;
// codes 32..126 and the half blocks 220 (lower) and 221 (left) have glyphs, other codes draw nothing.
void OutTextXY(int x, int y, const std::string& text);

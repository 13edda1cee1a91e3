// text.h — the four embedded stroked fonts and text output.
// Fonts are loaded from memory and validated; text is drawn with 1-pixel strokes through DrawLine's pixel path.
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
// Called by ResetGraphics: forgets every registered font.
void ResetFonts();

// Text state: font number, direction (horizontal only) and whole-number size.
void SetTextStyle(int font, int direction, int size);
void SetTextJustify(int horiz, int vert);
// Width and height in pixels of a text in the current style.
int TextWidth(const std::string& text);
int TextHeight(const std::string& text);
// Draws text at the viewport-relative point with the current colour, write mode and justification.
void OutTextXY(int x, int y, const std::string& text);

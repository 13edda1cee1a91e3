// hershey.h — a stroked font parsed from Hershey .jhf text, checked as it is read.
// Only the parsing and the font's design metrics live here; scaling and drawing are text.cpp's.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// One vertex of a glyph in design units (y grows downward), or a pen-up between two strokes.
struct GlyphPoint {
    int8_t X, Y;
    bool PenUp;
};

enum GlyphKind : uint8_t { NoGlyph, StrokeGlyph, LowerHalfBlock, LeftHalfBlock };

struct Glyph {
    GlyphKind Kind = NoGlyph;
    int8_t Left = 0, Right = 0;                  // advance = Right - Left
    int8_t MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;  // ink extent (strokes only)
    uint32_t First = 0, Count = 0;               // range in StrokeFont::Points
};

struct StrokeFont {
    std::array<Glyph, 256> Glyphs;
    std::vector<GlyphPoint> Points;
    int Top = 0, Bottom = 0;  // the design's body: top of the tallest glyph (brackets) to the lowest descender
};

// Called by the font loader: parses .jhf text (codes 32 upward, records may wrap across lines) into font and adds
// the half blocks 220 and 221; false when anything in the text is malformed. Never reads outside text[0..size).
bool ParseHersheyFont(const uint8_t* text, size_t size, StrokeFont& font);

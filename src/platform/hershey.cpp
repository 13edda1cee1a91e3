// hershey.cpp — reads Hershey .jhf glyph records into a StrokeFont and rejects anything malformed.
// A record: glyph number (5 columns), vertex count (3 columns), then count pairs of letters offset from 'R'.
// The first pair is the glyph's left and right bound; " R" lifts the pen. Line breaks may fall inside a record.
#include "platform/hershey.h"

#include <algorithm>

namespace {
constexpr int FirstCode = 32;
constexpr int MinGlyphs = 95;  // codes 32..126 at least
constexpr int MaxGlyphs = 96;  // the files carry one more (127), which is never drawn

bool IsLineBreak(uint8_t c) { return c == '\n' || c == '\r'; }

// Reads a right-aligned number field of the given width (blanks, then digits).
bool ReadNumberField(const uint8_t* text, size_t size, size_t& pos, int width, int& value) {
    if (size - pos < static_cast<size_t>(width)) return false;
    value = 0;
    bool digits = false;
    for (int i = 0; i < width; ++i) {
        uint8_t c = text[pos + i];
        if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
            digits = true;
        } else if (c != ' ' || digits) {
            return false;
        }
    }
    pos += width;
    return digits;
}

// Reads the next coordinate letter, stepping over line breaks.
bool ReadCoordinate(const uint8_t* text, size_t size, size_t& pos, uint8_t& c) {
    while (pos < size && IsLineBreak(text[pos])) ++pos;
    if (pos >= size) return false;
    c = text[pos++];
    return c >= ' ' && c <= '~';
}

bool ReadGlyph(const uint8_t* text, size_t size, size_t& pos, StrokeFont& font, Glyph& glyph) {
    int number = 0, count = 0;
    if (!ReadNumberField(text, size, pos, 5, number) || !ReadNumberField(text, size, pos, 3, count)) return false;
    if (count < 1) return false;
    glyph = Glyph{};
    glyph.First = static_cast<uint32_t>(font.Points.size());
    bool ink = false;
    for (int i = 0; i < count; ++i) {
        uint8_t a = 0, b = 0;
        if (!ReadCoordinate(text, size, pos, a) || !ReadCoordinate(text, size, pos, b)) return false;
        if (i > 0 && a == ' ' && b == 'R') {
            font.Points.push_back({0, 0, true});
            continue;
        }
        if (a == ' ' || b == ' ') return false;
        auto x = static_cast<int8_t>(a - 'R'), y = static_cast<int8_t>(b - 'R');
        if (i == 0) {
            if (x > y) return false;
            glyph.Left = x;
            glyph.Right = y;
            continue;
        }
        font.Points.push_back({x, y, false});
        glyph.MinX = ink ? std::min(glyph.MinX, x) : x;
        glyph.MaxX = ink ? std::max(glyph.MaxX, x) : x;
        glyph.MinY = ink ? std::min(glyph.MinY, y) : y;
        glyph.MaxY = ink ? std::max(glyph.MaxY, y) : y;
        ink = true;
    }
    glyph.Count = static_cast<uint32_t>(font.Points.size()) - glyph.First;
    glyph.Kind = StrokeGlyph;
    // The triplex file's J has empty bounds ("JJ"); an inked glyph without advance gets the usual 2-unit bearings.
    if (ink && glyph.Left == glyph.Right) {
        glyph.Left = static_cast<int8_t>(std::min<int>(glyph.Left, glyph.MinX - 2));
        glyph.Right = static_cast<int8_t>(std::max<int>(glyph.Right, glyph.MaxX + 2));
    }
    return true;
}

bool IsLetterOrDigit(int code) {
    return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
}

bool HasLetterOrDigit(const StrokeFont& font) {
    for (int code = 0; code < 128; ++code)
        if (IsLetterOrDigit(code) && font.Glyphs[code].Count > 0) return true;
    return false;
}
}  // namespace

bool ParseHersheyFont(const uint8_t* text, size_t size, StrokeFont& font) {
    font = StrokeFont{};
    if (!text) return false;
    size_t pos = 0;
    int glyphs = 0;
    for (;;) {
        while (pos < size && IsLineBreak(text[pos])) ++pos;
        if (pos == size) break;
        if (glyphs == MaxGlyphs) return false;
        if (!ReadGlyph(text, size, pos, font, font.Glyphs[FirstCode + glyphs])) return false;
        ++glyphs;
    }
    if (glyphs < MinGlyphs) return false;
    font.Glyphs[127] = Glyph{};  // DEL: present in the files, never drawn

    bool any = false;
    for (int code = 0; code < 128; ++code) {
        const Glyph& g = font.Glyphs[code];
        if (g.Count == 0) continue;
        font.Top = any ? std::min<int>(font.Top, g.MinY) : g.MinY;
        font.Bottom = any ? std::max<int>(font.Bottom, g.MaxY) : g.MaxY;
        any = true;
    }
    if (!any || font.Top >= font.Bottom) return false;
    if (!HasLetterOrDigit(font)) return false;

    // The half blocks take the cell of a digit, so a one-character prompt looks like a cursor in a number field.
    const Glyph& digit = font.Glyphs['0'];
    if (digit.Right <= digit.Left) return false;
    Glyph block;
    block.Left = digit.Left;
    block.Right = digit.Right;
    block.Kind = LowerHalfBlock;
    font.Glyphs[220] = block;
    block.Kind = LeftHalfBlock;
    font.Glyphs[221] = block;
    return true;
}

// text.cpp — registers the embedded stroked fonts and draws text with them: metrics, justification, strokes.
// Strokes are one pixel wide whatever the line thickness, in the current colour and write mode, through PlotPoints.
// It does not rotate text (horizontal only) and keeps no font files: images come from memory.
#include "platform/text.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/font_image.h"
#include "platform/graphics.h"
#include "platform/hershey.h"

namespace {
// Size n draws a font at n/12 of its design units: one size step adds 1/12 of the design (about 1.75 pixels of
// capital height), so boxes get a close fit, the small font's closing-notice size 5 inks 13 rows at most, and every
// caption of the editor screen fits its box at size 1.
constexpr int SizeDivisor = 12;
// The cell reaches this far above the tallest glyph. Captions and values are centred 3/7 down their box, above the
// middle of its text room (4 pixels above on the editor's 20-pixel buttons); with the reserve in the cell that the
// fitting measures, their ink stays clear of every box's 3-pixel edge.
constexpr int CellReserveUnits = 5;
constexpr int MaxFontNumber = 10;

struct FontSlot {
    bool Loaded = false;
    StrokeFont Font;
};
FontSlot Fonts[MaxFontNumber + 1];

int FontNumberForName(const uint8_t* name) {
    struct Entry {
        const char* Name;
        int Number;
    };
    static constexpr Entry Names[] = {{"TRIP", 1}, {"LITT", 2}, {"SIMP", 6}, {"TSCR", 7}};
    for (const Entry& e : Names)
        if (std::memcmp(name, e.Name, FontImageNameSize) == 0) return e.Number;
    return -1;
}

// Checks header and glyph data; on success fills font and answers its number, else -1.
int ReadFontImage(const uint8_t* data, size_t size, StrokeFont& font) {
    if (!data || size < FontImageHeaderSize) return -1;
    int number = FontNumberForName(data);
    if (number < 0) return -1;
    const uint8_t* glyphs = data + FontImageHeaderSize;
    size_t length = size - FontImageHeaderSize;
    if (ReadLe32(data + 4) != length) return -1;
    if (ReadLe32(data + 8) != FontChecksum(glyphs, length)) return -1;
    if (!ParseHersheyFont(glyphs, length, font)) return -1;
    return number;
}

// Font 0, and any number nobody registered, draws with the small font's strokes, which are always built in.
const StrokeFont* DefaultFont() {
    static FontSlot slot;
    static bool tried = false;
    if (!tried) {
        tried = true;
        FontImage image = SmallFontImage();
        slot.Loaded = ReadFontImage(image.Data, image.Size, slot.Font) >= 0;
    }
    return slot.Loaded ? &slot.Font : nullptr;
}

const StrokeFont* CurrentFont() {
    int n = Graph.Font;
    if (n >= 1 && n <= MaxFontNumber && Fonts[n].Loaded) return &Fonts[n].Font;
    return DefaultFont();
}

int CurrentSize() { return std::max<int>(1, Graph.TextSize); }

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Design units to pixels at a size, rounded to the nearest pixel.
int64_t Scale(int64_t units, int size) { return FloorDiv(2 * units * size + SizeDivisor, 2 * SizeDivisor); }

int Advance(const Glyph& g) { return g.Kind == NoGlyph ? 0 : g.Right - g.Left; }

int64_t AdvanceUnits(const StrokeFont& font, const std::string& text) {
    int64_t total = 0;
    for (unsigned char c : text) total += Advance(font.Glyphs[c]);
    return total;
}

int64_t WidthPixels(const StrokeFont& font, const std::string& text, int size) {
    int64_t units = AdvanceUnits(font, text);
    return units == 0 ? 0 : std::max<int64_t>(1, Scale(units, size));
}

int CellTop(const StrokeFont& font) { return font.Top - CellReserveUnits; }

int64_t HeightPixels(const StrokeFont& font, int size) { return Scale(font.Bottom - CellTop(font), size) + 1; }

// Metrics stay 16-bit values, so a caller that stores them in 16 bits never sees a huge text wrap to a small one.
int ClampToInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, 0, INT16_MAX)); }

// The part of the viewport-relative plane that can reach the screen; points outside are never collected.
struct Visible {
    int64_t X1, Y1, X2, Y2;
    bool Contains(int64_t x, int64_t y) const { return x >= X1 && x <= X2 && y >= Y1 && y <= Y2; }
    bool Meets(int64_t x1, int64_t y1, int64_t x2, int64_t y2) const {
        return x2 >= X1 && x1 <= X2 && y2 >= Y1 && y1 <= Y2;
    }
};

Visible VisibleArea() {
    const ViewPort& v = Graph.View;
    Visible area{-int64_t(v.X1), -int64_t(v.Y1), ScreenWidth - 1 - int64_t(v.X1), ScreenHeight - 1 - int64_t(v.Y1)};
    if (v.Clip) {
        area.X1 = std::max<int64_t>(area.X1, 0);
        area.Y1 = std::max<int64_t>(area.Y1, 0);
        area.X2 = std::min<int64_t>(area.X2, int64_t(v.X2) - v.X1);
        area.Y2 = std::min<int64_t>(area.Y2, int64_t(v.Y2) - v.Y1);
    }
    return area;
}

using PointList = std::vector<std::pair<int, int>>;

void CollectLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, const Visible& area, PointList& points) {
    int64_t dx = std::llabs(x2 - x1), dy = -std::llabs(y2 - y1);
    int64_t sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int64_t err = dx + dy;
    for (;;) {
        if (area.Contains(x1, y1)) points.emplace_back(static_cast<int>(x1), static_cast<int>(y1));
        if (x1 == x2 && y1 == y2) break;
        int64_t e2 = 2 * err;
        if (e2 >= dy) { err += dy; x1 += sx; }
        if (e2 <= dx) { err += dx; y1 += sy; }
    }
}

void CollectBlock(int64_t x1, int64_t y1, int64_t x2, int64_t y2, const Visible& area, PointList& points) {
    x1 = std::max(x1, area.X1);
    y1 = std::max(y1, area.Y1);
    x2 = std::min(x2, area.X2);
    y2 = std::min(y2, area.Y2);
    for (int64_t x = x1; x <= x2; ++x)
        for (int64_t y = y1; y <= y2; ++y) points.emplace_back(static_cast<int>(x), static_cast<int>(y));
}

// Collects the pixels of one glyph whose cell starts at design offset cum from the text's left edge (x0, y0).
void CollectGlyph(const StrokeFont& font, const Glyph& g, int64_t cum, int64_t x0, int64_t y0, int size,
                  int64_t height, const Visible& area, PointList& points) {
    auto px = [&](int64_t x) { return x0 + Scale(cum + x - g.Left, size); };
    auto py = [&](int64_t y) { return y0 + Scale(y - CellTop(font), size); };
    if (g.Kind == LowerHalfBlock || g.Kind == LeftHalfBlock) {
        int64_t left = px(g.Left);
        int64_t right = g.Kind == LowerHalfBlock ? px(g.Right) - 1 : x0 + Scale(cum + Advance(g) / 2, size) - 1;
        int64_t top = g.Kind == LowerHalfBlock ? y0 + height / 2 : y0;
        CollectBlock(left, top, std::max(left, right), y0 + height - 1, area, points);
        return;
    }
    if (g.Count == 0 || !area.Meets(px(g.MinX), py(g.MinY), px(g.MaxX), py(g.MaxY))) return;
    const GlyphPoint* p = font.Points.data() + g.First;
    bool penDown = false;
    int64_t lastX = 0, lastY = 0;
    for (uint32_t i = 0; i < g.Count; ++i) {
        if (p[i].PenUp) {
            penDown = false;
            continue;
        }
        int64_t x = px(p[i].X), y = py(p[i].Y);
        bool alone = !penDown && (i + 1 == g.Count || p[i + 1].PenUp);
        if (penDown || alone) CollectLine(penDown ? lastX : x, penDown ? lastY : y, x, y, area, points);
        lastX = x;
        lastY = y;
        penDown = true;
    }
}
}  // namespace

int RegisterFontFromMemory(const uint8_t* data, size_t size) {
    StrokeFont font;
    int number = ReadFontImage(data, size, font);
    if (number < 0) {
        SetGraphResult(GrInvalidFont);
        return GrInvalidFont;
    }
    Fonts[number].Font = std::move(font);
    Fonts[number].Loaded = true;
    return number;
}

void ResetFonts() {
    for (FontSlot& slot : Fonts) slot = FontSlot{};
}

void SetTextStyle(int font, int direction, int size) {
    (void)direction;
    bool known = font == 0 || (font >= 1 && font <= MaxFontNumber && Fonts[font].Loaded);
    if (!known) SetGraphResult(GrInvalidFontNum);
    Graph.Font = static_cast<int16_t>(known ? font : 0);
    Graph.TextSize = static_cast<int16_t>(std::clamp(size, 1, 32767));
}

void SetTextJustify(int horiz, int vert) {
    if (horiz >= LeftText && horiz <= RightText) Graph.HJustify = static_cast<HorizJustify>(horiz);
    if (vert >= BottomText && vert <= TopText) Graph.VJustify = static_cast<VertJustify>(vert);
}

int TextWidth(const std::string& text) {
    const StrokeFont* font = CurrentFont();
    return font ? ClampToInt(WidthPixels(*font, text, CurrentSize())) : 0;
}

int TextHeight(const std::string&) {
    const StrokeFont* font = CurrentFont();
    return font ? ClampToInt(HeightPixels(*font, CurrentSize())) : 0;
}

void OutTextXY(int x, int y, const std::string& text) {
    const StrokeFont* font = CurrentFont();
    if (!font || text.empty()) return;
    int size = CurrentSize();
    int64_t width = WidthPixels(*font, text, size), height = HeightPixels(*font, size);
    int64_t x0 = x, y0 = y;
    if (Graph.HJustify == CenterText) x0 -= width / 2;
    if (Graph.HJustify == RightText) x0 -= width - 1;
    if (Graph.VJustify == VCenterText) y0 -= height / 2;
    if (Graph.VJustify == BottomText) y0 -= height - 1;

    // Collect first and plot each pixel once, so joints and crossings of strokes survive XOR drawing.
    Visible area = VisibleArea();
    PointList points;
    int64_t cum = 0;
    for (unsigned char c : text) {
        const Glyph& g = font->Glyphs[c];
        if (g.Kind == NoGlyph) continue;
        CollectGlyph(*font, g, cum, x0, y0, size, height, area, points);
        cum += Advance(g);
    }
    PlotPoints(points, Graph.Color, Graph.Mode);
}

// graphics.cpp — the framebuffer, palette and drawing state, the primitives built on one pixel function, and
// the marking of what each call wrote. Pure memory work: presenting the framebuffer is the backend's job.
#include "platform/graphics.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/system.h"

uint8_t Pixels[ScreenHeight][ScreenWidth];
PaletteEntry Palette[256];
GraphState Graph;
DirtyArea Dirty;

namespace {
int LastResult = GrOk;
int (*DetectRoutine)() = nullptr;

constexpr PaletteEntry StandardColors[16] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};

// The one per-pixel function: viewport-relative, clipped, applies the write mode. It marks nothing; its callers
// mark what they drew once per call.
void WritePixel(int x, int y, uint8_t color, WriteMode mode) {
    const ViewPort& v = Graph.View;
    if (v.Clip && (x < 0 || y < 0 || x > v.X2 - v.X1 || y > v.Y2 - v.Y1)) return;
    int sx = x + v.X1, sy = y + v.Y1;
    if (sx < 0 || sy < 0 || sx >= ScreenWidth || sy >= ScreenHeight) return;
    uint8_t& p = Pixels[sy][sx];
    p = mode == XorPut ? static_cast<uint8_t>(p ^ color) : color;
}

void PlotCurrent(int x, int y) { WritePixel(x, y, Graph.Color, Graph.Mode); }

// Marks a viewport-relative rectangle, cut to the viewport when it clips.
void MarkDrawn(int x1, int y1, int x2, int y2) {
    const ViewPort& v = Graph.View;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (v.Clip) {
        x1 = std::max(x1, 0), y1 = std::max(y1, 0);
        x2 = std::min(x2, v.X2 - v.X1), y2 = std::min(y2, v.Y2 - v.Y1);
        if (x1 > x2 || y1 > y2) return;
    }
    MarkDirty(x1 + v.X1, y1 + v.Y1, x2 + v.X1, y2 + v.Y1);
}

int64_t Area(const ScreenRect& r) { return int64_t(r.X2 - r.X1 + 1) * (r.Y2 - r.Y1 + 1); }

ScreenRect Union(const ScreenRect& a, const ScreenRect& b) {
    return {std::min(a.X1, b.X1), std::min(a.Y1, b.Y1), std::max(a.X2, b.X2), std::max(a.Y2, b.Y2)};
}

// Overlapping or side by side: their union covers nothing that neither covers along the shared edge.
bool Touch(const ScreenRect& a, const ScreenRect& b) {
    return a.X1 <= b.X2 + 1 && b.X1 <= a.X2 + 1 && a.Y1 <= b.Y2 + 1 && b.Y1 <= a.Y2 + 1;
}

// Visits every pixel of a Bresenham line, both end points included.
template <typename Visit>
void WalkLine(int x1, int y1, int x2, int y2, Visit visit) {
    int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        visit(x1, y1);
        if (x1 == x2 && y1 == y2) break;
        int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x1 += sx; }
        if (e2 <= dx) { err += dx; y1 += sy; }
    }
}

// After rectangle i grew: takes in every other rectangle it now touches, so none overlap.
void JoinTouching(int i) {
    for (int j = 0; j < Dirty.Count; ++j) {
        if (j == i || !Touch(Dirty.Rects[i], Dirty.Rects[j])) continue;
        Dirty.Rects[i] = Union(Dirty.Rects[i], Dirty.Rects[j]);
        Dirty.Rects[j] = Dirty.Rects[--Dirty.Count];
        if (i == Dirty.Count) i = j;  // rectangle i moved into slot j
        j = -1;
    }
}
}  // namespace

void MarkDirty(int x1, int y1, int x2, int y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    x1 = std::max(x1, 0), y1 = std::max(y1, 0);
    x2 = std::min(x2, ScreenWidth - 1), y2 = std::min(y2, ScreenHeight - 1);
    if (x1 > x2 || y1 > y2) return;
    const ScreenRect r{static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
                       static_cast<int16_t>(y2)};
    // Join a rectangle that r touches; else take a free slot; else grow the one that grows least.
    int best = 0;
    int64_t bestGrowth = INT64_MAX;
    for (int i = 0; i < Dirty.Count; ++i) {
        ScreenRect& d = Dirty.Rects[i];
        if (Touch(d, r)) {
            d = Union(d, r);
            JoinTouching(i);
            return;
        }
        int64_t growth = Area(Union(d, r)) - Area(d);
        if (growth < bestGrowth) bestGrowth = growth, best = i;
    }
    if (Dirty.Count < MaxDirtyRects) {
        Dirty.Rects[Dirty.Count++] = r;
        return;
    }
    Dirty.Rects[best] = Union(Dirty.Rects[best], r);
    JoinTouching(best);
}

DirtyArea TakeDirty() {
    DirtyArea taken = Dirty;
    Dirty.Count = 0;
    return taken;
}

void ResetGraphics() {
    std::memset(Pixels, 0, sizeof Pixels);
    for (int i = 0; i < 256; ++i) Palette[i] = i < 16 ? StandardColors[i] : PaletteEntry{0, 0, 0};
    Graph = GraphState{};
    LastResult = GrOk;
    MarkDirty(0, 0, ScreenWidth - 1, ScreenHeight - 1);
}

int InstallUserDriver(const std::string&, int (*detect)()) {
    DetectRoutine = detect;
    return 10;  // the first number the adapter hands out to an installed driver
}

void InitGraph(int& driver, int& mode, const std::string&) {
    mode = DetectRoutine ? DetectRoutine() : 3;
    std::string error;
    if (!BackendOpenDisplay(error)) {
        WriteConsoleLine(error);
        ExitProcess(1);
    }
    ResetGraphics();
    (void)driver;
}

void CloseGraph() { BackendCloseDisplay(); }

int GraphResult() {
    int result = LastResult;
    LastResult = GrOk;
    return result;
}

void SetGraphResult(int code) { LastResult = code; }

std::string GraphErrorMsg(int code) {
    switch (code) {
        case GrOk: return "No error";
        case GrNotDetected: return "Graphics hardware not detected";
        case GrInvalidFont: return "Invalid font file";
        case GrNoFontMem: return "Not enough memory to load font";
        case GrInvalidFontNum: return "Invalid font number";
        default: return "Graphics error (" + std::to_string(code) + ")";
    }
}

void SetColor(int color) { Graph.Color = static_cast<uint8_t>(color); }
void SetWriteMode(WriteMode mode) { Graph.Mode = mode; }
void SetLineThickness(int thickness) { Graph.Thickness = thickness >= 3 ? 3 : 1; }
void SetFillStyleSolid(int color) { Graph.FillColor = static_cast<uint8_t>(color); }

void SetPalette(int index, int r, int g, int b) {
    PaletteEntry& e = Palette[index & 255];
    const PaletteEntry wanted{static_cast<uint8_t>(r & 63), static_cast<uint8_t>(g & 63), static_cast<uint8_t>(b & 63)};
    if (e.R == wanted.R && e.G == wanted.G && e.B == wanted.B) return;
    e = wanted;
    // Any pixel may carry this entry.
    MarkDirty(0, 0, ScreenWidth - 1, ScreenHeight - 1);
}

void SetPaletteRange(int first, int count, const PaletteEntry* entries) {
    for (int i = 0; i < count; ++i) {
        const PaletteEntry& e = entries[i];
        Palette[(first + i) & 255] = {static_cast<uint8_t>(e.R & 63), static_cast<uint8_t>(e.G & 63),
                                      static_cast<uint8_t>(e.B & 63)};
    }
    if (count > 0) MarkDirty(0, 0, ScreenWidth - 1, ScreenHeight - 1);
}

void SetViewPort(int x1, int y1, int x2, int y2, bool clip) {
    Graph.View = {static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
                  static_cast<int16_t>(y2), clip};
}

ViewPort GetViewPort() { return Graph.View; }

void PlotPixel(int x, int y, uint8_t color, WriteMode mode) {
    WritePixel(x, y, color, mode);
    MarkDrawn(x, y, x, y);
}

void PlotPoints(std::vector<std::pair<int, int>>& points, uint8_t color, WriteMode mode) {
    if (points.empty()) return;
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    int y1 = points.front().second, y2 = y1;
    for (auto [x, y] : points) {
        WritePixel(x, y, color, mode);
        y1 = std::min(y1, y), y2 = std::max(y2, y);
    }
    MarkDrawn(points.front().first, y1, points.back().first, y2);  // sorted by x first
}

void DrawLine(int x1, int y1, int x2, int y2) {
    const int wide = Graph.Thickness == 1 ? 0 : 1;
    MarkDrawn(std::min(x1, x2) - wide, std::min(y1, y2) - wide, std::max(x1, x2) + wide, std::max(y1, y2) + wide);
    if (Graph.Thickness == 1) {
        WalkLine(x1, y1, x2, y2, PlotCurrent);
        return;
    }
    // A thick line widens across its major direction. Each step of the walk advances the major coordinate by
    // one, so the three pixels of one step never meet those of another and each is plotted exactly once.
    const bool xMajor = std::abs(x2 - x1) >= std::abs(y2 - y1);
    WalkLine(x1, y1, x2, y2, [xMajor](int x, int y) {
        for (int d = -1; d <= 1; ++d) PlotCurrent(xMajor ? x : x + d, xMajor ? y + d : y);
    });
}

void DrawRectangle(int x1, int y1, int x2, int y2) {
    std::vector<std::pair<int, int>> points;
    auto collect = [&](int ax, int ay, int bx, int by) {
        WalkLine(ax, ay, bx, by, [&](int x, int y) { points.emplace_back(x, y); });
    };
    if (Graph.Thickness == 1) {
        collect(x1, y1, x2, y1);
        collect(x2, y1, x2, y2);
        collect(x2, y2, x1, y2);
        collect(x1, y2, x1, y1);
    } else {
        for (int d = -1; d <= 1; ++d) {
            collect(x1 - 1, y1 + d, x2 + 1, y1 + d);
            collect(x1 - 1, y2 + d, x2 + 1, y2 + d);
            collect(x1 + d, y1 - 1, x1 + d, y2 + 1);
            collect(x2 + d, y1 - 1, x2 + d, y2 + 1);
        }
    }
    PlotPoints(points, Graph.Color, Graph.Mode);
}

void FillBar(int x1, int y1, int x2, int y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // The same clip rule as PlotPixel, applied once to the rectangle; fills are always copied, as the adapter's
    // bar is, whatever the write mode.
    const ViewPort& v = Graph.View;
    if (v.Clip) {
        x1 = std::max(x1, 0), y1 = std::max(y1, 0);
        x2 = std::min(x2, v.X2 - v.X1), y2 = std::min(y2, v.Y2 - v.Y1);
    }
    x1 = std::max(x1 + v.X1, 0), x2 = std::min(x2 + v.X1, ScreenWidth - 1);
    y1 = std::max(y1 + v.Y1, 0), y2 = std::min(y2 + v.Y1, ScreenHeight - 1);
    if (x1 > x2 || y1 > y2) return;
    for (int y = y1; y <= y2; ++y) std::memset(&Pixels[y][x1], Graph.FillColor, static_cast<size_t>(x2 - x1 + 1));
    MarkDirty(x1, y1, x2, y2);
}

void ClearDevice() {
    std::memset(Pixels, 0, sizeof Pixels);
    MarkDirty(0, 0, ScreenWidth - 1, ScreenHeight - 1);
}

void PutImage(int x, int y, int w, int h, const uint8_t* indices) {
    const int x1 = std::max(x, 0), x2 = std::min(x + w, ScreenWidth);
    const int y1 = std::max(y, 0), y2 = std::min(y + h, ScreenHeight);
    if (x1 >= x2 || y1 >= y2) return;
    for (int row = y1; row < y2; ++row)
        std::memcpy(&Pixels[row][x1], indices + static_cast<size_t>(row - y) * w + (x1 - x),
                    static_cast<size_t>(x2 - x1));
    MarkDirty(x1, y1, x2 - 1, y2 - 1);
}

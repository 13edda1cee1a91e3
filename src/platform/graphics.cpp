// graphics.cpp — the framebuffer, palette and drawing state, and the primitives built on one pixel function.
// Pure memory work: presenting the framebuffer is the backend's job.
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
uint32_t FrameVersion = 0;

namespace {
int LastResult = GrOk;
int (*DetectRoutine)() = nullptr;

constexpr PaletteEntry StandardColors[16] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};

void PlotCurrent(int x, int y) { PlotPixel(x, y, Graph.Color, Graph.Mode); }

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

// Plots each pixel of a set once, so a second XOR draw of the same shape restores the screen.
void PlotOnce(std::vector<std::pair<int, int>>& points) {
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    for (auto [x, y] : points) PlotCurrent(x, y);
}
}  // namespace

void ResetGraphics() {
    std::memset(Pixels, 0, sizeof Pixels);
    for (int i = 0; i < 256; ++i) Palette[i] = i < 16 ? StandardColors[i] : PaletteEntry{0, 0, 0};
    Graph = GraphState{};
    LastResult = GrOk;
    ++FrameVersion;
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
    Palette[index & 255] = {static_cast<uint8_t>(r & 63), static_cast<uint8_t>(g & 63), static_cast<uint8_t>(b & 63)};
    ++FrameVersion;
}

void SetPaletteRange(int first, int count, const PaletteEntry* entries) {
    for (int i = 0; i < count; ++i) {
        const PaletteEntry& e = entries[i];
        Palette[(first + i) & 255] = {static_cast<uint8_t>(e.R & 63), static_cast<uint8_t>(e.G & 63),
                                      static_cast<uint8_t>(e.B & 63)};
    }
    ++FrameVersion;
}

void SetViewPort(int x1, int y1, int x2, int y2, bool clip) {
    Graph.View = {static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
                  static_cast<int16_t>(y2), clip};
}

ViewPort GetViewPort() { return Graph.View; }

void PlotPixel(int x, int y, uint8_t color, WriteMode mode) {
    const ViewPort& v = Graph.View;
    if (v.Clip && (x < 0 || y < 0 || x > v.X2 - v.X1 || y > v.Y2 - v.Y1)) return;
    int sx = x + v.X1, sy = y + v.Y1;
    if (sx < 0 || sy < 0 || sx >= ScreenWidth || sy >= ScreenHeight) return;
    uint8_t& p = Pixels[sy][sx];
    p = mode == XorPut ? static_cast<uint8_t>(p ^ color) : color;
    ++FrameVersion;
}

void DrawLine(int x1, int y1, int x2, int y2) {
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
    PlotOnce(points);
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
    ++FrameVersion;
}

void ClearDevice() {
    std::memset(Pixels, 0, sizeof Pixels);
    ++FrameVersion;
}

void PutImage(int x, int y, int w, int h, const uint8_t* indices) {
    const int x1 = std::max(x, 0), x2 = std::min(x + w, ScreenWidth);
    if (x1 >= x2) return;
    for (int row = std::max(y, 0); row < std::min(y + h, ScreenHeight); ++row)
        std::memcpy(&Pixels[row][x1], indices + static_cast<size_t>(row - y) * w + (x1 - x),
                    static_cast<size_t>(x2 - x1));
    ++FrameVersion;
}

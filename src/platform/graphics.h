// graphics.h — the 800×600, 256-colour graphics adapter the program draws on.
// Pure memory work: an 8-bit framebuffer, a 6-bit palette and an immediate-mode drawing state.
// The backend presents the framebuffer; nothing here talks to a window.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

constexpr int ScreenWidth = 800;
constexpr int ScreenHeight = 600;

struct PaletteEntry {
    uint8_t R, G, B;  // 0..63 each
};
// The 8-bit level a window or picture shows for a 6-bit palette level.
constexpr uint8_t ShownLevel(uint8_t level6) { return static_cast<uint8_t>((level6 & 63) * 255 / 63); }

enum WriteMode : uint8_t { CopyPut = 0, XorPut = 1 };
enum HorizJustify : uint8_t { LeftText = 0, CenterText = 1, RightText = 2 };
enum VertJustify : uint8_t { BottomText = 0, VCenterText = 1, TopText = 2 };

struct ViewPort {
    int16_t X1, Y1, X2, Y2;
    bool Clip;
};

// The drawing state every drawing call reads; callers set what they need before they draw.
struct GraphState {
    uint8_t Color = 15;
    WriteMode Mode = CopyPut;
    uint8_t Thickness = 1;  // 1 or 3
    uint8_t FillColor = 15;
    int16_t Font = 0;
    int16_t TextSize = 1;
    HorizJustify HJustify = LeftText;
    VertJustify VJustify = TopText;
    ViewPort View{0, 0, ScreenWidth - 1, ScreenHeight - 1, true};
};

// Absolute screen pixels, both corners included.
struct ScreenRect {
    int16_t X1, Y1, X2, Y2;
};

// What was written since the backend last looked: a few rectangles that grow and merge as drawing marks them.
// Every function in this header that writes Pixels or Palette marks what it wrote, so the backend converts and
// shows only that. A new writer marks its rectangle with MarkDirty; a palette change marks the whole screen.
constexpr int MaxDirtyRects = 4;
struct DirtyArea {
    ScreenRect Rects[MaxDirtyRects];
    int Count = 0;
};

extern uint8_t Pixels[ScreenHeight][ScreenWidth];
extern PaletteEntry Palette[256];
extern GraphState Graph;
extern DirtyArea Dirty;

// Graphics results (the last one is kept for GraphResult).
enum GraphError : int {
    GrOk = 0,
    GrNotDetected = -2,
    GrInvalidFont = -11,
    GrInvalidFontNum = -14,
    GrNoFontMem = -12,
};

// Called by start-up: installs the outside driver with its detection routine; answers a driver number.
int InstallUserDriver(const std::string& name, int (*detect)());
// Called by start-up: switches graphics on (opens the backend's display) and resets the drawing state.
void InitGraph(int& driver, int& mode, const std::string& path);
// Called by shutdown: graphics off, the display goes away.
void CloseGraph();
// Called after a graphics call: the last result, then reset to GrOk.
int GraphResult();
// Called by graphics code (fonts included) to record a result.
void SetGraphResult(int code);
// Called by start-up on a font failure: the printable message for a result code.
std::string GraphErrorMsg(int code);
// Called by the start-up code and tests: framebuffer, palette and drawing state back to power-on values.
void ResetGraphics();

// Called once per call by every function that writes Pixels: marks the absolute rectangle (x1, y1)-(x2, y2),
// corners in either order, as changed; the part off the screen is dropped.
void MarkDirty(int x1, int y1, int x2, int y2);
// Called by the backend when it presents: answers everything marked since the last call and forgets it.
DirtyArea TakeDirty();

void SetColor(int color);
void SetWriteMode(WriteMode mode);
void SetLineThickness(int thickness);  // solid lines, 1 or 3 pixels
void SetFillStyleSolid(int color);
void SetPalette(int index, int r, int g, int b);  // a change marks the whole screen
// Called by the preview: count entries from first on, in one step, so a picture and its colours change together.
void SetPaletteRange(int first, int count, const PaletteEntry* entries);
void SetViewPort(int x1, int y1, int x2, int y2, bool clip);
ViewPort GetViewPort();

// Called by anyone setting single pixels: viewport-relative, clipped, in the given write mode; marks the pixel.
void PlotPixel(int x, int y, uint8_t color, WriteMode mode);
// Called by shape and text drawing: plots each viewport-relative point once (duplicates dropped, so a second XOR
// draw restores the screen) and marks their bounding box once. Reorders points.
void PlotPoints(std::vector<std::pair<int, int>>& points, uint8_t color, WriteMode mode);

void DrawLine(int x1, int y1, int x2, int y2);       // current colour, mode, thickness
void DrawRectangle(int x1, int y1, int x2, int y2);  // outline, as four lines
void FillBar(int x1, int y1, int x2, int y2);        // solid fill colour, always copied
void ClearDevice();                                  // the whole screen to 0, whatever the viewport
// Called by the preview: a w×h block of palette indices, row by row, copied to the screen at absolute (x, y);
// parts off the screen are left out. Viewport and write mode do not apply.
void PutImage(int x, int y, int w, int h, const uint8_t* indices);

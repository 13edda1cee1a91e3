// graphics.h — the 800×600, 256-colour graphics adapter the program draws on.
// Pure memory work: an 8-bit framebuffer, a 6-bit palette and an immediate-mode drawing state.
// The backend presents the framebuffer; nothing here talks to a window.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

constexpr int ScreenWidth = 800;
constexpr int ScreenHeight = 600;

struct PaletteEntry {
    uint8_t R, G, B;  // 0..63 each
};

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

extern uint8_t Pixels[ScreenHeight][ScreenWidth];
extern PaletteEntry Palette[256];
extern GraphState Graph;
// Bumped whenever a pixel or palette entry may have changed; the backend presents only then.
extern uint32_t FrameVersion;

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

void SetColor(int color);
void SetWriteMode(WriteMode mode);
void SetLineThickness(int thickness);  // solid lines, 1 or 3 pixels
void SetFillStyleSolid(int color);
void SetPalette(int index, int r, int g, int b);
// Called by the preview: count entries from first on, in one step, so a picture and its colours change together.
void SetPaletteRange(int first, int count, const PaletteEntry* entries);
void SetViewPort(int x1, int y1, int x2, int y2, bool clip);
ViewPort GetViewPort();

// The one per-pixel function: viewport-relative, clipped, applies the given write mode.
void PlotPixel(int x, int y, uint8_t color, WriteMode mode);

void DrawLine(int x1, int y1, int x2, int y2);       // current colour, mode, thickness
void DrawRectangle(int x1, int y1, int x2, int y2);  // outline, as four lines
void FillBar(int x1, int y1, int x2, int y2);        // solid fill colour, always copied
void ClearDevice();                                  // the whole screen to 0, whatever the viewport
// Called by the preview: a w×h block of palette indices, row by row, copied to the screen at absolute (x, y);
// parts off the screen are left out. Viewport and write mode do not apply.
void PutImage(int x, int y, int w, int h, const uint8_t* indices);

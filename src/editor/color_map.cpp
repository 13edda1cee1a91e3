// color_map.cpp — entries are shown through palette slots 21..30 (swatches) and 40..42 (the level fields),
// so changing a slot recolours everything drawn with it without drawing again. A level bar pressed and held
// follows the pointer until the release.
#include "editor/color_map.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "editor/hand_motion.h"
#include "editor/texture_params.h"
#include "editor/value_entry.h"
#include "platform/graphics.h"
#include "toolkit/drawing.h"
#include "toolkit/input.h"
#include "toolkit/mouse.h"

int16_t CurrentEntry = 1;
int16_t HighlightedEntry = 1;

namespace {
constexpr int TrackX[3] = {455, 498, 541};
constexpr int KnobX[3] = {448, 491, 534};
constexpr int ZoneTop = 53, ZoneBottom = 127;  // the bars' clickable height

int SwatchLeft(int n) { return 30 * n + 74; }

void OutlineSwatch(int n) { DrawRectangle(SwatchLeft(n), 53, SwatchLeft(n) + 29, 97); }

int EntryAtX(int x) { return (x - 104) / 30 + 1; }

void SelectEntry(int n) {
    CurrentEntry = static_cast<int16_t>(n);
    ShowEntry(n);
}

int LevelAtHeight(int y) { return 121 - std::clamp(y, 58, 121); }

int16_t& LevelOf(ColorMapEntry& e, int c) { return c == 1 ? e.R : c == 2 ? e.G : e.B; }

void SetLevelAtHeight(int c, int y) {
    LevelOf(TextureParams.ColorMap[CurrentEntry], c) = static_cast<int16_t>(LevelAtHeight(y));
    ShowEntry(CurrentEntry);
}

// While the left button stays held after a press on bar c, the level follows the pointer's height at every pointer
// cycle, as a click at each height would; the pointer keeps to the bars' height. The release ends it at the height
// where it happened. Presses made meanwhile stay counted for the event loop.
void FollowHeldButton(int c) {
    SetLimits(0, ZoneTop, 799, ZoneBottom);
    NoteKnobHeld(true);
    for (;;) {
        SetPointerDrawing();
        TrackPointer();
        const bool held = (PointerButtons & 1) != 0;
        int y = PointerY;
        if (!held) {
            PressInfo release;
            GetRelease(0, release);
            if (release.Count > 0) y = release.Y;
        }
        SetLineThickness(1);
        SetWriteMode(CopyPut);
        if (LevelAtHeight(y) != LevelOf(TextureParams.ColorMap[CurrentEntry], c)) SetLevelAtHeight(c, y);
        if (!held) break;
    }
    NoteKnobHeld(false);
    SetLimits(0, 0, 799, 599);
}
}  // namespace

int LevelToPercent(int v) { return static_cast<int>(std::trunc(v / 63.0 * 100.0)); }

void ShowEntry(int n) {
    const ColorMapEntry e = TextureParams.ColorMap[n];
    SetWriteMode(XorPut);
    SetColor(15);
    SetLineThickness(1);
    OutlineSwatch(HighlightedEntry);
    OutlineSwatch(n);
    SetWriteMode(CopyPut);
    SetFillStyleSolid(7);
    FillBar(445, 55, 551, 128);
    const int levels[3] = {e.R, e.G, e.B};
    for (int c = 0; c < 3; ++c) {
        SetColor(0);
        DrawLine(TrackX[c], 58, TrackX[c], 120);
    }
    for (int c = 0; c < 3; ++c) DrawBevelBox(KnobX[c], 121 - levels[c], KnobX[c] + 14, 127 - levels[c], 15, 7, 8);
    SetFieldText("Main", "R", std::to_string(LevelToPercent(e.R)), 0);
    SetFieldText("Main", "G", std::to_string(LevelToPercent(e.G)), 0);
    SetFieldText("Main", "B", std::to_string(LevelToPercent(e.B)), 0);
    SetFieldText("Main", "Fil" + std::to_string(n), std::to_string(e.Filter), 0);
    SetPalette(40, e.R, 0, 0);
    SetPalette(41, 0, e.G, 0);
    SetPalette(42, 0, 0, e.B);
    SetPalette(n + 20, e.R, e.G, e.B);
    HighlightedEntry = static_cast<int16_t>(n);
}

void DrawSwatches() {
    for (int n = 1; n <= 10; ++n) {
        SetFillStyleSolid(n + 20);
        FillBar(SwatchLeft(n), 53, SwatchLeft(n) + 29, 97);
    }
    SetWriteMode(XorPut);
    SetColor(15);
    OutlineSwatch(1);
    SetWriteMode(CopyPut);
}

void SpreadEntries(int a, int b) {
    ColorMapEntry* map = TextureParams.ColorMap;
    int16_t ColorMapEntry::*const parts[4] = {&ColorMapEntry::R, &ColorMapEntry::G, &ColorMapEntry::B,
                                              &ColorMapEntry::Filter};
    double step[4], running[4];
    for (int k = 0; k < 4; ++k) {
        step[k] = static_cast<double>(map[b].*parts[k] - map[a].*parts[k]) / (b - a);
        running[k] = map[a].*parts[k];
    }
    SelectEntry(a);
    for (int i = a + 1; i <= b - 1; ++i) {
        // Accumulated by repeated addition, then truncated toward zero.
        for (int k = 0; k < 4; ++k) {
            running[k] += step[k];
            map[i].*parts[k] = static_cast<int16_t>(std::trunc(running[k]));
        }
        SelectEntry(i);
    }
    SelectEntry(b);
}

void ResetColorMap() {
    ColorMapEntry* map = TextureParams.ColorMap;
    map[1].R = 63, map[1].G = 0, map[1].B = 0;
    map[10].R = 0, map[10].G = 0, map[10].B = 63;
    SpreadEntries(1, 10);
}

int PickSwatch() {
    SetLimits(104, 53, 403, 97);
    SetPointerDrawing();
    // A press made before the pick began may lie off the row; it is ignored and the pick goes on.
    for (;;) {
        do PointerStep();
        while (LastPress.Count <= 0);
        if (LastPress.X >= 104 && LastPress.X <= 403 && LastPress.Y >= 53 && LastPress.Y <= 97) break;
    }
    const int n = EntryAtX(LastPress.X);
    SetLimits(0, 0, 799, 599);
    return n;
}

void SpreadCommand() {
    SetFieldText("Main", "General", "Select Color to Spread to", 0);
    const int p = PickSwatch();
    if (p < CurrentEntry)
        SpreadEntries(p, CurrentEntry);
    else if (p > CurrentEntry)
        SpreadEntries(CurrentEntry, p);
    SetFieldText("Main", "General", "", 0);
}

void CopyCommand() {
    SetFieldText("Main", "General", "Select Color to Copy to", 0);
    const int p = PickSwatch();
    ColorMapEntry& from = TextureParams.ColorMap[CurrentEntry];
    ColorMapEntry& to = TextureParams.ColorMap[p];
    to.R = from.R, to.G = from.G, to.B = from.B;
    SelectEntry(p);
    SetFieldText("Main", "General", "", 0);
}

void SetLevelFromPointer(int c) { SetLevelAtHeight(c, LastPress.Y); }

bool ColorMapClick(int x, int y) {
    if (x >= 104 && x <= 403 && y >= 53 && y <= 97) {
        SelectEntry(EntryAtX(x));
        return false;
    }
    if (x >= 104 && x <= 403 && y >= 101 && y <= 120) {
        const int n = EntryAtX(x);
        SelectEntry(n);
        TextureParams.ColorMap[n].Filter = static_cast<int16_t>(PromptInteger("Fil" + std::to_string(n), 100));
        return true;
    }
    if (x >= 448 && x <= 548 && y >= ZoneTop && y <= ZoneBottom) {
        for (int c = 0; c < 3; ++c)
            if (x >= KnobX[c] && x <= KnobX[c] + 14) {
                SetLevelFromPointer(c + 1);
                // The driver's button word at the press's query: still down means a drag.
                if (LastPress.Status & 1) FollowHeldButton(c + 1);
                return true;
            }
    }
    return false;
}

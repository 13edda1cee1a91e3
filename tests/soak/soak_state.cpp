// soak_state.cpp — what must hold whenever the event loop waits for the pointer.
#include <cmath>
#include <string>

#include "editor/color_map.h"
#include "editor/patterns.h"
#include "editor/texture_params.h"
#include "editor/value_entry.h"
#include "platform/graphics.h"
#include "platform/mouse_driver.h"
#include "soak/soak.h"
#include "toolkit/screens.h"

namespace {

// The number a field's text stands for: digits with at most one point, blanks around; anything else is 0.
double NumberShown(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return 0;
    // Cuts the blanks off both ends: for "  12.5 " first is 2 and the last non-blank is at 5, so 4
    // characters are read.
    return ReadReal(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// A field missing from the map is a failure of its own, not an empty text that would count as 0.
std::string Shown(const std::map<std::string, std::string>& texts, const std::string& field) {
    const auto it = texts.find(field);
    if (it == texts.end()) SoakFail("field " + field + " was never given a text");
    return it->second;
}

// The message is built even when the check holds, so its expressions must be valid in either case.
// A failure throws, so later checks can rely on earlier ones.
void Expect(bool ok, const std::string& what) {
    if (!ok) SoakFail(what);
}

// Converts a 0..63 level to percent and cuts the fraction: 63 gives 100, 32 gives 50 (from 50.79).
int Percent(int level) { return static_cast<int>(std::trunc(level / 63.0 * 100.0)); }

}  // namespace

// Compares the copies of the editor's state with one another: the parameters, the texts of the
// fields, the palette and the button captions. It then checks the drawing and pointer settings.
// The first mismatch ends the check through SoakFail.
void CheckEditorState(const std::map<std::string, std::string>& texts) {
    const TextureParams_t& t = TextureParams;
    for (const ValueInfo& info : ValueTable) {
        const double value = GetValue(info);
        const std::string name = info.Field;
        Expect(value >= 0 && value <= info.Limit, name + " = " + std::to_string(value) + " is outside its limit");
        const std::string text = Shown(texts, name);
        // A field shows the value as typed, or in its fixed format (which rounds) when the program wrote it.
        Expect(std::fabs(NumberShown(text) - value) < 1e-9 || text == FormatValue(info),
               "field " + name + " shows \"" + text + "\" but the value is " + std::to_string(value));
    }
    for (int n = 1; n <= 10; ++n) {
        const ColorMapEntry& e = t.ColorMap[n];
        const std::string entry = "entry " + std::to_string(n);
        Expect(e.R >= 0 && e.R <= 63 && e.G >= 0 && e.G <= 63 && e.B >= 0 && e.B <= 63, entry + ": level outside 0..63");
        Expect(e.Filter >= 0 && e.Filter <= 100, entry + ": transparency outside 0..100");
        const std::string filter = Shown(texts, "Fil" + std::to_string(n));
        // Compared as numbers, so a blank field agrees with a transparency of 0.
        Expect(NumberShown(filter) == e.Filter, entry + ": its field shows \"" + filter + "\" but holds " +
                                                   std::to_string(e.Filter));
        // Swatches follow the entry number: entry 1 uses slot 21, entry 10 slot 30.
        const PaletteEntry slot = Palette[20 + n];
        Expect(slot.R == e.R && slot.G == e.G && slot.B == e.B, entry + ": its swatch palette slot differs");
    }
    // Must come before PatternNames is indexed with PatternIndex below.
    Expect(PatternIndex >= 1 && PatternIndex <= PatternCount, "pattern index outside 1..15");
    // Zero is accepted besides the range, so 0 and 10 pass but 5 fails.
    Expect(MandelValue == 0 || (MandelValue >= 10 && MandelValue <= 256), "mandel count outside 10..256");
    // Guards the ColorMap lookup below, which uses CurrentEntry as its index.
    Expect(CurrentEntry >= 1 && CurrentEntry <= 10, "current entry outside 1..10");
    Expect(HighlightedEntry == CurrentEntry, "the highlighted swatch is not the current entry");

    const ColorMapEntry& current = t.ColorMap[CurrentEntry];
    // Each slot is checked for one component only: 40 for red, 41 for green, 42 for blue.
    Expect(Palette[40].R == current.R && Palette[41].G == current.G && Palette[42].B == current.B,
           "the level bar slots do not show the current entry");
    // These fields hold percentages, not levels, and are compared as exact text: a level of 32
    // must read "50", without blanks.
    Expect(Shown(texts, "R") == std::to_string(Percent(current.R)) &&
               Shown(texts, "G") == std::to_string(Percent(current.G)) &&
               Shown(texts, "B") == std::to_string(Percent(current.B)),
           "the R, G, B fields do not show the current entry");

    // Without a "Main" screen the count stays 0, so the check after the loop fails in that case
    // too.
    int patternButtons = 0;
    if (const Screen* main = FindScreen("Main"))
        for (const Button& b : main->Buttons)
            if (PatternNumber(b.Caption) > 0) {
                ++patternButtons;
                Expect(b.Caption == PatternNames[PatternIndex],
                       "the pattern button reads " + b.Caption + " but the pattern is " + PatternNames[PatternIndex]);
            }
    Expect(patternButtons == 1, "there is not exactly one pattern button");

    // In exclusive-or mode, drawing the same shape twice restores the pixels beneath, which an
    // ordinary drawing mode would not do.
    Expect(Graph.Mode == XorPut && Graph.Thickness == 3 && Graph.Color == 15,
           "the drawing state is not the pointer's (exclusive-or, 3 pixels, colour 15)");
    // The corners are inclusive, so the far ones are one less than the width and height.
    Expect(Graph.View.X1 == 0 && Graph.View.Y1 == 0 && Graph.View.X2 == ScreenWidth - 1 &&
               Graph.View.Y2 == ScreenHeight - 1,
           "the viewport is not the whole screen");
    Expect(MouseDriver.MinX == 0 && MouseDriver.MaxX == 799 && MouseDriver.MinY == 0 && MouseDriver.MaxY == 599,
           "the pointer limits are not the whole screen");
}

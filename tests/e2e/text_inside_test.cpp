// text_inside_test.cpp — on every control of every screen the text's ink stays inside the box less its 3-pixel
// edges: captions, label texts, and the widest texts each field can show or be typed into.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/patterns.h"
#include "editor/texture_params.h"
#include "platform/graphics.h"
#include "platform/system.h"
#include "platform/text.h"
#include "toolkit/drawing.h"
#include "toolkit/input.h"
#include "toolkit/screens.h"
#include "support/harness.h"

namespace {

// A colour no screen uses: the pixels of this colour are the text's ink and nothing else.
constexpr int Ink = 250;

struct InkRows {
    int Count = 0, Outside = 0, Top = 9999, Bottom = -1;
};

// The ink of the frame against the inner rectangle (X1+3..X2-3, Y1+3..Y2-3) of a box.
InkRows MeasureInk(int x1, int y1, int x2, int y2) {
    InkRows ink;
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x) {
            if (Pixels[y][x] != Ink) continue;
            ++ink.Count;
            ink.Top = std::min(ink.Top, y);
            ink.Bottom = std::max(ink.Bottom, y);
            if (x < x1 + 3 || x > x2 - 3 || y < y1 + 3 || y > y2 - 3) ++ink.Outside;
        }
    return ink;
}

void ExpectInside(const std::string& what, int x1, int y1, int x2, int y2) {
    const InkRows ink = MeasureInk(x1, y1, x2, y2);
    EXPECT_GT(ink.Count, 0) << what;
    EXPECT_EQ(ink.Outside, 0) << what << " in (" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << "): ink rows "
                              << ink.Top << ".." << ink.Bottom;
}

// The widest texts a field shows: values at their limit and the longest digit strings its prompt takes, messages.
std::vector<std::string> TextsFor(const std::string& screen, const Field& f) {
    if (screen == "Path") return {"/home/someone/textures/stones"};
    if (f.Name == "General")
        return {"Only one Normal allowed!", "Finished!", "Please choose a value", "Select Color to Spread to",
                "Select Color to Copy to", "Saved!", "Loaded!", "File not found!", "Not a texture file!",
                "No such folder!", "Cannot write WWWWWWWW.INC", "Cannot read WWWWWWWW.VTX", ".../velmora/textures",
                "Enter Filename to Save to:", "Enter Filename to Load:", "Replace (Y/N)?", "Name of texture?",
                "for the Mandel function (10-256):", "Enter Mandel value:", "New folder:"};
    for (const ValueInfo& info : ValueTable) {
        if (f.Name != info.Field) continue;
        SetValue(info, info.Limit);
        return {FormatValue(info), info.Type == ValueType::Real ? "888888" : "888"};
    }
    return {"100", "888"};
}

// What a user can type into a field: the longest digit strings, names and folder names.
std::vector<std::string> TypedFor(const std::string& screen, const Field& f) {
    if (screen == "Path") return {"~/stones", "(old)"};
    if (f.Name == "General") return {"STONE", "QUARTZ", "Y", "256"};
    for (const ValueInfo& info : ValueTable)
        if (f.Name == info.Field) return {info.Type == ValueType::Real ? "888888" : "888"};
    return {"888"};
}

class TextInside : public ::testing::Test {
protected:
    void SetUp() override {
        Script script;
        script.Enter().Idle();
        ASSERT_TRUE(RunVelmora(script).Stopped);
        SetWriteMode(CopyPut);
        SetLineThickness(1);
    }
};

TEST_F(TextInside, EveryCaptionAndLabelOfEveryScreen) {
    int controls = 0;
    for (const Screen& s : ScreenRegistry.Screens) {
        for (const Label& l : s.Labels) {
            ClearDevice();
            DrawLabel(l.X1, l.Y1, l.X2, l.Y2, l.LightColor, l.BandColor, l.DarkColor, l.FillColor, Ink, l.Font, l.Text);
            ExpectInside(s.Name + " label " + l.Text, l.X1, l.Y1, l.X2, l.Y2);
            ++controls;
        }
        for (const Button& b : s.Buttons) {
            std::vector<std::string> captions = {b.Caption};
            if (PatternNumber(b.Caption) > 0) captions.assign(PatternNames + 1, PatternNames + PatternCount + 1);
            for (const std::string& caption : captions) {
                ClearDevice();
                DrawButton(b.X1, b.Y1, b.X2, b.Y2, b.LightColor, b.FaceColor, b.DarkColor, Ink, b.Font, caption);
                ExpectInside(s.Name + " button " + caption, b.X1, b.Y1, b.X2, b.Y2);
            }
            ++controls;
        }
    }
    EXPECT_EQ(controls, 1 + 1 + 9 + 49);
}

TEST_F(TextInside, EveryTextAFieldShows) {
    int fields = 0;
    for (Screen& s : ScreenRegistry.Screens)
        for (Field& f : s.Fields) {
            const int16_t color = f.TextColor;
            f.TextColor = Ink;
            for (const std::string& text : TextsFor(s.Name, f)) {
                ClearDevice();
                SetFieldText(s.Name, f.Name, text, 0);
                ExpectInside(s.Name + " field " + f.Name + " showing '" + text + "'", f.X1, f.Y1, f.X2, f.Y2);
            }
            f.TextColor = color;
            ++fields;
        }
    EXPECT_EQ(fields, 50 + 1);
}

// Typed text is clipped to the field's inside, so the test compares its ink rows with the same text drawn unclipped
// (a long number loses its first digits at the left, by design; digits share their rows).
std::string TypedScreen, TypedField;
void TypeIntoField() {
    Field* f = FindField(TypedScreen, TypedField);
    const int16_t color = f->TextColor;
    f->TextColor = Ink;
    ClearDevice();
    PromptField(TypedScreen, TypedField, "?", 255);
    f->TextColor = color;
}

TEST_F(TextInside, TypedTextIsNotCutAtTheTopOrBottom) {
    for (const Screen& s : ScreenRegistry.Screens)
        for (const Field& f : s.Fields)
            for (const std::string& typed : TypedFor(s.Name, f)) {
                const std::string what = s.Name + " field " + f.Name + " typing '" + typed + "'";
                TypedScreen = s.Name;
                TypedField = f.Name;
                Script script;
                script.Type(typed + "\r");
                const HeadlessResult r = RunWith(script, [] {
                    TypeIntoField();
                    ExitProcess(0);
                });
                ASSERT_TRUE(r.Exited) << r.StopReason;
                const InkRows typedInk = MeasureInk(f.X1, f.Y1, f.X2, f.Y2);
                EXPECT_EQ(typedInk.Outside, 0) << what;

                ClearDevice();
                SetViewPort(0, 0, ScreenWidth - 1, ScreenHeight - 1, false);
                SetTextStyle(f.Font, 0, FitTextSize(1, 0, 0, 32767, f.Y2 - f.Y1, f.Font, typed));
                SetTextJustify(RightText, VCenterText);
                SetColor(Ink);
                OutTextXY(700, 300, typed);
                const InkRows whole = MeasureInk(0, 0, 799, 599);
                EXPECT_EQ(typedInk.Bottom - typedInk.Top, whole.Bottom - whole.Top) << what;
            }
}

}  // namespace

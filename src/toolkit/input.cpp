// input.cpp — hit-testing, the button flash, texts shown in fields and typed input read in a field.
#include "toolkit/input.h"

#include "platform/graphics.h"
#include "platform/system.h"
#include "platform/text.h"
#include "toolkit/drawing.h"
#include "toolkit/screens.h"

// Connects the pointer and keyboard to the controls kept in the screen registry. Points are
// matched against the stored boxes, and fields are found by screen and field name; an unknown name
// ends the call before its observer runs or anything is drawn. Showing text and reading typed
// input both start by redrawing the field's frame, which wipes what it held. The observers are
// optional and are skipped while null.
void (*FieldTextObserver)(const std::string&, const std::string&, const std::string&, int16_t) = nullptr;
void (*PromptObserver)(const std::string&, const std::string&, const std::string&, int16_t) = nullptr;

namespace {
void DrawFieldFrame(const Field& f) {
    DrawFrameBox(f.X1, f.Y1, f.X2, f.Y2, f.LightColor, f.BandColor, f.DarkColor, f.FillColor);
}

bool IsLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }

// The period has a rule of its own, so it is tested before the general range. Control codes such
// as Enter (13) match no branch and are refused, which keeps them out of the typed text.
bool Admits(const Field& f, int c) {
    if (c == '.') return f.AllowPeriod;
    if (IsDigit(c)) return f.AllowDigits;
    if (IsLetter(c)) return f.AllowLetters;
    if (c == ' ') return f.AllowSpace;
    if (c >= 33 && c <= 255) return f.AllowOther;
    return false;
}
}  // namespace

Button* ButtonAt(const std::string& screen, int x, int y) {
    Screen* s = FindScreen(screen);
    if (!s) return nullptr;
    // The search runs on after a hit because buttons are drawn in list order: where two overlap,
    // the one painted last gets the click.
    Button* found = nullptr;
    for (Button& b : s->Buttons)
        if (b.X1 <= x && x <= b.X2 && b.Y1 <= y && y <= b.Y2) found = &b;
    return found;
}

Field* FieldAt(const std::string& screen, int x, int y) {
    Screen* s = FindScreen(screen);
    if (!s) return nullptr;
    Field* found = nullptr;
    for (Field& f : s->Fields)
        if (f.X1 <= x && x <= f.X2 && f.Y1 <= y && y <= f.Y2) found = &f;
    return found;
}

void FlashButton(Button& b, uint16_t delayMs) {
    // Light and dark change places for the pressed look; the record itself is not altered, so the
    // second call restores the raised look.
    DrawButton(b.X1, b.Y1, b.X2, b.Y2, b.DarkColor, b.FaceColor, b.LightColor, b.TextColor, b.Font, b.Caption);
    if (delayMs > 0) DelayWithIdle(delayMs);
    DrawButton(b.X1, b.Y1, b.X2, b.Y2, b.LightColor, b.FaceColor, b.DarkColor, b.TextColor, b.Font, b.Caption);
}

void SetFieldText(const std::string& screen, const std::string& field, const std::string& text, int16_t holdSeconds) {
    const Field* f = FindField(screen, field);
    if (!f) return;
    if (FieldTextObserver) FieldTextObserver(screen, field, text, holdSeconds);
    DrawFieldFrame(*f);
    SetColor(f->TextColor);
    // FitTextSize runs first, as an argument, so the fitted size is the style left in force for
    // the text.
    SetTextStyle(f->Font, 0, FitTextSize(1, f->X1, f->Y1, f->X2, f->Y2, f->Font, text));
    SetTextJustify(CenterText, VCenterText);
    OutTextXY((f->X1 + f->X2) / 2, f->Y1 + ((f->Y2 - f->Y1) / 7) * 3, text);
    // The wait is formed as an unsigned 16-bit product, which bounds the hold to 65 seconds.
    const uint16_t waitMs = static_cast<uint16_t>(1000u * static_cast<uint16_t>(holdSeconds));
    if (waitMs > 0) DelayWithIdle(waitMs);
    if (holdSeconds > 0) DrawFieldFrame(*f);
}

std::string PromptField(const std::string& screen, const std::string& field, const std::string& prompt,
                        int16_t maxLength) {
    const ViewPort saved = GetViewPort();
    std::string typed;
    const Field* found = FindField(screen, field);
    if (!found) return typed;
    if (PromptObserver) PromptObserver(screen, field, prompt, maxLength);
    const Field& f = *found;
    DrawFieldFrame(f);
    // From here coordinates count from the inside of the frame, and clipping protects the frame
    // from the oversized FillBar below. The frame itself had to be drawn before this, in the outer
    // coordinates.
    SetViewPort(f.X1 + 3, f.Y1 + 3, f.X2 - 3, f.Y2 - 3, true);
    const int cx = (f.X2 - f.X1) / 2;
    const int cy = ((f.Y2 - f.Y1 - 7) / 7) * 3;
    SetColor(f.TextColor);
    SetFillStyleSolid(0);
    SetTextJustify(CenterText, VCenterText);
    SetTextStyle(f.Font, 0, FitTextSize(1, f.X1, f.Y1, f.X2, f.Y2, f.Font, prompt));
    OutTextXY(cx, cy, prompt);
    SetTextJustify(RightText, VCenterText);
    const size_t limit = maxLength < 0 ? 0 : static_cast<size_t>(maxLength);
    for (;;) {
        int key = ReadKey();
        // Capitals are made before the character rules and the append, so 'a' (97) is stored as
        // 'A' (65).
        if (f.UpperCase && key >= 'a' && key <= 'z') key -= 'a' - 'A';
        if (key == 8) {
            if (!typed.empty()) typed.pop_back();
        } else if (typed.size() < limit && typed.size() < 255 && Admits(f, key)) {
            typed += static_cast<char>(key);
        }
        // The huge width leaves the height as the practical limit, so long input keeps its size
        // and runs off to the left.
        SetTextStyle(f.Font, 0, FitTextSize(1, 0, 0, 32767, f.Y2 - f.Y1, f.Font, typed));
        FillBar(0, 0, f.X2 - f.X1, f.Y2 - f.Y1);
        // Right-aligned at the last inner column: a field from 100 to 200 has its viewport at 103
        // to 197, and 94 is that edge. The newest characters stay in view.
        OutTextXY(f.X2 - f.X1 - 6, cy, typed);
        if (key == 13) break;
    }
    SetViewPort(saved.X1, saved.Y1, saved.X2, saved.Y2, saved.Clip);
    return typed;
}

// drawing.cpp — bevel and frame boxes, text fitting, buttons, labels and whole screens.
// Drawing leaves colour, fill and text state as its last step set them; callers set what they need.
#include "toolkit/drawing.h"

#include <cstdint>
#include <vector>

#include "platform/graphics.h"
#include "platform/text.h"
#include "toolkit/screens.h"

namespace {
// Paints controls by laying filled rectangles over one another, so the order of the fills decides
// which edges stay visible. Text goes on last: FitTextSize tries sizes in the live text style, and
// the button and label functions set the chosen size again before writing. ShowScreen finds a
// screen in the registry and passes its records through these same functions.
void Fill(int x1, int y1, int x2, int y2, int color) {
    SetFillStyleSolid(color);
    FillBar(x1, y1, x2, y2);
}

// Caption placement shared by buttons and fields: three sevenths down, the division first.
int CaptionY(int y1, int y2) { return y1 + ((y2 - y1) / 7) * 3; }

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '~')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    return lines;
}
}  // namespace

// For a box from 0 to 20 the face covers 3 to 17, leaving a three-pixel rim. The two small dark
// patches carry the shadow into the bottom-left and top-right corners, and the diagonals in the
// face colour mitre all four.
void DrawBevelBox(int x1, int y1, int x2, int y2, int light, int face, int dark) {
    Fill(x1, y1, x2, y2, light);
    Fill(x1 + 3, y1 + 3, x2, y2, dark);
    Fill(x1 + 1, y2 - 1, x1 + 2, y2, dark);
    Fill(x2 - 1, y1 + 1, x2, y1 + 2, dark);
    Fill(x1 + 3, y1 + 3, x2 - 3, y2 - 3, face);
    SetColor(face);
    DrawLine(x1, y1, x1 + 3, y1 + 3);
    DrawLine(x1, y2, x1 + 3, y2 - 3);
    DrawLine(x2, y1, x2 - 3, y1 + 3);
    DrawLine(x2, y2, x2 - 3, y2 - 3);
}

// For a box from 0 to 20, a row through the middle ends up light at 0, band at 1, dark at 2, fill
// from 3 to 17, light at 18, band at 19 and dark at 20. Reordering the fills would hide some of
// these rings.
void DrawFrameBox(int x1, int y1, int x2, int y2, int light, int band, int dark, int fill) {
    Fill(x1, y1, x2, y2, light);
    Fill(x1 + 1, y1 + 1, x2, y2, dark);
    Fill(x1 + 1, y1 + 1, x2 - 1, y2 - 1, band);
    Fill(x1 + 2, y1 + 2, x2 - 2, y2 - 2, light);
    Fill(x1 + 2, y1 + 2, x2 - 3, y2 - 3, dark);
    Fill(x1 + 3, y1 + 3, x2 - 3, y2 - 3, fill);
}

void DrawPictureFrame(int x, int y, int size) {
    Fill(x - 1, y - 1, x + size, y - 1, 8);
    Fill(x - 1, y - 1, x - 1, y + size, 8);
    Fill(x - 1, y + size, x + size, y + size, 15);
    Fill(x + size, y - 1, x + size, y + size, 15);
}

int16_t FitTextSize(int lineCount, int x1, int y1, int x2, int y2, int font, const std::string& text) {
    const int16_t w = static_cast<int16_t>((x2 - 3) - (x1 + 3));
    const int16_t h = static_cast<int16_t>((y2 - 3) - (y1 + 3));
    // Width and height are compared as unsigned 16-bit against 32-bit bounds: a negative room ends the search.
    const int32_t roomW = w, roomH = h;
    int16_t size = 0;
    for (;;) {
        ++size;
        // Measuring needs the style really set, so the search leaves the last size tried in force,
        // not the one returned; callers must set the style again.
        SetTextStyle(font, 0, size);
        const int32_t textW = static_cast<uint16_t>(TextWidth(text));
        const int32_t textH = static_cast<uint16_t>(TextHeight(text));
        if (textW > roomW) break;
        if (lineCount * textH > roomH) break;
        if (size == INT16_MAX) break;
    }
    // Failing at size 5 gives 4. Failing at size 1 still gives 1, so text can overrun a very small
    // box.
    return size > 1 ? static_cast<int16_t>(size - 1) : int16_t{1};
}

std::string FitTextWidth(const std::string& text, int width) {
    if (TextWidth(text) <= width) return text;
    std::string cut = text;
    while (!cut.empty() && TextWidth(cut + "...") > width) cut.pop_back();
    // When even the dots are too wide they are returned alone, so the result can exceed width.
    return cut + "...";
}

std::string FitTextTail(const std::string& text, int width) {
    if (TextWidth(text) <= width) return text;
    for (size_t cut = 1; cut < text.size(); ++cut) {
        const std::string tail = "..." + text.substr(cut);
        if (TextWidth(tail) <= width) return tail;
    }
    return "...";
}

void DrawButton(int x1, int y1, int x2, int y2, int light, int face, int dark, int textColor, int font,
                const std::string& caption) {
    const int16_t size = FitTextSize(1, x1, y1, x2, y2, font, caption);
    DrawBevelBox(x1, y1, x2, y2, light, face, dark);
    SetColor(textColor);
    SetTextStyle(font, 0, size);
    SetTextJustify(CenterText, VCenterText);
    OutTextXY((x1 + x2) / 2, CaptionY(y1, y2), caption);
}

void DrawLabel(int x1, int y1, int x2, int y2, int light, int band, int dark, int fill, int textColor, int font,
               const std::string& text) {
    const std::vector<std::string> lines = SplitLines(text);
    const int n = static_cast<int>(lines.size());
    SetTextStyle(font, 0, 1);
    // Widths are compared at size 1 to find the one line that limits the size for all; on a tie
    // the earlier line stays.
    size_t widest = 0;
    int widestWidth = TextWidth(lines[0]);
    for (size_t i = 1; i < lines.size(); ++i) {
        const int w = TextWidth(lines[i]);
        if (w > widestWidth) {
            widest = i;
            widestWidth = w;
        }
    }
    DrawFrameBox(x1, y1, x2, y2, light, band, dark, fill);
    const int16_t size = FitTextSize(n, x1, y1, x2, y2, font, lines[widest]);
    SetTextStyle(font, 0, size);
    SetTextJustify(CenterText, VCenterText);
    SetColor(textColor);
    // SplitLines gives at least one line, even for empty text. Two lines in a box 60 high make a
    // step of 20, so they are centred 20 and 40 below the top.
    const int step = (y2 - y1) / (n + 1);
    for (int i = 1; i <= n; ++i) OutTextXY((x1 + x2) / 2, y1 + step * i, lines[i - 1]);
}

void ShowScreen(const std::string& name, bool clearFirst) {
    const Screen* s = FindScreen(name);
    if (!s) return;
    if (clearFirst) ClearDevice();
    // Later groups paint over earlier ones, and within a group the record added last ends on top.
    // Fields get only their empty frame here.
    for (const Panel& p : s->Panels)
        DrawBevelBox(p.X1, p.Y1, p.X2, p.Y2, p.LightColor, p.FaceColor, p.DarkColor);
    for (const Label& l : s->Labels)
        DrawLabel(l.X1, l.Y1, l.X2, l.Y2, l.LightColor, l.BandColor, l.DarkColor, l.FillColor, l.TextColor, l.Font,
                  l.Text);
    for (const Button& b : s->Buttons)
        DrawButton(b.X1, b.Y1, b.X2, b.Y2, b.LightColor, b.FaceColor, b.DarkColor, b.TextColor, b.Font, b.Caption);
    for (const Field& f : s->Fields)
        DrawFrameBox(f.X1, f.Y1, f.X2, f.Y2, f.LightColor, f.BandColor, f.DarkColor, f.FillColor);
}

// gallery_view.cpp — drawing the gallery. Each pass draws only what changed: a new picture quantizes the page's
// pictures together again and redraws them all with their palette, a move of the selection redraws two cells.
#include "gallery/gallery_view.h"

#include <chrono>
#include <string>

#include "gallery/gallery_cache.h"
#include "gallery/gallery_state.h"
#include "gallery/variations.h"
#include "platform/graphics.h"
#include "platform/text.h"
#include "toolkit/drawing.h"
#include "toolkit/screens.h"

namespace {
constexpr int LineX1 = 12, LineY1 = 549, LineX2 = 560, LineY2 = 573;   // the selected texture's source
constexpr int TitleX1 = 400, TitleX2 = 787, TitleY1 = 6, TitleY2 = 32;
constexpr int ProgressY1 = 577, ProgressY2 = 595;
constexpr int HelpX2 = 787;
constexpr int GridX2 = 787, GridY2 = 545;
constexpr const char* Help =
    "Enter or click: open   Arrows, Home, End: choose   PgUp, PgDn: page   Tab: source   Esc: back";
constexpr const char* LeftOutHelp = "L: files left out   Enter or click: open   Arrows: choose   PgUp, PgDn: page   "
                                    "Tab: source   Esc: back";
constexpr const char* VaryHelp = "Enter: breed   Bksp: back";
const char* const SourceCaptions[SourceCount] = {"Folder", "Collection", "Variations"};
// The variations' row of buttons: caption, left edge, right edge.
struct VaryButton {
    const char* Caption;
    int X1, X2;
};
constexpr VaryButton VaryButtons[] = {
    {"Slight", 12, 69},   {"Medium", 72, 129},  {"Strong", 132, 189}, {"Pattern", 200, 257},
    {"Colours", 260, 317}, {"Normal", 320, 377}, {"Finish", 380, 437}, {"Borrow", 448, 505},
};
constexpr int VaryHelpX1 = 512;
constexpr int ParentFace = 11;  // light cyan: the parent of the variations

bool ShowingVariations() { return Gallery.Source == VariationsSource; }

// Codes the fonts have no glyph for (a file name's other letters) show as "?".
std::string Printable(const std::string& text) {
    std::string shown = text;
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '?';
    return shown;
}

// The largest size of the font whose lines fit height pixels.
int SizeForHeight(int font, int height) {
    int size = 1;
    for (SetTextStyle(font, 0, size + 1); TextHeight("A") <= height; SetTextStyle(font, 0, size + 1)) ++size;
    SetTextStyle(font, 0, size);
    return size;
}

const GalleryEntry* EntryOf(int cell) {
    const GalleryPage& page = Gallery.Page;
    if (page.Source < 0 || cell < 0 || cell >= static_cast<int>(page.Cells.size())) return nullptr;
    const int entry = page.Cells[static_cast<size_t>(cell)].Entry;
    return &Gallery.Sources[page.Source].Listing.Entries[static_cast<size_t>(entry)];
}

// A button of the screen drawn pressed in (green, white letters) when chosen, raised otherwise.
void DrawToggle(const Button& b, bool chosen) {
    DrawButton(b.X1, b.Y1, b.X2, b.Y2, chosen ? b.DarkColor : b.LightColor, chosen ? 2 : b.FaceColor,
               chosen ? b.LightColor : b.DarkColor, chosen ? 15 : b.TextColor, b.Font, b.Caption);
}

// Whether a button stands for a choice in force: the source shown, the strength, a lock, borrowing.
bool Chosen(const std::string& caption) {
    for (int source = 0; source < SourceCount; ++source)
        if (caption == SourceCaptions[source]) return source == Gallery.Source;
    if (!ShowingVariations() || Vary.Generations.empty()) return false;
    const VarySettings& s = CurrentGeneration().Settings;
    const char* const strengths[] = {"Slight", "Medium", "Strong"};
    for (int i = 0; i < 3; ++i)
        if (caption == strengths[i]) return static_cast<int>(s.Strength) == i;
    const char* const locks[VaryPartCount] = {"Pattern", "Colours", "Normal", "Finish"};
    for (int part = 0; part < VaryPartCount; ++part)
        if (caption == locks[part]) return (s.Locks & PartLock(static_cast<VaryPart>(part))) != 0;
    return caption == "Borrow" && s.Borrow;
}

// Over the screen's raised buttons, the chosen ones pressed in.
void DrawToggles() {
    for (const Button& b : FindScreen(ShownGalleryScreen())->Buttons)
        if (Chosen(b.Caption)) DrawToggle(b, true);
}

// A line of text on the screen's grey, left-aligned in its box and cut to fit.
void DrawTextLine(int x1, int y1, int x2, int y2, int color, const std::string& text) {
    SetFillStyleSolid(7);
    FillBar(x1, y1, x2, y2);
    SizeForHeight(2, y2 - y1 - 4);
    SetColor(color);
    SetTextJustify(LeftText, VCenterText);
    OutTextXY(x1 + 2, (y1 + y2) / 2, FitTextWidth(Printable(text), x2 - x1 - 4));
}

void DrawSourceLine() {
    DrawFrameBox(LineX1, LineY1, LineX2, LineY2, 15, 7, 8, 0);
    SizeForHeight(2, LineY2 - LineY1 - 10);
    SetColor(14);
    SetTextJustify(LeftText, VCenterText);
    OutTextXY(LineX1 + 8, (LineY1 + LineY2) / 2, FitTextWidth(Printable(Gallery.Line), LineX2 - LineX1 - 16));
    Gallery.DrawnLine = Gallery.Line;
}

void DrawProgressLine() {
    const int x1 = ShowingVariations() ? VaryHelpX1 : LineX1;
    SetFillStyleSolid(7);
    FillBar(x1, ProgressY1, HelpX2, ProgressY2);
    SizeForHeight(2, ProgressY2 - ProgressY1 - 4);
    const int y = (ProgressY1 + ProgressY2) / 2;
    if (ShowingVariations()) {
        // The progress while pictures come, the keys that have no button otherwise.
        SetColor(Gallery.Progress.empty() ? 0 : 1);
        SetTextJustify(RightText, VCenterText);
        OutTextXY(HelpX2 - 2, y, FitTextWidth(Gallery.Progress.empty() ? VaryHelp : Printable(Gallery.Progress),
                                              HelpX2 - x1 - 4));
    } else {
        const bool leftOut = !Gallery.Sources[Gallery.Source].Listing.LeftOut.empty();
        SetColor(1);
        SetTextJustify(LeftText, VCenterText);
        OutTextXY(LineX1 + 2, y, FitTextWidth(Printable(Gallery.Progress), leftOut ? 150 : 240));
        SetColor(0);
        SetTextJustify(RightText, VCenterText);
        OutTextXY(HelpX2 - 2, y, leftOut ? LeftOutHelp : Help);
    }
    Gallery.DrawnProgress = Gallery.Progress;
}

// The title at the left of its box, cut at the front of the place to fit; the page number at the right.
void DrawTitle() {
    SizeForHeight(2, TitleY2 - TitleY1 - 4);
    const int pageWidth = Gallery.PageText.empty() ? 0 : TextWidth(Gallery.PageText) + 12;
    const int room = TitleX2 - TitleX1 - 4 - pageWidth - TextWidth(Gallery.Title);
    const std::string place = FitTextTail(Printable(Gallery.TitlePlace), room);
    SetFillStyleSolid(7);
    FillBar(TitleX1, TitleY1, TitleX2, TitleY2);
    DrawTextLine(TitleX1, TitleY1, TitleX2 - pageWidth, TitleY2, 1, place + Gallery.Title);
    SetColor(0);
    SetTextJustify(RightText, VCenterText);
    OutTextXY(TitleX2 - 2, (TitleY1 + TitleY2) / 2, Gallery.PageText);
    Gallery.DrawnTitle = Gallery.TitlePlace + Gallery.Title;
    Gallery.DrawnPage = Gallery.PageText;
}

// The picture's place: sunken by one pixel, then the picture, the placeholder or the dark of a picture to come.
void DrawPicture(int cell) {
    const int x = CellX(cell) + PictureDX, y = CellY(cell) + PictureDY, n = GalleryPictureSize;
    DrawPictureFrame(x, y, n);
    const GalleryCell& c = Gallery.Page.Cells[static_cast<size_t>(cell)];
    const int picture = Gallery.PictureOf.size() > static_cast<size_t>(cell) ? Gallery.PictureOf[cell] : -1;
    if (c.State == CellState::Picture && picture >= 0) {
        PutImage(x, y, n, n, Gallery.Pictures.Indices[static_cast<size_t>(picture)].data());
        return;
    }
    SetFillStyleSolid(c.State == CellState::Placeholder ? 8 : 0);
    FillBar(x, y, x + n - 1, y + n - 1);
    if (c.State != CellState::Placeholder) return;
    SizeForHeight(2, 14);
    SetColor(15);
    SetTextJustify(CenterText, VCenterText);
    OutTextXY(x + n / 2, y + n / 2, FitTextWidth(c.Reason, n - 6));
}

void DrawCell(int cell) {
    const GalleryEntry* entry = EntryOf(cell);
    if (!entry) return;
    const int x = CellX(cell), y = CellY(cell);
    const bool selected = Gallery.Page.First + cell == Gallery.Sources[Gallery.Source].Selected;
    const bool parent = ShowingVariations() && IsParentEntry(Gallery.Page.First + cell);
    DrawBevelBox(x, y, x + CellWidth - 1, y + CellHeight - 1, 15, selected ? 14 : parent ? ParentFace : 7, 8);
    DrawPicture(cell);
    const int nameY1 = y + PictureDY + GalleryPictureSize + 1, nameY2 = y + CellHeight - 4;
    SizeForHeight(2, nameY2 - nameY1 + 1);
    SetColor(0);
    SetTextJustify(CenterText, VCenterText);
    OutTextXY(x + CellWidth / 2, (nameY1 + nameY2) / 2, FitTextWidth(Printable(entry->Name), CellWidth - 10));
    Gallery.Page.Cells[static_cast<size_t>(cell)].Changed = false;
}

// Text centred in a sunken box across the grid, below the first row when that row shows the parent.
void DrawNotice() {
    if (Gallery.Notice.empty()) return;
    const int y1 = Gallery.Page.Cells.empty() ? 250 : GridY + CellStepY + 100, y2 = y1 + 40;
    DrawFrameBox(GridX + 60, y1, GridX2 - 60, y2, 15, 7, 8, 7);
    SizeForHeight(2, 16);
    SetColor(0);
    SetTextJustify(CenterText, VCenterText);
    OutTextXY((GridX + GridX2) / 2, (y1 + y2) / 2, FitTextWidth(Printable(Gallery.Notice), GridX2 - GridX - 140));
}

// The files left out of the shown folder, one line each, in a box over the pictures.
void DrawLeftOut() {
    const GalleryListing& l = Gallery.Sources[Gallery.Source].Listing;
    DrawFrameBox(GridX, GridY, GridX2, GridY2, 15, 7, 8, 7);
    SizeForHeight(2, 14);
    const int step = TextHeight("A") + 6, x = GridX + 12, width = GridX2 - GridX - 24;
    SetTextJustify(LeftText, TopText);
    SetColor(1);
    OutTextXY(x, GridY + 10, FitTextWidth("Left out of " + Printable(l.Folder) + ":", width));
    SetColor(0);
    const int rows = (GridY2 - GridY - 20) / step - 2;
    const int shown = static_cast<int>(l.LeftOut.size()) > rows ? rows - 1 : static_cast<int>(l.LeftOut.size());
    for (int i = 0; i < shown; ++i)
        OutTextXY(x, GridY + 10 + (i + 1) * step, FitTextWidth(Printable(l.LeftOut[static_cast<size_t>(i)]), width));
    if (shown < static_cast<int>(l.LeftOut.size()))
        OutTextXY(x, GridY + 10 + (shown + 1) * step, "... and " + std::to_string(l.LeftOut.size() - shown) + " more");
    SetColor(1);
    OutTextXY(x, GridY2 - 10 - step, "L, Escape or a click: back to the pictures");
}

// Pictures that arrive one by one are quantized together again at most this often (the first and the last at
// once): quantizing a page costs tens of milliseconds, which the renders need more on a machine of few processors.
constexpr auto RequantizeEvery = std::chrono::milliseconds(250);
std::chrono::steady_clock::time_point LastQuantized;

bool QuantizeDue() {
    return Gallery.Pictures.Indices.size() < 2 || !PicturesPending(Gallery.Page) ||
           std::chrono::steady_clock::now() - LastQuantized >= RequantizeEvery;
}

// The page's pictures quantized together into every palette entry but the standard sixteen.
void QuantizePictures() {
    LastQuantized = std::chrono::steady_clock::now();
    std::vector<const RgbImage*> images;
    Gallery.PictureOf.assign(Gallery.Page.Cells.size(), -1);
    for (size_t i = 0; i < Gallery.Page.Cells.size(); ++i) {
        const GalleryCell& c = Gallery.Page.Cells[i];
        if (c.State != CellState::Picture) continue;
        Gallery.PictureOf[i] = static_cast<int>(images.size());
        images.push_back(&c.Image);
    }
    Gallery.Pictures = images.empty() ? QuantizedImages{} : QuantizeImages(images, LargeViewSlots());
    SetQuantizedPalette(Gallery.Pictures);
    Gallery.Page.PicturesChanged = false;
}

void DrawCells(bool all) {
    const int selected = Gallery.Sources[Gallery.Source].Selected - Gallery.Page.First;
    for (int cell = 0; cell < static_cast<int>(Gallery.Page.Cells.size()); ++cell) {
        const GalleryCell& c = Gallery.Page.Cells[static_cast<size_t>(cell)];
        if (all || c.Changed || cell == selected || cell == Gallery.DrawnSelected) DrawCell(cell);
    }
    Gallery.DrawnSelected = selected;
}

void AddCommonButtons(const char* screen) {
    AddPanel(screen, 0, 0, 799, 599, 15, 7, 8);
    AddButton(screen, 12, 6, 122, 32, 15, 7, 8, 4, 6, SourceCaptions[0]);
    AddButton(screen, 128, 6, 258, 32, 15, 7, 8, 4, 6, SourceCaptions[1]);
    AddButton(screen, 264, 6, 394, 32, 15, 7, 8, 4, 6, SourceCaptions[2]);
    AddButton(screen, 570, LineY1, 637, LineY2, 15, 7, 8, 4, 6, "Prev");
    AddButton(screen, 643, LineY1, 710, LineY2, 15, 7, 8, 4, 6, "Next");
    AddButton(screen, 716, LineY1, 787, LineY2, 15, 7, 8, 4, 6, "Back");
}
}  // namespace

int CellX(int cell) { return GridX + (cell % GalleryColumns) * CellStepX; }
int CellY(int cell) { return GridY + (cell / GalleryColumns) * CellStepY; }

int CellAt(int x, int y) {
    if (Gallery.ShowingLeftOut) return -1;
    for (int cell = 0; cell < static_cast<int>(Gallery.Page.Cells.size()); ++cell)
        if (x >= CellX(cell) && x < CellX(cell) + CellWidth && y >= CellY(cell) && y < CellY(cell) + CellHeight)
            return cell;
    return -1;
}

const char* ShownGalleryScreen() { return ShowingVariations() ? VariationsScreen : GalleryScreen; }

bool TitleLineAt(int x, int y) { return x >= TitleX1 && x <= TitleX2 && y >= TitleY1 && y <= TitleY2; }

void BuildGalleryScreen() {
    if (FindScreen(GalleryScreen)) return;
    AddCommonButtons(GalleryScreen);
    AddCommonButtons(VariationsScreen);
    for (const VaryButton& b : VaryButtons)
        AddButton(VariationsScreen, b.X1, ProgressY1, b.X2, ProgressY2, 15, 7, 8, 0, 2, b.Caption);
}

void DrawGalleryScreen() {
    ShowScreen(ShownGalleryScreen(), true);
    DrawToggles();
    DrawTitle();
    DrawSourceLine();
    DrawProgressLine();
    if (Gallery.ShowingLeftOut) return DrawLeftOut();
    if (Gallery.Page.PicturesChanged) QuantizePictures();
    DrawCells(true);
    DrawNotice();
}

void DrawGalleryChanges() {
    if (Gallery.ShowingLeftOut) {
        if (Gallery.Progress != Gallery.DrawnProgress) DrawProgressLine();
        return;
    }
    const bool pictures = Gallery.Page.PicturesChanged && QuantizeDue();
    if (pictures) QuantizePictures();
    const int selected = Gallery.Sources[Gallery.Source].Selected - Gallery.Page.First;
    bool cells = pictures || selected != Gallery.DrawnSelected;
    for (const GalleryCell& c : Gallery.Page.Cells) cells = cells || c.Changed;
    if (cells) DrawCells(pictures);
    if (Gallery.TitlePlace + Gallery.Title != Gallery.DrawnTitle || Gallery.PageText != Gallery.DrawnPage) DrawTitle();
    if (Gallery.Line != Gallery.DrawnLine) DrawSourceLine();
    if (Gallery.Progress != Gallery.DrawnProgress) DrawProgressLine();
}

// gallery_view.cpp — drawing the gallery. Each pass draws only what changed: a new picture quantizes the page's
// pictures together again and redraws them all with their palette, a move of the selection redraws two cells.
#include "gallery/gallery_view.h"

#include <string>

#include "gallery/gallery_cache.h"
#include "gallery/gallery_state.h"
#include "platform/graphics.h"
#include "platform/text.h"
#include "toolkit/drawing.h"
#include "toolkit/screens.h"

namespace {
constexpr int LineX1 = 12, LineY1 = 549, LineX2 = 560, LineY2 = 573;   // the selected texture's source
constexpr int TitleX1 = 268, TitleX2 = 787, TitleY1 = 6, TitleY2 = 32;
constexpr int ProgressY1 = 577, ProgressY2 = 595;
constexpr int HelpX2 = 787;
constexpr const char* Help =
    "Enter or click: open   Arrows, Home, End: choose   PgUp, PgDn: page   Tab: source   Esc: back";
const char* const SourceCaptions[2] = {"Folder", "Collection"};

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

void DrawSourceButtons() {
    const Screen* screen = FindScreen(GalleryScreen);
    for (const Button& b : screen->Buttons)
        for (int source = 0; source < 2; ++source)
            if (b.Caption == SourceCaptions[source]) {
                const bool chosen = source == Gallery.Source;
                DrawButton(b.X1, b.Y1, b.X2, b.Y2, chosen ? b.DarkColor : b.LightColor, chosen ? 2 : b.FaceColor,
                           chosen ? b.LightColor : b.DarkColor, chosen ? 15 : b.TextColor, b.Font, b.Caption);
            }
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
    SetFillStyleSolid(7);
    FillBar(LineX1, ProgressY1, HelpX2, ProgressY2);
    SizeForHeight(2, ProgressY2 - ProgressY1 - 4);
    SetColor(1);
    SetTextJustify(LeftText, VCenterText);
    OutTextXY(LineX1 + 2, (ProgressY1 + ProgressY2) / 2, FitTextWidth(Printable(Gallery.Progress), 240));
    SetColor(0);
    SetTextJustify(RightText, VCenterText);
    OutTextXY(HelpX2 - 2, (ProgressY1 + ProgressY2) / 2, Help);
    Gallery.DrawnProgress = Gallery.Progress;
}

void DrawTitle() {
    SizeForHeight(2, TitleY2 - TitleY1 - 4);
    const int room = TitleX2 - TitleX1 - 4 - TextWidth(Gallery.Title);
    const std::string place = FitTextTail(Printable(Gallery.TitlePlace), room);
    DrawTextLine(TitleX1, TitleY1, TitleX2, TitleY2, 1, place + Gallery.Title);
    Gallery.DrawnTitle = Gallery.TitlePlace + Gallery.Title;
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
    DrawBevelBox(x, y, x + CellWidth - 1, y + CellHeight - 1, 15, selected ? 14 : 7, 8);
    DrawPicture(cell);
    const int nameY1 = y + PictureDY + GalleryPictureSize + 1, nameY2 = y + CellHeight - 4;
    SizeForHeight(2, nameY2 - nameY1 + 1);
    SetColor(0);
    SetTextJustify(CenterText, VCenterText);
    OutTextXY(x + CellWidth / 2, (nameY1 + nameY2) / 2, FitTextWidth(Printable(entry->Name), CellWidth - 10));
    Gallery.Page.Cells[static_cast<size_t>(cell)].Changed = false;
}

// The page's pictures quantized together into every palette entry but the standard sixteen.
void QuantizePictures() {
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
}  // namespace

int CellX(int cell) { return GridX + (cell % GalleryColumns) * CellStepX; }
int CellY(int cell) { return GridY + (cell / GalleryColumns) * CellStepY; }

int CellAt(int x, int y) {
    for (int cell = 0; cell < static_cast<int>(Gallery.Page.Cells.size()); ++cell)
        if (x >= CellX(cell) && x < CellX(cell) + CellWidth && y >= CellY(cell) && y < CellY(cell) + CellHeight)
            return cell;
    return -1;
}

void BuildGalleryScreen() {
    if (FindScreen(GalleryScreen)) return;
    AddPanel(GalleryScreen, 0, 0, 799, 599, 15, 7, 8);
    AddButton(GalleryScreen, 12, 6, 122, 32, 15, 7, 8, 4, 6, SourceCaptions[0]);
    AddButton(GalleryScreen, 128, 6, 258, 32, 15, 7, 8, 4, 6, SourceCaptions[1]);
    AddButton(GalleryScreen, 570, LineY1, 637, LineY2, 15, 7, 8, 4, 6, "Prev");
    AddButton(GalleryScreen, 643, LineY1, 710, LineY2, 15, 7, 8, 4, 6, "Next");
    AddButton(GalleryScreen, 716, LineY1, 787, LineY2, 15, 7, 8, 4, 6, "Back");
}

void DrawGalleryScreen() {
    ShowScreen(GalleryScreen, true);
    DrawSourceButtons();
    DrawTitle();
    DrawSourceLine();
    DrawProgressLine();
    if (Gallery.Page.PicturesChanged) QuantizePictures();
    DrawCells(true);
}

void DrawGalleryChanges() {
    const bool pictures = Gallery.Page.PicturesChanged;
    if (pictures) QuantizePictures();
    const int selected = Gallery.Sources[Gallery.Source].Selected - Gallery.Page.First;
    bool cells = pictures || selected != Gallery.DrawnSelected;
    for (const GalleryCell& c : Gallery.Page.Cells) cells = cells || c.Changed;
    if (cells) DrawCells(pictures);
    if (Gallery.TitlePlace + Gallery.Title != Gallery.DrawnTitle) DrawTitle();
    if (Gallery.Line != Gallery.DrawnLine) DrawSourceLine();
    if (Gallery.Progress != Gallery.DrawnProgress) DrawProgressLine();
}

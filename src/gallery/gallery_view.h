// gallery_view.h — the gallery screen's layout and drawing: the three source buttons and the title line with the
// page number at the top, a page of pictures with their names under them (or a notice why there are none, or the
// list of files left out), then the selected texture's line with Prev, Next and Back, and the progress line with
// the keys; the variations have their strength, lock and borrow buttons there instead of the keys. Only the
// standard sixteen colours draw the screen; pictures use the rest.
#pragma once

constexpr const char* GalleryScreen = "Gallery";
constexpr const char* VariationsScreen = "Variations";

constexpr int GridX = 12, GridY = 36;            // the first cell's top-left corner
constexpr int CellWidth = 152, CellHeight = 127;  // a raised box around picture and name
constexpr int CellStepX = 156, CellStepY = 128;
constexpr int PictureDX = 23, PictureDY = 4;      // the picture's place inside its cell

// The top-left corner of a cell of the page, counted row by row.
int CellX(int cell);
int CellY(int cell);
// The cell of the page whose box holds the point, -1 for none (a cell without an entry counts as none).
int CellAt(int x, int y);

// The screen of the source shown: the variations have buttons of their own.
const char* ShownGalleryScreen();
// True when the point lies on the title line (a click there opens the list of files left out).
bool TitleLineAt(int x, int y);

// Called when the gallery opens: its two screens built once, with the buttons that ButtonAt finds.
void BuildGalleryScreen();
// Called when the gallery opens and when the source changes: the whole screen from the gallery's state.
void DrawGalleryScreen();
// Called on every pass: whatever changed since the last draw (pictures and their palette, cells, text lines).
void DrawGalleryChanges();

// gallery.h — the gallery: a screen of its own with a picture of every texture within reach, from two sources: the
// current folder's texture and include files, and the collection shipped with the program. Like the large view it
// owns every palette entry but the standard sixteen while shown and gives "Main" back exactly as it was; picking a
// texture opens it as "Load" would.
#pragma once
#include <string>

#include "preview/gallery_listing.h"
#include "preview/gallery_page.h"
#include "preview/quantizer.h"

constexpr int GalleryKey = 15;  // Ctrl+O
constexpr int GalleryColumns = 5, GalleryRows = 4, GalleryPageSize = GalleryColumns * GalleryRows;
constexpr int FolderSource = 0, CollectionSource = 1;

struct GallerySourceState {
    GalleryListing Listing;
    bool Listed = false;  // the listing was started during this visit
    int Selected = 0;     // kept while the other source is shown
};

struct GalleryState {
    bool Open = false;
    int Source = FolderSource;
    GallerySourceState Sources[2];
    GalleryPage Page;
    QuantizedImages Pictures;   // the page's pictures, quantized together
    std::vector<int> PictureOf;  // per cell, its index in Pictures (-1: none)
    std::string TitlePlace, Title;     // the title line: the folder (cut at its front to fit), then what it holds
    std::string Line, Progress;         // the selected texture's source; the renders' progress or problem
    std::string DrawnTitle, DrawnLine, DrawnProgress;
    int DrawnSelected = -1;     // the cell drawn as selected
    bool Picked = false;        // the selected texture is to be opened
};
extern GalleryState Gallery;

// Called by the event loop for Ctrl+O and a press on the gallery's control: runs the gallery until the user
// returns; a picked texture is then the one being edited, shown as after "Load".
void ShowGallery();
// Called by tests through the headless script: the listing read whole and the page's renders waited for in real
// time; the gallery's next pass draws the result.
void SettleGallery();
// The folder of the collection shipped with the program, beside the executable in a build tree or under
// share/velmora/ of the prefix it is installed in; "" when neither holds it.
std::string CollectionFolder();

// Called by start-up once "Main" is drawn: the gallery's button in the box of the title label.
void DrawGalleryControl();
// Called by the event loop for a press: true when it lies on the gallery's button.
bool GalleryControlAt(int x, int y);
// Called before the gallery opens from its button: the button shown pressed for a moment, in copy mode.
void FlashGalleryControl();

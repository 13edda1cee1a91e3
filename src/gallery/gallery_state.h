// gallery_state.h — what the gallery screen shows: the three sources with their listings and selections (the
// folder, the collection and the variations bred from the texture being edited), the page of pictures with the
// palette they share, and the text lines as they stand and as they were last drawn.
#pragma once
#include <string>
#include <vector>

#include "gallery/gallery_listing.h"
#include "gallery/gallery_page.h"
#include "render/quantizer.h"

constexpr int GalleryKey = 15;  // Ctrl+O
constexpr int VaryKey = 18;     // Ctrl+R
constexpr int GalleryColumns = 5, GalleryRows = 4, GalleryPageSize = GalleryColumns * GalleryRows;
constexpr int FolderSource = 0, CollectionSource = 1, VariationsSource = 2, SourceCount = 3;

struct GallerySourceState {
    GalleryListing Listing;
    bool Listed = false;  // the listing was started during this visit
    int Selected = 0;     // kept while the other source is shown
};

struct GalleryState {
    bool Open = false;
    int Source = FolderSource;
    GallerySourceState Sources[SourceCount];
    int LastFileSource = FolderSource;  // what Tab shows from the variations
    GalleryPage Page;
    QuantizedImages Pictures;   // the page's pictures, quantized together
    std::vector<int> PictureOf;  // per cell, its index in Pictures (-1: none)
    std::string TitlePlace, Title;     // the title line: the folder (cut at its front to fit), then what it holds
    std::string PageText;              // at the title line's right end: "Page 4 of 15"
    std::string Notice;                // in place of pictures: why there are none ("No textures here. ...")
    bool ShowingLeftOut = false;       // the list of files left out stands over the pictures
    std::string Line, Progress;         // the selected texture's source; the renders' progress or problem
    std::string DrawnTitle, DrawnLine, DrawnProgress, DrawnPage;
    int DrawnSelected = -1;     // the cell drawn as selected
    bool Picked = false;        // the selected texture is to be opened
    std::string FolderShown;    // the folder Folder lists during this visit ("": the current folder)
    std::string SelectFile, SelectName;  // the entry to select once the Folder listing is read ("": none)
};
extern GalleryState Gallery;

// gallery.cpp — the gallery's own loop, as the large view runs one: keys and clicks answered at once, the listing
// read a few files per pass, the page's pictures taken from the cache or rendered in the background, and "Main" put
// back exactly as it was when the user returns. A picked texture is opened as "Load" opens one.
#include "gallery/gallery.h"

#include <algorithm>

#include "editor/texture_snapshot.h"
#include "editor/texture_view.h"
#include "gallery/gallery_view.h"
#include "output/open_texture.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/graphics.h"
#include "platform/system.h"
#include "preview/preview.h"
#include "toolkit/input.h"
#include "toolkit/mouse.h"
#include "toolkit/screen_copy.h"
#include "toolkit/screens.h"

namespace {
// Reading files for the listing takes at most about this much of a pass, so keys and the pointer stay quick.
constexpr int ListingBudgetMs = 8;
bool RedrawAll = false;

GallerySourceState& Shown() { return Gallery.Sources[Gallery.Source]; }
int EntryCount() { return static_cast<int>(Shown().Listing.Entries.size()); }

std::string Counted(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string ListingSummary(const GalleryListing& l) {
    std::string text = Counted(static_cast<int>(l.Entries.size()), "texture", "textures");
    std::string left;
    if (l.FilesLeftOut > 0) left = Counted(l.FilesLeftOut, "file", "files");
    if (l.TexturesLeftOut > 0)
        left += (left.empty() ? "" : " and ") + Counted(l.TexturesLeftOut, "texture", "textures");
    return left.empty() ? text : text + ", " + left + " left out";
}

void UpdateTexts() {
    const GalleryListing& l = Shown().Listing;
    const GalleryPage& page = Gallery.Page;
    Gallery.TitlePlace = Gallery.Source == FolderSource ? l.Folder : "Collection";
    if (Gallery.Source == CollectionSource && l.Folder.empty()) Gallery.Title = ": not installed";
    else if (!l.FolderRead) Gallery.Title = ": cannot read this folder";
    else if (!l.Done)
        Gallery.Title = ": reading " + std::to_string(l.FilesRead) + " of " + std::to_string(l.Files.size()) + " files";
    else Gallery.Title = ": " + ListingSummary(l);
    Gallery.Line.clear();
    if (l.Done && Shown().Selected < EntryCount()) {
        const GalleryEntry& e = l.Entries[static_cast<size_t>(Shown().Selected)];
        Gallery.Line = e.Name + "  in  " + e.File;
    }
    bool unrendered = false;
    for (const GalleryCell& c : page.Cells) unrendered = unrendered || c.Reason == "Unrendered";
    if (PicturesPending(page))
        Gallery.Progress = "Rendering " + std::to_string(CellsDone(page)) + " of " + std::to_string(page.Cells.size());
    else
        Gallery.Progress = unrendered ? page.Problem : "";
}

// The page that holds the selection is the one shown.
void ShowSelectedPage() {
    const GalleryListing& l = Shown().Listing;
    const int first = l.Done ? Shown().Selected / GalleryPageSize * GalleryPageSize : 0;
    const int count = l.Done ? std::min(GalleryPageSize, EntryCount() - first) : 0;
    if (Gallery.Page.Source == Gallery.Source && Gallery.Page.First == first &&
        static_cast<int>(Gallery.Page.Cells.size()) == count)
        return;
    ShowPageEntries(Gallery.Page, Gallery.Source, first, l.Entries, count);
    RedrawAll = true;
}

void Select(int entry) {
    Shown().Selected = std::clamp(entry, 0, std::max(0, EntryCount() - 1));
    ShowSelectedPage();
}

void ShowSource(int source) {
    Gallery.Source = source;
    GallerySourceState& s = Shown();
    if (!s.Listed) {
        const std::string folder = Gallery.FolderShown.empty() ? CurrentFolder() : Gallery.FolderShown;
        StartListing(s.Listing, source == FolderSource ? folder : CollectionFolder());
        s.Listed = true;
        s.Selected = 0;
    }
    ShowSelectedPage();
    RedrawAll = true;
}

// Up and Down keep the column; Down from the last full row goes to the last texture when it lies in a row below.
int RowStep(int selected, int step) {
    const int last = EntryCount() - 1, target = selected + step;
    if (target >= 0 && target <= last) return target;
    if (step > 0 && last / GalleryColumns > selected / GalleryColumns) return last;
    return selected;
}

// An extended key's scan code: the selection moves, to another page when it leaves this one.
void ServeExtendedKey(int scan) {
    const int selected = Shown().Selected;
    switch (scan) {
        case 75: Select(selected - 1); break;                       // Left
        case 77: Select(selected + 1); break;                       // Right
        case 72: Select(RowStep(selected, -GalleryColumns)); break;  // Up
        case 80: Select(RowStep(selected, GalleryColumns)); break;   // Down
        case 71: Select(0); break;                                   // Home
        case 79: Select(EntryCount() - 1); break;                    // End
        case 73: Select(selected - GalleryPageSize); break;          // PgUp
        case 81: Select(selected + GalleryPageSize); break;          // PgDn
        default: break;
    }
}

// True when the gallery is to close.
bool ServeKey(int key) {
    if (key == 0) ServeExtendedKey(ReadKey());
    else if (key == 9) ShowSource(1 - Gallery.Source);
    else if (key == 27) return true;
    else if (key == 13 && Shown().Listing.Done && EntryCount() > 0) return Gallery.Picked = true;
    return false;
}

bool ServeClick(int x, int y) {
    if (Button* b = ButtonAt(GalleryScreen, x, y)) {
        FlashButton(*b, 150);
        const std::string& caption = b->Caption;
        if (caption == "Back") return true;
        if (caption == "Folder" || caption == "Collection") {
            ShowSource(caption == "Folder" ? FolderSource : CollectionSource);
        } else {
            Select(Shown().Selected + (caption == "Next" ? GalleryPageSize : -GalleryPageSize));
        }
        return false;
    }
    const int cell = CellAt(x, y);
    if (cell < 0) return false;
    Select(Gallery.Page.First + cell);
    return Gallery.Picked = true;
}

// The entry a dropped include file asked for, once the listing holds it; asked once.
void SelectAsked() {
    const std::vector<GalleryEntry>& entries = Shown().Listing.Entries;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].File == Gallery.SelectFile && entries[i].Name == Gallery.SelectName) {
            Shown().Selected = static_cast<int>(i);
            break;
        }
    Gallery.SelectFile.clear();
}

// Everything but drawing: the listing read on, its first page shown once it is complete, renders polled.
void AdvanceGallery(int listingBudgetMs) {
    GalleryListing& l = Shown().Listing;
    if (!l.Done) ContinueListing(l, listingBudgetMs);
    if (l.Done && Gallery.Source == FolderSource && !Gallery.SelectFile.empty()) SelectAsked();
    if (l.Done) ShowSelectedPage();
    AdvanceGalleryRenders(Gallery.Page);
    BackgroundWorkPending = BackgroundWorkPending || !l.Done;
    UpdateTexts();
}

void DrawGallery() {
    const GraphState saved = Graph;
    SetViewPort(0, 0, ScreenWidth - 1, ScreenHeight - 1, true);
    SetWriteMode(CopyPut);
    SetLineThickness(1);
    if (RedrawAll) DrawGalleryScreen();
    else DrawGalleryChanges();
    RedrawAll = false;
    Graph = saved;
}

void OpenPicked() {
    const GalleryEntry& e = Shown().Listing.Entries[static_cast<size_t>(Shown().Selected)];
    ApplyTexture(e.Texture);
    MarkTextureSaved();
    NoteOpenTexture(e.File, HasExtension(e.File, ".vtx") ? "" : e.Name);
    ShowWholeTexture(1);  // entry 1 ends current, as after "Load"
    SetFieldText("Main", "General", "Loaded!", 2);
}
}  // namespace

void ShowGallery() { ShowGalleryAt("", "", ""); }

void ShowGalleryAt(const std::string& folder, const std::string& file, const std::string& texture) {
    if (Gallery.Open) return;
    Gallery.FolderShown = folder;
    Gallery.SelectFile = file;
    Gallery.SelectName = texture;
    const ScreenCopy main = CopyScreen();
    const bool previewSuspended = Preview.Suspended;
    Preview.Suspended = true;
    Gallery.Open = true;
    Gallery.Picked = false;
    for (GallerySourceState& s : Gallery.Sources) s = GallerySourceState{};
    StartGalleryRenders(Gallery.Page);
    BuildGalleryScreen();
    ShowSource(FolderSource);
    AdvanceGallery(ListingBudgetMs);
    DrawGallery();
    SetPointerDrawing();
    for (bool done = false; !done;) {
        const bool key = KeyPressed();
        if (!key) PointerStep();
        SetWriteMode(CopyPut);
        SetLineThickness(1);
        if (key) done = ServeKey(ReadKey());
        else done = LastPress.Count > 0 && ServeClick(LastPress.X, LastPress.Y);
        if (!done) {
            AdvanceGallery(ListingBudgetMs);
            DrawGallery();
        }
        SetPointerDrawing();
    }
    StopGalleryRenders(Gallery.Page);
    Gallery.Page = GalleryPage{};
    Gallery.Pictures = QuantizedImages{};
    // "Main" back exactly as it was: every pixel and every palette entry.
    RestoreScreen(main);
    Preview.Suspended = previewSuspended;
    Gallery.Open = false;
    if (Gallery.Picked) OpenPicked();
}

void SettleGallery() {
    while (!Shown().Listing.Done) AdvanceGallery(1000);
    SettleGalleryRenders(Gallery.Page);
    UpdateTexts();
}

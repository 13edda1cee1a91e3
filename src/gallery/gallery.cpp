// gallery.cpp — the gallery's own loop, as the large view runs one: keys and clicks answered at once, the listing
// read a few files per pass, the page's pictures taken from the cache or rendered in the background, and "Main" put
// back exactly as it was when the user returns. A picked texture is opened as "Load" opens one.
#include "gallery/gallery.h"

#include <algorithm>

#include "editor/texture_snapshot.h"
#include "editor/texture_view.h"
#include "gallery/gallery_view.h"
#include "gallery/variations.h"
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
bool Varying() { return Gallery.Source == VariationsSource; }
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

// "Page 4 of 15" once the listing is read and holds anything.
std::string PageText(const GallerySourceState& s) {
    const int count = static_cast<int>(s.Listing.Entries.size());
    if (!s.Listing.Done || count == 0) return "";
    return "Page " + std::to_string(s.Selected / GalleryPageSize + 1) + " of " +
           std::to_string((count + GalleryPageSize - 1) / GalleryPageSize);
}

void UpdateVariationTexts() {
    const int selected = Shown().Selected;
    const std::string generation = std::to_string(Vary.Generations.size());
    // The source's own button says "Variations"; the title has room for the seed to be read off and typed again.
    Gallery.TitlePlace.clear();
    Gallery.Title = "Generation " + generation + ", seed " + std::to_string(PageSeed(selected));
    Gallery.Notice = Vary.Refusal;
    if (!Vary.Refusal.empty()) Gallery.Line = Vary.Refusal;
    else if (IsParentEntry(selected)) Gallery.Line = "Parent of generation " + generation + ": Enter or a click opens it in the editor";
    else Gallery.Line = Vary.Changes[static_cast<size_t>(selected)];
}

void UpdateTexts() {
    const GalleryListing& l = Shown().Listing;
    const GalleryPage& page = Gallery.Page;
    Gallery.PageText = PageText(Shown());
    Gallery.Notice.clear();
    Gallery.Line.clear();
    if (Varying()) {
        UpdateVariationTexts();
    } else {
        Gallery.TitlePlace = Gallery.Source == FolderSource ? l.Folder : "Collection";
        if (Gallery.Source == CollectionSource && l.Folder.empty()) Gallery.Title = ": not installed";
        else if (!l.FolderRead) Gallery.Title = ": cannot read this folder";
        else if (!l.Done)
            Gallery.Title = ": reading " + std::to_string(l.FilesRead) + " of " + std::to_string(l.Files.size()) + " files";
        else Gallery.Title = ": " + ListingSummary(l);
        if (l.Done && Shown().Selected < EntryCount()) {
            const GalleryEntry& e = l.Entries[static_cast<size_t>(Shown().Selected)];
            Gallery.Line = e.Name + "  in  " + e.File;
        }
        if (Gallery.Source == FolderSource && l.Done && l.FolderRead && l.Entries.empty())
            Gallery.Notice = "No textures here. Tab shows the collection.";
    }
    bool unrendered = false;
    for (const GalleryCell& c : page.Cells) unrendered = unrendered || c.Reason == "Unrendered";
    if (PicturesPending(page))
        Gallery.Progress = "Rendering " + std::to_string(CellsDone(page)) + " of " + std::to_string(page.Cells.size());
    else
        Gallery.Progress = unrendered ? page.Problem : "";
}

// The page that holds the selection is the one shown; bred anew, the variations' page is shown anew.
void ShowSelectedPage(bool anew = false) {
    const GalleryListing& l = Shown().Listing;
    const int first = l.Done ? Shown().Selected / GalleryPageSize * GalleryPageSize : 0;
    const int count = l.Done ? std::min(GalleryPageSize, EntryCount() - first) : 0;
    if (!anew && Gallery.Page.Source == Gallery.Source && Gallery.Page.First == first &&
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
    if (source != VariationsSource) Gallery.LastFileSource = source;
    Gallery.Source = source;
    Gallery.ShowingLeftOut = false;
    GallerySourceState& s = Shown();
    if (source == VariationsSource && !Vary.Started) {
        StartVariations(CaptureTexture());
        s.Listed = true;
    } else if (!s.Listed) {
        const std::string folder = Gallery.FolderShown.empty() ? CurrentFolder() : Gallery.FolderShown;
        StartListing(s.Listing, source == FolderSource ? folder : CollectionFolder());
        s.Listed = true;
        s.Selected = 0;
    }
    ShowSelectedPage(source == VariationsSource);
    RedrawAll = true;
}

// After the variations were bred again (or another generation shown): their page and every button anew.
void ShowBred() {
    ShowSelectedPage(true);
    RedrawAll = true;
}

// A page further on; past the last page of the variations, another one is bred.
void PageForward() {
    if (Varying() && Shown().Selected + GalleryPageSize >= EntryCount() && AddVariationPage()) ShowBred();
    Select(Shown().Selected + GalleryPageSize);
}

// Enter or a click on the selection: a variation breeds the next generation; anything else is opened.
bool Pick() {
    if (!Shown().Listing.Done || EntryCount() == 0) return false;
    if (!Varying() || IsParentEntry(Shown().Selected)) return Gallery.Picked = true;
    BreedFromEntry(Shown().Selected);
    ShowBred();
    return false;
}

void ShowLeftOut(bool shown) {
    if (Gallery.ShowingLeftOut == shown) return;
    Gallery.ShowingLeftOut = shown && !Varying() && Shown().Listing.Done && !Shown().Listing.LeftOut.empty();
    RedrawAll = true;
}

// The variations' own keys and captions: strength, locks, borrowing, a generation back. False for others.
bool ServeVariationCommand(int key, const std::string& caption) {
    if (!Varying()) return false;
    const char* const strengths[] = {"Slight", "Medium", "Strong"};
    const char* const locks[VaryPartCount] = {"Pattern", "Colours", "Normal", "Finish"};
    const char lockKeys[VaryPartCount] = {'p', 'c', 'n', 'f'};
    const int lower = key >= 'A' && key <= 'Z' ? key - 'A' + 'a' : key;
    for (int i = 0; i < 3; ++i)
        if (key == '1' + i || caption == strengths[i]) {
            SetVaryStrength(static_cast<VaryStrength>(i));
            ShowBred();
            return true;
        }
    for (int part = 0; part < VaryPartCount; ++part)
        if (lower == lockKeys[part] || caption == locks[part]) {
            ToggleVaryLock(static_cast<VaryPart>(part));
            ShowBred();
            return true;
        }
    if (lower == 'b' || caption == "Borrow") {
        ToggleVaryBorrow();
        ShowBred();
        return true;
    }
    if (key == 8) {
        if (GoBackGeneration()) ShowBred();
        return true;
    }
    return false;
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
        case 81: PageForward(); break;                               // PgDn
        default: break;
    }
}

// True when the gallery is to close.
bool ServeKey(int key) {
    if (Gallery.ShowingLeftOut) {
        if (key == 27 || key == 13 || key == 'l' || key == 'L') ShowLeftOut(false);
        else if (key == 0) ReadKey();
        return false;
    }
    if (key == 0) ServeExtendedKey(ReadKey());
    else if (key == 9) ShowSource(Varying() ? Gallery.LastFileSource : 1 - Gallery.Source);
    else if (key == 27) return true;
    else if (key == 13) return Pick();
    else if (key == VaryKey) ShowSource(VariationsSource);
    else if ((key == 'l' || key == 'L') && !Varying()) ShowLeftOut(true);
    else ServeVariationCommand(key, "");
    return false;
}

bool ServeClick(int x, int y) {
    if (Button* b = ButtonAt(ShownGalleryScreen(), x, y)) {
        FlashButton(*b, 150);
        ShowLeftOut(false);
        const std::string& caption = b->Caption;
        if (caption == "Back") return true;
        if (caption == "Folder") ShowSource(FolderSource);
        else if (caption == "Collection") ShowSource(CollectionSource);
        else if (caption == "Variations") ShowSource(VariationsSource);
        else if (caption == "Next") PageForward();
        else if (caption == "Prev") Select(Shown().Selected - GalleryPageSize);
        else ServeVariationCommand(-1, caption);
        return false;
    }
    if (Gallery.ShowingLeftOut) {
        ShowLeftOut(false);
        return false;
    }
    if (TitleLineAt(x, y)) {
        ShowLeftOut(true);
        return false;
    }
    const int cell = CellAt(x, y);
    if (cell < 0) return false;
    Select(Gallery.Page.First + cell);
    return Pick();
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

// Opened as "Load" opens a texture; a bred one came from no file, so it stays unsaved for the recovery.
void OpenPicked() {
    const GalleryEntry& e = Shown().Listing.Entries[static_cast<size_t>(Shown().Selected)];
    ApplyTexture(e.Texture);
    if (!Varying()) {
        MarkTextureSaved();
        NoteOpenTexture(e.File, HasExtension(e.File, ".vtx") ? "" : e.Name);
    }
    ShowWholeTexture(1);  // entry 1 ends current, as after "Load"
    SetFieldText("Main", "General", "Loaded!", 2);
}

// The gallery's own loop, showing source first; Folder lists folder ("": the current one) and selects the texture
// named texture of file once the listing is read.
void RunGallery(int source, const std::string& folder, const std::string& file, const std::string& texture) {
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
    Gallery.LastFileSource = FolderSource;
    ResetVariations();
    StartGalleryRenders(Gallery.Page);
    BuildGalleryScreen();
    ShowSource(source);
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

}  // namespace

void ShowGallery(int source) { RunGallery(source, "", "", ""); }

void ShowGalleryAt(const std::string& folder, const std::string& file, const std::string& texture) {
    RunGallery(FolderSource, folder, file, texture);
}

void SettleGallery() {
    while (!Shown().Listing.Done) AdvanceGallery(1000);
    SettleGalleryRenders(Gallery.Page);
    UpdateTexts();
}

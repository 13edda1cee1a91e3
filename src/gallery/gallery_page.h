// gallery_page.h — the pictures of the page on the screen: taken from the cache at once, the rest rendered by POV-Ray
// in the background, as many at once as there are processors (warm renderers take their next picture on their way
// back to their gate), in the preview's scene and at its lower priority. A texture that cannot be rendered gets a
// placeholder with a one-word reason. Leaving a page ends its renders.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gallery/gallery_listing.h"
#include "render/render_job.h"
#include "render/rgb_image.h"

enum class CellState { Waiting, Rendering, Picture, Placeholder };

struct GalleryCell {
    int Entry = -1;  // in the source's listing
    CellState State = CellState::Waiting;
    std::string TextureText;  // as the renders read it
    std::string Key;          // in the cache
    RgbImage Image;           // when Picture
    std::string Reason;       // when Placeholder
    bool Changed = true;      // to be drawn again
};

struct GalleryRender {
    RenderJob Job;
    int Cell = -1;
    std::string Stem;  // its scene, texture and image files are Stem.pov, Stem.inc, Stem.ppm
};

struct GalleryPage {
    int Source = -1, First = -1;  // the entries shown: First and on, of that source's listing
    std::vector<GalleryCell> Cells;
    std::vector<GalleryRender> Renders;  // two per processor
    std::string Folder;                  // the renders' private folder
    std::string Stamp;                   // the renderer as the cache keys name it
    std::string Problem;                 // why nothing is rendered ("POV-Ray not found"), or ""
    bool PicturesChanged = false;        // a picture arrived: the page's pictures share the palette anew
    bool Stored = false;                 // the cache was written during this visit
    uint32_t NextRender = 0;             // numbers the renders' file names
    uint32_t TimeoutMs = 20000;
};

// Called when the gallery opens: the private folder, the renderer's stamp, the render slots. Renders only when the
// preview is enabled (the real program): otherwise nothing starts POV-Ray and only cached pictures show.
void StartGalleryRenders(GalleryPage& page);
// Called when the gallery closes: every render ended, the folder removed, the cache trimmed when it was written.
void StopGalleryRenders(GalleryPage& page);
// Called when the page, the source or the listing changes: the renders of the page before end, cached pictures and
// recorded failures are taken at once, the rest wait for a render.
void ShowPageEntries(GalleryPage& page, int source, int first, const std::vector<GalleryEntry>& entries, int count);
// Called on every pass: finished renders become pictures or placeholders, waiting cells start as slots free up.
void AdvanceGalleryRenders(GalleryPage& page);
// Called by tests through the headless script: waits in real time until no render of the page runs.
void SettleGalleryRenders(GalleryPage& page);
// True while a cell waits for its picture.
bool PicturesPending(const GalleryPage& page);
// How many cells show a picture or a placeholder.
int CellsDone(const GalleryPage& page);

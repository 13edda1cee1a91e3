// gallery.h — the gallery: a screen of its own with a picture of every texture within reach, from three sources: the
// current folder's texture and include files, the collection shipped with the program, and variations bred from the
// texture being edited. Like the large view it
// owns every palette entry but the standard sixteen while shown and gives "Main" back exactly as it was; picking a
// texture opens it as "Load" would.
#pragma once
#include <string>

#include "gallery/gallery_state.h"

// Called by the event loop for Ctrl+O and Ctrl+R and a press on the gallery's controls: runs the gallery, showing
// source first, until the user returns; a picked texture is then the one being edited, shown as after "Load".
void ShowGallery(int source = FolderSource);
// Called for an include file of several textures dropped on the window: the gallery with Folder showing folder,
// the texture named texture of file (a name inside folder) selected once the listing is read.
void ShowGalleryAt(const std::string& folder, const std::string& file, const std::string& texture);
// Called by tests through the headless script: the listing read whole and the page's renders waited for in real
// time; the gallery's next pass draws the result.
void SettleGallery();

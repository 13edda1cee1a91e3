// gallery_state.cpp — the gallery's one record.
#include "gallery/gallery_state.h"

GalleryState Gallery;

// texture_watch.cpp — the raw look at the texture record.
#include "editor/texture_watch.h"

#include <cstring>

#include "editor/patterns.h"

// Compares the record's raw bytes, so equal values stored differently can still report a change.
bool TextureMayHaveChanged(const TextureWatch& seen) {
    return std::memcmp(&seen.Params, &TextureParams, sizeof TextureParams) != 0 || seen.Pattern != PatternIndex ||
           seen.Mandel != MandelValue;
}

void SeeTextureNow(TextureWatch& seen) {
    // Copying bytes takes any padding along, so an untouched record compares equal next time.
    std::memcpy(&seen.Params, &TextureParams, sizeof TextureParams);
    seen.Pattern = PatternIndex, seen.Mandel = MandelValue;
}

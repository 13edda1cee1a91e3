// texture_snapshot.cpp — the texture's globals copied out and back in one step, compared, and remembered as saved.
#include "editor/texture_snapshot.h"

#include "editor/patterns.h"

// Moves the three globals that hold the edited texture into one value and back, so a caller can
// keep, compare or restore a texture as a unit. The saved mark is one such copy, replaced whole by
// each MarkTextureSaved.
TextureSnapshot SavedTexture;

TextureSnapshot CaptureTexture() {
    TextureSnapshot texture;
    texture.Params = TextureParams;
    texture.PatternIndex = PatternIndex;
    texture.MandelValue = MandelValue;
    return texture;
}

void ApplyTexture(const TextureSnapshot& texture) {
    TextureParams = texture.Params;
    PatternIndex = texture.PatternIndex;
    MandelValue = texture.MandelValue;
}

bool SameTexture(const TextureSnapshot& a, const TextureSnapshot& b) {
    if (a.PatternIndex != b.PatternIndex || a.MandelValue != b.MandelValue) return false;
    // Params is compared through the table's member pointers, so raw bytes such as padding cannot
    // make equal textures differ.
    for (const ValueInfo& info : ValueTable) {
        const bool same = info.Type == ValueType::Integer ? a.Params.*info.IntMember == b.Params.*info.IntMember
                                                          : a.Params.*info.RealMember == b.Params.*info.RealMember;
        if (!same) return false;
    }
    // Entries count from 1; element 0 of the map takes no part in the comparison.
    for (int n = 1; n <= 10; ++n) {
        const ColorMapEntry &x = a.Params.ColorMap[n], &y = b.Params.ColorMap[n];
        if (x.R != y.R || x.G != y.G || x.B != y.B || x.Filter != y.Filter) return false;
    }
    return true;
}

void MarkTextureSaved() { SavedTexture = CaptureTexture(); }

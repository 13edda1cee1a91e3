// texture_limits.h — what every texture a reader accepts must satisfy, shared by the fuzz targets.
#pragma once
#include <cmath>

#include "editor/patterns.h"
#include "output/texture_file.h"

// Returns false at the first value out of range, going from the pattern index through the
// ValueTable parameters to the colour map.
inline bool WithinLimits(const TextureSnapshot& t) {
    if (t.PatternIndex < 1 || t.PatternIndex > PatternCount) return false;
    // 0 passes as well as 10 to 256, but 9 does not.
    if (t.MandelValue != 0 && (t.MandelValue < 10 || t.MandelValue > 256)) return false;
    for (const ValueInfo& info : ValueTable) {
        double value = info.Type == ValueType::Integer ? t.Params.*info.IntMember : t.Params.*info.RealMember;
        // NaN compares false with both bounds, so only isfinite stops it.
        if (!std::isfinite(value) || value < 0 || value > info.Limit) return false;
    }
    for (int n = 1; n <= 10; ++n) {
        const ColorMapEntry& e = t.Params.ColorMap[n];
        for (int level : {e.R, e.G, e.B})
            if (level < 0 || level > 63) return false;
        if (e.Filter < 0 || e.Filter > 100) return false;
    }
    return true;
}

// vary_colours.cpp — colour-map moves in OKLab, brought back to the map's 0..63 levels within sRGB.
#include "editor/vary_colours.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "editor/oklab.h"
#include "editor/vary_genes.h"

namespace {
// Most moves turn the map into OKLab, shift the entries the pattern shows, and round them back to
// levels; reversal and the transparency moves work on the stored entries directly. MoveColours
// picks one move by strength and reports whether anything stored really changed, since a small
// shift can vanish in the rounding. All randomness comes from the generator passed in, so the
// order of the draws is part of what a seed yields. FitColoursToPattern stretches or thins the map
// when a new pattern shows a different number of entries.
constexpr double Pi = 3.14159265358979323846;

struct Entries {
    // Element 0 is unused, so that n means the same entry here as in ColorMap.
    OkLab Lab[11];
    int Shown = 10;
};

Entries ToLab(const TextureSnapshot& t) {
    Entries e;
    e.Shown = EntriesShown(t.PatternIndex);
    for (int n = 1; n <= 10; ++n) {
        const ColorMapEntry& c = t.Params.ColorMap[n];
        e.Lab[n] = LevelsToOkLab(c.R, c.G, c.B);
    }
    return e;
}

// Writes the shown entries back; true when any level changed.
bool FromLab(TextureSnapshot& t, const Entries& e) {
    bool changed = false;
    for (int n = 1; n <= e.Shown; ++n) {
        ColorMapEntry& c = t.Params.ColorMap[n];
        // OkLabToLevels writes straight into the entry, so the old levels must be copied first to
        // be compared afterwards.
        const ColorMapEntry before = c;
        OkLabToLevels(e.Lab[n], c.R, c.G, c.B);
        changed = changed || c.R != before.R || c.G != before.G || c.B != before.B;
    }
    return changed;
}

double Pick(VaryStrength s, double slight, double medium, double strong) {
    return s == VaryStrength::Slight ? slight : s == VaryStrength::Medium ? medium : strong;
}

// A few entries, each pushed a distance d in a random direction (lightness weighed less than hue and chroma).
bool NudgeEntries(TextureSnapshot& t, VaryStrength s, VaryRandom& r) {
    Entries e = ToLab(t);
    const int count = s == VaryStrength::Slight ? 1 : s == VaryStrength::Medium ? 1 + RandomBelow(r, 3) : 2 + RandomBelow(r, 4);
    const double d = Pick(s, 0.05, 0.10, 0.20);
    for (int i = 0; i < count; ++i) {
        OkLab& lab = e.Lab[1 + RandomBelow(r, e.Shown)];
        const double dl = 0.6 * RandomNormal(r), da = RandomNormal(r), db = RandomNormal(r);
        // The small addend keeps the division below defined even if all three draws are zero.
        const double length = std::sqrt(dl * dl + da * da + db * db) + 1e-9;
        // Dividing by the length leaves a push of 0.6 to 1.4 times d whatever the draws were: 0.06
        // to 0.14 at medium strength.
        double step = d * RandomBetween(r, 0.6, 1.4) / length;
        // A push out of sRGB comes back at lower chroma, which may land far off: such a push is made shorter.
        for (int tries = 0; tries < 4; ++tries, step /= 2) {
            const OkLab moved = {lab.L + dl * step, lab.a + da * step, lab.b + db * step};
            int16_t R, G, B;
            OkLabToLevels(moved, R, G, B);
            // The distance is measured after a round trip through the levels, which shows where
            // the colour really lands. At medium it may be up to 0.15; otherwise the step is
            // halved, and the fourth try, an eighth of the push, is taken regardless.
            if (OkLabDistance(LevelsToOkLab(R, G, B), lab) <= 1.5 * d || tries == 3) {
                lab = moved;
                break;
            }
        }
    }
    return FromLab(t, e);
}

// The whole map turned in hue, saturated or not, lighter or darker; a grey map is tinted, as turning it shows nothing.
bool ShiftMap(TextureSnapshot& t, VaryStrength s, VaryRandom& r) {
    Entries e = ToLab(t);
    // The spreads are in degrees: at medium a draw of 1 turns the map by 22.
    const double turn = RandomNormal(r) * Pick(s, 6, 22, 60) * Pi / 180;
    // The exponential keeps the factor above zero and makes opposite draws cancel out: at medium,
    // 1 gives about 1.16 and -1 about 0.86.
    const double chroma = std::exp(RandomNormal(r) * Pick(s, 0.06, 0.15, 0.35));
    const double light = RandomNormal(r) * Pick(s, 0.015, 0.05, 0.10);
    double mean = 0;
    for (int n = 1; n <= e.Shown; ++n) mean += std::hypot(e.Lab[n].a, e.Lab[n].b) / e.Shown;
    // The angle is drawn even when the tint is 0, so the number of draws does not depend on the
    // map's colours.
    const double tintAngle = RandomUnit(r) * 2 * Pi, tint = mean < 0.03 ? Pick(s, 0.015, 0.04, 0.08) : 0;
    const double c = std::cos(turn), sn = std::sin(turn);
    for (int n = 1; n <= e.Shown; ++n) {
        OkLab& lab = e.Lab[n];
        const double a = (lab.a * c - lab.b * sn) * chroma + tint * std::cos(tintAngle);
        const double b = (lab.a * sn + lab.b * c) * chroma + tint * std::sin(tintAngle);
        lab = {lab.L + light, a, b};
    }
    return FromLab(t, e);
}

// Lightness spread out from (or drawn in to) its mean.
bool ChangeContrast(TextureSnapshot& t, VaryStrength s, VaryRandom& r) {
    Entries e = ToLab(t);
    double mean = 0;
    for (int n = 1; n <= e.Shown; ++n) mean += e.Lab[n].L / e.Shown;
    // A factor above zero cannot swap two entries' order of lightness: at strong a draw of 1 gives
    // about 1.65, and -1 about 0.61.
    const double factor = std::exp(RandomNormal(r) * Pick(s, 0.1, 0.25, 0.5));
    for (int n = 1; n <= e.Shown; ++n) e.Lab[n].L = mean + (e.Lab[n].L - mean) * factor;
    return FromLab(t, e);
}

// New hues running from one to another across the map, each entry keeping its lightness.
bool Recolour(TextureSnapshot& t, VaryRandom& r) {
    Entries e = ToLab(t);
    const double from = RandomUnit(r) * 2 * Pi, to = from + RandomNormal(r) * 1.2;
    const double chroma = RandomBetween(r, 0.03, 0.16);
    for (int n = 1; n <= e.Shown; ++n) {
        // Runs from 0 at the first entry to 1 at the last: entry 4 of 10 gets 3/9, a third of the
        // way. The test avoids dividing by zero when one entry is shown.
        const double along = e.Shown > 1 ? double(n - 1) / (e.Shown - 1) : 0;
        const double hue = from + (to - from) * along, c = chroma * RandomBetween(r, 0.6, 1.4);
        e.Lab[n] = {e.Lab[n].L, c * std::cos(hue), c * std::sin(hue)};
    }
    return FromLab(t, e);
}

bool ReverseMap(TextureSnapshot& t) {
    ColorMapEntry* map = t.Params.ColorMap;
    const int shown = EntriesShown(t.PatternIndex);
    bool changed = false;
    // With an odd number of entries the middle one stays in place. Whole entries are swapped, so
    // each transparency travels with its colour.
    for (int i = 1, j = shown; i < j; ++i, --j) {
        changed = changed || map[i].R != map[j].R || map[i].G != map[j].G || map[i].B != map[j].B ||
                  map[i].Filter != map[j].Filter;
        std::swap(map[i], map[j]);
    }
    return changed;
}

// Transparent entries made a little more or less so; none becomes transparent here.
bool NudgeTransparency(TextureSnapshot& t, VaryStrength s, VaryRandom& r) {
    const double size = Pick(s, 6, 15, 30);
    bool changed = false;
    for (int n = 1; n <= EntriesShown(t.PatternIndex); ++n) {
        int16_t& filter = t.Params.ColorMap[n].Filter;
        // Opaque entries are passed over, and at slight strength the loop does nothing more once
        // one entry has changed. An entry whose new value rounds to the old one does not count, so
        // the next one gets its turn.
        if (filter <= 0 || (s == VaryStrength::Slight && changed)) continue;
        const int next = std::clamp(static_cast<int>(std::lround(filter + RandomNormal(r) * size)), 0, 100);
        changed = changed || next != filter;
        filter = static_cast<int16_t>(next);
    }
    return changed;
}

OkLab Mix(const OkLab& x, const OkLab& y, double f) {
    return {x.L + (y.L - x.L) * f, x.a + (y.a - x.a) * f, x.b + (y.b - x.b) * f};
}
}  // namespace

// One draw chooses the move. The lowest band is for transparency, and when the map shows none it
// falls through to NudgeEntries: at medium, 0.1 nudges transparency or else entries. False means
// the map is as it was, for instance after reversing a symmetrical one, and lets MoveSomething try
// a value instead.
bool MoveColours(TextureSnapshot& t, VaryStrength s, VaryRandom& r) {
    const bool clear = !ShowsTransparency(t);
    const double u = RandomUnit(r);
    switch (s) {
        case VaryStrength::Slight:
            if (u < 0.15 && !clear) return NudgeTransparency(t, s, r);
            return u < 0.6 ? NudgeEntries(t, s, r) : ShiftMap(t, s, r);
        case VaryStrength::Medium:
            if (u < 0.15 && !clear) return NudgeTransparency(t, s, r);
            if (u < 0.45) return NudgeEntries(t, s, r);
            return u < 0.85 ? ShiftMap(t, s, r) : ChangeContrast(t, s, r);
        case VaryStrength::Strong:
            if (u < 0.1 && !clear) return NudgeTransparency(t, s, r);
            if (u < 0.3) return NudgeEntries(t, s, r);
            if (u < 0.6) return ShiftMap(t, s, r);
            if (u < 0.75) return ChangeContrast(t, s, r);
            if (u < 0.95) return Recolour(t, r);
            return ReverseMap(t);
    }
    return false;
}

// Unlike NudgeTransparency, this can make an opaque entry transparent. The same entry may be drawn
// twice, so count is an upper bound on the entries touched, and the later draw wins.
bool AddTransparency(TextureSnapshot& t, VaryRandom& r) {
    const int shown = EntriesShown(t.PatternIndex);
    const int count = 1 + RandomBelow(r, std::min(4, shown));
    bool changed = false;
    for (int i = 0; i < count; ++i) {
        int16_t& filter = t.Params.ColorMap[1 + RandomBelow(r, shown)].Filter;
        const int16_t next = static_cast<int16_t>(std::lround(RandomBetween(r, 20, 85)));
        changed = changed || next != filter;
        filter = next;
    }
    return changed;
}

// Expects t to hold the new pattern already, with the old one passed in, as the two entry counts
// are taken from them.
void FitColoursToPattern(TextureSnapshot& t, int16_t oldPattern) {
    const int from = EntriesShown(oldPattern), to = EntriesShown(t.PatternIndex);
    if (from == to) return;
    ColorMapEntry* map = t.Params.ColorMap;
    Entries e = ToLab(t);
    e.Shown = to;
    if (to > from) {
        // The old colours become the anchors of a map running through them in order.
        std::vector<OkLab> anchors(e.Lab + 1, e.Lab + 1 + from);
        // The old transparencies are copied out because the loop below overwrites them in the map
        // while later entries still need them.
        std::vector<int16_t> filters;
        for (int n = 1; n <= from; ++n) filters.push_back(map[n].Filter);
        for (int n = 1; n <= to; ++n) {
            // Spreads the new entries evenly over the anchors. From 3 to 10, entry 4 lies at 0.67,
            // two thirds of the way from the first to the second.
            const double at = double(n - 1) * (from - 1) / (to - 1);
            // The cap keeps i + 1 within the anchors: entry 10 lies at 2, so i becomes 1 and f
            // becomes 1, giving exactly the last anchor.
            const int i = std::min(static_cast<int>(at), from - 2);
            const double f = at - i;
            e.Lab[n] = Mix(anchors[i], anchors[i + 1], f);
            map[n].Filter = static_cast<int16_t>(std::lround(filters[i] + (filters[i + 1] - filters[i]) * f));
        }
        FromLab(t, e);
        return;
    }
    // The darkest and the lightest of the shown entries (and the middle one for three).
    std::vector<int> order;
    for (int n = 1; n <= from; ++n) order.push_back(n);
    // A stable sort leaves equally light entries in map order, so the choice is repeatable.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return e.Lab[a].L < e.Lab[b].L; });
    // These are copies, since the final loop writes over map entries that may themselves have been
    // picked.
    std::vector<ColorMapEntry> picked = {map[order.front()], map[order.back()]};
    // The middle goes by rank in lightness, not by place in the map: out of ten entries it is the
    // sixth darkest.
    if (to == 3) picked.insert(picked.begin() + 1, map[order[order.size() / 2]]);
    for (int n = 1; n <= to; ++n) map[n] = picked[static_cast<size_t>(n - 1)];
}

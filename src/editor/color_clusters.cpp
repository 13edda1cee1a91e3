// color_clusters.cpp — pixels become the colour map's own levels (0..63 a channel) and are counted, so a photo of
// any size is a few thousand weighted colours. Median cut splits them into ten boxes (always the box whose colours
// are most spread, at the weighted median of the axis they spread along most); k-means then moves each group's centre to where its
// colours gather. Each group is shown by its member nearest the centre, so every colour is one the picture holds.
#include "editor/color_clusters.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "editor/oklab.h"

namespace {
constexpr int Levels = 64;
constexpr int MaxRounds = 24;

struct Bin {
    int16_t R, G, B;
    double Weight;
    std::array<double, 3> Lab;  // L, a, b
};

struct Box {
    std::vector<int> Members;  // indices into the bins
    double Error = 0;          // weighted squared distance of the members from their mean
    std::array<double, 3> Mean{};
};

int16_t LevelOf(uint8_t c) { return static_cast<int16_t>((c * 63 + 127) / 255); }

// Every colour once, in the order of its levels, weighted by how many pixels have it.
std::vector<Bin> CountColors(const std::vector<uint8_t>& rgb) {
    std::vector<int> keys;
    keys.reserve(rgb.size() / 3);
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        keys.push_back((LevelOf(rgb[i]) * Levels + LevelOf(rgb[i + 1])) * Levels + LevelOf(rgb[i + 2]));
    std::sort(keys.begin(), keys.end());
    std::vector<Bin> bins;
    for (size_t i = 0; i < keys.size();) {
        size_t j = i;
        while (j < keys.size() && keys[j] == keys[i]) ++j;
        const int16_t r = static_cast<int16_t>(keys[i] / (Levels * Levels)),
                      g = static_cast<int16_t>(keys[i] / Levels % Levels), b = static_cast<int16_t>(keys[i] % Levels);
        const OkLab lab = LevelsToOkLab(r, g, b);
        bins.push_back({r, g, b, static_cast<double>(j - i), {lab.L, lab.a, lab.b}});
        i = j;
    }
    return bins;
}

double Distance2(const std::array<double, 3>& x, const std::array<double, 3>& y) {
    const double dl = x[0] - y[0], da = x[1] - y[1], db = x[2] - y[2];
    return dl * dl + da * da + db * db;
}

void Measure(const std::vector<Bin>& bins, Box& box) {
    double weight = 0;
    box.Mean = {0, 0, 0};
    for (int i : box.Members) {
        weight += bins[i].Weight;
        for (int k = 0; k < 3; ++k) box.Mean[k] += bins[i].Weight * bins[i].Lab[k];
    }
    for (double& m : box.Mean) m /= weight;
    box.Error = 0;
    for (int i : box.Members) box.Error += bins[i].Weight * Distance2(bins[i].Lab, box.Mean);
}

// The box split in two at the weighted median of the axis along which its colours spread most.
void Split(const std::vector<Bin>& bins, Box& box, Box& upper) {
    std::array<double, 3> spread{};
    for (int i : box.Members)
        for (int k = 0; k < 3; ++k) spread[k] += bins[i].Weight * (bins[i].Lab[k] - box.Mean[k]) * (bins[i].Lab[k] - box.Mean[k]);
    const int axis = static_cast<int>(std::max_element(spread.begin(), spread.end()) - spread.begin());
    std::vector<int>& m = box.Members;
    std::sort(m.begin(), m.end(), [&](int a, int b) { return bins[a].Lab[axis] != bins[b].Lab[axis] ? bins[a].Lab[axis] < bins[b].Lab[axis] : a < b; });
    double total = 0;
    for (int i : m) total += bins[i].Weight;
    // The lower part takes colours while it stays under half the weight; each part keeps at least one.
    size_t cut = 1;
    for (double below = bins[m[0]].Weight; cut < m.size() - 1 && below + bins[m[cut]].Weight <= total / 2; ++cut)
        below += bins[m[cut]].Weight;
    upper.Members.assign(m.begin() + static_cast<long>(cut), m.end());
    m.resize(cut);
    Measure(bins, box);
    Measure(bins, upper);
}

std::vector<Box> MedianCut(const std::vector<Bin>& bins) {
    std::vector<Box> boxes(1);
    boxes[0].Members.resize(bins.size());
    std::iota(boxes[0].Members.begin(), boxes[0].Members.end(), 0);
    Measure(bins, boxes[0]);
    while (static_cast<int>(boxes.size()) < PictureColorCount) {
        int widest = -1;
        for (int i = 0; i < static_cast<int>(boxes.size()); ++i)
            if (boxes[i].Members.size() > 1 && (widest < 0 || boxes[i].Error > boxes[widest].Error)) widest = i;
        if (widest < 0) break;  // every box holds one colour: the picture has fewer than ten
        Box upper;
        Split(bins, boxes[widest], upper);
        boxes.push_back(std::move(upper));
    }
    return boxes;
}

// Lloyd's rounds: every colour to its nearest centre, every centre to the mean of its colours, until none moves.
void KMeans(const std::vector<Bin>& bins, std::vector<Box>& groups) {
    std::vector<std::array<double, 3>> centres;
    for (const Box& g : groups) centres.push_back(g.Mean);
    std::vector<int> owner(bins.size(), -1);
    for (int round = 0; round < MaxRounds; ++round) {
        bool moved = false;
        for (size_t i = 0; i < bins.size(); ++i) {
            int best = 0;
            for (int c = 1; c < static_cast<int>(centres.size()); ++c)
                if (Distance2(bins[i].Lab, centres[c]) < Distance2(bins[i].Lab, centres[best])) best = c;
            moved = moved || owner[i] != best;
            owner[i] = best;
        }
        for (Box& g : groups) g.Members.clear();
        for (size_t i = 0; i < bins.size(); ++i) groups[owner[i]].Members.push_back(static_cast<int>(i));
        for (size_t c = 0; c < groups.size(); ++c)
            if (!groups[c].Members.empty()) {
                Measure(bins, groups[c]);
                centres[c] = groups[c].Mean;
            }
        if (!moved) break;
    }
    std::erase_if(groups, [](const Box& g) { return g.Members.empty(); });
}

struct Found {
    const Bin* Color;
    double Weight;
    int Slots = 1;
};
}  // namespace

bool FindPictureColors(const std::vector<uint8_t>& rgb, ColorMapEntry out[PictureColorCount]) {
    const std::vector<Bin> bins = CountColors(rgb);
    if (bins.empty()) return false;
    std::vector<Box> groups = MedianCut(bins);
    KMeans(bins, groups);
    std::vector<Found> found;
    for (const Box& g : groups) {
        int nearest = g.Members.front();
        double weight = 0;
        for (int i : g.Members) {
            weight += bins[i].Weight;
            if (Distance2(bins[i].Lab, g.Mean) < Distance2(bins[nearest].Lab, g.Mean)) nearest = i;
        }
        found.push_back({&bins[nearest], weight});
    }
    // Fewer colours than entries: each further entry goes to the colour that covers the most per entry it has.
    for (int given = static_cast<int>(found.size()); given < PictureColorCount; ++given) {
        Found* most = &found.front();
        for (Found& f : found)
            if (f.Weight / f.Slots > most->Weight / most->Slots) most = &f;
        ++most->Slots;
    }
    std::sort(found.begin(), found.end(), [](const Found& x, const Found& y) { return x.Color->Lab < y.Color->Lab; });
    int n = 0;
    for (const Found& f : found)
        for (int s = 0; s < f.Slots && n < PictureColorCount; ++s) out[n++] = {f.Color->R, f.Color->G, f.Color->B, 0};
    return true;
}

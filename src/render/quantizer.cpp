// quantizer.cpp — median cut on 6-bit colours (the palette's own precision), each split made where it
// lowers the squared error most, then Floyd–Steinberg error diffusion against the chosen colours.
#include "render/quantizer.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {
struct ColorCount {
    uint8_t C[3];  // 6-bit levels
    uint32_t Count;
};

struct Box {
    size_t Begin, End;  // range in the colour list
    double Error;       // count-weighted squared error around the mean
    int Axis;           // the channel to split
    size_t Split;       // first element of the upper half; Begin when the box cannot be split
};

uint32_t SixBitKey(const uint8_t* p) {
    auto level = [](uint8_t v) { return uint32_t(v * 63 + 127) / 255; };
    return level(p[0]) << 12 | level(p[1]) << 6 | level(p[2]);
}

// Splits along the channel that varies most, at the cut that lowers the squared error most.
void PlanSplit(std::vector<ColorCount>& colors, Box& box) {
    box.Split = box.Begin;
    box.Error = 0;
    if (box.End - box.Begin < 2) return;
    double total[3] = {0, 0, 0}, totalSq[3] = {0, 0, 0}, n = 0;
    for (size_t i = box.Begin; i < box.End; ++i) {
        n += colors[i].Count;
        for (int c = 0; c < 3; ++c) {
            total[c] += double(colors[i].C[c]) * colors[i].Count;
            totalSq[c] += double(colors[i].C[c]) * colors[i].C[c] * colors[i].Count;
        }
    }
    double spread[3];
    for (int c = 0; c < 3; ++c) spread[c] = totalSq[c] - total[c] * total[c] / n;
    box.Error = spread[0] + spread[1] + spread[2];
    if (box.Error <= 0) return;
    const int axis = int(std::max_element(spread, spread + 3) - spread);
    box.Axis = axis;
    std::sort(colors.begin() + long(box.Begin), colors.begin() + long(box.End),
              [axis](const ColorCount& a, const ColorCount& b) { return a.C[axis] < b.C[axis]; });
    // The gain of a cut is the between-halves term: |sumA|²/nA + |sumB|²/nB, the larger the better.
    double sum[3] = {0, 0, 0}, count = 0, best = -1;
    for (size_t i = box.Begin; i + 1 < box.End; ++i) {
        count += colors[i].Count;
        for (int c = 0; c < 3; ++c) sum[c] += double(colors[i].C[c]) * colors[i].Count;
        if (colors[i].C[axis] == colors[i + 1].C[axis]) continue;
        double a = 0, b = 0;
        for (int c = 0; c < 3; ++c) {
            a += sum[c] * sum[c];
            b += (total[c] - sum[c]) * (total[c] - sum[c]);
        }
        const double gain = a / count + b / (n - count);
        if (gain > best) best = gain, box.Split = i + 1;
    }
}

PaletteEntry MeanColor(const std::vector<ColorCount>& colors, const Box& box) {
    double sum[3] = {0, 0, 0}, n = 0;
    for (size_t i = box.Begin; i < box.End; ++i) {
        n += colors[i].Count;
        for (int c = 0; c < 3; ++c) sum[c] += double(colors[i].C[c]) * colors[i].Count;
    }
    auto level = [&](int c) { return static_cast<uint8_t>(std::clamp(int(sum[c] / n + 0.5), 0, 63)); };
    return {level(0), level(1), level(2)};
}

std::vector<PaletteEntry> MedianCut(const std::vector<const RgbImage*>& images, size_t maxColors) {
    // Sorted keys counted in runs: cheaper than a table of every 6-bit colour for pictures of a few thousand pixels.
    std::vector<uint32_t> keys;
    for (const RgbImage* image : images)
        for (size_t i = 0; i + 2 < image->Pixels.size(); i += 3) keys.push_back(SixBitKey(&image->Pixels[i]));
    std::sort(keys.begin(), keys.end());
    std::vector<ColorCount> colors;
    for (size_t i = 0; i < keys.size();) {
        size_t run = 1;
        while (i + run < keys.size() && keys[i + run] == keys[i]) ++run;
        const uint32_t key = keys[i];
        colors.push_back({{uint8_t(key >> 12), uint8_t(key >> 6 & 63), uint8_t(key & 63)}, uint32_t(run)});
        i += run;
    }
    std::vector<Box> boxes;
    if (colors.empty() || maxColors == 0) return {};
    boxes.push_back({0, colors.size(), 0, 0, 0});
    PlanSplit(colors, boxes[0]);
    while (boxes.size() < maxColors) {
        auto worst = std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) {
            return (a.Split == a.Begin ? -1 : a.Error) < (b.Split == b.Begin ? -1 : b.Error);
        });
        if (worst->Split == worst->Begin) break;
        Box upper{worst->Split, worst->End, 0, 0, 0};
        worst->End = worst->Split;
        PlanSplit(colors, *worst);
        PlanSplit(colors, upper);
        boxes.push_back(upper);
    }
    std::vector<PaletteEntry> palette;
    for (const Box& box : boxes) palette.push_back(MeanColor(colors, box));
    return palette;
}

// Nearest palette colour for a 6-bit cell, remembered per cell: the diffused error moves values by fractions only.
// The table is kept between calls (one per thread: the large view quantizes beside the pointer loop) and only the
// cells used are cleared afterwards.
struct NearestCache {
    explicit NearestCache(const std::vector<std::array<int, 3>>& colors) : Colors(colors) {}
    const std::vector<std::array<int, 3>>& Colors;
    static std::vector<int16_t>& Table() {
        static thread_local std::vector<int16_t> table(1u << 18, -1);
        return table;
    }
    std::vector<int16_t>& Cell = Table();
    std::vector<uint32_t> Used;
    ~NearestCache() {
        for (uint32_t key : Used) Cell[key] = -1;
    }
    int Find(int r, int g, int b) {
        const uint8_t p[3] = {uint8_t(r), uint8_t(g), uint8_t(b)};
        const uint32_t key = SixBitKey(p);
        int16_t& cell = Cell[key];
        if (cell < 0) {
            Used.push_back(key);
            int best = 0, bestDistance = 1 << 30;
            for (size_t i = 0; i < Colors.size(); ++i) {
                const int dr = Colors[i][0] - r, dg = Colors[i][1] - g, db = Colors[i][2] - b;
                const int d = dr * dr + dg * dg + db * db;
                if (d < bestDistance) bestDistance = d, best = int(i);
            }
            cell = int16_t(best);
        }
        return cell;
    }
};

std::vector<uint8_t> Dither(const RgbImage& image, const std::vector<std::array<int, 3>>& colors,
                            const std::vector<uint8_t>& slots, NearestCache& nearest) {
    const int w = image.Width, h = image.Height;
    std::vector<uint8_t> out(size_t(w) * h);
    // Errors in 1/16 units for this row and the next, with a spare column on each side.
    std::vector<int> thisRow(size_t(w + 2) * 3, 0), nextRow(size_t(w + 2) * 3, 0);
    for (int y = 0; y < h; ++y) {
        std::fill(nextRow.begin(), nextRow.end(), 0);
        const bool leftToRight = y % 2 == 0;  // serpentine, so the error does not drift one way
        for (int step = 0; step < w; ++step) {
            const int x = leftToRight ? step : w - 1 - step, dir = leftToRight ? 1 : -1;
            const uint8_t* p = &image.Pixels[(size_t(y) * w + x) * 3];
            int v[3];
            for (int c = 0; c < 3; ++c) v[c] = std::clamp(p[c] + thisRow[size_t(x + 1) * 3 + c] / 16, 0, 255);
            const int chosen = nearest.Find(v[0], v[1], v[2]);
            out[size_t(y) * w + x] = slots[size_t(chosen)];
            for (int c = 0; c < 3; ++c) {
                const int e = v[c] - colors[size_t(chosen)][c];
                thisRow[size_t(x + 1 + dir) * 3 + c] += e * 7;
                nextRow[size_t(x + 1 - dir) * 3 + c] += e * 3;
                nextRow[size_t(x + 1) * 3 + c] += e * 5;
                nextRow[size_t(x + 1 + dir) * 3 + c] += e * 1;
            }
        }
        std::swap(thisRow, nextRow);
    }
    return out;
}
}  // namespace

QuantizedImages QuantizeImages(const std::vector<const RgbImage*>& images, const std::vector<uint8_t>& slots) {
    QuantizedImages result;
    result.Colors = MedianCut(images, slots.size());
    result.Slots.assign(slots.begin(), slots.begin() + long(result.Colors.size()));
    std::vector<std::array<int, 3>> colors;
    for (const PaletteEntry& e : result.Colors) colors.push_back({ShownLevel(e.R), ShownLevel(e.G), ShownLevel(e.B)});
    NearestCache nearest{colors};
    for (const RgbImage* image : images)
        result.Indices.push_back(colors.empty()
                                     ? std::vector<uint8_t>(image->Pixels.size() / 3, slots.empty() ? 0 : slots[0])
                                     : Dither(*image, colors, result.Slots, nearest));
    return result;
}

std::vector<uint8_t> ThumbnailSlots() {
    std::vector<uint8_t> slots;
    for (int i = 16; i < 256; ++i)
        if (!((i >= 21 && i <= 30) || (i >= 40 && i <= 42) || (i >= 100 && i <= 163))) slots.push_back(uint8_t(i));
    return slots;
}

std::vector<uint8_t> LargeViewSlots() {
    std::vector<uint8_t> slots;
    for (int i = 16; i < 256; ++i) slots.push_back(uint8_t(i));
    return slots;
}

void SetQuantizedPalette(const QuantizedImages& q) {
    size_t i = 0;
    while (i < q.Slots.size()) {
        size_t run = 1;
        while (i + run < q.Slots.size() && q.Slots[i + run] == q.Slots[i] + run) ++run;
        SetPaletteRange(q.Slots[i], static_cast<int>(run), &q.Colors[i]);
        i += run;
    }
}

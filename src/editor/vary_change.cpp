// vary_change.cpp — a variation compared with its parent, value by value, as the declaration shows them.
#include "editor/vary_change.h"

#include <vector>

#include "editor/number_format.h"
#include "editor/patterns.h"
#include "editor/vary_genes.h"

namespace {
// Goes through the parts in VaryPart order, which these words must follow, and gathers each part's
// visible differences as items. Every item goes to Change, while Summary gets one word for the
// part. Differences that the declaration would not show are dropped: entries beyond those the
// child's pattern shows, and values written in neither texture.
const char* const PartWords[VaryPartCount] = {"pattern", "colours", "normal", "finish"};

double Get(const ValueInfo& info, const TextureParams_t& t) {
    return info.Type == ValueType::Real ? t.*info.RealMember : t.*info.IntMember;
}

std::string Shown(const ValueInfo& info, double value) {
    return info.Type == ValueType::Real ? FormatReal(value, 0, 2) : FormatInteger(static_cast<long>(value), 0);
}

bool SameEntry(const ColorMapEntry& x, const ColorMapEntry& y) {
    return x.R == y.R && x.G == y.G && x.B == y.B && x.Filter == y.Filter;
}

// The entries the child shows that differ from the parent's: "colours 3, 7", "all colours", or "".
std::string ColourChange(const TextureSnapshot& parent, const TextureSnapshot& child) {
    const int shown = EntriesShown(child.PatternIndex);
    std::vector<int> changed;
    for (int n = 1; n <= shown; ++n)
        if (!SameEntry(parent.Params.ColorMap[n], child.Params.ColorMap[n])) changed.push_back(n);
    if (changed.empty()) return "";
    // With just two entries shown the numbers are listed instead: both changed gives "colours 1,
    // 2", while ten out of ten gives "all colours".
    if (static_cast<int>(changed.size()) == shown && shown > 2) return "all colours";
    std::string text = changed.size() == 1 ? "colour " : "colours ";
    for (size_t i = 0; i < changed.size(); ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(changed[i]);
    }
    return text;
}

// The changed values of one part, each as "Caption old->new".
void ValueChanges(const TextureSnapshot& parent, const TextureSnapshot& child, VaryPart part,
                  std::vector<std::string>& out) {
    for (const ValueInfo& info : ValueTable) {
        if (PartOfValue(info) != part) continue;
        const double was = Get(info, parent.Params), now = Get(info, child.Params);
        // Being written in either texture is enough, so a value whose line appears or vanishes
        // with the change is still reported with both numbers.
        if (was == now || !(ValueWritten(info, parent.Params) || ValueWritten(info, child.Params))) continue;
        out.push_back(std::string(info.Caption) + " " + Shown(info, was) + "->" + Shown(info, now));
    }
}

void Add(std::string& list, const std::string& item) {
    if (!list.empty()) list += ", ";
    list += item;
}
}  // namespace

ChangeWords DescribeChange(const TextureSnapshot& parent, const TextureSnapshot& child, VaryPart borrowed,
                           const std::string& donor) {
    ChangeWords words;
    for (int p = 0; p < VaryPartCount; ++p) {
        const VaryPart part = static_cast<VaryPart>(p);
        // A borrowed part is named with its donor and not compared value by value. VaryPartCount
        // equals no p in this loop, so without a donor every part is compared.
        if (part == borrowed) {
            const std::string item = std::string(PartWords[part]) + " from " + donor;
            Add(words.Change, item);
            Add(words.Summary, item);
            continue;
        }
        std::vector<std::string> items;
        // The name change is put in before the part's values, since the else branch below also
        // runs for PatternPart.
        if (part == PatternPart && parent.PatternIndex != child.PatternIndex)
            items.push_back(std::string("pattern ") + PatternNames[parent.PatternIndex] + "->" +
                            PatternNames[child.PatternIndex]);
        if (part == ColourPart) {
            const std::string colours = ColourChange(parent, child);
            if (!colours.empty()) items.push_back(colours);
        } else {
            ValueChanges(parent, child, part, items);
        }
        for (const std::string& item : items) Add(words.Change, item);
        // Two changed finish values make two items in Change but a single "finish" here.
        if (!items.empty()) Add(words.Summary, PartWords[part]);
    }
    return words;
}

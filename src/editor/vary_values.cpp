// vary_values.cpp — moving single values, the pattern and the normal's kind.
#include "editor/vary_values.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "editor/patterns.h"
#include "editor/value_entry.h"
#include "editor/vary_colours.h"
#include "editor/vary_genes.h"

namespace {
using T = TextureParams_t;

double Get(const ValueInfo& info, const T& t) {
    return info.Type == ValueType::Real ? t.*info.RealMember : t.*info.IntMember;
}

void Set(const ValueInfo& info, T& t, double value) {
    const bool real = info.Type == ValueType::Real;
    value = TypedValue(real, std::clamp(value, 0.0, info.Limit));
    if (real) t.*info.RealMember = value;
    else t.*info.IntMember = static_cast<int16_t>(value);
}

// The proposed value as the field would store it; when rounding undoes the move, one unit of the field's last digit
// in the move's direction (or the other, at a limit). False when the value cannot change at all.
bool Store(const ValueInfo& info, T& t, double proposed, double low, double high) {
    const double old = Get(info, t);
    const double unit = info.Type == ValueType::Real ? 0.01 : 1.0;
    const double floor = std::max(0.0, low), ceiling = std::min(info.Limit, high);
    Set(info, t, std::clamp(proposed, floor, ceiling));
    if (Get(info, t) != old) return true;
    const double direction = proposed < old ? -1 : 1;
    for (double d : {direction, -direction}) {
        const double next = old + d * unit;
        if (next < floor - 1e-9 || next > ceiling + 1e-9) continue;
        Set(info, t, next);
        if (Get(info, t) != old) return true;
    }
    Set(info, t, old);
    return false;
}

// A move of about `size`: never much less than half of it, so even a slight move shows.
double Step(double size, VaryRandom& r) {
    const double step = RandomNormal(r) * size;
    return std::fabs(step) >= size / 2 ? step : (step < 0 ? -size / 2 : size / 2);
}

// A value moved past an end of its range comes back into it by as much as it overshot.
double Reflect(double value, double low, double high) {
    if (value < low) value = low + (low - value);
    if (value > high) value = high - (value - high);
    return std::clamp(value, low, high);
}

// A move of the gene's value; the range widens to hold a value the parent had outside it.
bool MoveGene(const Gene& g, T& t, double size, bool mayTurnOff, VaryRandom& r) {
    const ValueInfo& info = *g.Info;
    const double old = Get(info, t);
    const double low = std::min(g.Low, old), high = std::max(g.High, old);
    switch (g.Shape) {
        case GeneShape::Amount: {
            const double range = g.High - g.Low;
            if (old <= 0) return Store(info, t, std::max(0.01, g.Low) + std::fabs(Step(size, r)) * range, 0.01, high);
            if (mayTurnOff && g.Low == 0 && RandomChance(r, 0.12)) return Store(info, t, 0, 0, high);
            // Staying on: a move down stops at the smallest value that still writes the line.
            const double floor = g.Low == 0 ? 0.01 : low;
            return Store(info, t, Reflect(old + Step(size, r) * range, floor, high), floor, high);
        }
        case GeneShape::Scale: {
            const double span = std::log(g.High / g.Low);
            const double from = old > 0 ? old : std::exp(std::log(g.Low) + RandomUnit(r) * span);
            const double unit = info.Type == ValueType::Real ? 0.01 : 1.0;
            const double floor = std::max(unit, low);
            // Half the span per unit of size: a scale doubles at about a strong move's size.
            const double moved = std::exp(Reflect(std::log(from) + Step(size, r) * span * 0.5, std::log(floor), std::log(high)));
            return Store(info, t, moved, floor, high);
        }
        case GeneShape::Count: {
            const int step = std::max(1, static_cast<int>(std::lround(std::fabs(Step(size, r)) * (g.High - g.Low))));
            return Store(info, t, Reflect(old + RandomSign(r) * step, low, high), low, high);
        }
        case GeneShape::Phase: {
            double next = old + Step(size, r);
            next -= std::floor(next);
            return Store(info, t, next >= 0.995 ? 0.0 : next, 0, 1);
        }
    }
    return false;
}

// The amount of the normal in use, kept above 0 so the kind stays.
bool MoveNormalAmount(T& t, double size, VaryRandom& r) {
    const int kind = NormalKindInUse(t);
    if (kind < 0) return false;
    double& amount = t.*NormalKinds[kind].Amount;
    const double old = amount;
    const double next = TypedValue(true, std::clamp(old + RandomNormal(r) * size, 0.05, 1.0));
    amount = next != old ? next : TypedValue(true, std::clamp(old + (old < 0.5 ? 0.01 : -0.01), 0.01, 1.0));
    return amount != old;
}

double PatternWeight(int pattern) {
    if (pattern == MandelPattern) return 0.3;
    if (pattern <= 3) return 0.5;  // the three gradients
    return 1.0;
}
}  // namespace

double MoveSize(VaryStrength strength) {
    switch (strength) {
        case VaryStrength::Slight: return 0.07;
        case VaryStrength::Medium: return 0.18;
        case VaryStrength::Strong: return 0.38;
    }
    return 0.18;
}

bool MoveOneValue(TextureSnapshot& texture, unsigned locks, double size, bool mayTurnOff, VaryRandom& r) {
    T& t = texture.Params;
    int count = 0;
    const Gene* genes = ValueGenes(count);
    const Gene* pool[64];
    int pooled = 0;
    double total = 0;
    for (int i = 0; i < count && pooled < 64; ++i)
        if (!(locks & PartLock(genes[i].Part)) && ValueWritten(*genes[i].Info, t)) {
            pool[pooled++] = &genes[i];
            total += genes[i].Weight;
        }
    const bool amount = !(locks & PartLock(NormalPart)) && NormalKindInUse(t) >= 0;
    constexpr double AmountWeight = 2.0;
    if (amount) total += AmountWeight;
    if (total <= 0) return false;
    // A few tries: a value at its limit may have nowhere to go.
    for (int attempt = 0; attempt < 4; ++attempt) {
        double pick = RandomUnit(r) * total;
        const Gene* chosen = nullptr;
        for (int i = 0; i < pooled; ++i) {
            if (pick < pool[i]->Weight) {
                chosen = pool[i];
                break;
            }
            pick -= pool[i]->Weight;
        }
        if (chosen ? MoveGene(*chosen, t, size, mayTurnOff, r) : MoveNormalAmount(t, size, r)) return true;
    }
    return false;
}

bool ChangePattern(TextureSnapshot& t, bool coloursLocked, VaryRandom& r) {
    const int16_t old = t.PatternIndex;
    std::vector<int16_t> choices;
    double total = 0;
    for (int16_t p = 1; p <= PatternCount; ++p)
        if (p != old && (!coloursLocked || EntriesShown(p) == EntriesShown(old))) {
            choices.push_back(p);
            total += PatternWeight(p);
        }
    if (choices.empty()) return false;
    double pick = RandomUnit(r) * total;
    int16_t chosen = choices.back();
    for (int16_t p : choices) {
        if (pick < PatternWeight(p)) {
            chosen = p;
            break;
        }
        pick -= PatternWeight(p);
    }
    t.PatternIndex = chosen;
    if (!coloursLocked) FitColoursToPattern(t, old);
    return true;
}

void ChangeNormalKind(TextureSnapshot& texture, VaryStrength strength, VaryRandom& r) {
    T& t = texture.Params;
    const int old = NormalKindInUse(t);
    const bool strong = strength == VaryStrength::Strong;
    if (old >= 0 && strong && RandomChance(r, 0.25)) {
        for (const NormalKind& k : NormalKinds) t.*k.Amount = 0;
        return;
    }
    int kind = RandomBelow(r, old >= 0 ? NormalKindCount - 1 : NormalKindCount);
    if (old >= 0 && kind >= old) ++kind;
    const NormalKind& to = NormalKinds[kind];
    double amount, scale;
    if (old >= 0) {
        amount = t.*NormalKinds[old].Amount;
        scale = t.*NormalKinds[old].Scale;
    } else {
        amount = strong ? RandomBetween(r, 0.2, 0.8) : RandomBetween(r, 0.05, 0.25);
        scale = std::exp(RandomBetween(r, std::log(0.05), std::log(1.0)));
    }
    for (const NormalKind& k : NormalKinds) t.*k.Amount = 0;
    t.*to.Amount = TypedValue(true, std::clamp(amount, 0.01, 1.0));
    t.*to.Scale = TypedValue(true, std::clamp(scale, 0.01, 999.0));
}

bool KeepOneNormal(T& t) {
    if (NormalsInUse(t) <= 1) return false;
    int strongest = 0;
    for (int k = 1; k < NormalKindCount; ++k)
        if (t.*NormalKinds[k].Amount > t.*NormalKinds[strongest].Amount) strongest = k;
    for (int k = 0; k < NormalKindCount; ++k)
        if (k != strongest) t.*NormalKinds[k].Amount = 0;
    return true;
}

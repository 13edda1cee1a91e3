// recovery_file.cpp — writing and checking the recovery file. Numbers are written shortest-exact (to_chars), so a
// real reads back as the same double whatever the locale; the last line holds an FNV-1a checksum of all before it,
// checked after everything else, so that a damaged file is refused even when its numbers look right.
//
//   Velmora recovery 1
//   now <state>                     the entry being edited, the highlighted one, then the texture
//   saved <texture>
//   undo <n>                        then n pairs of <state> lines (before, after)
//   redo <n>                        likewise
//   end <16 hex digits>
#include "recovery/recovery_file.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "editor/patterns.h"
#include "output/texture_file.h"
#include "platform/fnv1a.h"

namespace {

const std::string Header = "Velmora recovery 1";

template <typename T>
void Put(std::string& out, T value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out += ' ';
    out.append(buffer, result.ptr);
}

void PutTexture(std::string& out, const TextureSnapshot& t) {
    Put(out, t.PatternIndex);
    Put(out, t.MandelValue);
    for (const ValueInfo& info : ValueTable) {
        if (info.Type == ValueType::Integer)
            Put(out, t.Params.*info.IntMember);
        else
            Put(out, t.Params.*info.RealMember);
    }
    for (int n = 1; n <= 10; ++n) {
        const ColorMapEntry& e = t.Params.ColorMap[n];
        for (int16_t v : {e.R, e.G, e.B, e.Filter}) Put(out, v);
    }
}

void PutState(std::string& out, const char* word, const EditState& s) {
    out += word;
    Put(out, s.CurrentEntry);
    Put(out, s.HighlightedEntry);
    PutTexture(out, s.Texture);
    out += '\n';
}

void PutSteps(std::string& out, const char* word, const std::vector<HistoryStep>& steps) {
    out += word;
    Put(out, steps.size());
    out += '\n';
    for (const HistoryStep& step : steps) {
        PutState(out, "step", step.Before);
        PutState(out, "step", step.After);
    }
}

// Reads the text one line at a time, and each line one number at a time after its first word.
struct Reader {
    const std::string& Text;
    size_t Next = 0;            // start of the next line
    const char *At = nullptr, *End = nullptr;  // the rest of the current line

    bool Line(const std::string& word) {
        const size_t end = Text.find('\n', Next);
        if (end == std::string::npos) return false;
        const std::string_view line(Text.data() + Next, end - Next);
        Next = end + 1;
        if (line.substr(0, word.size()) != word) return false;
        At = line.data() + word.size();
        End = line.data() + line.size();
        return true;
    }
    bool LineDone() const { return At == End; }

    template <typename T>
    bool Number(T& value) {
        if (At == End || *At != ' ') return false;
        const auto result = std::from_chars(At + 1, End, value);
        if (result.ec != std::errc() || result.ptr == At + 1) return false;
        At = result.ptr;
        return true;
    }
    bool Integer(int16_t& value, int low, int high) {
        long long n = 0;
        if (!Number(n) || n < low || n > high) return false;
        value = static_cast<int16_t>(n);
        return true;
    }
};

bool ReadTexture(Reader& in, TextureSnapshot& t) {
    if (!in.Integer(t.PatternIndex, 1, PatternCount) || !in.Integer(t.MandelValue, 0, MaxMandelValue)) return false;
    // 0 is the count of a texture that has never been generated as a mandel.
    if (t.MandelValue != 0 && !IsMandelCount(t.MandelValue)) return false;
    for (const ValueInfo& info : ValueTable) {
        if (info.Type == ValueType::Integer) {
            if (!in.Integer(t.Params.*info.IntMember, 0, static_cast<int>(info.Limit))) return false;
            continue;
        }
        double value = 0;
        if (!in.Number(value) || !std::isfinite(value) || value < 0 || value > info.Limit) return false;
        t.Params.*info.RealMember = value == 0 ? 0.0 : value;  // never a -0, which would show as "-0.00"
    }
    for (int n = 1; n <= 10; ++n) {
        ColorMapEntry& e = t.Params.ColorMap[n];
        if (!in.Integer(e.R, 0, MaxColorLevel) || !in.Integer(e.G, 0, MaxColorLevel) ||
            !in.Integer(e.B, 0, MaxColorLevel) || !in.Integer(e.Filter, 0, MaxFilterPercent))
            return false;
    }
    return true;
}

bool ReadState(Reader& in, const std::string& word, EditState& s) {
    return in.Line(word) && in.Integer(s.CurrentEntry, 1, 10) && in.Integer(s.HighlightedEntry, 1, 10) &&
           ReadTexture(in, s.Texture) && in.LineDone();
}

bool ReadSteps(Reader& in, const std::string& word, std::vector<HistoryStep>& steps) {
    size_t count = 0;
    if (!in.Line(word) || !in.Number(count) || !in.LineDone() || count > MaxHistorySteps) return false;
    steps.resize(count);
    for (HistoryStep& step : steps)
        if (!ReadState(in, "step", step.Before) || !ReadState(in, "step", step.After)) return false;
    return true;
}

}  // namespace

std::string FormatRecoveryFile(const RecoveryRecord& record) {
    std::string out = Header + "\n";
    PutState(out, "now", record.Current);
    out += "saved";
    PutTexture(out, record.Saved);
    out += '\n';
    PutSteps(out, "undo", record.Undo);
    PutSteps(out, "redo", record.Redo);
    char sum[17];
    const auto end = std::to_chars(sum, sum + sizeof sum, Fnv1a(out), 16);
    out += "end " + std::string(16 - static_cast<size_t>(end.ptr - sum), '0') + std::string(sum, end.ptr) + "\n";
    return out;
}

bool ParseRecoveryFile(const std::string& text, RecoveryRecord& out) {
    if (text.size() > MaxRecoveryFileBytes) return false;
    Reader in{text};
    RecoveryRecord record;
    if (!in.Line(Header) || !in.LineDone() || !ReadState(in, "now", record.Current) || !in.Line("saved") ||
        !ReadTexture(in, record.Saved) || !in.LineDone() || !ReadSteps(in, "undo", record.Undo) ||
        !ReadSteps(in, "redo", record.Redo))
        return false;
    const size_t summed = in.Next;
    uint64_t sum = 0;
    if (!in.Line("end ") || in.End - in.At != 16 || in.Next != text.size()) return false;
    const auto result = std::from_chars(in.At, in.End, sum, 16);
    if (result.ptr != in.End || sum != Fnv1a(std::string_view(text).substr(0, summed))) return false;
    out = std::move(record);
    return true;
}

// recovery_fuzzer.cpp — libFuzzer target for the recovery file reader.
// Whatever the reader accepts must lie within every limit, and must write back to a file that reads as the same
// record and writes the same bytes again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "recovery/recovery_file.h"
#include "texture_limits.h"

namespace {
bool WithinLimits(const EditState& s) {
    return s.CurrentEntry >= 1 && s.CurrentEntry <= 10 && s.HighlightedEntry >= 1 && s.HighlightedEntry <= 10 &&
           ::WithinLimits(s.Texture);
}

bool WithinLimits(const RecoveryRecord& r) {
    if (!WithinLimits(r.Current) || !::WithinLimits(r.Saved)) return false;
    if (r.Undo.size() > MaxHistorySteps || r.Redo.size() > MaxHistorySteps) return false;
    for (const auto* steps : {&r.Undo, &r.Redo})
        for (const HistoryStep& step : *steps)
            if (!WithinLimits(step.Before) || !WithinLimits(step.After)) return false;
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RecoveryRecord read;
    if (!ParseRecoveryFile(std::string(reinterpret_cast<const char*>(data), size), read)) return 0;
    if (!WithinLimits(read)) abort();
    const std::string written = FormatRecoveryFile(read);
    RecoveryRecord again;
    if (!ParseRecoveryFile(written, again) || FormatRecoveryFile(again) != written) abort();
    return 0;
}

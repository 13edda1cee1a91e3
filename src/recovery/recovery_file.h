// recovery_file.h — the recovery file: the texture being edited with its entry, the texture as a file last held
// it, and the whole editing history, as lines of numbers that read back exactly and end with a checksum.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "editor/history.h"

constexpr size_t MaxRecoveryFileBytes = 8 * 1024 * 1024;

struct RecoveryRecord {
    EditState Current;
    TextureSnapshot Saved;
    std::vector<HistoryStep> Undo, Redo;  // as CopyHistory gives them
};

// Called on the background writer's thread: the whole file for the record.
std::string FormatRecoveryFile(const RecoveryRecord& record);
// Called at start for each recovery file left behind: true only for a whole, undamaged file of this version whose
// every value lies within its limits; out is written only then.
bool ParseRecoveryFile(const std::string& text, RecoveryRecord& out);

// soak.h — a long random session of a hostile user on the headless backend, with the checks that follow each step.
#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

struct SoakOptions {
    uint64_t Seed = 1;
    uint64_t Events = 20000;
    int Renders = 2;  // include files handed to POV-Ray at most, in the whole run
    int Kills = 0;    // editors killed with SIGKILL, each started again on the same files and asked to recover
};
// The command that repeats a run with these options.
std::string RepeatCommand(const SoakOptions& options);

// Thrown by a check that fails; the run stops and reports it with the seed and the last steps.
struct SoakFailure {
    std::string What;
};
[[noreturn]] void SoakFail(const std::string& what);

// ---- The scratch folder: its special names, and what it holds at one moment.
struct WorldEntry {
    char Kind = '?';  // f regular file, d folder, l link, p FIFO, c device, ? other
    std::string Bytes;  // regular files
    std::string Link;   // links: where they point
    ino_t Inode = 0;
    nlink_t Links = 0;
    mode_t Mode = 0;
    uid_t Uid = 0;
    gid_t Gid = 0;
};
using WorldSnapshot = std::map<std::string, WorldEntry>;  // by path relative to the root

// Makes root hold read-only files and folder, links (to files, folders, FIFOs, dangling, a loop), hard links,
// FIFOs, a device when the system allows, other users' files (as root) and a leftover temporary file.
void BuildWorld(const std::string& root);
// Removes root with everything in it, the read-only folder included.
void RemoveWorld(const std::string& root);
WorldSnapshot SnapshotWorld(const std::string& root);
// The FIFOs of the world, relative to the root.
std::vector<std::string> WorldFifos();
// File names the random user likes to type (without extension).
extern const std::vector<std::string> WorldNames;
// Folder answers for "Path".
extern const std::vector<std::string> WorldFolders;
// True for a temporary file that a Velmora process no longer running left behind (the planted one, or one of a
// killed editor): the program may remove it.
bool IsDeadLeftover(const std::string& relative);

// Follows links from an absolute path the way a write does; "" for a loop or an unreadable link.
std::string FollowLinks(const std::string& path);

// ---- The program's state after every step.
// Values within limits, fields, palette slots and pattern caption agree with the texture, drawing state is the loop's.
void CheckEditorState(const std::map<std::string, std::string>& fieldTexts);

// ---- The file commands: what the user answered, and the judgement once the command is over.
struct PromptAnswer {
    std::string Prompt;
    std::string Answer;
};
struct CommandRecord {
    std::string Caption;  // "" when no file command is under way
    std::string Folder;   // the current folder at the click
    std::string Root;
    WorldSnapshot Before;
    std::string TextureBefore;
    bool TwoNormals = false;
    bool FaultArmed = false;
    std::vector<PromptAnswer> Prompts;
    std::vector<std::string> Messages;  // texts shown in "General"
    // Found from the world once the file name is answered, before anything could be written.
    bool Examined = false;
    bool NoName = false;           // Enter alone: the command ends with nothing written or read
    std::string FileName, Target;  // as typed plus extension; where writing it lands ("" for a loop)
    bool ExpectReplaceQuestion = false, WriteCanSucceed = false;
    int ReadError = 0;  // stat's errno for Load, 0 when the name exists
    bool ReadRegular = false;
    std::string IncludeTarget;    // Load: NAME.INC, followed through links, when it is a regular file; else ""
};
// Called when the file-name prompt of a command is answered: examines the name in the world as it is then.
void ExamineFileName(CommandRecord& record, const std::string& answer);
// Judges a finished command against the world before and after; answers its outcome in a few words and the
// include file to render, if any.
std::string JudgeCommand(const CommandRecord& record, std::string& renderThis);
// Renders an include file with POV-Ray in a tiny scene (its last textures); fails the soak on any error.
void RenderInclude(const std::string& path, const std::string& workFolder);

// ---- Killed editors. Each runs in a process of its own that logs what a check after its death needs.
// What the editor after a killed one must find at its start: what the dead one's recovery file holds.
struct RecoveryExpectation {
    bool Active = false;
    bool Ask = false;            // its texture differs from its saved one
    uint64_t StateHash = 0;      // StateHash of the state it holds
    size_t Undo = 0, Redo = 0;   // its history
    std::string Baseline;        // its saved texture, as a texture file
    std::string DeadPreviewFolder, DeadRecoveryFolder;
};
// The texture, entry and highlighted entry as one number, the same in every process.
uint64_t StateHash();
// Runs the chain of killed editors in the scratch folder base: each is started on the files the one before left,
// answers Y, is checked, and is killed at a random moment. Fails the soak on any check.
void RunKills(struct SoakUser& user, const std::string& base);

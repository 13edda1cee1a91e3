// soak_judge.cpp — after each file command: did exactly the meant file change, to exactly the meant bytes?
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "editor/texture_params.h"
#include "output/declaration_writer.h"
#include "output/include_reader.h"
#include "output/texture_file.h"
#include "soak/soak.h"

namespace fs = std::filesystem;

namespace {

// The last answer to the prompt wins when it was put more than once. The flag asked tells an empty
// answer from a question that never came.
std::string LastAnswer(const CommandRecord& r, const std::string& prompt, bool& asked) {
    asked = false;
    std::string answer;
    for (const PromptAnswer& p : r.Prompts)
        if (p.Prompt == prompt) asked = true, answer = p.Answer;
    return answer;
}

// A command that showed nothing gives "(none)", which differs from the empty text, so a caller
// expecting "" still requires that the field was cleared.
std::string LastMessage(const CommandRecord& r) { return r.Messages.empty() ? "(none)" : r.Messages.back(); }

void ExpectMessage(const CommandRecord& r, const std::string& expected) {
    if (LastMessage(r) != expected)
        SoakFail(r.Caption + ": the message is \"" + LastMessage(r) + "\", expected \"" + expected + "\"");
}

std::string Describe(const WorldEntry& e) {
    return std::string(1, e.Kind) + " mode " + std::to_string(e.Mode) + " owner " + std::to_string(e.Uid) + ":" +
           std::to_string(e.Gid) + " inode " + std::to_string(e.Inode) + " " + std::to_string(e.Bytes.size()) +
           " bytes" + (e.Link.empty() ? "" : " -> " + e.Link);
}

// The inode is compared too, so a file replaced by an equal copy counts as changed. The link count
// is left out: a name added or removed shows up in ExpectWorld as an entry of its own.
bool Same(const WorldEntry& a, const WorldEntry& b) {
    return a.Kind == b.Kind && a.Bytes == b.Bytes && a.Link == b.Link && a.Inode == b.Inode && a.Mode == b.Mode &&
           a.Uid == b.Uid && a.Gid == b.Gid;
}

// Every entry is as it was, apart from the files in changed (which must now hold bytes) and planted leftovers.
void ExpectWorld(const CommandRecord& r, const WorldSnapshot& after, const std::set<std::string>& changed,
                 const std::string& bytes) {
    // First the old entries: each must still be there and, unless it is in changed, be the same.
    for (const auto& [path, before] : r.Before) {
        const auto it = after.find(path);
        if (it == after.end()) {
            if (IsDeadLeftover(path)) continue;
            SoakFail(r.Caption + ": " + path + " disappeared");
        }
        if (changed.count(path)) continue;
        if (!Same(before, it->second))
            SoakFail(r.Caption + ": " + path + " changed from " + Describe(before) + " to " + Describe(it->second));
    }
    // Then the new ones, which also catches a temporary file that a command left behind.
    for (const auto& [path, entry] : after)
        if (!r.Before.count(path) && !changed.count(path))
            SoakFail(r.Caption + ": " + path + " appeared (" + Describe(entry) + ")");
    for (const std::string& path : changed) {
        const auto it = after.find(path);
        if (it == after.end() || it->second.Kind != 'f') SoakFail(r.Caption + ": " + path + " is no file after the write");
        if (it->second.Bytes != bytes)
            SoakFail(r.Caption + ": " + path + " holds " + std::to_string(it->second.Bytes.size()) +
                     " bytes that differ from the " + std::to_string(bytes.size()) + " meant");
        const auto before = r.Before.find(path);
        // A file that did not exist before has no mode, owner or inode to keep.
        if (before == r.Before.end()) continue;
        const WorldEntry &b = before->second, &a = it->second;
        // The owner is compared only when running as root, since an ordinary user generally cannot
        // give a replaced file back to another owner.
        if (a.Mode != b.Mode || (geteuid() == 0 && (a.Uid != b.Uid || a.Gid != b.Gid)))
            SoakFail(r.Caption + ": " + path + " lost its owner or mode: " + Describe(b) + " became " + Describe(a));
        // A file with several names has to be written in place. A rename over one name would give
        // it a new inode and leave the others with the old bytes.
        if (b.Links > 1 && a.Inode != b.Inode) SoakFail(r.Caption + ": hard-linked " + path + " was replaced");
    }
}

// The key of an absolute path in the snapshot, or "" outside the root.
std::string Relative(const CommandRecord& r, const std::string& absolute) {
    // Works on the text of the path alone, so links must have been followed before. With the root
    // /w, "/w/a/../B.INC" gives "B.INC", while "/w2/B.INC" gives "" because the slash is part of
    // the comparison.
    const std::string normal = fs::path(absolute).lexically_normal().string();
    if (normal.compare(0, r.Root.size() + 1, r.Root + "/") != 0) return "";
    return normal.substr(r.Root.size() + 1);
}

// Whether a write to target (links already followed) can succeed, judged from the world alone.
bool WritePossible(const std::string& target) {
    // FollowLinks answers "" for a loop, which has no place to write to.
    if (target.empty()) return false;
    struct stat info;
    const std::string folder = fs::path(target).parent_path();
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    // The temporary file (or the backup of a hard-linked file) is made beside the target.
    if (geteuid() != 0 && access(folder.c_str(), W_OK) != 0) return false;
    // A missing target is fine, as the write creates it; any other error means it cannot be
    // reached.
    if (lstat(target.c_str(), &info) != 0) return errno == ENOENT;
    if (!S_ISREG(info.st_mode)) return false;
    // For root, access would allow writing even to a read-only file, so the mode bits decide: 0444
    // & 0222 is 0, and the write is expected to be refused.
    return geteuid() == 0 ? (info.st_mode & 0222) != 0 : access(target.c_str(), W_OK) == 0;
}

void ExpectTextureUnchanged(const CommandRecord& r) {
    if (FormatTextureFile(CaptureTexture()) != r.TextureBefore) SoakFail("a refused Load changed the texture");
}

// Enter alone at the file prompt: nothing more is asked, nothing changes, and "General" is left empty.
std::string JudgeNoName(const CommandRecord& r, const WorldSnapshot& after) {
    // The one prompt allowed is the file name itself.
    if (r.Prompts.size() != 1) SoakFail(r.Caption + " asked on after an empty file name");
    ExpectMessage(r, "");
    ExpectWorld(r, after, {}, "");
    if (r.Caption == "Load") ExpectTextureUnchanged(r);
    return "no name";
}

// Goes through the ways a command can end early, in the order it meets them: two normals, no name,
// replacing declined, the write failing. Each must leave the world as it was. Only past all of
// them is the target expected to hold new bytes, which are worked out here independently of the
// file.
std::string JudgeWrite(const CommandRecord& r, const WorldSnapshot& after, std::string& renderThis) {
    const bool save = r.Caption == "Save", append = r.Caption == "Append";
    if (r.TwoNormals && !save) {
        ExpectMessage(r, "Only one Normal allowed!");
        if (!r.Prompts.empty()) SoakFail(r.Caption + " asked a question although two normals are in use");
        ExpectWorld(r, after, {}, "");
        return "two normals";
    }
    if (!r.Examined) SoakFail(r.Caption + " did not ask for a file name");
    if (r.NoName) return JudgeNoName(r, after);
    bool replaceAsked = false, asked = false;
    const std::string replace = LastAnswer(r, "Replace (Y/N)?", replaceAsked);
    // Append adds to an existing file and so must never ask; Gen and Save must ask exactly when
    // ExamineFileName found something to replace.
    if (replaceAsked != (!append && r.ExpectReplaceQuestion))
        SoakFail(r.Caption + ": " + r.FileName + (replaceAsked ? " was asked about" : " was not asked about"));
    if (replaceAsked && replace == "N") {
        // After an N, Save clears the message, whereas Gen still reports that it finished.
        ExpectMessage(r, save ? "" : "Finished!");
        ExpectWorld(r, after, {}, "");
        return "kept (N)";
    }
    if (r.FaultArmed || !r.WriteCanSucceed) {
        ExpectMessage(r, "Cannot write " + r.FileName);
        ExpectWorld(r, after, {}, "");
        // A planted fault is named only where the write would otherwise have succeeded, so that
        // the outcome counts show what really stopped it.
        return r.FaultArmed && r.WriteCanSucceed ? "failed (planted fault)" : "refused";
    }
    ExpectMessage(r, save ? "Saved!" : "Finished!");
    const std::string key = Relative(r, r.Target);
    if (key.empty()) SoakFail(r.Caption + " wrote outside the scratch folder: " + r.Target);
    const auto old = r.Before.find(key);
    std::string bytes;
    if (save) {
        // Taken from the editor's present texture, so this has to run before anything changes it
        // after the Save.
        bytes = FormatTextureFile(CaptureTexture());
        TextureSnapshot loaded;
        // The bytes must also survive a round trip: parsed and written again, they have to come
        // out identical.
        if (!ParseTextureFile(bytes, loaded) || FormatTextureFile(loaded) != bytes)
            SoakFail("the saved texture does not load back equal");
    } else {
        // The declaration is added to the end of bytes: after the old content for Append, into an
        // empty string for Gen or for a file that was not there.
        if (append && old != r.Before.end()) bytes = old->second.Bytes;
        WriteTextureDeclaration(bytes, LastAnswer(r, "Name of texture?", asked));
    }
    std::set<std::string> changed = {key};
    // Every other name of a hard-linked file sees the new bytes too.
    if (old != r.Before.end())
        for (const auto& [other, entry] : r.Before)
            if (entry.Kind == 'f' && entry.Inode == old->second.Inode) changed.insert(other);
    ExpectWorld(r, after, changed, bytes);
    // Set only for a written include file; on every other path the caller's string is left
    // untouched.
    if (!save) renderThis = r.Target;
    if (changed.size() > 1) return "written (hard links)";
    // The target differs from the typed name's own path when a link led elsewhere.
    return r.Target != r.Folder + "/" + r.FileName ? "written (through link)" : "written";
}

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (toupper(static_cast<unsigned char>(a[i])) != toupper(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// Without NAME.VTX, Load reads NAME.INC: one texture loads, of several the one named (the last of that name).
std::string JudgeIncludeLoad(const CommandRecord& r) {
    // The bytes come from the snapshot taken before the command, under the name the links lead to.
    const auto entry = r.Before.find(Relative(r, r.IncludeTarget));
    if (entry == r.Before.end()) SoakFail("Load read a file the soak does not know: " + r.IncludeTarget);
    std::vector<IncludeTexture> textures;
    // The size is tested first, so a file over the limit counts as no texture whatever it
    // contains.
    if (entry->second.Bytes.size() > MaxIncludeFileBytes || !ParseIncludeFile(entry->second.Bytes, textures)) {
        ExpectMessage(r, "Not a texture file!");
        ExpectTextureUnchanged(r);
        return "include: not a texture";
    }
    const IncludeTexture* chosen = &textures.front();
    if (textures.size() > 1) {
        bool asked = false;
        const std::string name = LastAnswer(r, "Texture name?", asked);
        if (!asked) SoakFail("Load of a library did not ask for the texture name");
        chosen = nullptr;
        // Searches from the end, so of two declarations called Rock and ROCK the later one is
        // chosen.
        for (auto it = textures.rbegin(); it != textures.rend() && !chosen; ++it)
            if (SameNameIgnoringCase(it->Name, name)) chosen = &*it;
        if (!chosen) {
            ExpectMessage(r, "No such texture!");
            ExpectTextureUnchanged(r);
            return "include: no such texture";
        }
    }
    ExpectMessage(r, "Loaded!");
    if (FormatTextureFile(CaptureTexture()) != FormatTextureFile(chosen->Texture))
        SoakFail("the texture loaded from " + r.IncludeTarget + " differs from its declaration");
    return "include: loaded";
}

std::string JudgeLoad(const CommandRecord& r, const WorldSnapshot& after) {
    // Load must not write, whatever its outcome, so the world is checked before the cases part.
    ExpectWorld(r, after, {}, "");
    if (!r.Examined) SoakFail("Load did not ask for a file name");
    if (r.NoName) return JudgeNoName(r, after);
    // The include file counts only when NAME.VTX is no regular file; a folder or FIFO of that name
    // also leads here.
    if (!r.ReadRegular && !r.IncludeTarget.empty()) return JudgeIncludeLoad(r);
    if (r.ReadError != 0) {
        // Only a missing name is "not found". A loop of links, for example, fails with ELOOP and
        // gives "Cannot read".
        ExpectMessage(r, r.ReadError == ENOENT ? "File not found!" : "Cannot read " + r.FileName);
        return "not found";
    }
    // The name exists but is something else, such as a folder or a FIFO.
    if (!r.ReadRegular) {
        ExpectMessage(r, "Not a texture file!");
        return "not a file";
    }
    const auto entry = r.Before.find(Relative(r, r.Target));
    if (entry == r.Before.end()) SoakFail("Load read a file the soak does not know: " + r.Target);
    TextureSnapshot loaded;
    // The same limit and parser decide here as for the message, so a file too long or malformed
    // must leave the texture alone.
    if (entry->second.Bytes.size() > MaxTextureFileBytes || !ParseTextureFile(entry->second.Bytes, loaded)) {
        ExpectMessage(r, "Not a texture file!");
        ExpectTextureUnchanged(r);
        return "not a texture";
    }
    ExpectMessage(r, "Loaded!");
    if (FormatTextureFile(CaptureTexture()) != FormatTextureFile(loaded))
        SoakFail("the loaded texture differs from " + r.FileName);
    return "loaded";
}

}  // namespace

std::string JudgeCommand(const CommandRecord& r, std::string& renderThis) {
    // Taken once the command is over; every judgement compares this listing with r.Before.
    const WorldSnapshot after = SnapshotWorld(r.Root);
    if (r.Caption == "Gen" || r.Caption == "Append" || r.Caption == "Save") return JudgeWrite(r, after, renderThis);
    if (r.Caption == "Load") return JudgeLoad(r, after);
    // Any other caption must leave each file as it was.
    ExpectWorld(r, after, {}, "");
    return "no file changed";
}

void ExamineFileName(CommandRecord& r, const std::string& answer) {
    r.Examined = true;
    r.NoName = answer.empty();
    r.FileName = answer + (r.Caption == "Gen" || r.Caption == "Append" ? ".INC" : ".VTX");
    const std::string path = r.Folder + "/" + r.FileName;
    r.Target = FollowLinks(path);
    struct stat info;
    const bool regular = stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    // Zero for anything that exists, regular or not, so a folder gives ReadError 0 with
    // ReadRegular false. Since stat opens nothing, a FIFO cannot block it.
    r.ReadError = regular ? 0 : (stat(path.c_str(), &info) == 0 ? 0 : errno);
    r.ReadRegular = regular;
    // A link whose target is missing fails stat, yet the name is taken, so the replace question is
    // expected for it too. A loop has an empty Target and is left out.
    const bool dangling = lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode) && !r.Target.empty() &&
                          lstat(r.Target.c_str(), &info) != 0 && errno == ENOENT;
    r.ExpectReplaceQuestion = regular || dangling;
    // Judged on the followed target, because that is where the bytes land and whose folder has to
    // be writable.
    r.WriteCanSucceed = WritePossible(r.Target);
    if (r.Caption == "Load") {
        const std::string include = r.Folder + "/" + answer + ".INC";
        // Stays "" unless NAME.INC is a regular file, which is how JudgeLoad knows whether there
        // is one to fall back on.
        if (stat(include.c_str(), &info) == 0 && S_ISREG(info.st_mode)) r.IncludeTarget = FollowLinks(include);
    }
}

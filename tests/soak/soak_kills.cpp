// soak_kills.cpp — editors killed with SIGKILL at random moments. Each runs the random user's session in a process
// of its own and logs every state it rests in (with the time), what it hands to its recovery writer, the scratch
// folder after every judged command and the file a command is about to write. While it runs, its renderers (the
// preview's and the gallery's POV-Ray) are killed, stopped or terminated at random. Once it is killed, the log says
// what the next editor, started on the same files, must offer and show; that editor checks it at its first wait, and
// the files, processes and folders the dead one left are checked from outside, as is the gallery's cache at the end:
// no render that was killed, stopped or terminated may be remembered as the texture's failure.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "editor/history.h"
#include "editor/texture_snapshot.h"
#include "output/texture_file.h"
#include "platform/files.h"
#include "platform/process.h"
#include "preview/preview.h"
#include "recovery/recovery.h"
#include "recovery/recovery_file.h"
#include "soak/soak_user.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
// The recovery file holds every change within this time.
constexpr auto RecoveryDelay = std::chrono::milliseconds(500);
// The moments after an editor is ready at which it is killed, in milliseconds: most let it make changes older
// than RecoveryDelay, which its file must then hold.
constexpr int MinKillDelayMs = 300, MaxKillDelayMs = 3000;
constexpr auto ReadyLimit = std::chrono::seconds(120);
// Longer than any process killed with its editor takes to go, on a machine however busy.
constexpr auto SurvivorLimit = std::chrono::seconds(10);
// On average one renderer of the running editor is killed, stopped or terminated this often.
constexpr int RendererDisturbanceMs = 400;

uint64_t Hash(const std::string& text) {
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

std::string Hex(uint64_t n) {
    std::ostringstream out;
    out << std::hex << n;
    return out.str();
}

int64_t Now() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); }

uint64_t HashOf(const EditState& s) {
    return Hash(FormatTextureFile(s.Texture) + " " + std::to_string(s.CurrentEntry) + " " +
                std::to_string(s.HighlightedEntry));
}

// One line per entry of the scratch folder: path, kind, inode, mode, owner, link, size and hash of the bytes.
std::string EntryLine(const std::string& path, const WorldEntry& e) {
    std::ostringstream line;
    line << path << '\t' << e.Kind << '\t' << e.Inode << '\t' << e.Mode << '\t' << e.Uid << ':' << e.Gid << '\t'
         << e.Link << '\t' << e.Bytes.size() << '\t' << Hex(Hash(e.Bytes));
    return line.str();
}

void HandedOver(const EditState&) { LogState(true); }

// ---- The dead editor's log, read back.
struct LoggedState {
    int64_t Time = 0;
    uint64_t Events = 0;
    uint64_t Hash = 0;
    size_t Undo = 0, Redo = 0;
    bool Saved = false;
    std::string Baseline;  // the saved texture it was told against, as a texture file
};
struct KillLog {
    std::vector<LoggedState> States;
    std::vector<std::string> World;                  // the last whole listing
    std::string WriteCaption, WriteTarget;           // a write examined after it, if any
    std::string PreviewFolder, RecoveryFolder, Exit;
    std::vector<std::string> Judged;  // what the dead editor counted
    int64_t ReadyAt = 0;
    uint64_t Events = 0;
};

KillLog ReadKillLog(const std::string& path) {
    KillLog log;
    std::ifstream in(path, std::ios::binary);
    std::string baseline, line;
    std::vector<std::string> listing;
    size_t listingLeft = 0;
    while (std::getline(in, line)) {
        if (in.eof()) break;  // a line the kill cut short
        if (listingLeft > 0) {
            listing.push_back(line.substr(2));
            if (--listingLeft == 0) log.World = listing;
            continue;
        }
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "S") {
            LoggedState s;
            std::string hash;
            words >> s.Time >> s.Events >> s.Undo >> s.Redo >> s.Saved >> hash;
            s.Hash = std::stoull(hash, nullptr, 16);
            s.Baseline = baseline;
            log.Events = s.Events;
            log.States.push_back(s);
        } else if (kind == "B") {
            baseline = line.substr(2);
        } else if (kind == "W") {
            words >> listingLeft;
            listing.clear();
            log.WriteCaption.clear();
            log.WriteTarget.clear();
            if (listingLeft == 0) log.World.clear();
        } else if (kind == "T") {
            words >> log.WriteCaption;
            std::getline(words, log.WriteTarget);
            log.WriteTarget = log.WriteTarget.substr(1);
        } else if (kind == "P") {
            log.PreviewFolder = line.substr(2);
        } else if (kind == "R") {
            log.RecoveryFolder = line.substr(2);
        } else if (kind == "J") {
            log.Judged.push_back(line.substr(2));
        } else if (kind == "READY") {
            words >> log.ReadyAt;
        } else if (kind == "EXIT") {
            log.Exit = line.substr(5);
        }
    }
    return log;
}

// The dead editor's recovery file must hold one of the states of its last half second (every state from the last
// one at least that old on), told against the saved texture it had then; the next editor must offer exactly that,
// when it is unsaved.
RecoveryExpectation CheckRecoveryFile(const KillLog& log, int64_t killedAt) {
    RecoveryExpectation e;
    e.Active = true;
    e.DeadPreviewFolder = log.PreviewFolder;
    e.DeadRecoveryFolder = log.RecoveryFolder;
    const std::string file = log.RecoveryFolder + "/" + RecoveryFileName;
    if (!fs::exists(file)) {
        // Kept only for unsaved work when the editor ended by itself; always there within moments of its start.
        if (killedAt - log.ReadyAt < std::chrono::nanoseconds(RecoveryDelay).count()) return e;
        for (const LoggedState& s : log.States)
            if (s.Time >= killedAt - std::chrono::nanoseconds(RecoveryDelay).count() && !s.Saved)
                SoakFail("the killed editor left no recovery file, though its texture was unsaved");
        return e;
    }
    RecoveryRecord record;
    std::string text;
    if (ReadWholeFile(file, MaxRecoveryFileBytes, text) != FileResult::Ok || !ParseRecoveryFile(text, record))
        SoakFail("the killed editor's recovery file does not read");
    const uint64_t hash = HashOf(record.Current);
    size_t first = 0;
    for (size_t i = 0; i < log.States.size(); ++i)
        if (log.States[i].Time <= killedAt - std::chrono::nanoseconds(RecoveryDelay).count()) first = i;
    // One state may stand in the log with two saved textures (a Save changes only the latter).
    const LoggedState* held = nullptr;
    bool sameState = false;
    for (size_t i = first; i < log.States.size() && !held; ++i) {
        const LoggedState& s = log.States[i];
        if (s.Hash != hash || s.Undo != record.Undo.size() || s.Redo != record.Redo.size()) continue;
        sameState = true;
        TextureSnapshot baseline;
        if (ParseTextureFile(s.Baseline, baseline) && SameTexture(baseline, record.Saved)) held = &s;
    }
    if (!sameState) SoakFail("the killed editor's recovery file holds none of the states of its last half second");
    if (!held) SoakFail("the killed editor's recovery file holds another saved texture than the files last took or gave");
    e.Ask = !SameTexture(record.Current.Texture, record.Saved);
    e.StateHash = hash;
    e.Undo = record.Undo.size();
    e.Redo = record.Redo.size();
    e.Baseline = held->Baseline;
    return e;
}

// A temporary file of the dead editor (the rename of a write, or a journal not yet complete); a journal it left
// (".bak") must have been rolled back and removed by then.
bool IsLeftoverOf(const std::string& relative, pid_t pid) {
    const std::string name = fs::path(relative).filename(), mark = std::string(".") + std::to_string(pid) + '.';
    const size_t at = name.rfind(mark);
    if (name.empty() || name[0] != '.' || at == std::string::npos || at == 0) return false;
    const std::string rest = name.substr(at + mark.size());
    const size_t dot = rest.find('.');
    return dot != std::string::npos && dot > 0 && rest.substr(dot) == ".tmp";
}

// A file the dead editor was writing holds its old bytes or the whole new ones.
bool WholeWrite(const std::string& caption, const std::string& oldLine, const WorldEntry& now) {
    if (!oldLine.empty() && EntryLine("", now) == oldLine.substr(oldLine.find('\t'))) return true;
    if (caption == "Save") {
        TextureSnapshot read;
        return ParseTextureFile(now.Bytes, read);
    }
    const std::string end = " }\r\n";
    return now.Bytes.size() >= end.size() && now.Bytes.compare(now.Bytes.size() - end.size(), end.size(), end) == 0 &&
           now.Bytes.find("#declare ") != std::string::npos;
}

// Nothing changed in the scratch folder but the file a command was writing (and its other names), which holds its
// old bytes or the whole new ones once whoever looks next rolled a write in place back, and the temporary files of
// the dead editor.
void CheckWorldAfterKill(const std::string& root, const KillLog& log, pid_t dead) {
    // As the next start does for its folder, and a reader or writer for the file.
    if (!log.WriteTarget.empty()) RollBackInterruptedWrites(fs::path(log.WriteTarget).parent_path());
    std::map<std::string, std::string> before;
    for (const std::string& line : log.World) before[line.substr(0, line.find('\t'))] = line;
    std::set<std::string> writing;
    if (!log.WriteTarget.empty() && log.WriteTarget.rfind(root + "/", 0) == 0) {
        const std::string key = fs::path(log.WriteTarget.substr(root.size() + 1)).lexically_normal();
        writing.insert(key);
        const auto it = before.find(key);
        if (it != before.end()) {
            std::istringstream fields(it->second);
            std::string path, kind, inode;
            std::getline(fields, path, '\t'), std::getline(fields, kind, '\t'), std::getline(fields, inode, '\t');
            for (const auto& [other, line] : before)
                if (line.find("\tf\t" + inode + "\t") != std::string::npos) writing.insert(other);
        }
    }
    const WorldSnapshot after = SnapshotWorld(root);
    for (const auto& [path, line] : before) {
        const auto it = after.find(path);
        if (it == after.end()) {
            if (IsDeadLeftover(path) || IsLeftoverOf(path, dead)) continue;
            SoakFail("after the kill " + path + " is gone, though nothing was removing it");
        }
        if (writing.count(path)) {
            if (!WholeWrite(log.WriteCaption, line, it->second)) SoakFail("the kill left " + path + " half written");
            for (const std::string& other : writing)
                if (after.count(other) && after.at(other).Bytes != it->second.Bytes)
                    SoakFail("after the kill " + path + " and its other name " + other + " differ");
            continue;
        }
        if (EntryLine(path, it->second) != line)
            SoakFail("after the kill " + path + " changed, though nothing was writing it:\n  " + line + "\n  " +
                     EntryLine(path, it->second));
    }
    for (const auto& [path, entry] : after) {
        if (before.count(path) || IsLeftoverOf(path, dead)) continue;
        if (!writing.count(path)) SoakFail("after the kill " + path + " appeared");
        if (!WholeWrite(log.WriteCaption, "", entry)) SoakFail("the kill left a half-written " + path);
    }
}

struct ChildProcess {
    pid_t Pid = 0;
    char State = '?';
    std::string Named;  // "pid (name)", as /proc shows it
};

// The processes whose parent is parent, as /proc shows them now.
std::vector<ChildProcess> ChildrenOf(pid_t parent) {
    std::vector<ChildProcess> children;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        ChildProcess child;
        pid_t parentOf = 0;
        rest >> child.State >> parentOf;
        if (parentOf != parent) continue;
        child.Pid = std::stoi(name);
        child.Named = line.substr(0, close + 1);
        children.push_back(child);
    }
    return children;
}

// Processes left without their parent come to this one (a subreaper). Once an editor is killed, every process it
// started must end with it: killed with it, or (forked but not yet running its program) ending by itself at once.
// One still there after a generous while outlived its editor.
void AwaitNoSurvivors(pid_t next) {
    const auto start = Clock::now();
    for (;;) {
        std::string left;
        for (const ChildProcess& child : ChildrenOf(getpid())) {
            if (child.Pid == next) continue;
            if (child.State == 'Z')
                waitpid(child.Pid, nullptr, 0);
            else
                left = child.Named;
        }
        if (left.empty()) return;
        if (Clock::now() - start > SurvivorLimit) {
            const pid_t pid = std::stoi(left);
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            SoakFail("process " + left + " outlived the editor that was killed");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The running editor's renderers (its children: the preview's and the gallery's POV-Ray), now and then one of them
// killed, stopped or terminated, as a crash or someone's kill would. The editor must go on, and end them all with it.
void DisturbRenderers(SoakUser& user, pid_t editor) {
    if (std::uniform_int_distribution<int>(1, RendererDisturbanceMs)(user.Random) != 1) return;
    std::vector<pid_t> renderers;
    for (const ChildProcess& child : ChildrenOf(editor))
        if (child.State != 'Z') renderers.push_back(child.Pid);
    if (renderers.empty()) return;
    const pid_t chosen = renderers[std::uniform_int_distribution<size_t>(0, renderers.size() - 1)(user.Random)];
    // SIGTERM as well: POV-Ray then says "Fatal error in renderer", which is no error of the texture's.
    const std::pair<int, const char*> ways[] = {
        {SIGKILL, "renderer killed"}, {SIGSTOP, "renderer stopped"}, {SIGTERM, "renderer terminated"}};
    const auto& [signal, counted] = ways[std::uniform_int_distribution<int>(0, 2)(user.Random)];
    if (kill(chosen, signal) == 0) ++user.Judged[counted];
}

// No render the editors ran left a failure in the gallery's cache: every texture the soak's folders and the
// collection hold renders, so any kept failure was a render cut short and taken for the texture's.
void CheckCacheAfterKills(const std::string& cache) {
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(cache, error); it != fs::recursive_directory_iterator();
         it.increment(error)) {
        if (it->path().extension() != ".failed") continue;
        std::ifstream in(it->path(), std::ios::binary);
        const std::string record((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SoakFail("the gallery's cache remembers a failure that was not the texture's: " + it->path().string() + "\n" +
                 record);
    }
}

// The child's side: the session, then its end in the log. Never returns.
[[noreturn]] void RunKilledEditor(SoakUser& user, const std::string& root, const std::string& logPath, bool last) {
    user.KillLog = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    user.ExitWhenReady = last;
    user.RendersLeft = 0;  // the soak's own POV-Ray runs would outlive a killed editor by design
    RecoveryEnabled = true;
    PreviewEnabled = true;
    RecoveryObserver = HandedOver;
    user.Root = root;
    LogWorld();
    int code = 0;
    try {
        const bool quit = RunEditorSession(user, root);
        LogLine(quit ? "EXIT quit" : last ? "EXIT ready" : "EXIT events");
    } catch (const SoakFailure& failure) {
        ReportFailure(user, 0, "in a killed editor's chain: " + failure.What);
        code = 1;
    } catch (const SoakDone&) {
        LogLine("EXIT ready");
    }
    std::cout.flush();
    _exit(code);
}

// Waits until the editor is ready (its start checked) or has ended; false when it ended.
bool WaitUntilReady(const std::string& logPath, pid_t pid, int& status) {
    const auto start = Clock::now();
    while (Clock::now() - start < ReadyLimit) {
        if (waitpid(pid, &status, WNOHANG) == pid) return false;
        if (ReadKillLog(logPath).ReadyAt != 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    SoakFail("a started editor was not ready within two minutes");
}

}  // namespace

uint64_t StateHash() { return HashOf(CaptureEditState()); }

void LogLine(const std::string& line) {
    if (User->KillLog < 0) return;
    const std::string whole = line + "\n";
    for (size_t done = 0; done < whole.size();) {
        const ssize_t n = write(User->KillLog, whole.data() + done, whole.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

void Count(const std::string& what) {
    if (User->KillLog >= 0)
        LogLine("J " + what);
    else
        ++User->Judged[what];
}

void LogBaseline(const TextureSnapshot& baseline) {
    static TextureSnapshot logged;
    static bool any = false;
    if (User->KillLog < 0 || (any && SameTexture(logged, baseline))) return;
    any = true;
    logged = baseline;
    std::string text = FormatTextureFile(baseline);
    for (char& c : text)
        if (c == '\n') c = ' ';
    LogLine("B " + text);
}

void LogState(bool fromHandOff) {
    if (User->KillLog < 0) return;
    // A state handed over inside a command is judged by the editor's own saved texture: the judge has not seen the
    // command's end yet. At rest both agree (AtEventLoop checks it).
    const TextureSnapshot& baseline = fromHandOff ? SavedTexture : User->Baseline;
    LogBaseline(baseline);
    const bool saved = SameTexture(CaptureTexture(), baseline);
    LogLine("S " + std::to_string(Now()) + " " + std::to_string(User->Events) + " " + std::to_string(UndoSteps()) +
            " " + std::to_string(RedoSteps()) + " " + std::to_string(saved) + " " + Hex(StateHash()));
}

void LogWorld() {
    if (User->KillLog < 0) return;
    const WorldSnapshot world = SnapshotWorld(User->Root);
    std::string block = "W " + std::to_string(world.size());
    for (const auto& [path, entry] : world) block += "\nE " + EntryLine(path, entry);
    LogLine(block);
}

void CheckRecoveredStart() {
    SoakUser& u = *User;
    u.Baseline = CaptureTexture();
    const RecoveryExpectation& e = u.Expect;
    if (e.Active) {
        if (u.RecoveryAsked != e.Ask)
            SoakFail(e.Ask ? "not asked to recover the killed editor's unsaved texture"
                           : "asked to recover although the killed editor's texture was saved");
        if (u.RecoveryAsked) {
            if (StateHash() != e.StateHash || UndoSteps() != e.Undo || RedoSteps() != e.Redo)
                SoakFail("the recovered texture, entry or history is not what the killed editor's file held");
            if (!ParseTextureFile(e.Baseline, u.Baseline)) SoakFail("a logged saved texture does not read");
        }
        Count(u.RecoveryAsked ? "recovered at the next start" : "nothing to recover at the next start");
        if (!e.DeadPreviewFolder.empty() && fs::exists(e.DeadPreviewFolder))
            SoakFail("the killed editor's preview folder survived the next start: " + e.DeadPreviewFolder);
        if (fs::exists(e.DeadRecoveryFolder))
            SoakFail("the killed editor's recovery folder survived the next start: " + e.DeadRecoveryFolder);
    }
    if (u.KillLog < 0) return;
    LogLine("P " + Preview.Folder);
    LogLine("R " + RecoveryFolder());
    LogState(false);
    LogLine("READY " + std::to_string(Now()));
    if (u.ExitWhenReady) throw SoakDone{};
}

void RunKills(SoakUser& user, const std::string& base) {
    const std::string root = base + "/killed", state = base + "/state", temporary = base + "/tmp",
                      cache = base + "/cache";
    for (const std::string& folder : {root, state, temporary, cache}) fs::create_directories(folder);
    BuildWorld(root);
    // Outside the scratch folder, whose every change is checked: the recovery, the renders and the gallery's cache.
    const std::vector<std::pair<const char*, std::string>> places = {
        {"XDG_STATE_HOME", state}, {"TMPDIR", temporary}, {"XDG_CACHE_HOME", cache}};
    std::vector<std::pair<const char*, std::optional<std::string>>> before;
    for (const auto& [name, value] : places) {
        const char* now = std::getenv(name);
        before.emplace_back(name, now ? std::optional<std::string>(now) : std::nullopt);
        setenv(name, value.c_str(), 1);
    }
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    RecoveryExpectation expect;
    std::uniform_int_distribution<int> delay(MinKillDelayMs, MaxKillDelayMs);
    int kills = 0;
    for (int k = 0;; ++k) {
        const bool last = kills == user.Options.Kills;
        const std::string logPath = base + "/editor-" + std::to_string(k) + ".log";
        user.Expect = expect;
        const pid_t pid = fork();
        if (pid == 0) RunKilledEditor(user, root, logPath, last);
        int status = 0;
        bool ended = !WaitUntilReady(logPath, pid, status);
        if (!ended) AwaitNoSurvivors(pid);
        int64_t killedAt = 0;
        if (!ended && !last) {
            // A random moment, unless it ends by itself first (Quit, or the events spent).
            const auto until = Clock::now() + std::chrono::milliseconds(delay(user.Random));
            while (!ended && Clock::now() < until) {
                ended = waitpid(pid, &status, WNOHANG) == pid;
                if (ended) break;
                DisturbRenderers(user, pid);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            if (!ended) {
                killedAt = Now();
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                ended = true;
                ++kills;
                Count("editor killed");
            }
        }
        if (!ended) waitpid(pid, &status, 0);  // the last one ends once its start is checked
        if (killedAt == 0 && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
            SoakFail("editor " + std::to_string(k) + " of the kill chain failed (its report is above)");
        const KillLog log = ReadKillLog(logPath);
        user.Events = std::max(user.Events, log.Events);
        for (const std::string& what : log.Judged) ++user.Judged[what];
        if (last || log.Exit == "events") break;
        AwaitNoSurvivors(-1);
        if (killedAt != 0) {
            CheckWorldAfterKill(root, log, pid);
        } else {
            // It quit: the file stays when the texture holds unsaved work, and holds its last state.
            Count("editor quit in the kill chain");
            killedAt = std::numeric_limits<int64_t>::max() / 2;
        }
        expect = CheckRecoveryFile(log, killedAt);
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    CheckCacheAfterKills(cache);
    for (const auto& [name, value] : before)
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    user.Expect = RecoveryExpectation{};
    RemoveWorld(root);
}

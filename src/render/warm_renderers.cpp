// warm_renderers.cpp — the pool of waiting POV-Ray processes. POV-Ray 3.7 cannot read a scene from a pipe (it seeks
// in its input) and gives up when a file it looks up takes seconds to open, but a file it opens for writing with
// #fopen may keep it waiting for as long as we like. So each renderer's scene opens its gate for writing, closes it
// and includes warm<N>.pov; an animation run (+KFI1 +KFF999) parses that scene again for every frame. A renderer
// that waits is stopped (SIGSTOP) after a second, so a waiting renderer costs no CPU.
#include "render/warm_renderers.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

#include "platform/gate.h"
#include "platform/process.h"

WarmRendererCounts WarmRendererStats;

namespace {
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int MaxPerKind = 10;         // the thumbnails of five states at once, while the hand moves
constexpr int KeptPerKind = 2;         // more than this are ended after ShrinkAfter without use
constexpr int MaxRenderers = 12;
constexpr int LastFrame = 999;         // frame names have three digits; retired well before, as POV-Ray grows a little
constexpr int RetireAfterFrames = 300;
constexpr int FailuresBeforeColdOnly = 2;  // renderers of one program in a row that never came to wait
constexpr auto PauseAfter = milliseconds(1000);
constexpr auto ShrinkAfter = milliseconds(60000);
constexpr auto ReadyTimeout = milliseconds(15000);
constexpr auto ServeInterval = milliseconds(4);   // a renderer needs a tenth of a second to come back to its gate
constexpr auto LookInterval = milliseconds(20);   // how often a starting renderer is looked at
constexpr auto FolderInterval = milliseconds(1000);
constexpr int PassWaitMs = 10;  // a waiting renderer passes its gate within a millisecond or two

enum class Phase { Starting, Waiting, Rendering, Returning };

// What POV-Ray fixes when it starts.
struct Kind {
    std::string Program, Folder;
    int Width = 0, Height = 0;
    bool Antialias = false;
    bool operator==(const Kind&) const = default;
};

Kind KindOf(const RenderSettings& s) { return {RendererPath, s.Folder, s.Width, s.Height, s.Antialias}; }

struct Renderer {
    int Number = 0;  // names its files
    int Process = 0;
    Kind Of;
    Phase State = Phase::Starting;
    int Frame = 1;  // the frame that renders the next picture
    int Gate = -1;  // open from a hand-over until the renderer has passed it
    bool Paused = false;
    Clock::time_point Since, LastLook;
};

std::vector<Renderer> Renderers;
int NextNumber = 1;
// What the renderers of one program have shown.
struct ProgramRecord {
    int FailuresInARow = 0;  // renderers that never came to wait, since the last one that did
    bool CameToWait = false;  // one did: a renderer just started will wait too
};
std::map<std::string, ProgramRecord> Programs;
Clock::time_point LastServe, LastFolderLook;

std::string NameOf(const Renderer& r) { return "warm" + std::to_string(r.Number); }

std::string FileOf(const Renderer& r, const std::string& suffix) { return r.Of.Folder + "/" + NameOf(r) + suffix; }

std::string FrameName(const Renderer& r) {
    char frame[8];
    std::snprintf(frame, sizeof frame, "%03d", r.Frame);
    return NameOf(r) + "-" + frame + ".ppm";
}

int CountOfKind(const Kind& kind) {
    return static_cast<int>(
        std::count_if(Renderers.begin(), Renderers.end(), [&](const Renderer& r) { return r.Of == kind; }));
}

bool Alive(const Renderer& r) { return PollProcess(r.Process).Status == ProcessStatus::Running; }

bool FolderExists(const Renderer& r) {
    struct stat st;
    return stat(r.Of.Folder.c_str(), &st) == 0;
}

// Ends the renderer's process and removes its files; the entry itself goes with Forget.
void Kill(Renderer& r) {
    CloseGate(r.Gate);
    r.Gate = -1;
    EndProcess(r.Process);
    for (const char* suffix : {".main", ".gate", ".pov"}) std::remove(FileOf(r, suffix).c_str());
    std::remove((r.Of.Folder + "/" + FrameName(r)).c_str());
}

void Forget(int number) {
    auto it = std::find_if(Renderers.begin(), Renderers.end(), [&](const Renderer& r) { return r.Number == number; });
    if (it == Renderers.end()) return;
    Kill(*it);
    Renderers.erase(it);
}

void CountFailure(const Renderer& r) {
    ++WarmRendererStats.Failed;
    ++Programs[r.Of.Program].FailuresInARow;
}

// The renderer has its scene open: it has parsed up to the gate and waits there.
bool AtGate(Renderer& r, Clock::time_point now) {
    if (now - r.LastLook < LookInterval) return false;
    r.LastLook = now;
    return ProcessHasFileOpen(r.Process, FileOf(r, ".main"));
}

// One renderer's upkeep; false when it is to be forgotten.
bool Serve(Renderer& r, Clock::time_point now, bool lookAtFolders) {
    if (r.Gate >= 0 && GatePassed(r.Gate)) {
        CloseGate(r.Gate);
        r.Gate = -1;
    }
    if (lookAtFolders && !FolderExists(r)) return false;
    switch (r.State) {
        case Phase::Starting:
            if (now - r.Since > ReadyTimeout || (now - r.LastLook >= LookInterval && !Alive(r))) {
                // One whose folder went away (and the process with it) says nothing about its program.
                if (FolderExists(r)) CountFailure(r);
                return false;
            }
            if (AtGate(r, now)) {
                Programs[r.Of.Program] = {0, true};
                r.State = Phase::Waiting, r.Since = now;
            }
            return true;
        case Phase::Returning:
            if (AtGate(r, now)) r.State = Phase::Waiting, r.Since = now;
            return true;
        case Phase::Waiting:
            if (!r.Paused && now - r.Since > PauseAfter) {
                if (!Alive(r)) return false;
                PauseProcess(r.Process);
                r.Paused = true;
            }
            return true;
        case Phase::Rendering: return true;
    }
    return true;
}

// Beyond KeptPerKind of a kind, a renderer unused for a while goes.
void Shrink(Clock::time_point now) {
    for (const Renderer& r : Renderers)
        if (r.State == Phase::Waiting && now - r.Since >= ShrinkAfter && CountOfKind(r.Of) > KeptPerKind)
            return Forget(r.Number);
}

Renderer* Find(int number) {
    for (Renderer& r : Renderers)
        if (r.Number == number) return &r;
    return nullptr;
}

// The best renderer for the job: one waiting at its gate, else one on its way back there, else (when its program
// has shown that it waits) one still starting; nullptr when none.
Renderer* Choose(const Kind& kind) {
    Renderer *returning = nullptr, *starting = nullptr;
    for (Renderer& r : Renderers) {
        if (!(r.Of == kind)) continue;
        if (r.State == Phase::Waiting) return &r;
        if (r.State == Phase::Returning && !returning) returning = &r;
        if (r.State == Phase::Starting && !starting && Programs[kind.Program].CameToWait) starting = &r;
    }
    return returning ? returning : starting;
}

bool WriteScene(const Renderer& r, const std::string& text) { return WriteRenderFile(r.Of.Folder, NameOf(r) + ".pov", text); }

// One more renderer of the kind, unless the kind has enough or its program has shown it cannot wait this way.
void AddRenderer(const RenderSettings& settings) {
    const Kind kind = KindOf(settings);
    if (kind.Program.empty() || Programs[kind.Program].FailuresInARow >= FailuresBeforeColdOnly) return;
    if (CountOfKind(kind) >= MaxPerKind) return;
    if (static_cast<int>(Renderers.size()) >= MaxRenderers) {
        // Room is made by the renderer that waited longest; none is taken from a job.
        auto oldest = Renderers.end();
        for (auto it = Renderers.begin(); it != Renderers.end(); ++it)
            if (it->State == Phase::Waiting && (oldest == Renderers.end() || it->Since < oldest->Since)) oldest = it;
        if (oldest == Renderers.end()) return;
        Forget(oldest->Number);
    }
    Renderer r;
    r.Number = NextNumber++;
    r.Of = kind;
    const std::string name = NameOf(r);
    // Each frame waits at the gate, then parses the picture's scene, which also sets the version.
    const std::string main = "#fopen VelmoraGate \"" + name + ".gate\" write\n#fclose VelmoraGate\n#include \"" + name +
                             ".pov\"\n";
    std::string error;
    if (!MakeGate(FileOf(r, ".gate"), error) || !WriteRenderFile(kind.Folder, name + ".main", main)) {
        Kill(r);
        return;
    }
    ProcessLaunch launch = RendererLaunch(settings, name + ".main", name + "-.ppm");
    // Frames 1..LastFrame with the clock standing at 0, so a scene renders as it would on its own.
    for (const std::string& arg : {std::string("+KFI1"), "+KFF" + std::to_string(LastFrame), std::string("+KI0"),
                                   std::string("+KF0")})
        launch.Args.push_back(arg);
    r.Process = StartProcess(launch, error);
    if (!r.Process) {
        Kill(r);
        return;
    }
    r.Since = r.LastLook = Clock::now();
    Renderers.push_back(r);
    ++WarmRendererStats.Started;
}
}  // namespace

int HandOverToWarmRenderer(const RenderSettings& settings, const std::string& sceneText, int& process,
                           std::string& imageFile) {
    ServeWarmRenderers();
    const Kind kind = KindOf(settings);
    // For a program whose renderers have come to wait before, a renderer started now serves this job itself: it
    // renders as soon as it has started, no later than a run of its own would.
    if (!Choose(kind) && Programs[kind.Program].CameToWait) AddRenderer(settings);
    for (Renderer* r; (r = Choose(kind));) {
        struct stat st;
        // A renderer that ended while it waited, or one that went on to a frame by itself, is no good.
        if (!Alive(*r) || stat((r->Of.Folder + "/" + FrameName(*r)).c_str(), &st) == 0 || !WriteScene(*r, sceneText)) {
            Forget(r->Number);
            continue;
        }
        ForgetProcessOutput(r->Process);
        if (r->Paused) ResumeProcess(r->Process);
        r->Paused = false;
        r->Gate = OpenGate(FileOf(*r, ".gate"));
        if (r->Gate < 0) {
            Forget(r->Number);
            continue;
        }
        const Phase was = r->State;
        // One that waited passes at once; the gate closes before it can come round to it again.
        if (was == Phase::Waiting && GatePassed(r->Gate, PassWaitMs)) {
            CloseGate(r->Gate);
            r->Gate = -1;
        }
        r->State = Phase::Rendering, r->Since = Clock::now();
        ++WarmRendererStats.HandedOver;
        process = r->Process;
        imageFile = FrameName(*r);
        const int number = r->Number;
        // One that still had to come back to its gate is slower than a waiting one: the kind wants more.
        if (was == Phase::Returning) AddRenderer(settings);
        return number;
    }
    AddRenderer(settings);
    return 0;
}

void StartWarmRenderers(const RenderSettings& settings, int count) {
    const Kind kind = KindOf(settings);
    for (int before = -1; CountOfKind(kind) < count && CountOfKind(kind) != before;) {
        before = CountOfKind(kind);
        AddRenderer(settings);
    }
}

int ReadyWarmRenderers(const RenderSettings& settings) {
    const Kind kind = KindOf(settings);
    return static_cast<int>(std::count_if(Renderers.begin(), Renderers.end(), [&](const Renderer& r) {
        return r.Of == kind && (r.State == Phase::Waiting || r.State == Phase::Returning);
    }));
}

void FinishWarmPicture(int renderer) {
    Renderer* r = Find(renderer);
    if (!r) return;
    CloseGate(r->Gate);
    r->Gate = -1;
    if (++r->Frame > RetireAfterFrames) return Forget(renderer);
    r->State = Phase::Returning, r->Since = Clock::now();
}

void EndWarmRenderer(int renderer) { Forget(renderer); }

void ServeWarmRenderers() {
    const auto now = Clock::now();
    if (Renderers.empty() || now - LastServe < ServeInterval) return;
    LastServe = now;
    const bool lookAtFolders = now - LastFolderLook >= FolderInterval;
    if (lookAtFolders) LastFolderLook = now;
    for (size_t i = 0; i < Renderers.size();) {
        if (Serve(Renderers[i], now, lookAtFolders)) {
            ++i;
            continue;
        }
        Forget(Renderers[i].Number);
    }
    Shrink(now);
}

void EndWarmRenderers(const std::string& folder) {
    for (size_t i = 0; i < Renderers.size();) {
        if (Renderers[i].Of.Folder == folder || Renderers[i].Of.Folder.rfind(folder + "/", 0) == 0)
            Forget(Renderers[i].Number);
        else ++i;
    }
}

int WarmRendererCount() { return static_cast<int>(Renderers.size()); }

int WaitingWarmRenderers() {
    return static_cast<int>(
        std::count_if(Renderers.begin(), Renderers.end(), [](const Renderer& r) { return r.State == Phase::Waiting; }));
}

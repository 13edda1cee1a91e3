// soak_main.cpp — velmora_soak: runs whole sessions of the program with a random hostile user until the events
// are spent, each session in a fresh scratch folder, after a chain of editors killed at random moments (--kills);
// any failed check ends the run with the seed and last steps.
//
//   velmora_soak [--seed N|random] [--events N] [--renders N] [--kills N]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <random>

#include "platform/files.h"
#include "shell/startup.h"
#include "soak/soak_user.h"
#include "toolkit/input.h"

namespace fs = std::filesystem;

// Drives one simulated user through session after session of the program until the events are
// spent or a check fails. Everything hangs on a single SoakUser: main seeds it, publishes it
// through User and the observers, and hands it first to the optional kills and then to each
// session. A session builds its world, runs the program headless with RefillScript supplying
// input, and removes the world again. Two exceptions steer the flow: SoakDone ends the last
// session normally, while SoakFailure, thrown here, passes up to main, which reports it.
[[noreturn]] void SoakFail(const std::string& what) { throw SoakFailure{what}; }

namespace {

bool ParseOptions(int argc, char** argv, SoakOptions& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--seed")
            options.Seed = value == "random" ? std::random_device{}() : std::strtoull(value.c_str(), nullptr, 10);
        else if (flag == "--events")
            options.Events = std::strtoull(value.c_str(), nullptr, 10);
        else if (flag == "--renders")
            options.Renders = std::atoi(value.c_str());
        else if (flag == "--kills")
            options.Kills = std::atoi(value.c_str());
        else
            return false;
    }
    // Arguments must come in pairs after the program name, so a valid argc is odd: "--seed 7"
    // gives 3. With "--seed 7 --events" argc is 4; the loop stops before the lone flag and this
    // test rejects it.
    return argc % 2 == 1;
}

// One run of the program from start-up to its exit (or to the end of the events) in a fresh scratch folder.
bool RunSession(SoakUser& user, const std::string& base, int session) {
    const std::string root = base + "/session" + std::to_string(session);
    fs::create_directories(root);
    BuildWorld(root);
    const bool more = RunEditorSession(user, root);
    // The session made its own folder the working directory, so the process steps out before that
    // folder is deleted.
    ChangeFolder(base);
    RemoveWorld(root);
    return more;
}

}  // namespace

void RemoveWorld(const std::string& root) {
    std::error_code error;
    // Entries of a folder without write permission cannot be deleted, so the owner's rights come
    // back before remove_all.
    if (fs::exists(root + "/ro")) fs::permissions(root + "/ro", fs::perms::owner_all, error);
    fs::remove_all(root, error);
}

// Spells out all four options, so defaults and a randomly drawn seed appear as plain numbers.
std::string RepeatCommand(const SoakOptions& o) {
    return "velmora_soak --seed " + std::to_string(o.Seed) + " --events " + std::to_string(o.Events) + " --renders " +
           std::to_string(o.Renders) + " --kills " + std::to_string(o.Kills);
}

// Returns true when the program exits with code 0, so another session may follow, and false when
// the events ran out. Only per-session state is reset here; the event count, the log and the
// random generator carry on.
bool RunEditorSession(SoakUser& user, const std::string& root) {
    user.Root = root;
    ChangeFolder(user.Root);
    setenv("HOME", user.Root.c_str(), 1);
    for (const std::string& fifo : WorldFifos()) user.Guards.push_back(std::make_unique<FifoGuard>(user.Root + "/" + fifo));
    user.FieldTexts.clear();
    user.Prompting = user.Picking = user.Quitting = false;
    user.Started = user.RecoveryAsked = false;
    user.Command = CommandRecord{};

    ResetHeadless();
    Headless.Refill = RefillScript;
    bool done = false;
    HeadlessResult result;
    try {
        result = RunHeadless([] { RunVelmora(); });
    } catch (const SoakDone&) {
        // Only noted here, so that the guards are still released below; result was never assigned
        // and must not be judged.
        done = true;
    }
    // A SoakFailure skips this line, which is why main clears the guards in its own handler.
    user.Guards.clear();
    if (done) return false;
    if (!result.Exited || result.ExitCode != 0)
        SoakFail(result.Stopped ? "the run stopped: " + result.StopReason
                                : "the program ended with exit code " + std::to_string(result.ExitCode));
    return true;
}

void ReportFailure(const SoakUser& user, int session, const std::string& what) {
    std::cerr << "velmora_soak: FAILED at event " << user.Events << " (seed " << user.Options.Seed << ", session "
              << session << "): " << what << "\nThe last steps:\n";
    for (const std::string& line : user.Log) std::cerr << "  " << line << "\n";
    SoakOptions repeat = user.Options;
    // The repeated run is limited to the events used so far: a failure at event 1234 of 100000
    // prints --events 1234.
    repeat.Events = user.Events;
    std::cerr << "Repeat with: " << RepeatCommand(repeat) << "\n";
    if (user.Options.Kills > 0) std::cerr << "(the moments of the kills are chosen in real time, so they differ)\n";
}

int main(int argc, char** argv) {
    SoakUser user;
    if (!ParseOptions(argc, argv, user.Options)) {
        std::cerr << "usage: velmora_soak [--seed N|random] [--events N] [--renders N] [--kills N]\n";
        return 2;
    }
    // The seed comes first, so that even a run that never ends can be repeated.
    std::printf("velmora_soak: %s\n", RepeatCommand(user.Options).c_str());
    // Output to a file or pipe is buffered, so without the flush a hung or killed run could lose
    // this line.
    std::fflush(stdout);
    user.Random.seed(user.Options.Seed);
    user.RendersLeft = user.Options.Renders;
    User = &user;
    FieldTextObserver = ObserveFieldText;
    PromptObserver = ObservePrompt;

    // mkdtemp writes the final name over the X characters, so this must be a writable array.
    char pattern[] = "/tmp/velmora-soak-XXXXXX";
    const std::string base = mkdtemp(pattern);
    const auto start = std::chrono::steady_clock::now();
    int sessions = 0;
    try {
        // The kills come before the first session, so a failure in them is reported as session 0.
        if (user.Options.Kills > 0) RunKills(user, base);
        while (RunSession(user, base, sessions)) ++sessions;
    } catch (const SoakFailure& failure) {
        ChangeFolder(base);
        user.Guards.clear();
        ReportFailure(user, sessions, failure.What);
        // The exception skipped RunSession's cleanup, so the failing session's files are still
        // there.
        std::cerr << "The scratch folder is kept: " << base << "\n";
        return 1;
    }
    fs::remove_all(base);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The last session ends the loop without being counted, hence the added one.
    std::printf("velmora_soak: seed %llu, %llu events in %d sessions, %.1f s, no failure\n",
                static_cast<unsigned long long>(user.Options.Seed),
                static_cast<unsigned long long>(user.Options.Events), sessions + 1, seconds);
    for (const auto& [what, count] : user.Judged) std::printf("  %-36s %d\n", what.c_str(), count);
    return 0;
}

// A 1000-click scripted editing session on the headless backend; reports the CPU time of the whole run.
#include <benchmark/benchmark.h>

#include <ctime>
#include <random>

#include "platform/headless/headless.h"
#include "shell/startup.h"
#include "toolkit/screens.h"

namespace {
// Clicks that need no typing: colour selection, bars, the pattern button, "New", and empty spots.
const HeadlessPoint Targets[] = {{134, 20}, {203, 20}, {272, 20}, {50, 70},  {455, 70},  {498, 100},
                                 {541, 60}, {150, 75}, {300, 75}, {390, 75}, {144, 460}, {700, 500},
                                 {450, 300}};

std::deque<HeadlessStep> Session(int clicks) {
    std::mt19937 random(1);
    std::deque<HeadlessStep> steps;
    HeadlessStep enter;
    enter.Code = 13;
    steps.push_back(enter);
    std::uniform_int_distribution<size_t> pick(0, std::size(Targets) - 1);
    for (int i = 0; i < clicks; ++i) {
        HeadlessStep click;
        click.StepKind = HeadlessStep::Mouse;
        click.Presses = {Targets[pick(random)]};
        steps.push_back(click);
        HeadlessStep idle;
        idle.StepKind = HeadlessStep::Mouse;
        steps.push_back(idle);
    }
    return steps;
}

void BM_ThousandClickSession(benchmark::State& state) {
    const auto script = Session(1000);
    for (auto _ : state) {
        ResetHeadless();
        Headless.Script = script;
        const std::clock_t start = std::clock();
        RunHeadless([] { RunVelmora(); });
        state.counters["cpu_seconds"] = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    }
}
}  // namespace

BENCHMARK(BM_ThousandClickSession)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();

// main.cpp — program entry: the command line decides between help, version, a batch export and the editor.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/process.h"
#include "preview/large_view.h"
#include "preview/preview.h"
#include "preview/view_settings.h"
#include "recovery/recovery.h"
#include "render/render_job.h"
#include "render/user_scene.h"
#include "shell/batch_export.h"
#include "shell/batch_render.h"
#include "shell/batch_thumbnail.h"
#include "shell/batch_vary.h"
#include "shell/command_line.h"
#include "shell/start_target.h"
#include "shell/startup.h"
#include "version.h"

namespace {
bool Print(FILE* stream, const std::string& text) {
    return std::fputs(text.c_str(), stream) >= 0 && std::fflush(stream) == 0;
}
}  // namespace

int main(int argc, char** argv) {
    PrepareProcess();
    const CommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    // A renderer named but not found stays named, so the preview and --render say "POV-Ray not found".
    if (!line.PovrayPath.empty()) RendererPath = FindOnPath(line.PovrayPath);
    if (RendererPath.empty()) RendererPath = line.PovrayPath;
    switch (line.Mode) {
        case RunMode::Help:
            return Print(stdout, UsageText()) ? 0 : 1;
        case RunMode::Version:
            return Print(stdout, std::string("velmora ") + VelmoraVersion + "\n") ? 0 : 1;
        case RunMode::UsageError:
            Print(stderr, "velmora: " + line.Error + "\nTry 'velmora --help' for more information.\n");
            return 2;
        case RunMode::Export:
            return RunExport(line);
        case RunMode::Render:
            return RunRender(line);
        case RunMode::Vary:
            return RunVary(line);
        case RunMode::Thumbnail:
            return RunThumbnail(line);
        case RunMode::Editor:
            break;
    }
    StartRequest start;
    std::string error;
    // The large view's choices from the last run; --scene (from the folder the program starts in) names the scene.
    ViewSettingsEnabled = true;
    ViewChoices choices = LoadViewChoices();
    if (!line.SceneFile.empty()) {
        UserScene scene;
        if (!ReadUserScene(line.SceneFile, scene, error)) {
            Print(stderr, "velmora: " + line.SceneFile + ": " + error + "\n");
            return 1;
        }
        choices.Scene = scene.Path;
        choices.ShowScene = true;
        SaveViewChoices(choices);
    }
    UseViewChoices(choices);
    if (!PrepareStart(line.Target, start, error) ||
        (!line.ColorsFrom.empty() && !PrepareStartColors(line.ColorsFrom, start, error))) {
        Print(stderr, "velmora: " + error + "\n");
        return 1;
    }
    RequestedDisplay.FullScreen = line.FullScreen;
    RequestedDisplay.Scale = line.Scale;
    PreviewEnabled = true;  // only the real editor renders and keeps a recovery file; tests turn them on themselves
    RecoveryEnabled = true;
    // Ctrl+C, SIGTERM and a closed terminal end the editor as closing its window does.
    CatchEndSignals();
    RunVelmora(start);
}

// renderer.cpp — POV-Ray as the preview runs it: found once, started in a private folder with its own settings.
#include "render/renderer.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/process.h"
#include "render/scene.h"

// While this is empty, StartRenderJob fails a job before starting anything; RendererLaunch reads
// it at each call, so a change affects only later launches.
std::string RendererPath;

namespace {
constexpr const char* IniFile = "velmora.ini";
}  // namespace

void FindRenderer() {
    const char* named = std::getenv("VELMORA_POVRAY");
    // A variable that is set but empty counts as unset, and the result replaces whatever path was
    // there before.
    RendererPath = FindOnPath(named && *named ? named : "povray");
}

bool WriteRenderFile(const std::string& folder, const std::string& name, const std::string& text) {
    std::ofstream out(folder + "/" + name, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so a write that fails only at that point, as on a full disk,
    // still makes the result false.
    out.close();
    return static_cast<bool>(out);
}

bool WritePreviewIni(const std::string& folder) { return WriteRenderFile(folder, IniFile, PreviewIniText()); }

ProcessLaunch RendererLaunch(const RenderSettings& settings, const std::string& sceneFile, const std::string& imageFile) {
    ProcessLaunch launch;
    launch.Program = RendererPath;
    launch.Folder = settings.Folder;
    launch.Niceness = 10;
    launch.Env = {{"POVINI", settings.Folder + "/" + IniFile}};
    // +FP asks for PPM, the format TakeImage parses, and it expects exactly this width and height.
    launch.Args = {"+I" + sceneFile, "+O" + imageFile, "+FP", "+W" + std::to_string(settings.Width),
                   "+H" + std::to_string(settings.Height), "-D", "-V", "+WT" + std::to_string(settings.Threads)};
    launch.Confine = settings.Confine;
    launch.Args.push_back(settings.Antialias ? "+A0.2" : "-A");
    return launch;
}

std::string FirstErrorLine(const std::string& messages) {
    std::istringstream in(messages);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find("Error") == std::string::npos && line.find("error") == std::string::npos) continue;
        // POV-Ray wraps its messages at 80 columns; a wrapped piece starts with a blank.
        for (std::string next; in.peek() == ' ' && std::getline(in, next);) {
            if (!next.empty() && next.back() == '\r') next.pop_back();
            // The piece keeps its leading blank, which separates the joined words.
            line += next;
        }
        const size_t prefix = line.find(": ");
        if (line.rfind("File '", 0) == 0 && prefix != std::string::npos) line = line.substr(prefix + 2);
        return line;
    }
    return "";
}

std::string ParseErrorFile(const std::string& messages) {
    std::istringstream in(messages);
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("Error") == std::string::npos && line.find("error") == std::string::npos) continue;
        if (line.find("Possible Parse Error") != std::string::npos) continue;  // a warning; the render went on
        const std::string prefix = "File '";
        const size_t quote = line.find("' line ");
        // The first real error decides: if it has another form, the search stops here instead of
        // blaming a file named further down.
        if (line.rfind(prefix, 0) != 0 || quote == std::string::npos ||
            line.find(": Parse Error:", quote) == std::string::npos)
            return "";
        return line.substr(prefix.size(), quote - prefix.size());
    }
    return "";
}

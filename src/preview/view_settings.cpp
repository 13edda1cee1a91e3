// view_settings.cpp — the kept choices as a few text lines, read strictly and written atomically.
#include "preview/view_settings.h"

#include <sstream>

#include "platform/files.h"
#include "platform/folders.h"
#include "platform/system.h"

// Turns the view's choices into short "key=value" text and back, and moves that text to and from
// one file under the user's config home. Loading starts from the defaults and replaces them only
// when the whole text parses; saving formats the choices and replaces the file in one step. Both
// do nothing while the switch below is off or no config home is known. They share one flag that
// limits write complaints, which loading resets.
bool ViewSettingsEnabled = false;

namespace {
constexpr size_t MaxSettingsBytes = 64 * 1024;
constexpr const char* Heading = "# Velmora's large view, kept between runs";

const char* ShapeName(PreviewShape shape) {
    switch (shape) {
        case PreviewShape::Sphere: return "sphere";
        case PreviewShape::Cube: return "cube";
        case PreviewShape::Tile: return "tile";
        case PreviewShape::Both: return "both";
    }
    return "sphere";
}

bool SaidWriteFailure = false;
}  // namespace

std::string ViewSettingsPath() {
    const std::string home = UserConfigHome();
    return home.empty() ? "" : home + "/velmora/view.conf";
}

std::string FormatViewChoices(const ViewChoices& c) {
    std::string text = std::string(Heading) + "\n";
    // While the scene shows, its word takes the shape's place, so Shape itself is not kept and
    // reads back as the sphere.
    text += std::string("shape=") + (c.ShowScene ? "scene" : ShapeName(c.Shape)) + "\n";
    text += std::string("backdrop=") + (c.Backdrop == PreviewBackdrop::Sky ? "sky" : "wall") + "\n";
    if (!c.Scene.empty()) text += "scene=" + c.Scene + "\n";
    return text;
}

bool ParseViewChoices(const std::string& text, ViewChoices& choices, std::string& why) {
    ViewChoices read;
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        why = "line " + std::to_string(number);
        if (line.empty() || line[0] == '#') continue;
        const size_t equals = line.find('=');
        if (equals == std::string::npos || line.find('\0') != std::string::npos) return false;
        // Only the first '=' splits, so "scene=/a=b.pov" gives the path "/a=b.pov".
        const std::string key = line.substr(0, equals), value = line.substr(equals + 1);
        if (key == "shape") {
            read.ShowScene = value == "scene";
            if (!read.ShowScene && !ParsePreviewShape(value, read.Shape)) return false;
        } else if (key == "backdrop") {
            if (!ParsePreviewBackdrop(value, read.Backdrop)) return false;
        } else if (key == "scene") {
            if (value.empty() || value[0] != '/') return false;
            read.Scene = value;
        }
        // Another key is a later version's: passed over.
    }
    why.clear();
    choices = read;
    return true;
}

ViewChoices LoadViewChoices() {
    ViewChoices choices;
    SaidWriteFailure = false;  // a new run
    const std::string path = ViewSettingsPath();
    if (!ViewSettingsEnabled || path.empty()) return choices;
    std::string text, why;
    const FileResult read = ReadWholeFile(path, MaxSettingsBytes, text);
    if (read == FileResult::NotFound) return choices;
    if (read != FileResult::Ok) why = read == FileResult::Failed ? FileFailureReason() : "not a settings file";
    else if (!ParseViewChoices(text, choices, why)) why = "damaged at " + why;
    // A successful parse clears why, so text here means the defaults are being returned.
    if (!why.empty()) WriteConsoleLine("velmora: " + path + ": " + why + "; the large view starts as new");
    return choices;
}

void SaveViewChoices(const ViewChoices& choices) {
    const std::string path = ViewSettingsPath();
    if (!ViewSettingsEnabled || path.empty()) return;
    std::string error;
    const bool written = MakeFolders(path.substr(0, path.rfind('/')), &error) &&
                         WriteFileAtomic(path, FormatViewChoices(choices)) == FileResult::Ok;
    if (written || SaidWriteFailure) return;
    // The choices still hold for this run; only keeping them failed.
    SaidWriteFailure = true;
    // An empty error means the folder step passed and the file write failed, so the reason comes
    // from the file layer.
    WriteConsoleLine("velmora: cannot write " + path + ": " + (error.empty() ? FileFailureReason() : error));
}

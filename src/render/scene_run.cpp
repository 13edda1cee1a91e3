// scene_run.cpp — the working folder of a user's scene: ini, scene copy, shadow include, and POV-Ray's words.
#include "render/scene_run.h"

#include <climits>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <thread>

#include "output/include_reader.h"
#include "output/include_tokens.h"
#include "platform/file_targets.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "render/scene.h"

namespace {

// The shadow's name when it cannot stand in the place of the user's file.
constexpr const char* ShadowName = "velmora-shadow.inc";
// The system's programs and libraries, which POV-Ray needs to run at all.
const char* const SystemFolders[] = {"/usr", "/lib", "/lib32", "/lib64", "/libx32", "/bin", "/sbin", "/etc",
                                     "/dev/zero", "/dev/random", "/dev/urandom"};

// A name the shadow can take inside the working folder: relative, going down only, clear of our own files.
bool StaysInside(const std::string& written) {
    if (written.empty() || written[0] == '/' || written.find('\\') != std::string::npos) return false;
    std::istringstream parts(written);
    for (std::string part; std::getline(parts, part, '/');)
        if (part == ".." || part == ".") return false;
    static const std::regex ours("velmora\\.ini|velmora-shadow\\.inc|warm[0-9]+.*|.*\\.ppm", std::regex::icase);
    return !std::regex_match(written, ours);
}

// The place of the last top-level "#declare name = texture { ... }" in text: its '#' and one past its '}'.
bool FindDeclaration(const std::string& text, const std::string& name, size_t& begin, size_t& end) {
    IncludeLexer lexer = StartLexer(text);
    std::vector<IncludeToken> last;  // the tokens before this one, at most five
    std::vector<size_t> lastAt;
    bool found = false;
    int depth = 0, inside = -1;  // the depth the declaration's body opened at
    size_t start = 0;
    for (IncludeToken token = NextToken(lexer); token.TokenKind != IncludeToken::End; token = NextToken(lexer)) {
        const size_t at = lexer.At - token.Text.size();
        if (token.TokenKind == IncludeToken::Sign && token.Text == "{") {
            const size_t n = last.size();
            if (depth == 0 && n >= 5 && last[n - 5].Text == "#" && last[n - 4].Text == "declare" &&
                last[n - 3].Text == name && last[n - 2].Text == "=" && last[n - 1].Text == "texture")
                inside = depth, start = lastAt[n - 5];
            ++depth;
        } else if (token.TokenKind == IncludeToken::Sign && token.Text == "}" && depth > 0) {
            if (--depth == inside) {
                begin = start, end = lexer.At, found = true;
                inside = -1;
            }
        }
        last.push_back(token);
        lastAt.push_back(at);
        if (last.size() > 5) last.erase(last.begin()), lastAt.erase(lastAt.begin());
    }
    return found;
}

}  // namespace

bool PrepareSceneRun(const UserScene& scene, int texture, const std::string& folder, SceneRun& run, std::string& error) {
    run = SceneRun{};
    run.Folder = folder;
    run.SceneFile = BaseName(scene.Path);
    if (texture < 0 || texture >= static_cast<int>(scene.Textures.size())) {
        error = "the scene includes no texture file Velmora reads";
        return false;
    }
    const SceneTexture& chosen = scene.Textures[texture];
    run.Written = chosen.Written;
    run.TextureName = chosen.Name;
    if (ReadWholeFile(chosen.File, MaxIncludeFileBytes, run.IncludeText) != FileResult::Ok) {
        error = "cannot read " + chosen.Written + ": " + FileFailureReason();
        return false;
    }
    std::string copy = scene.Text;
    if (StaysInside(chosen.Written)) {
        run.ShadowFile = chosen.Written;
        // The folders on its way, made inside ours.
        const std::string below = ParentFolder(chosen.Written);
        if (below != "." && !MakeFolders(folder + "/" + below, &error)) return false;
    } else {
        run.ShadowFile = ShadowName;
        copy.replace(chosen.At, chosen.Written.size(), ShadowName);
    }
    std::string ini = PreviewIniText();
    for (const std::string& path : scene.LibraryPaths) ini += "Library_Path=\"" + path + "\"\n";
    if (!WriteRenderFile(folder, "velmora.ini", ini) || !WriteRenderFile(folder, run.SceneFile, copy)) {
        error = "cannot write the scene";
        return false;
    }
    return true;
}

std::string ShadowIncludeText(const SceneRun& run, const TextureSnapshot& texture) {
    std::string declaration = PreviewTextureText(texture, run.TextureName);
    // The writer's two empty lines go: the declaration takes the place of the old one.
    while (declaration.rfind("\r\n", 0) == 0) declaration.erase(0, 2);
    std::string text = run.IncludeText;
    size_t begin = 0, end = 0;
    if (FindDeclaration(text, run.TextureName, begin, end)) text.replace(begin, end - begin, declaration);
    else text += "\r\n" + declaration;  // declared after everything else, it is the one POV-Ray uses
    return text;
}

bool WriteShadowInclude(const SceneRun& run, const std::string& text) {
    return WriteRenderFile(run.Folder, run.ShadowFile, text);
}

RenderSettings SceneRenderSettings(const UserScene& scene, const SceneRun& run, int width, int height, bool antialias) {
    RenderSettings settings;
    settings.Folder = run.Folder;
    settings.SceneFile = run.SceneFile;
    settings.Width = width, settings.Height = height;
    settings.Antialias = antialias;
    settings.Threads = std::max(1u, std::thread::hardware_concurrency());
    FileConfinement& c = settings.Confine;
    c.On = true;
    c.Readable.assign(std::begin(SystemFolders), std::end(SystemFolders));
    c.Readable.push_back(ParentFolder(RendererPath));
    // A program reached through a link runs from where the link points.
    if (char* real = realpath(RendererPath.c_str(), nullptr)) {
        c.Readable.push_back(ParentFolder(real));
        free(real);
    }
    c.Readable.insert(c.Readable.end(), scene.LibraryPaths.begin(), scene.LibraryPaths.end());
    c.Readable.insert(c.Readable.end(), scene.ReadFolders.begin(), scene.ReadFolders.end());
    c.Writable = {run.Folder, "/dev/null"};
    return settings;
}

std::string SceneErrorLine(const std::string& messages, const SceneRun& run) {
    std::istringstream in(messages);
    static const std::regex located("File '([^']*)' line ([0-9]+): (.*)");
    static const std::regex warm("warm[0-9]+\\.(pov|main)");
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // POV-Ray wraps its messages at 80 columns; a wrapped piece starts with a blank.
        for (std::string next; in.peek() == ' ' && std::getline(in, next);) {
            if (!next.empty() && next.back() == '\r') next.pop_back();
            line += next;
        }
        std::smatch m;
        if (!std::regex_match(line, m, located)) continue;
        std::string message = m[3];
        // A warning ("Possible Parse Error") goes on to the error that follows it.
        const size_t kind = message.find("Error: ");
        if (kind == std::string::npos || message.rfind("Possible", 0) == 0) continue;
        message = message.substr(kind + 7);
        while (!message.empty() && (message.back() == '.' || message.back() == ' ')) message.pop_back();
        std::string file = BaseName(m[1]);
        if (std::regex_match(file, warm)) file = run.SceneFile;
        if (file == ShadowName) file = BaseName(run.Written);
        return file + " line " + std::string(m[2]) + ": " + message;
    }
    std::string fallback = FirstErrorLine(messages);
    while (!fallback.empty() && fallback.back() == '.') fallback.pop_back();
    return fallback;
}

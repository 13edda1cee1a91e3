// user_scene.cpp — reading a scene the way POV-Ray 3.7 reads it: an #include is looked for as written, then with
// ".inc" and ".INC" added, each time in the library folders in order (after the working folder, which here is
// ours); the library folders come from the settings file POV-Ray would read for the user (POVINI, povray.ini beside
// the scene, the user's, the system's).
#include "render/user_scene.h"

#include <sys/stat.h>

#include <cstdlib>
#include <regex>
#include <set>

#include "output/include_reader.h"
#include "output/include_tokens.h"
#include "platform/file_targets.h"
#include "platform/files.h"
#include "platform/folders.h"

namespace {

// The settings files POV-Ray reads when none is named, in its order, after the one beside the scene.
const char* const UserIni = "/.povray/3.7/povray.ini";
const char* const SystemInis[] = {"/etc/povray/3.7/povray.ini", "/usr/local/etc/povray/3.7/povray.ini"};
constexpr size_t MaxIniBytes = 1024 * 1024;

std::string Join(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// "a/./b/../c" as "a/c": the path as the system would walk it if no link stood in the way.
std::string Normalized(const std::string& path) {
    // The result starts with '/' whatever comes in ("a/b" gives "/a/b"), so callers join a
    // relative path to a folder first. A ".." at the root is dropped: "/../a" gives "/a".
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        const std::string part = path.substr(start, slash - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = slash + 1;
    }
    std::string out;
    for (const std::string& part : parts) out += "/" + part;
    return out.empty() ? "/" : out;
}

bool IsRegularFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Compares device and inode, so two spellings of a path, or a link and its target, count as one
// file. False when either cannot be looked up.
bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Any dot in the last part of the name counts: "wood.v2" is looked for just as written, while
// "lib.d/wood" still gets ".inc" tried.
bool HasAnExtension(const std::string& name) { return BaseName(name).find('.') != std::string::npos; }

// Where POV-Ray finds an include file named name, looking in folders; "" when nowhere.
std::string FindIncludeFile(const std::string& name, const std::vector<std::string>& folders) {
    std::vector<std::string> spellings = {name};
    if (!HasAnExtension(name)) spellings.insert(spellings.end(), {name + ".inc", name + ".INC"});
    // One spelling goes through all folders before the next is tried, so "wood" in the last folder
    // wins over "wood.inc" in the first.
    for (const std::string& spelled : spellings) {
        if (spelled[0] == '/') {
            if (IsRegularFile(spelled)) return Normalized(spelled);
            continue;
        }
        for (const std::string& folder : folders)
            if (IsRegularFile(Join(folder, spelled))) return Normalized(Join(folder, spelled));
    }
    return "";
}

struct IncludeLine {
    std::string Name;
    size_t At = 0;
    int Line = 0;
};

// Every `#include "name"` of the text, and every word it uses.
void ScanScene(const std::string& text, std::vector<IncludeLine>& includes, std::set<std::string>& words) {
    IncludeLexer lexer = StartLexer(text);
    // The two tokens before the current one, the older first, so '#' is expected in [0] and
    // "include" in [1].
    IncludeToken previous[2];
    for (IncludeToken token = NextToken(lexer); token.TokenKind != IncludeToken::End; token = NextToken(lexer)) {
        if (token.TokenKind == IncludeToken::Word) words.insert(token.Text);
        const bool afterInclude = previous[1].TokenKind == IncludeToken::Word && previous[1].Text == "include" &&
                                  previous[0].TokenKind == IncludeToken::Sign && previous[0].Text == "#";
        // The token keeps its quotes. The size test stops a lone '"' from passing as both the
        // opening and the closing one.
        if (afterInclude && token.TokenKind == IncludeToken::String && token.Text.size() >= 2 &&
            token.Text.back() == '"') {
            IncludeLine line;
            line.Name = token.Text.substr(1, token.Text.size() - 2);
            // lexer.At is one past the closing quote, and the +1 steps over the opening one. For
            // `#include "a.inc"` at the start of the text: 16 - 7 + 1 = 10, the offset of 'a'.
            // PrepareSceneRun replaces the name at this offset, so it must be exact.
            line.At = lexer.At - token.Text.size() + 1;
            line.Line = 1;
            for (size_t i = 0; i < line.At; ++i) line.Line += text[i] == '\n';
            if (!line.Name.empty()) includes.push_back(line);
        }
        previous[0] = previous[1];
        previous[1] = token;
    }
}

// The library folders of the settings file POV-Ray would read for a scene in folder.
std::vector<std::string> UserLibraryPaths(const std::string& folder) {
    std::vector<std::string> inis;
    const char* named = std::getenv("POVINI");
    // A POVINI that is set stands alone: when its file cannot be read, no other settings file is
    // tried and the list is empty.
    if (named && *named) {
        inis.push_back(named);
    } else {
        inis.push_back(Join(folder, "povray.ini"));
        const char* home = std::getenv("HOME");
        if (home && *home == '/') inis.push_back(home + std::string(UserIni));
        for (const char* system : SystemInis) inis.push_back(system);
    }
    // The first file that can be read ends the search, even when it names no library folder.
    // Relative folders in it are taken from the scene's folder, not from the place of the settings
    // file.
    for (const std::string& ini : inis) {
        std::string text;
        if (ReadWholeFile(ini, MaxIniBytes, text) == FileResult::Ok) return IniLibraryPaths(text, folder);
    }
    return {};
}

// Keeps the first place of a repeated item, because the order of the library folders is the order
// of the search.
void AddUnique(std::vector<std::string>& list, const std::string& item) {
    for (const std::string& present : list)
        if (present == item) return;
    list.push_back(item);
}

}  // namespace

std::string AbsoluteScenePath(const std::string& path) {
    if (path.empty()) return "";
    std::string full = path;
    const char* home = std::getenv("HOME");
    // substr(1) keeps the slash: "~/a.pov" with HOME "/home/u" gives "/home/u/a.pov". Without an
    // absolute HOME, or for "~name/a.pov", the '~' is an ordinary character of a name below the
    // current folder.
    if ((path == "~" || path.rfind("~/", 0) == 0) && home && *home == '/') full = home + path.substr(1);
    else if (path[0] != '/') full = Join(CurrentFolder(), path);
    return Normalized(full);
}

std::vector<std::string> IniLibraryPaths(const std::string& iniText, const std::string& folder) {
    std::vector<std::string> paths;
    size_t start = 0;
    while (start < iniText.size()) {
        size_t end = iniText.find('\n', start);
        if (end == std::string::npos) end = iniText.size();
        std::string line = iniText.substr(start, end - start);
        start = end + 1;
        // A comment starts at ';' outside quotes.
        bool quoted = false;
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '"') quoted = !quoted;
            if (line[i] == ';' && !quoted) {
                line.resize(i);
                break;
            }
        }
        const size_t first = line.find_first_not_of(" \t");
        const size_t last = line.find_last_not_of(" \t\r");
        if (first == std::string::npos) continue;
        // On a line holding just "\r", last is npos and the length wraps round to 0, so the line
        // becomes empty and is skipped below.
        line = line.substr(first, last - first + 1);
        std::string value;
        static const std::regex option("library_path\\s*=\\s*(.*)", std::regex::icase);
        std::smatch match;
        if (std::regex_match(line, match, option)) value = match[1];
        else if (line.size() > 2 && (line.compare(0, 2, "+L") == 0 || line.compare(0, 2, "+l") == 0)) value = line.substr(2);
        else continue;
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        if (value.empty()) continue;
        // With folder "/home/u/scene", "../lib" becomes "/home/u/lib". Normalizing first lets
        // AddUnique see two spellings of one folder as the same.
        AddUnique(paths, Normalized(value[0] == '/' ? value : Join(folder, value)));
    }
    return paths;
}

// Width over height of the view, from the lengths of the camera's right and up vectors; whatever
// cannot be worked out falls back to 4:3.
double SceneAspect(const std::string& text) {
    constexpr double Default = 4.0 / 3.0;
    // The first camera's block, found by its tokens so that comments and strings do not count.
    IncludeLexer lexer = StartLexer(text);
    size_t begin = std::string::npos, end = std::string::npos;
    int depth = 0;
    bool camera = false;
    for (IncludeToken token = NextToken(lexer); token.TokenKind != IncludeToken::End; token = NextToken(lexer)) {
        if (begin == std::string::npos) {
            // camera holds for one token, so the brace must follow the word directly. begin is
            // just past that brace, which is why depth starts at 1.
            if (camera && token.TokenKind == IncludeToken::Sign && token.Text == "{") begin = lexer.At, depth = 1;
            camera = token.TokenKind == IncludeToken::Word && token.Text == "camera";
            continue;
        }
        if (token.TokenKind != IncludeToken::Sign) continue;
        if (token.Text == "{") ++depth;
        // Inner blocks raise depth and lower it again, so 0 is reached at the camera's own brace.
        // If it never comes, end stays npos and the default is answered.
        if (token.Text == "}" && --depth == 0) {
            end = lexer.At - 1;
            break;
        }
    }
    if (begin == std::string::npos || end == std::string::npos) return Default;
    const std::string block = text.substr(begin, end - begin);
    const std::string number = "([0-9]*\\.?[0-9]+)";
    const auto length = [&](const char* word, const char* axis, double& out) {
        std::smatch m;
        // A minus sign is skipped, as a mirrored camera has the same shape: "right -1.6*x" has
        // length 1.6.
        const std::string w = std::string("\\b") + word + "\\s*-?\\s*";
        const std::string a = axis;
        // <a, b, c>: the axis's component; n*axis, n/m*axis, axis*n, axis*n/m, axis alone.
        if (std::regex_search(block, m, std::regex(w + "<\\s*-?" + (a == "x" ? number : "[^,>]*,\\s*-?" + number))))
            return out = std::stod(m[1]), true;
        // "right 16/9*x" gives 16 / 9, about 1.78.
        if (std::regex_search(block, m, std::regex(w + number + "\\s*/\\s*" + number + "\\s*\\*\\s*" + a + "\\b")))
            return out = std::stod(m[1]) / std::stod(m[2]), true;
        if (std::regex_search(block, m, std::regex(w + number + "\\s*\\*\\s*" + a + "\\b")))
            return out = std::stod(m[1]), true;
        // Group 3 is the number inside the optional group 2, so "x*16/9" divides by 9 and "x*1.6"
        // by 1.
        if (std::regex_search(block, m, std::regex(w + a + "\\s*\\*\\s*" + number + "(\\s*/\\s*" + number + ")?")))
            return out = std::stod(m[1]) / (m[3].matched ? std::stod(m[3]) : 1.0), true;
        // The lookahead refuses an axis with a factor no earlier form could read, such as
        // "x*Width", which would otherwise count as 1.
        if (std::regex_search(block, m, std::regex(w + a + "\\b(?!\\s*[*/])"))) return out = 1, true;
        return false;
    };
    // A right that follows the picture's size fits any shape: the view's own is taken.
    if (std::regex_search(block, std::regex("\\bright\\b[^}]*image_width"))) return Default;
    double right = 0, up = 1;
    if (!length("right", "x", right)) return Default;
    // The answer can be ignored: without a readable up, up keeps its 1, so "right 1.6*x" alone
    // gives 1.6.
    length("up", "y", up);
    const double aspect = right / up;
    // A zero up or a zero divisor ends here too, since infinity and NaN both fail the range test.
    return aspect >= 0.2 && aspect <= 5 ? aspect : Default;
}

// On false, error holds the reason and scene may be partly filled. Once the scene itself is read
// the answer is true, even if no include yields a texture; callers then find Textures empty.
bool ReadUserScene(const std::string& path, UserScene& scene, std::string& error) {
    scene = UserScene{};
    scene.Path = AbsoluteScenePath(path);
    if (!HasExtension(scene.Path, ".pov")) {
        error = "not a .pov file";
        return false;
    }
    switch (ReadWholeFile(scene.Path, MaxSceneBytes, scene.Text)) {
        case FileResult::Ok: break;
        case FileResult::NotAFile: error = "not a regular file"; return false;
        case FileResult::TooLarge: error = "too large"; return false;
        case FileResult::NotFound: error = "no such file"; return false;
        default: error = FileFailureReason(); return false;
    }
    scene.Folder = ParentFolder(scene.Path);
    // The scene's own folder comes first, so its includes win over files of the same name in the
    // library folders.
    scene.LibraryPaths = {scene.Folder};
    for (const std::string& folder : UserLibraryPaths(scene.Folder)) AddUnique(scene.LibraryPaths, folder);
    scene.Aspect = SceneAspect(scene.Text);

    std::vector<IncludeLine> includes;
    std::set<std::string> words;
    ScanScene(scene.Text, includes, words);
    for (const IncludeLine& include : includes) {
        const std::string file = FindIncludeFile(include.Name, scene.LibraryPaths);
        // An include that is not found or not readable is passed over, so one missing file does
        // not keep the textures of the others from being offered.
        if (file.empty()) continue;
        // An absolute include may lie outside the library folders; its folder is noted so that
        // SceneRenderSettings can make it readable for the confined renderer.
        if (include.Name[0] == '/') AddUnique(scene.ReadFolders, ParentFolder(file));
        std::string text;
        if (ReadWholeFile(file, MaxIncludeFileBytes, text) != FileResult::Ok) continue;
        // Each name once, in the order the file first declares it; those the scene uses, or all when it names none.
        std::vector<std::string> names, used;
        for (const IncludeTexture& texture : ReadIncludeTextures(text).Textures) AddUnique(names, texture.Name);
        for (const std::string& name : names)
            if (words.count(name)) used.push_back(name);
        // If the file declares A and B and the scene says B somewhere, B alone is offered; if it
        // says neither, both are.
        for (const std::string& name : used.empty() ? names : used) {
            bool known = false;
            // A file included twice adds its textures once, with the line and offset of the first
            // include.
            for (const SceneTexture& t : scene.Textures) known = known || (t.File == file && t.Name == name);
            if (!known) scene.Textures.push_back({include.Name, file, name, include.Line, include.At});
        }
    }
    return true;
}

// Answers an index into scene.Textures, or -1 when there are none. The order of preference: the
// last texture in the last file, the first texture of that file, the first whose file name matches
// hint, then 0.
int DefaultSceneTexture(const UserScene& scene, const std::string& lastFile, const std::string& lastName,
                        const std::string& hint) {
    if (scene.Textures.empty()) return -1;
    int ofFile = -1, named = -1;
    const auto upper = [](std::string s) {
        for (char& c : s) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
        return s;
    };
    const auto stem = [&](const std::string& path) {
        const std::string base = BaseName(path);
        // Without a dot rfind gives npos and the whole name is kept. "wood.pov" and "WOOD.INC"
        // both become "WOOD".
        return upper(base.substr(0, base.rfind('.')));
    };
    for (size_t i = 0; i < scene.Textures.size(); ++i) {
        const SceneTexture& t = scene.Textures[i];
        if (!lastFile.empty() && SameFile(t.File, lastFile)) {
            if (t.Name == lastName) return static_cast<int>(i);
            // Noted but not returned yet, as a later texture of the same file may still have the
            // last name.
            if (ofFile < 0) ofFile = static_cast<int>(i);
        }
        if (named < 0 && !hint.empty() && stem(t.File) == stem(hint)) named = static_cast<int>(i);
    }
    return ofFile >= 0 ? ofFile : named >= 0 ? named : 0;
}

// user_scene.h — the user's own POV-Ray scene as Velmora renders it: the scene file read, the include files it names
// found where POV-Ray would find them, the textures in them that Velmora reads and the scene uses, the folders it
// reads from, and the shape of its camera's picture.
#pragma once
#include <string>
#include <vector>

// One texture the scene takes from one of its include files.
struct SceneTexture {
    std::string Written;  // the file name as the scene's #include spells it
    std::string File;     // where POV-Ray finds that file, as an absolute path
    std::string Name;     // the texture's name, as the file declares it and the scene uses it
    int Line = 0;         // the #include's line in the scene
    size_t At = 0;        // where the file name starts in the scene's text, inside the quotes
};

struct UserScene {
    std::string Path;    // absolute
    std::string Folder;  // the folder it is in
    std::string Text;
    std::vector<std::string> LibraryPaths;  // where POV-Ray looks after its working folder: the scene's folder first
    std::vector<std::string> ReadFolders;   // beyond those, the folders of include files named by absolute paths
    std::vector<SceneTexture> Textures;     // in the order of the scene's #include lines
    double Aspect = 4.0 / 3.0;              // the camera's width over its height
};

// A scene file larger than this is refused unread.
constexpr size_t MaxSceneBytes = 64 * 1024 * 1024;

// Called by the large view, the command line and the settings: path as the user typed it, relative to the current
// folder ("~/" is the home folder), made absolute with "." and ".." taken out.
std::string AbsoluteScenePath(const std::string& path);
// Called by the large view and --render --scene: reads the scene and everything named above. False with the reason
// in error ("no such file", "not a .pov file", "permission denied", ...); a scene without a texture Velmora reads is
// read all the same (Textures empty).
bool ReadUserScene(const std::string& path, UserScene& scene, std::string& error);
// The texture to start with: the one of lastFile named lastName (the texture "Gen", "Append" or "Load" last touched),
// else one of lastFile, else one whose file is named like hint (STONE.VTX for STONE.INC), else the first; -1 when
// the scene has none.
int DefaultSceneTexture(const UserScene& scene, const std::string& lastFile, const std::string& lastName,
                        const std::string& hint = "");
// The folders a POV-Ray settings file adds to the library path (Library_Path=, +L), relative ones taken from folder.
std::vector<std::string> IniLibraryPaths(const std::string& iniText, const std::string& folder);
// The camera's aspect ratio from a literal `right` (and `up`) in the scene's first camera; 4:3 for POV-Ray's default
// camera and for one that follows the picture's size (image_width).
double SceneAspect(const std::string& sceneText);

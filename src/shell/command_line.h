// command_line.h — what the user asked for on the command line, read before anything else happens.
#pragma once
#include <string>
#include <vector>

#include "editor/vary.h"
#include "render/scene.h"

enum class RunMode { Editor, Help, Version, Export, Render, Vary, Thumbnail, UsageError };

struct CommandLine {
    RunMode Mode = RunMode::Editor;
    std::string Error;        // UsageError: one line saying what is wrong
    std::string Target;       // Editor: FOLDER, FILE.VTX or FILE.INC[:TEXTURE]; "" for none
    bool FullScreen = false;
    int Scale = 0;            // 0: the largest that fits the desktop
    std::string PovrayPath;   // the renderer for the preview; "" leaves it to the environment
    std::string ExportFile;   // Export: the texture file to write as a declaration
    std::string TextureName;  // Export: --name; "" takes the file's base name
    std::string OutputFile;   // Export: -o; "" writes to standard output
    bool Append = false;      // Export: add to OutputFile as "Append" does
    int MandelValue = 0;      // Export and Render: --mandel; 0 keeps the file's own count
    std::string RenderFile;   // Render: the texture file to render; OutputFile is the PNG
    int RenderWidth = 640, RenderHeight = 480;  // Render: --size WxH
    PreviewShape Shape = PreviewShape::Sphere;  // Render: --shape
    PreviewBackdrop Backdrop = PreviewBackdrop::Wall;  // Render: --backdrop
    bool RenderOptionGiven = false;  // --size, --shape or --backdrop appeared
    std::string VaryFile;            // Vary: the parent texture; OutputFile is the folder
    int VaryCount = 0;               // Vary: --count
    VarySettings Vary;               // Vary: --strength and --lock
    bool VarySeedGiven = false;      // Vary: --seed, else VELMORA_SEED or a random one
    uint32_t VarySeed = 0;
    bool VaryOptionGiven = false;    // --count, --strength, --lock or --seed appeared
    std::string ColorsFrom;   // Editor, Export and Render: --colors-from PICTURE
    int ThumbnailSize = 0;    // Thumbnail: --thumbnail SIZE INPUT OUTPUT
    std::string ThumbnailInput, ThumbnailOutput;
    bool SizeGiven = false;          // --size appeared
    bool ShapeGiven = false;         // --shape or --backdrop appeared
    std::string SceneFile;  // Editor: --scene, the large view's scene; Render: the user's scene to render in
};

constexpr int MaxVaryCount = 999;
constexpr int MinThumbnailSize = 16, MaxThumbnailSize = 1024;

constexpr int MaxRenderSide = 4096;

constexpr int MaxWindowScale = 16;

// Reads the arguments after the program name. --help and --version take effect where they stand.
CommandLine ParseCommandLine(const std::vector<std::string>& args);
// The text --help prints.
std::string UsageText();

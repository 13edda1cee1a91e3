// command_line.h — what the user asked for on the command line, read before anything else happens.
#pragma once
#include <string>
#include <vector>

enum class RunMode { Editor, Help, Version, Export, UsageError };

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
    int MandelValue = 0;      // Export: --mandel; 0 keeps the file's own count
};

constexpr int MaxWindowScale = 16;

// Reads the arguments after the program name. --help and --version take effect where they stand.
CommandLine ParseCommandLine(const std::vector<std::string>& args);
// The text --help prints.
std::string UsageText();

// povray_judge.h — renders include files with the real POV-Ray; a parse error shows as a failed job.
#pragma once
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct PovrayJob {
    std::string Folder;                     // holds the include file; scene, image and log are written here
    std::string IncludeName;                // e.g. "T.INC"
    std::vector<std::string> TextureNames;  // each textures one sphere
    int ExitCode = -1;
    std::string Log;  // POV-Ray's messages, for the failure report
};

// A tiny scene per job, 32x32 without display; all jobs render at once since POV-Ray mostly waits at start-up.
inline void RenderWithPovray(std::vector<PovrayJob>& jobs) {
    std::string command;
    for (const PovrayJob& job : jobs) {
        std::ofstream scene(job.Folder + "/scene.pov");
        scene << "#version 3.7;\nglobal_settings { assumed_gamma 1.0 }\n#include \"" << job.IncludeName << "\"\n"
              << "camera { location <0, 0, -6> look_at <0, 0, 0> }\nlight_source { <2, 4, -3> color rgb 1 }\n";
        for (size_t i = 0; i < job.TextureNames.size(); ++i)
            scene << "sphere { <" << 2.2 * i << ", 0, 0>, 1 texture { " << job.TextureNames[i] << " } }\n";
        command += "(cd '" + job.Folder +
                   "' && povray +Iscene.pov +Oimage.png +W32 +H32 -D +FN +WT1 -V >povray.log 2>&1; echo $? >povray.rc) & ";
    }
    std::system((command + "wait").c_str());
    for (PovrayJob& job : jobs) {
        std::ifstream rc(job.Folder + "/povray.rc");
        if (!(rc >> job.ExitCode)) job.ExitCode = -1;
        std::stringstream log;
        log << std::ifstream(job.Folder + "/povray.log").rdbuf();
        job.Log = log.str();
        if (job.ExitCode == 0 && !std::ifstream(job.Folder + "/image.png")) job.ExitCode = -2;
    }
}

// The lines of a POV-Ray log that say what went wrong, without its banner.
inline std::string PovrayErrors(const std::string& log) {
    std::istringstream in(log);
    std::string text;
    for (std::string line; std::getline(in, line);)
        if (line.find("rror") != std::string::npos || line.find("line") != std::string::npos) text += line + "\n";
    return text.empty() ? log : text;
}

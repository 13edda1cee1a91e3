// povray_judge.h — renders include files with the real POV-Ray; a parse error shows as a failed job.
#pragma once
#include <algorithm>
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

inline void WritePovrayScene(const PovrayJob& job) {
    std::ofstream scene(job.Folder + "/scene.pov");
    scene << "#version 3.7;\nglobal_settings { assumed_gamma 1.0 }\n#include \"" << job.IncludeName << "\"\n"
          << "camera { location <0, 0, -6> look_at <0, 0, 0> }\nlight_source { <2, 4, -3> color rgb 1 }\n";
    for (size_t i = 0; i < job.TextureNames.size(); ++i)
        scene << "sphere { <" << 2.2 * i << ", 0, 0>, 1 texture { " << job.TextureNames[i] << " } }\n";
}

// Runs the given jobs together and reads back each one's exit code, log and image.
inline void RunPovrayJobs(std::vector<PovrayJob*>& jobs) {
    std::string command;
    for (const PovrayJob* job : jobs)
        command += "(cd '" + job->Folder +
                   "' && rm -f image.png && povray +Iscene.pov +Oimage.png +W32 +H32 -D +FN +WT1 -V >povray.log 2>&1;"
                   " echo $? >povray.rc) & ";
    std::system((command + "wait").c_str());
    for (PovrayJob* job : jobs) {
        std::ifstream rc(job->Folder + "/povray.rc");
        if (!(rc >> job->ExitCode)) job->ExitCode = -1;
        std::stringstream log;
        log << std::ifstream(job->Folder + "/povray.log").rdbuf();
        job->Log = log.str();
        if (job->ExitCode == 0 && !std::ifstream(job->Folder + "/image.png")) job->ExitCode = -2;
    }
}

// POV-Ray gives up before reading the scene when its threads are slow to start on a loaded machine.
inline bool PovrayDidNotStart(const PovrayJob& job) {
    return job.ExitCode != 0 && job.Log.find("Timed out waiting for worker thread startup") != std::string::npos;
}

// A tiny scene per job, 32x32 without display. A few jobs run at once, since POV-Ray mostly waits at start-up;
// a job whose POV-Ray never started is run again, so only what POV-Ray read can fail.
inline void RenderWithPovray(std::vector<PovrayJob>& jobs) {
    constexpr size_t AtOnce = 4;
    constexpr int Attempts = 3;
    for (const PovrayJob& job : jobs) WritePovrayScene(job);
    std::vector<PovrayJob*> waiting;
    for (PovrayJob& job : jobs) waiting.push_back(&job);
    for (int attempt = 0; attempt < Attempts && !waiting.empty(); ++attempt) {
        for (size_t first = 0; first < waiting.size(); first += AtOnce) {
            std::vector<PovrayJob*> group(waiting.begin() + first,
                                          waiting.begin() + std::min(waiting.size(), first + AtOnce));
            RunPovrayJobs(group);
        }
        std::vector<PovrayJob*> again;
        for (PovrayJob* job : waiting)
            if (PovrayDidNotStart(*job)) again.push_back(job);
        waiting = again;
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

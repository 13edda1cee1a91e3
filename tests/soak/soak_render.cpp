// soak_render.cpp — an include file the soak saw written, rendered by POV-Ray in a tiny scene.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "output/povray_judge.h"
#include "soak/soak.h"

namespace fs = std::filesystem;

void RenderInclude(const std::string& path, const std::string& workFolder) {
    fs::remove_all(workFolder);
    fs::create_directories(workFolder);
    fs::copy_file(path, workFolder + "/T.INC");
    // The textures the file declares, the last two of them on spheres.
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("#declare ", 0) == 0) {
            std::istringstream words(line.substr(9));
            std::string name;
            words >> name;
            names.push_back(name);
        }
    if (names.size() > 2) names.erase(names.begin(), names.end() - 2);
    std::vector<PovrayJob> jobs = {{workFolder, "T.INC", names, -1, ""}};
    RenderWithPovray(jobs);
    if (jobs[0].ExitCode != 0) SoakFail("POV-Ray cannot render " + path + ":\n" + PovrayErrors(jobs[0].Log));
    fs::remove_all(workFolder);
}

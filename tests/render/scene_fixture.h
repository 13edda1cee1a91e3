// scene_fixture.h — a user's scene in a folder of its own, as people keep them: column.pov includes STONE.INC (a green
// texture STONE, as "Gen" writes it) and objects.inc beside it, which includes parts/ball.inc by a relative path. The
// ball fills the middle of the picture and is lit flat, so its pixels have the texture's colour.
#pragma once
#include <sys/stat.h>

#include <string>

#include "editor/texture_params.h"
#include "output/declaration_writer.h"
#include "support/harness.h"

struct SceneFixture {
    std::string Folder, Scene, Stone, StoneBytes;
};

// A texture of one flat colour (levels 0..63), all ambient, so POV-Ray draws exactly that colour.
inline TextureSnapshot FlatTexture(int r, int g, int b) {
    TextureSnapshot t = CaptureTexture();
    for (int i = 1; i <= 10; ++i) t.Params.ColorMap[i] = {int16_t(r), int16_t(g), int16_t(b), 0};
    t.Params.Ambi = 1, t.Params.Diff = 0;
    return t;
}

inline void PaintTexture(int r, int g, int b) { ApplyTexture(FlatTexture(r, g, b)); }

// extra goes into the scene after the ball (a second include, a fault).
inline SceneFixture MakeSceneFixture(const std::string& root, const std::string& extra = "") {
    SceneFixture f;
    f.Folder = root + "/my scenes";
    mkdir(f.Folder.c_str(), 0755);
    mkdir((f.Folder + "/parts").c_str(), 0755);
    f.Scene = f.Folder + "/column.pov";
    f.Stone = f.Folder + "/STONE.INC";
    WriteTextureDeclaration(f.StoneBytes, "STONE", FlatTexture(0, 63, 0));
    WriteText(f.Stone, f.StoneBytes);
    WriteText(f.Folder + "/objects.inc", "// the scene's objects\n#include \"parts/ball.inc\"\n");
    WriteText(f.Folder + "/parts/ball.inc", "#declare Ball = sphere { 0, 1.5 }\n");
    WriteText(f.Scene, "#version 3.7;\n"
                       "global_settings { assumed_gamma 1.0 }\n"
                       "#include \"STONE.INC\"\n"
                       "#include \"objects.inc\"\n"
                       "camera { location <0, 0, -4> look_at 0 right x*4/3 }\n"
                       "light_source { <0, 0, -10> color rgb 1 }\n"
                       "object { Ball texture { STONE } }\n" +
                           extra);
    return f;
}

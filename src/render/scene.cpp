// scene.cpp — the preview scene: checker floor, checker wall or open sky under a sky gradient, a key light with
// shadows plus shadowless fill and rim lights, so that pattern, normal, filter, reflection, refraction, phong and
// specular all show. Kept cheap: no radiosity, no area lights, a low trace depth.
#include "render/scene.h"

#include "editor/patterns.h"
#include "output/declaration_writer.h"

std::string PreviewTextureText() { return PreviewTextureText(CaptureTexture()); }

std::string PreviewTextureText(TextureSnapshot texture, const std::string& name) {
    if (!IsMandelCount(texture.MandelValue)) texture.MandelValue = 50;
    std::string text;
    WriteTextureDeclaration(text, name, texture);
    return text;
}

namespace {
const char* ShapeText(PreviewShape shape) {
    switch (shape) {
        case PreviewShape::Sphere: return "sphere { 0, 1 texture { VELMORA_PREVIEW } }\n";
        case PreviewShape::Cube: return "object { RoundedCube }\n";
        case PreviewShape::Tile:
            return "superellipsoid { <0.15, 0.15> scale <1.15, 0.95, 0.12> rotate <0, -20, 0> translate <0, -0.02, 0>\n"
                   "  texture { VELMORA_PREVIEW } }\n";
        case PreviewShape::Both:
            return "sphere { <-1.15, 0, 0>, 1 texture { VELMORA_PREVIEW } }\n"
                   "object { RoundedCube translate <1.25, 0, 0.1> }\n";
    }
    return "";
}
}  // namespace

std::string PreviewSceneText(PreviewShape shape, PreviewBackdrop backdrop, const std::string& textureFile) {
    const bool wide = shape == PreviewShape::Both;
    std::string s =
        "#version 3.7;\n"
        "global_settings { assumed_gamma 1.0 max_trace_level 6 }\n"
        "#include \"" + textureFile + "\"\n"
        "#declare RoundedCube = superellipsoid { <0.2, 0.2> texture { VELMORA_PREVIEW }\n"
        "  scale 0.74 rotate <0, 35, 0> translate <0, -0.255, 0> }\n";
    // The angle is set for the picture's height, so a wide picture shows more at the sides, not less at the top.
    s += wide ? "camera { location <0, 1.5, -5.6> look_at <0, -0.1, 0> right x*image_width/image_height up y\n"
                "  angle 2*degrees(atan(tan(radians(24))*image_width/image_height)) }\n"
              : "camera { location <0, 1.2, -4.2> look_at <0, -0.1, 0> right x*image_width/image_height up y\n"
                "  angle 2*degrees(atan(tan(radians(16.5))*image_width/image_height)) }\n";
    // The sky's gradient spans -1..1 upwards (no wrap below the horizon): pale at the horizon, blue overhead.
    s += "sky_sphere { pigment { gradient y scale 2 translate -y\n"
         "  color_map { [0.5 color rgb <0.8, 0.87, 1>] [0.56 color rgb <0.4, 0.6, 0.95>] [1 color rgb <0.15, 0.3, 0.75>] } } }\n"
         "light_source { <-5, 7, -6> color rgb 1 }\n"
         "light_source { <6, 3, -5> color rgb 0.35 shadowless }\n"
         "light_source { <3, 5, 7> color rgb 0.6 shadowless }\n"
         "plane { y, -1 pigment { checker color rgb 0.9 color rgb 0.3 scale 0.5 } finish { diffuse 0.8 ambient 0.1 }\n";
    // Before the wall the floor ends at the wall, so the sky shows above it and nothing of the floor behind.
    s += backdrop == PreviewBackdrop::Wall ? "  clipped_by { plane { z, 2.5 } } }\n" : "}\n";
    if (backdrop == PreviewBackdrop::Wall)
        s += "box { <-30, -1, 2.5>, <30, 0.85, 2.6>\n"
             "  pigment { checker color rgb <0.9, 0.86, 0.75> color rgb <0.5, 0.42, 0.35> scale 0.5 }\n"
             "  finish { diffuse 0.8 ambient 0.15 } }\n";
    else
        s += "fog { distance 150 color rgb <0.86, 0.9, 1> }\n";  // the floor fades into the sky at the horizon
    s += ShapeText(shape);
    return s;
}

std::string PreviewIniText() {
    return "Display=off\n"
           "Verbose=off\n"
           "Pause_When_Done=off\n"
           "Output_Alpha=off\n";
}

bool ParsePreviewShape(const std::string& name, PreviewShape& shape) {
    if (name == "sphere") shape = PreviewShape::Sphere;
    else if (name == "cube") shape = PreviewShape::Cube;
    else if (name == "tile") shape = PreviewShape::Tile;
    else if (name == "both") shape = PreviewShape::Both;
    else return false;
    return true;
}

bool ParsePreviewBackdrop(const std::string& name, PreviewBackdrop& backdrop) {
    if (name == "wall") backdrop = PreviewBackdrop::Wall;
    else if (name == "sky") backdrop = PreviewBackdrop::Sky;
    else return false;
    return true;
}

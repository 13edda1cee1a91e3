// declaration_writer.cpp — writes a texture (the one being edited, or any snapshot) as a POV-Ray texture declaration,
// line by line.
#include "output/declaration_writer.h"

#include "editor/number_format.h"
#include "editor/patterns.h"
#include "editor/texture_params.h"
#include "editor/texture_snapshot.h"

namespace {

void Line(std::string& out, const std::string& text) {
    out += text;
    out += "\r\n";
}

std::string Real(double value) { return FormatReal(value, 4, 2); }
std::string Integer(long value) { return FormatInteger(value, 2); }

// "     color rgbf<R G B F>", levels over 63 and the transparency over 100.
std::string ColorLine(const ColorMapEntry& entry) {
    return "     color rgbf<" + Real(entry.R / 63.0) + " " + Real(entry.G / 63.0) + " " + Real(entry.B / 63.0) + " " +
           Real(entry.Filter / 100.0) + ">";
}

void WritePigment(std::string& out, const TextureSnapshot& texture) {
    const TextureParams_t& t = texture.Params;
    const int16_t pattern = texture.PatternIndex;
    Line(out, " pigment");
    Line(out, std::string("  {") + PatternNames[pattern]);
    if (pattern == MandelPattern) Line(out, FormatInteger(texture.MandelValue, 11));
    if (pattern == CheckerPattern || pattern == HexagonPattern) {
        Line(out, ColorLine(t.ColorMap[1]));
        Line(out, ColorLine(t.ColorMap[2]));
        if (pattern == HexagonPattern) Line(out, ColorLine(t.ColorMap[3]));
    } else {
        Line(out, "  color_map {");
        for (int i = 1; i <= 10; ++i) Line(out, "    [" + Real(i / 10.0) + ColorLine(t.ColorMap[i]) + "]");
        Line(out, "            }");
    }
    if (t.PTurb > 0) {
        Line(out, "  turbulence " + Real(t.PTurb));
        if (t.POct != 6) Line(out, "   octaves " + Integer(t.POct));
        if (t.POme != 0.5) Line(out, "   omega " + Real(t.POme));
        if (t.PLam != 2) Line(out, "   lambda " + Integer(t.PLam));
    }
    if (t.PFre != 1) Line(out, "  frequency " + FormatInteger(t.PFre, 0));
    if (t.PPha > 0) Line(out, "  phase " + Real(t.PPha));
    Line(out, "  }");
}

// One normal kind: its amount line and, only together with it, its scale.
void WriteNormalKind(std::string& out, const char* keyword, double amount, double scale) {
    Line(out, std::string("   ") + keyword + " " + Real(amount));
    if (scale != 1) Line(out, "     scale " + Real(scale));
}

void WriteWaveTail(std::string& out, int16_t frequency, double phase) {
    if (frequency != 1) Line(out, "     frequency " + Integer(frequency));
    if (phase > 0) Line(out, "     phase " + Real(phase));
}

void WriteNormal(std::string& out, const TextureParams_t& t) {
    if (!(t.Bump > 0 || t.Dent > 0 || t.Wrin > 0 || t.Ripp > 0 || t.Wave > 0)) return;
    Line(out, " normal {");
    if (t.Bump > 0) WriteNormalKind(out, "bumps", t.Bump, t.BSca);
    if (t.Dent > 0) WriteNormalKind(out, "dents", t.Dent, t.DSca);
    if (t.Wrin > 0) WriteNormalKind(out, "wrinkles", t.Wrin, t.WSca);
    if (t.Ripp > 0) {
        WriteNormalKind(out, "ripples", t.Ripp, t.RSca);
        WriteWaveTail(out, t.RFre, t.RPha);
    }
    if (t.Wave > 0) {
        WriteNormalKind(out, "waves", t.Wave, t.WvSc);
        WriteWaveTail(out, t.WFre, t.WPha);
    }
    if (t.NTurb > 0) {
        Line(out, "   turbulence " + Real(t.NTurb));
        if (t.NOct != 6) Line(out, "    octaves " + Integer(t.NOct));
        if (t.NOme != 0.5) Line(out, "    omega " + Real(t.NOme));
        if (t.NLam != 2) Line(out, "    lambda " + Integer(t.NLam));
    }
    if (t.NFre != 1) Line(out, "   frequency " + Integer(t.NFre));
    if (t.NPha > 0) Line(out, "   phase " + Real(t.NPha));
    Line(out, "        }");
}

void WriteFinish(std::string& out, const TextureParams_t& t) {
    Line(out, " finish {");
    Line(out, "  diffuse " + Real(t.Diff));
    if (t.Cran > 0) Line(out, "   crand " + Real(t.Cran));
    if (t.Ambi != 0.1) Line(out, "   ambient " + Real(t.Ambi));
    if (t.Bril != 1) Line(out, "   brilliance " + FormatReal(t.Bril, 6, 2));
    if (t.Refl > 0) Line(out, "   reflection " + Real(t.Refl));
    if (t.Refr > 0) Line(out, "   refraction 1.0");
    if (t.Phon > 0) {
        Line(out, "   phong " + Real(t.Phon));
        if (t.PSiz != 40) Line(out, "     phong_size " + Integer(t.PSiz));
    }
    if (t.Spec > 0) {
        Line(out, "   specular " + Real(t.Spec));
        if (t.Roug != 0.05) Line(out, "     roughness " + Real(t.Roug));
    }
    Line(out, "        }");
}

}  // namespace

void WriteTextureDeclaration(std::string& out, const std::string& name, const TextureSnapshot& texture) {
    Line(out, "");
    Line(out, "");
    Line(out, "#declare " + name + " =");
    Line(out, "texture {");
    WritePigment(out, texture);
    WriteNormal(out, texture.Params);
    WriteFinish(out, texture.Params);
    Line(out, " }");
}

void WriteTextureDeclaration(std::string& out, const std::string& name) {
    WriteTextureDeclaration(out, name, CaptureTexture());
}

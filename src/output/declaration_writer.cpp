// declaration_writer.cpp — writes a texture (the one being edited, or any snapshot) as a POV-Ray texture declaration,
// line by line.
#include "output/declaration_writer.h"

#include "editor/number_format.h"
#include "editor/patterns.h"
#include "editor/texture_params.h"
#include "editor/texture_snapshot.h"

namespace {

// Lines are appended piece by piece, without joining the pieces first: breeding variations writes thousands.
void Line(std::string& out, const char* text) {
    out += text;
    // CopyTextureToClipboard's text loses this CR again in ClipboardDeclaration;
    // WriteDeclarationFile passes it on unchanged.
    out += "\r\n";
}

void Line(std::string& out, const char* text, const std::string& value) {
    out += text;
    out += value;
    out += "\r\n";
}

// A line that ends in a real of width 4 (or the width given) with two decimals.
void RealLine(std::string& out, const char* text, double value, int width = 4) {
    out += text;
    AppendReal(out, value, width, 2);
    out += "\r\n";
}

void IntegerLine(std::string& out, const char* text, long value, int width = 2) {
    out += text;
    out += FormatInteger(value, width);
    out += "\r\n";
}

// "     color rgbf<R G B F>", levels over 63 and the transparency over 100.
void AppendColor(std::string& out, const ColorMapEntry& entry) {
    out += "     color rgbf<";
    // Dividing by 63.0 keeps the fraction, and two decimals are enough to get the level back: 32
    // gives 0.51, and ReadColor rounds 0.51 * 63 = 32.13 to 32.
    AppendReal(out, entry.R / 63.0, 4, 2);
    out += ' ';
    AppendReal(out, entry.G / 63.0, 4, 2);
    out += ' ';
    AppendReal(out, entry.B / 63.0, 4, 2);
    out += ' ';
    AppendReal(out, entry.Filter / 100.0, 4, 2);
    out += '>';
}

void ColorLine(std::string& out, const ColorMapEntry& entry) {
    AppendColor(out, entry);
    out += "\r\n";
}

// The order of the lines is the order ReadPigment expects, so a line moved here has to move there
// too.
void WritePigment(std::string& out, const TextureSnapshot& texture) {
    const TextureParams_t& t = texture.Params;
    const int16_t pattern = texture.PatternIndex;
    Line(out, " pigment");
    Line(out, "  {", PatternNames[pattern]);
    if (pattern == MandelPattern) IntegerLine(out, "", texture.MandelValue, 11);
    // These two patterns take bare colours from entries 1 to 2 or 1 to 3; every other pattern gets
    // a color_map of all ten entries.
    if (pattern == CheckerPattern || pattern == HexagonPattern) {
        ColorLine(out, t.ColorMap[1]);
        ColorLine(out, t.ColorMap[2]);
        if (pattern == HexagonPattern) ColorLine(out, t.ColorMap[3]);
    } else {
        Line(out, "  color_map {");
        for (int i = 1; i <= 10; ++i) {
            out += "    [";
            // Positions run from 0.10 to 1.00, and ReadColorMap refuses a map whose positions
            // differ from these.
            AppendReal(out, i / 10.0, 4, 2);
            AppendColor(out, t.ColorMap[i]);
            out += "]\r\n";
        }
        Line(out, "            }");
    }
    // Octaves, omega and lambda go out only with turbulence, so at turbulence 0 their values are
    // not in the text and read back as defaults. The test sees the unrounded value: 0.004 still
    // gets a line, reading 0.00.
    if (t.PTurb > 0) {
        RealLine(out, "  turbulence ", t.PTurb);
        if (t.POct != 6) IntegerLine(out, "   octaves ", t.POct);
        if (t.POme != 0.5) RealLine(out, "   omega ", t.POme);
        if (t.PLam != 2) IntegerLine(out, "   lambda ", t.PLam);
    }
    if (t.PFre != 1) IntegerLine(out, "  frequency ", t.PFre, 0);
    if (t.PPha > 0) RealLine(out, "  phase ", t.PPha);
    Line(out, "  }");
}

// One normal kind: its amount line and, only together with it, its scale.
void WriteNormalKind(std::string& out, const char* keyword, double amount, double scale) {
    out += "   ";
    out += keyword;
    RealLine(out, " ", amount);
    if (scale != 1) RealLine(out, "     scale ", scale);
}

// The five spaces matter: OwnedByKind compares indents, so a frequency at 5 under a kind at 3
// belongs to ripples or waves, while one at 3 is the normal's own.
void WriteWaveTail(std::string& out, int16_t frequency, double phase) {
    if (frequency != 1) IntegerLine(out, "     frequency ", frequency);
    if (phase > 0) RealLine(out, "     phase ", phase);
}

// With no amount above 0 the whole block is left out, the normal's turbulence, frequency and phase
// included. Several kinds would all be written; the limit of one is checked beforehand by commands
// such as GenerateTexture, through OnlyOneNormal.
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
        RealLine(out, "   turbulence ", t.NTurb);
        if (t.NOct != 6) IntegerLine(out, "    octaves ", t.NOct);
        if (t.NOme != 0.5) RealLine(out, "    omega ", t.NOme);
        if (t.NLam != 2) IntegerLine(out, "    lambda ", t.NLam);
    }
    if (t.NFre != 1) IntegerLine(out, "   frequency ", t.NFre);
    if (t.NPha > 0) RealLine(out, "   phase ", t.NPha);
    Line(out, "        }");
}

void WriteFinish(std::string& out, const TextureParams_t& t) {
    Line(out, " finish {");
    // Diffuse is written even at 0, because ReadFinish requires it; the other finish lines are
    // optional.
    RealLine(out, "  diffuse ", t.Diff);
    if (t.Cran > 0) RealLine(out, "   crand ", t.Cran);
    if (t.Ambi != 0.1) RealLine(out, "   ambient ", t.Ambi);
    // Width 6 holds the largest value the reader accepts, 999.00.
    if (t.Bril != 1) RealLine(out, "   brilliance ", t.Bril, 6);
    if (t.Refl > 0) RealLine(out, "   reflection ", t.Refl);
    // Refraction is a switch here: any value above 0 is written as 1.0.
    if (t.Refr > 0) Line(out, "   refraction 1.0");
    if (t.Phon > 0) {
        RealLine(out, "   phong ", t.Phon);
        if (t.PSiz != 40) IntegerLine(out, "     phong_size ", t.PSiz);
    }
    if (t.Spec > 0) {
        RealLine(out, "   specular ", t.Spec);
        if (t.Roug != 0.05) RealLine(out, "     roughness ", t.Roug);
    }
    Line(out, "        }");
}

}  // namespace

void WriteTextureDeclaration(std::string& out, const std::string& name, const TextureSnapshot& texture) {
    // The longest declaration is about 1300 characters: one allocation instead of a growing string's many.
    out.reserve(out.size() + name.size() + 1400);
    // The empty lines set the declaration apart from what out or an appended file already holds.
    Line(out, "");
    Line(out, "");
    Line(out, "#declare ", name + " =");
    Line(out, "texture {");
    WritePigment(out, texture);
    WriteNormal(out, texture.Params);
    WriteFinish(out, texture.Params);
    Line(out, " }");
}

void WriteTextureDeclaration(std::string& out, const std::string& name) {
    WriteTextureDeclaration(out, name, CaptureTexture());
}

std::string WrittenTexture(const TextureSnapshot& texture) {
    std::string text;
    WriteTextureDeclaration(text, "", texture);
    return text;
}

// include_reader.cpp — the declaration writer's line layout read back: the same lines in the same order, each
// optional line where the writer may leave it out. A declaration with one fault anywhere is left out whole; the rest
// of a file (directives, comments, other declarations) is passed over.
#include "output/include_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "editor/number_format.h"
#include "editor/patterns.h"
#include "editor/texture_params.h"
#include "output/include_tokens.h"

namespace {

// The writer shows a value's line only when it is above 0 or off its default, but with two decimals a value
// just beside that (0.004, 0.499) reads back as exactly 0 or the default: nudging it by less than the last
// decimal keeps the line, so the texture writes the same bytes again.
constexpr double Nudge = 0.001;

bool SameWord(const std::string& text, const char* word) {
    size_t i = 0;
    for (; i < text.size() && word[i]; ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return i == text.size() && !word[i];
}

struct Reader {
    IncludeLexer Lexer;
    IncludeToken Token;

    void Advance() { Token = NextToken(Lexer); }
    bool IsWord(const char* word) const { return Token.TokenKind == IncludeToken::Word && SameWord(Token.Text, word); }
    bool Word(const char* word) {
        if (!IsWord(word)) return false;
        Advance();
        return true;
    }
    bool Sign(char sign) {
        if (Token.TokenKind != IncludeToken::Sign || Token.Text[0] != sign) return false;
        Advance();
        return true;
    }
    bool Real(double limit, double& out) {
        if (Token.TokenKind != IncludeToken::Number) return false;
        const double value = std::strtod(Token.Text.c_str(), nullptr);
        if (!(value <= limit)) return false;
        out = value;
        Advance();
        return true;
    }
    bool Integer(int limit, int16_t& out) {
        if (Token.TokenKind != IncludeToken::Number || Token.Text.size() > 5) return false;
        if (Token.Text.find('.') != std::string::npos) return false;
        const int value = std::atoi(Token.Text.c_str());
        if (value > limit) return false;
        out = static_cast<int16_t>(value);
        Advance();
        return true;
    }
    // A value whose line the writer leaves out when it holds `absent`.
    bool Present(double limit, double absent, double& out) {
        if (!Real(limit, out)) return false;
        if (out == absent) out = absent + Nudge;
        return true;
    }
};

ColorMapEntry DefaultEntry(int n) {
    return {static_cast<int16_t>(63 - 7 * (n - 1)), 0, static_cast<int16_t>(7 * (n - 1)), 0};
}

TextureSnapshot DefaultTexture() {
    TextureSnapshot t;
    SetDefaultValues(t.Params);
    for (int n = 1; n <= 10; ++n) t.Params.ColorMap[n] = DefaultEntry(n);
    t.PatternIndex = 1;
    t.MandelValue = 0;
    return t;
}

// "color rgbf<R G B F>": a level written as L/63 with two decimals comes back as L, a filter F/100 as F.
bool ReadColor(Reader& r, ColorMapEntry& entry) {
    if (!r.Word("color") || !r.Word("rgbf") || !r.Sign('<')) return false;
    double parts[4];
    for (int k = 0; k < 4; ++k) {
        if (k > 0) r.Sign(',');
        if (!r.Real(1, parts[k])) return false;
    }
    if (!r.Sign('>')) return false;
    entry.R = static_cast<int16_t>(std::lround(parts[0] * 63));
    entry.G = static_cast<int16_t>(std::lround(parts[1] * 63));
    entry.B = static_cast<int16_t>(std::lround(parts[2] * 63));
    entry.Filter = static_cast<int16_t>(std::lround(parts[3] * 100));
    return true;
}

bool ReadPattern(Reader& r, int16_t& pattern) {
    if (r.Word("gradient")) {
        for (int16_t axis = 0; axis < 3; ++axis)
            if (r.Word(axis == 0 ? "x" : axis == 1 ? "y" : "z")) {
                pattern = static_cast<int16_t>(1 + axis);
                return true;
            }
        return false;
    }
    if (r.Token.TokenKind != IncludeToken::Word) return false;
    for (int16_t i = 4; i <= PatternCount; ++i)
        if (r.Word(PatternNames[i])) {
            pattern = i;
            return true;
        }
    return false;
}

bool ReadColorMap(Reader& r, TextureParams_t& p) {
    if (!r.Word("color_map") || !r.Sign('{')) return false;
    for (int n = 1; n <= 10; ++n) {
        double position;
        if (!r.Sign('[') || !r.Real(1, position) || FormatReal(position, 4, 2) != FormatReal(n / 10.0, 4, 2) ||
            !ReadColor(r, p.ColorMap[n]) || !r.Sign(']'))
            return false;
    }
    return r.Sign('}');
}

// The turbulence line and, only after it, octaves, omega and lambda.
bool ReadTurbulence(Reader& r, double& turbulence, int16_t& octaves, double& omega, int16_t& lambda) {
    if (!r.Word("turbulence")) return true;
    if (!r.Present(1, 0, turbulence)) return false;
    if (r.Word("octaves") && !r.Integer(10, octaves)) return false;
    if (r.Word("omega") && !r.Present(1, 0.5, omega)) return false;
    if (r.Word("lambda") && !r.Integer(999, lambda)) return false;
    return true;
}

bool ReadPigment(Reader& r, TextureSnapshot& t) {
    TextureParams_t& p = t.Params;
    if (!r.Word("pigment") || !r.Sign('{') || !ReadPattern(r, t.PatternIndex)) return false;
    if (t.PatternIndex == MandelPattern && (!r.Integer(MaxMandelValue, t.MandelValue) || t.MandelValue < MinMandelValue))
        return false;
    if (t.PatternIndex == CheckerPattern || t.PatternIndex == HexagonPattern) {
        const int colours = t.PatternIndex == CheckerPattern ? 2 : 3;
        for (int n = 1; n <= colours; ++n)
            if (!ReadColor(r, p.ColorMap[n])) return false;
    } else if (!ReadColorMap(r, p)) {
        return false;
    }
    if (!ReadTurbulence(r, p.PTurb, p.POct, p.POme, p.PLam)) return false;
    if (r.Word("frequency") && !r.Integer(10, p.PFre)) return false;
    if (r.Word("phase") && !r.Present(1, 0, p.PPha)) return false;
    return r.Sign('}');
}

// A ripples or waves kind's frequency and phase lines look like the normal's own, and mean the same to POV-Ray;
// the writer indents the kind's deeper than the kind, the normal's as deep. Without line breaks: the kind's.
bool OwnedByKind(const IncludeToken& token, int kindIndent) {
    return token.Indent < 0 || kindIndent < 0 || token.Indent > kindIndent;
}

// The writer writes at most one normal kind, with the normal turbulence, frequency and phase after it.
bool ReadNormal(Reader& r, TextureParams_t& p) {
    if (!r.Word("normal") || !r.Sign('{')) return false;
    const NormalKind* kind = nullptr;
    const int kindIndent = r.Token.Indent;
    for (const NormalKind& k : NormalKinds)
        if (r.Word(k.Keyword)) kind = &k;
    if (!kind || !r.Present(1, 0, p.*kind->Amount)) return false;
    if (r.Word("scale") && !r.Present(999, 1, p.*kind->Scale)) return false;
    if (kind->Frequency) {
        if (r.IsWord("frequency") && OwnedByKind(r.Token, kindIndent)) {
            r.Advance();
            if (!r.Integer(10, p.*kind->Frequency)) return false;
        }
        if (r.IsWord("phase") && OwnedByKind(r.Token, kindIndent)) {
            r.Advance();
            if (!r.Present(1, 0, p.*kind->Phase)) return false;
        }
    }
    if (!ReadTurbulence(r, p.NTurb, p.NOct, p.NOme, p.NLam)) return false;
    if (r.Word("frequency") && !r.Integer(10, p.NFre)) return false;
    if (r.Word("phase") && !r.Present(1, 0, p.NPha)) return false;
    return r.Sign('}');
}

bool ReadFinish(Reader& r, TextureParams_t& p) {
    if (!r.Word("finish") || !r.Sign('{') || !r.Word("diffuse") || !r.Real(1, p.Diff)) return false;
    if (r.Word("crand") && !r.Present(1, 0, p.Cran)) return false;
    if (r.Word("ambient") && !r.Present(1, 0.1, p.Ambi)) return false;
    if (r.Word("brilliance") && !r.Present(999, 1, p.Bril)) return false;
    if (r.Word("reflection") && !r.Present(1, 0, p.Refl)) return false;
    if (r.Word("refraction")) {
        double on;
        if (!r.Real(1, on) || (on != 0 && on != 1)) return false;
        p.Refr = static_cast<int16_t>(on);
    }
    if (r.Word("phong")) {
        if (!r.Present(1, 0, p.Phon)) return false;
        if (r.Word("phong_size") && !r.Integer(999, p.PSiz)) return false;
    }
    if (r.Word("specular")) {
        if (!r.Present(1, 0, p.Spec)) return false;
        if (r.Word("roughness") && !r.Present(1, 0.05, p.Roug)) return false;
    }
    return r.Sign('}');
}

bool ReadDeclaration(Reader& r, IncludeTexture& out) {
    if (!r.Sign('#') || !r.Word("declare") || r.Token.TokenKind != IncludeToken::Word) return false;
    out.Name = r.Token.Text;
    r.Advance();
    out.Texture = DefaultTexture();
    TextureParams_t& p = out.Texture.Params;
    if (!r.Sign('=') || !r.Word("texture") || !r.Sign('{') || !ReadPigment(r, out.Texture)) return false;
    if (r.IsWord("normal") && !ReadNormal(r, p)) return false;
    // A second texture right after the first makes a layered texture, which the writer never writes.
    return ReadFinish(r, p) && r.Sign('}') && !r.IsWord("texture");
}

// "#declare NAME = texture": the start of a texture declaration, whatever language its body is in.
bool StartsTextureDeclaration(Reader r) {
    if (!r.Sign('#') || !r.Word("declare") || r.Token.TokenKind != IncludeToken::Word) return false;
    r.Advance();
    return r.Sign('=') && r.IsWord("texture");
}

}  // namespace

IncludeContents ReadIncludeTextures(const std::string& text) {
    IncludeContents contents;
    if (text.size() > MaxIncludeFileBytes) return contents;
    Reader r{StartLexer(text), {}};
    r.Advance();
    // Only directives outside every brace are tried: a "#declare" inside a block belongs to that block.
    int depth = 0;
    while (r.Token.TokenKind != IncludeToken::End) {
        if (depth == 0 && r.Token.TokenKind == IncludeToken::Sign && r.Token.Text[0] == '#') {
            const Reader start = r;
            IncludeTexture texture;
            if (ReadDeclaration(r, texture)) {
                contents.Textures.push_back(std::move(texture));
                continue;
            }
            // Passed over from its start, so its braces are counted as those of anything else.
            r = start;
            if (StartsTextureDeclaration(r)) ++contents.Unreadable;
        } else if (r.Token.TokenKind == IncludeToken::Sign && r.Token.Text[0] == '{') {
            ++depth;
        } else if (r.Token.TokenKind == IncludeToken::Sign && r.Token.Text[0] == '}' && depth > 0) {
            --depth;
        }
        r.Advance();
    }
    return contents;
}

bool ParseIncludeFile(const std::string& text, std::vector<IncludeTexture>& out) {
    IncludeContents contents = ReadIncludeTextures(text);
    if (contents.Textures.empty()) return false;
    out = std::move(contents.Textures);
    return true;
}

const IncludeTexture* FindIncludeTexture(const std::vector<IncludeTexture>& textures, const std::string& name) {
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    for (auto it = textures.rbegin(); it != textures.rend(); ++it)
        if (std::equal(it->Name.begin(), it->Name.end(), name.begin(), name.end(),
                       [&](char a, char b) { return upper(a) == upper(b); }))
            return &*it;
    return nullptr;
}

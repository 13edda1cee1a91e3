// texture_params.h — the one texture being edited: 36 values, the colour map, the pattern and the mandel count.
#pragma once
#include <cstdint>
#include <string>

struct ColorMapEntry {
    int16_t R, G, B;  // 0..63
    int16_t Filter;   // transparency, 0..100 percent
};

struct TextureParams_t {
    // Pigment
    double PTurb;
    int16_t POct;
    double POme;
    int16_t PLam;
    int16_t PFre;
    double PPha;
    // Normal
    double NTurb;
    int16_t NOct;
    double NOme;
    int16_t NLam;
    int16_t NFre;
    double NPha;
    double Bump, BSca, Dent, DSca, Wrin, WSca, Ripp, RSca;
    int16_t RFre;
    double RPha, Wave, WvSc;
    int16_t WFre;
    double WPha;
    // Finish
    double Diff, Cran, Ambi, Bril, Refl;
    int16_t Refr;
    double Phon;
    int16_t PSiz;
    double Spec, Roug;
    // Entries 1..10 live at ColorMap[1..10]; slot 0 is unused so entry numbers index directly.
    ColorMapEntry ColorMap[11];
};

extern TextureParams_t TextureParams;

// One scalar value of the record, described once for the screen, the dispatcher, the writer and the files.
enum class ValueType { Integer, Real };
struct ValueInfo {
    const char* Field;    // Main-screen field name, also the value's name in saved files
    const char* Caption;  // button that prompts for it
    ValueType Type;
    double Default;
    double Limit;
    int Width;  // shown as real Width:2 or integer Width
    double TextureParams_t::*RealMember;
    int16_t TextureParams_t::*IntMember;
};
// The 36 values in screen order: pigment, normal, finish (top to bottom).
extern const ValueInfo ValueTable[36];
constexpr int ValueCount = 36;

double GetValue(const ValueInfo& info);
void SetValue(const ValueInfo& info, double value);
// The value as its field shows it: real Width:2 or integer Width.
std::string FormatValue(const ValueInfo& info);

// The five kinds of normal: the keyword, the amount that turns it on and its own modifiers.
struct NormalKind {
    const char* Keyword;
    double TextureParams_t::*Amount;
    double TextureParams_t::*Scale;
    int16_t TextureParams_t::*Frequency;  // ripples and waves only
    double TextureParams_t::*Phase;
};
constexpr int NormalKindCount = 5;
extern const NormalKind NormalKinds[NormalKindCount];
// How many normal kinds have an amount above 0.
int NormalsInUse(const TextureParams_t& params);

// Every scalar value of params to its default; the colour map is left alone.
void SetDefaultValues(TextureParams_t& params);
// Every scalar value to its default; the colour map, pattern and mandel count are left alone.
void ResetParams();
// Shows every scalar value in its Main-screen field, in its format.
void RefreshFields();

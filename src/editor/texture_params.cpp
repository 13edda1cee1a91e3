// texture_params.cpp — the texture record, its value table, defaults and the fields that show it.
#include "editor/texture_params.h"

#include <cmath>

#include "editor/number_format.h"
#include "toolkit/input.h"

// Being a global, it starts with every member zero; the table's defaults arrive only when
// ResetParams runs.
TextureParams_t TextureParams;

namespace {
using T = TextureParams_t;
// Real and Whole each set Type together with the one member pointer that fits it and leave the
// other null. The accessors below choose the pointer by Type without a null check, so rows should
// be built through these two.
constexpr ValueInfo Real(const char* field, const char* caption, double def, double limit, int width,
                         double T::*member) {
    return {field, caption, ValueType::Real, def, limit, width, member, nullptr};
}
constexpr ValueInfo Whole(const char* field, const char* caption, double def, double limit, int width,
                          int16_t T::*member) {
    return {field, caption, ValueType::Integer, def, limit, width, nullptr, member};
}
}  // namespace

// Captions must equal the button texts exactly, as the dispatcher compares them, and must be
// unique, as it takes the first match. A row removed without lowering ValueCount still compiles,
// but leaves a zeroed last entry with null names.
const ValueInfo ValueTable[ValueCount] = {
    Real("PTurb", "Pigment Turbulence", 0, 1, 4, &T::PTurb),
    Whole("POct", "P_Turb Octave", 6, 10, 2, &T::POct),
    Real("POme", "P_Turb Omega", 0.5, 1, 4, &T::POme),
    Whole("PLam", "P_Turb Lambda", 2, 999, 3, &T::PLam),
    Whole("PFre", "Pig Frequency", 1, 10, 2, &T::PFre),
    Real("PPha", "Pig Phase", 0, 1, 4, &T::PPha),
    Real("NTurb", "Normal Turbulence", 0, 1, 4, &T::NTurb),
    Whole("NOct", "N_Turb Octave", 6, 10, 2, &T::NOct),
    Real("NOme", "N_Turb Omega", 0.5, 1, 4, &T::NOme),
    Whole("NLam", "N_Turb Lambda", 2, 999, 3, &T::NLam),
    Whole("NFre", "Norm Frequency", 1, 10, 2, &T::NFre),
    Real("NPha", "Norm Phase", 0, 1, 4, &T::NPha),
    Real("Bump", "Bumps", 0, 1, 4, &T::Bump),
    Real("BSca", "B_Scale", 1.0, 999, 5, &T::BSca),
    Real("Dent", "Dents", 0, 1, 4, &T::Dent),
    Real("DSca", "D_Scale", 1.0, 999, 5, &T::DSca),
    Real("Wrin", "Wrinkles", 0, 1, 4, &T::Wrin),
    Real("WSca", "W_Scale", 1.0, 999, 5, &T::WSca),
    Real("Ripp", "Ripples", 0, 1, 4, &T::Ripp),
    Real("RSca", "R_Scale", 1.0, 999, 5, &T::RSca),
    Whole("RFre", "R_Freq", 1, 10, 2, &T::RFre),
    Real("RPha", "R_Phase", 0, 1, 4, &T::RPha),
    Real("Wave", "Waves", 0, 1, 4, &T::Wave),
    Real("WvSc", "Wv_Scale", 1.0, 999, 5, &T::WvSc),
    Whole("WFre", "W_Freq", 1, 10, 2, &T::WFre),
    Real("WPha", "W_Phase", 0, 1, 4, &T::WPha),
    Real("Diff", "Diffuse", 0.6, 1, 4, &T::Diff),
    Real("Cran", "Crand", 0, 1, 4, &T::Cran),
    Real("Ambi", "Ambient", 0.1, 1, 4, &T::Ambi),
    Real("Bril", "Brilliance", 1.0, 999, 4, &T::Bril),
    Real("Refl", "Reflection", 0, 1, 4, &T::Refl),
    Whole("Refr", "Refraction", 0, 1, 1, &T::Refr),
    Real("Phon", "Phong", 0, 1, 4, &T::Phon),
    Whole("PSiz", "P_Size", 40, 999, 2, &T::PSiz),
    Real("Spec", "Specular", 0, 1, 4, &T::Spec),
    Real("Roug", "Roughness", 0.05, 1, 4, &T::Roug),
};

// Only ripples and waves have a frequency and a phase; for the other kinds these pointers are null
// and must be tested before use.
const NormalKind NormalKinds[NormalKindCount] = {
    {"bumps", &T::Bump, &T::BSca, nullptr, nullptr},     {"dents", &T::Dent, &T::DSca, nullptr, nullptr},
    {"wrinkles", &T::Wrin, &T::WSca, nullptr, nullptr},  {"ripples", &T::Ripp, &T::RSca, &T::RFre, &T::RPha},
    {"waves", &T::Wave, &T::WvSc, &T::WFre, &T::WPha},
};

int NormalsInUse(const TextureParams_t& params) {
    int n = 0;
    // Each comparison adds 1 or 0: with Bump 0.3, Wave 0.1 and the other amounts 0, the result is
    // 2. Scales play no part.
    for (const NormalKind& k : NormalKinds) n += params.*k.Amount > 0;
    return n;
}

// Integer values are widened to double, which holds every int16_t exactly, so callers can treat
// both types alike.
double GetValue(const ValueInfo& info) {
    return info.Type == ValueType::Real ? TextureParams.*info.RealMember : TextureParams.*info.IntMember;
}

// Limit is not applied here, so callers pass a value already in range. For integer rows the
// fraction is cut off, not rounded: 2.9 is stored as 2. The field on screen is not updated either.
void SetValue(const ValueInfo& info, double value) {
    if (info.Type == ValueType::Real)
        TextureParams.*info.RealMember = value;
    else
        TextureParams.*info.IntMember = static_cast<int16_t>(value);
}

// Width is a minimum, not a maximum: BSca at 1 shows as " 1.00" in width 5, while PSiz at 100
// shows all three digits despite its width of 2.
std::string FormatValue(const ValueInfo& info) {
    return info.Type == ValueType::Real ? FormatReal(GetValue(info), info.Width, 2)
                                        : FormatInteger(static_cast<long>(GetValue(info)), info.Width);
}

// Writes to the record it is given, so a texture other than the one being edited can be filled
// too.
void SetDefaultValues(TextureParams_t& params) {
    for (const ValueInfo& info : ValueTable) {
        if (info.Type == ValueType::Real)
            params.*info.RealMember = info.Default;
        else
            params.*info.IntMember = static_cast<int16_t>(info.Default);
    }
}

void ResetParams() { SetDefaultValues(TextureParams); }

// Needed after the record is changed as a whole, since ResetParams leaves the fields showing the
// old values; NewTexture therefore calls it last.
void RefreshFields() {
    for (const ValueInfo& info : ValueTable) SetFieldText("Main", info.Field, FormatValue(info), 0);
}

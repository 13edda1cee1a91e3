// texture_file.cpp — writing the texture as JSON and reading it back with every value checked.
#include "output/texture_file.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "editor/patterns.h"

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Accepts whole numbers from 0 to limit inclusive; a missing key, a string or a fraction such as
// 5.0 fails and leaves out untouched. The limit must itself fit int16_t, since the result is
// narrowed without a further check.
bool ReadInteger(const Json& object, const char* key, int64_t limit, int16_t& out) {
    auto it = object.find(key);
    if (it == object.end()) return false;
    int64_t value;
    if (it->is_number_unsigned()) {
        uint64_t raw = it->get<uint64_t>();
        // Compared while still unsigned: 18446744073709551615 cast first would become -1. The
        // unsigned test also has to precede is_number_integer, which is true for unsigned values
        // too.
        if (raw > static_cast<uint64_t>(limit)) return false;
        value = static_cast<int64_t>(raw);
    } else if (it->is_number_integer()) {
        value = it->get<int64_t>();
    } else {
        return false;
    }
    if (value < 0 || value > limit) return false;
    out = static_cast<int16_t>(value);
    return true;
}

bool ReadReal(const Json& object, const char* key, double limit, double& out) {
    auto it = object.find(key);
    // Unlike ReadInteger this takes either number form, so a value written as 1 is read as 1.0.
    if (it == object.end() || !it->is_number()) return false;
    double value = it->get<double>();
    if (!std::isfinite(value) || value < 0 || value > limit) return false;
    // A stored -0 would otherwise be shown and written as "-0.00".
    out = value == 0 ? 0.0 : value;
    return true;
}

bool ReadPattern(const Json& document, int16_t& out) {
    auto it = document.find("Pattern");
    if (it == document.end() || !it->is_string()) return false;
    // The type check above must come first, because get_ref throws on a value that is not a
    // string. The out parameter is written even when the keyword is refused, which is harmless
    // only because ParseTextureFile passes in a scratch texture.
    out = PatternNumber(it->get_ref<const std::string&>());
    return out > 0;
}

bool ReadMandel(const Json& document, int16_t& out) {
    int16_t value;
    if (!ReadInteger(document, "MandelValue", MaxMandelValue, value)) return false;
    // 0 is the count of a texture that has never been generated as a mandel.
    if (value != 0 && value < MinMandelValue) return false;
    out = value;
    return true;
}

// ValueTable drives this loop and the one in FormatTextureFile, so an entry added there is both
// written and required on reading; files lacking the new key are then refused. Keys not in the
// table are ignored. A failure part way leaves params half filled.
bool ReadValues(const Json& document, TextureParams_t& params) {
    auto it = document.find("Values");
    if (it == document.end() || !it->is_object()) return false;
    for (const ValueInfo& info : ValueTable) {
        bool ok = info.Type == ValueType::Integer ? ReadInteger(*it, info.Field, static_cast<int64_t>(info.Limit),
                                                                params.*info.IntMember)
                                                  : ReadReal(*it, info.Field, info.Limit, params.*info.RealMember);
        if (!ok) return false;
    }
    return true;
}

bool ReadColorMap(const Json& document, TextureParams_t& params) {
    auto it = document.find("ColorMap");
    // Exactly ten entries are required; a shorter or longer map fails rather than being padded or
    // cut.
    if (it == document.end() || !it->is_array() || it->size() != 10) return false;
    for (int n = 1; n <= 10; ++n) {
        // The JSON array counts from 0 and ColorMap from 1: element 0 fills ColorMap[1], element 9
        // fills ColorMap[10], and ColorMap[0] is not touched.
        const Json& entry = (*it)[n - 1];
        if (!entry.is_object()) return false;
        ColorMapEntry& target = params.ColorMap[n];
        if (!ReadInteger(entry, "R", MaxColorLevel, target.R) || !ReadInteger(entry, "G", MaxColorLevel, target.G) ||
            !ReadInteger(entry, "B", MaxColorLevel, target.B) ||
            !ReadInteger(entry, "Filter", MaxFilterPercent, target.Filter))
            return false;
    }
    return true;
}

bool ReadHeader(const Json& document) {
    auto format = document.find("Format");
    if (format == document.end() || !format->is_string() || format->get_ref<const std::string&>() != TextureFormatName)
        return false;
    int16_t version;
    // Versions from 1 up to the current one pass, so a file from a newer format is refused instead
    // of being half understood.
    return ReadInteger(document, "Version", TextureFormatVersion, version) && version >= 1;
}

}  // namespace

std::string FormatTextureFile(const TextureSnapshot& texture) {
    // The ordered type keeps keys in the order they are inserted, where plain Json would sort them
    // by name.
    OrderedJson document;
    document["Format"] = TextureFormatName;
    document["Version"] = TextureFormatVersion;
    // PatternIndex is used unchecked, so it must be a valid index into PatternNames.
    document["Pattern"] = PatternNames[texture.PatternIndex];
    document["MandelValue"] = texture.MandelValue;
    OrderedJson values = OrderedJson::object();
    for (const ValueInfo& info : ValueTable) {
        if (info.Type == ValueType::Integer)
            values[info.Field] = texture.Params.*info.IntMember;
        else
            values[info.Field] = texture.Params.*info.RealMember;
    }
    document["Values"] = std::move(values);
    OrderedJson colorMap = OrderedJson::array();
    for (int n = 1; n <= 10; ++n) {
        const ColorMapEntry& entry = texture.Params.ColorMap[n];
        colorMap.push_back({{"R", entry.R}, {"G", entry.G}, {"B", entry.B}, {"Filter", entry.Filter}});
    }
    document["ColorMap"] = std::move(colorMap);
    return document.dump(2) + "\n";
}

bool ParseTextureFile(const std::string& text, TextureSnapshot& out) {
    if (text.size() > MaxTextureFileBytes) return false;
    // With exceptions off, malformed text yields a discarded value, which is no object and so
    // fails the next test.
    Json document = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!document.is_object() || !ReadHeader(document)) return false;
    // The readers fill this local copy piece by piece; out is assigned only after the last of them
    // succeeds, so a bad colour map cannot leave a caller with new values and old colours.
    TextureSnapshot candidate;
    if (!ReadPattern(document, candidate.PatternIndex) || !ReadMandel(document, candidate.MandelValue) ||
        !ReadValues(document, candidate.Params) || !ReadColorMap(document, candidate.Params))
        return false;
    out = candidate;
    return true;
}

// command_line.cpp — the options and the one optional argument, checked before any window or file is touched.
#include "shell/command_line.h"

#include <cstdlib>

#include "editor/patterns.h"
#include "editor/vary_random.h"
#include "platform/file_targets.h"
#include "platform/folders.h"

namespace {

// The state of one reading, handed by reference through all the helpers. Next is the index of the
// first argument not yet consumed, so whoever takes a value must advance it. Line collects the
// answer and is what ParseCommandLine returns, on failure too. Args is a reference, so the
// caller's vector has to outlive the Reader.
struct Reader {
    const std::vector<std::string>& Args;
    size_t Next = 0;
    CommandLine Line;
};

// Turns the whole result into a usage error and answers false, so a check can end with "return
// Fail(...)". The mode set by earlier options is overwritten, while the fields they filled keep
// their values.
bool Fail(Reader& r, const std::string& error) {
    r.Line.Mode = RunMode::UsageError;
    r.Line.Error = error;
    return false;
}

// The value of an option given as "--opt VALUE" or "--opt=VALUE".
bool TakeValue(Reader& r, const std::string& option, const std::string* attached, std::string& value) {
    // A null pointer means that no "=" was written; an attached but empty text still counts as
    // attached, so "--name=" never reaches for the next argument.
    if (attached) {
        value = *attached;
    } else {
        if (r.Next >= r.Args.size()) return Fail(r, "option '" + option + "' needs a value");
        // The next argument is taken as it stands, even when it begins with a dash: "--name
        // --append" makes "--append" the name. Advancing Next keeps ParseCommandLine from reading
        // the value again as an option or a target.
        value = r.Args[r.Next++];
    }
    // Empty values are refused for both spellings because an empty string in CommandLine stands
    // for "not given", and CheckCombination relies on that.
    if (value.empty()) return Fail(r, "option '" + option + "' needs a value");
    return true;
}

// A whole number from low to high written in plain digits; anything else is refused.
bool ReadWhole(const std::string& text, int low, int high, int& out) {
    // Six digits at most keep the number at 999999 or below, so atoi cannot overflow. Leading
    // zeros count as digits: "000640" reads as 640, "0000640" is refused.
    if (text.empty() || text.size() > 6) return false;
    // Signs, spaces and decimal points fail here, which matters because atoi would skip leading
    // spaces and stop quietly at the first odd character.
    for (char c : text)
        if (c < '0' || c > '9') return false;
    const int value = std::atoi(text.c_str());
    if (value < low || value > high) return false;
    // Written only on success, so a refused text leaves the caller's field with its earlier value.
    out = value;
    return true;
}

// --vary and its options: the parent, how many, how strongly, what stays, from which seed.
bool ReadVaryOption(Reader& r, const std::string& name, const std::string* attached) {
    CommandLine& line = r.Line;
    std::string value;
    // All five options handled here take a value, so it is fetched once before the names are told
    // apart.
    if (!TakeValue(r, name, attached, value)) return false;
    if (name == "--vary") {
        line.VaryFile = value;
        line.Mode = RunMode::Vary;
        return true;
    }
    // Set for the four companions but not for --vary itself, which has returned above.
    // CheckCombination uses it to refuse a companion in any other mode.
    line.VaryOptionGiven = true;
    if (name == "--count") {
        if (!ReadWhole(value, 1, MaxVaryCount, line.VaryCount))
            return Fail(r, "--count wants a whole number from 1 to " + std::to_string(MaxVaryCount) + ", not '" + value + "'");
        return true;
    }
    if (name == "--seed") {
        // Zero is a valid seed, so whether one was given is kept in its own flag rather than read
        // from the number.
        line.VarySeedGiven = ReadVarySeed(value.c_str(), line.VarySeed);
        return line.VarySeedGiven || Fail(r, "--seed wants a whole number from 0 to 4294967295, not '" + value + "'");
    }
    if (name == "--strength") {
        // The index is cast straight to VaryStrength, so the order of these names must follow the
        // order of that enum.
        const char* const names[] = {"slight", "medium", "strong"};
        for (int i = 0; i < 3; ++i)
            if (value == names[i]) {
                line.Vary.Strength = static_cast<VaryStrength>(i);
                return true;
            }
        return Fail(r, "--strength wants slight, medium or strong, not '" + value + "'");
    }
    // --lock: letters p, c, n and f (pattern, colours, normal, finish), with commas between them or not.
    line.Vary.Locks = 0;
    // Locks starts again from nothing at each --lock, so the last one given replaces those before
    // it. Within one value the letters add up, and a repeated letter changes nothing.
    for (char c : value) {
        // The position in "pcnf" becomes the VaryPart, so the letters must stay in that enum's
        // order. For "P,n" the P is lowered and found at 0, the comma is skipped and n is found at
        // 2, which locks those two parts.
        const size_t part = std::string("pcnf").find(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
        // A comma is not in "pcnf" either, so it has to be passed over before the test for unknown
        // letters.
        if (c == ',') continue;
        if (part == std::string::npos)
            return Fail(r, "--lock wants letters p, c, n and f (pattern, colours, normal, finish), not '" + value + "'");
        line.Vary.Locks |= PartLock(static_cast<VaryPart>(part));
    }
    return true;
}

// One option (with its value when it takes one); false stops the reading.
bool ReadOption(Reader& r, const std::string& arg) {
    // Until an "=" is found, name is the whole argument. attached points into this function's own
    // attachedText, so it must not be kept after the return.
    std::string name = arg, attachedText;
    const std::string* attached = nullptr;
    const size_t equals = arg.find('=');
    // Only the double-dash form is split, and at the first "=": "--name=A=B" gives the value
    // "A=B", while "-o=OUT" stays whole and ends as an unknown option.
    if (arg.rfind("--", 0) == 0 && equals != std::string::npos) {
        name = arg.substr(0, equals);
        attachedText = arg.substr(equals + 1);
        attached = &attachedText;
    }
    CommandLine& line = r.Line;
    // For options that are simply on or off. Any "=" is refused, even with nothing after it, so
    // "--append=no" cannot be mistaken for switching it off.
    auto flag = [&](bool& target) {
        if (attached) return Fail(r, "option '" + name + "' takes no value");
        target = true;
        return true;
    };
    std::string value;
    if (name == "--help" || name == "-h") {
        line.Mode = RunMode::Help;
        // False without Fail: the reading stops with the mode already set, so later arguments are
        // not looked at and the combination check is skipped. An error in an earlier argument
        // still wins, since reading would have ended there.
        return false;
    }
    if (name == "--version") {
        line.Mode = RunMode::Version;
        return false;
    }
    if (name == "--fullscreen") return flag(line.FullScreen);
    if (name == "--append") return flag(line.Append);
    if (name == "--scale") {
        if (!TakeValue(r, name, attached, value)) return false;
        if (!ReadWhole(value, 1, MaxWindowScale, line.Scale))
            return Fail(r, "--scale wants a whole number from 1 to " + std::to_string(MaxWindowScale) + ", not '" +
                          value + "'");
        return true;
    }
    if (name == "--mandel") {
        if (!TakeValue(r, name, attached, value)) return false;
        // The error text spells the range out, so a change to the two constants needs the text
        // changed as well.
        if (!ReadWhole(value, MinMandelValue, MaxMandelValue, line.MandelValue))
            return Fail(r, "--mandel wants a whole number from 10 to 256, not '" + value + "'");
        return true;
    }
    if (name == "--povray") return TakeValue(r, name, attached, line.PovrayPath);
    if (name == "--export") {
        if (!TakeValue(r, name, attached, line.ExportFile)) return false;
        // The mode is simply that of the last such option, but each file name stays in its own
        // field. That is how CheckCombination can still see that both --export and --render were
        // given.
        line.Mode = RunMode::Export;
        return true;
    }
    if (name == "--render") {
        if (!TakeValue(r, name, attached, line.RenderFile)) return false;
        line.Mode = RunMode::Render;
        return true;
    }
    if (name == "--size") {
        if (!TakeValue(r, name, attached, value)) return false;
        // Two flags with different uses: RenderOptionGiven lets CheckCombination refuse the option
        // outside --render, and SizeGiven tells a typed 640x480 from the default one.
        line.RenderOptionGiven = line.SizeGiven = true;
        const size_t x = value.find('x');
        const std::string limit = std::to_string(MaxRenderSide);
        // Split at the first small "x": in "640x480" it stands at 3, giving "640" and "480".
        // "640x" leaves an empty height and "1x2x3" leaves "2x3"; ReadWhole refuses both.
        if (x == std::string::npos || !ReadWhole(value.substr(0, x), 1, MaxRenderSide, line.RenderWidth) ||
            !ReadWhole(value.substr(x + 1), 1, MaxRenderSide, line.RenderHeight))
            return Fail(r, "--size wants WIDTHxHEIGHT, each from 1 to " + limit + ", not '" + value + "'");
        return true;
    }
    if (name == "--shape") {
        if (!TakeValue(r, name, attached, value)) return false;
        line.RenderOptionGiven = line.ShapeGiven = true;
        if (!ParsePreviewShape(value, line.Shape))
            return Fail(r, "--shape wants sphere, cube, tile or both, not '" + value + "'");
        return true;
    }
    if (name == "--backdrop") {
        if (!TakeValue(r, name, attached, value)) return false;
        // Shares ShapeGiven with --shape, so one test in CheckCombination keeps both away from
        // --scene.
        line.RenderOptionGiven = line.ShapeGiven = true;
        if (!ParsePreviewBackdrop(value, line.Backdrop)) return Fail(r, "--backdrop wants wall or sky, not '" + value + "'");
        return true;
    }
    // The user's own scene, for the editor's large view or for --render.
    if (name == "--scene") return TakeValue(r, name, attached, line.SceneFile);
    // These names must match the ones ReadVaryOption tells apart. It treats whatever it does not
    // recognise as --lock, so a new name here needs a branch of its own there.
    if (name == "--vary" || name == "--count" || name == "--strength" || name == "--lock" || name == "--seed")
        return ReadVaryOption(r, name, attached);
    if (name == "--name") return TakeValue(r, name, attached, line.TextureName);
    if (name == "--colors-from") return TakeValue(r, name, attached, line.ColorsFrom);
    if (name == "--thumbnail") {
        if (!TakeValue(r, name, attached, value)) return false;
        if (!ReadWhole(value, MinThumbnailSize, MaxThumbnailSize, line.ThumbnailSize))
            return Fail(r, "--thumbnail wants a size from 16 to 1024, not '" + value + "'");
        // The only option that consumes three values. With "--thumbnail 128 A.VTX B.PNG" there are
        // four arguments and Next is 2 here, so 2 + 2 just fits; with one file missing it would
        // pass the end.
        if (r.Next + 2 > r.Args.size()) return Fail(r, "--thumbnail needs SIZE INPUT OUTPUT");
        line.ThumbnailInput = r.Args[r.Next++];
        line.ThumbnailOutput = r.Args[r.Next++];
        line.Mode = RunMode::Thumbnail;
        return true;
    }
    if (name == "-o" || name == "--output") return TakeValue(r, name, attached, line.OutputFile);
    // Quotes the argument as typed, with any "=VALUE" part, rather than the shortened name.
    return Fail(r, "unknown option '" + arg + "'");
}

// Options that only mean something for --export or --render, and the argument that only the editor takes.
bool CheckCombination(Reader& r) {
    // Runs after the last argument, so the options may come in any order. The first rule broken
    // gives the message, and each mode's block returns before the tests meant for the modes below
    // it.
    CommandLine& line = r.Line;
    if (!line.ExportFile.empty() && !line.RenderFile.empty()) return Fail(r, "--export and --render do not go together");
    if (!line.VaryFile.empty() && (!line.ExportFile.empty() || !line.RenderFile.empty()))
        return Fail(r, "--vary goes neither with --export nor with --render");
    if (line.Mode == RunMode::Vary) {
        if (!line.Target.empty()) return Fail(r, "--vary takes no FOLDER or FILE argument");
        // Zero can only be the default here, because ReadWhole accepts nothing below 1 for
        // --count. MandelValue and Scale use zero for "not given" in the same way.
        if (line.VaryCount == 0) return Fail(r, "--vary needs --count N");
        if (line.OutputFile.empty()) return Fail(r, "--vary needs -o FOLDER");
        if (!line.TextureName.empty() || line.Append || line.MandelValue != 0 || line.RenderOptionGiven ||
            !line.SceneFile.empty())
            return Fail(r, "--vary takes only --count, --strength, --lock, --seed and -o");
        return true;
    }
    // The variation mode has returned above, so a companion option seen here was given without
    // --vary deciding the mode.
    if (line.VaryOptionGiven) return Fail(r, "--count, --strength, --lock and --seed work only with --vary");
    if (line.Mode == RunMode::Thumbnail) {
        if (!line.ExportFile.empty() || !line.RenderFile.empty() || !line.Target.empty() || !line.OutputFile.empty() ||
            !line.TextureName.empty() || line.Append || line.MandelValue != 0 || line.RenderOptionGiven ||
            !line.ColorsFrom.empty() || !line.SceneFile.empty() || line.FullScreen || line.Scale != 0)
            return Fail(r, "--thumbnail takes no other option but --povray");
        return true;
    }
    if (line.Mode == RunMode::Render) {
        if (!line.Target.empty()) return Fail(r, "--render takes no FOLDER or FILE argument");
        if (line.OutputFile.empty()) return Fail(r, "--render needs -o OUT.PNG");
        // A name with another extension would hold PNG data under a name that promises something else.
        const std::string base = BaseName(line.OutputFile);
        // The search starts at the second character, so the dot of a name like ".preview" is not
        // taken for an extension. A name with no extension passes, while "out.jpg" is refused.
        if (base.find('.', 1) != std::string::npos && !HasExtension(base, ".png"))
            return Fail(r, "--render writes PNG pictures only: name the output NAME.png, not '" + base + "'");
        if (!line.TextureName.empty()) return Fail(r, "--name works only with --export");
        if (line.Append) return Fail(r, "--append works only with --export");
        // --size is left out of this test on purpose of its own flag: a user's scene may be given
        // a size, but not a shape or backdrop.
        if (!line.SceneFile.empty() && line.ShapeGiven) return Fail(r, "--shape and --backdrop do not go with --scene");
        return true;
    }
    if (line.RenderOptionGiven) return Fail(r, "--size, --shape and --backdrop work only with --render");
    if (line.Mode == RunMode::Export) {
        if (!line.Target.empty()) return Fail(r, "--export takes no FOLDER or FILE argument");
        // Without -o the declaration goes to standard output, where there is no file to add to.
        if (line.Append && line.OutputFile.empty()) return Fail(r, "--append needs -o OUT.INC");
        if (!line.SceneFile.empty()) return Fail(r, "--scene works only with the editor or --render");
        return true;
    }
    // Only the editor mode comes this far, since help, version and errors end the reading before
    // this check. What follows refuses options that need a batch mode.
    if (!line.TextureName.empty()) return Fail(r, "--name works only with --export");
    if (!line.OutputFile.empty()) return Fail(r, "-o works only with --export, --render or --vary");
    if (line.Append) return Fail(r, "--append works only with --export");
    if (line.MandelValue != 0) return Fail(r, "--mandel works only with --export or --render");
    return true;
}

}  // namespace

// Walks the arguments once from left to right. Options go to ReadOption, which may consume more of
// them, and the one that is left becomes Target. The result is returned in each case, with Mode
// and Error telling whether it is usable.
CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    Reader r{args, 0, {}};
    bool optionsEnded = false;
    while (r.Next < args.size()) {
        // Next moves on before the option is read, so TakeValue finds it already pointing at the
        // option's value.
        const std::string& arg = args[r.Next++];
        // The first "--" only ends the options, so "-- -odd.vtx" opens a file whose name begins
        // with a dash. A second "--" is taken as the target itself.
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        // A lone "-" is too short to be an option and falls through to become the target.
        if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            if (!ReadOption(r, arg)) return r.Line;
            continue;
        }
        if (!r.Line.Target.empty()) {
            Fail(r, "one FOLDER or FILE at most, and '" + arg + "' is a second");
            return r.Line;
        }
        // An empty Target means that none was given, so accepting "" would silently start the
        // editor as if nothing had been typed.
        if (arg.empty()) {
            Fail(r, "the FOLDER or FILE argument is empty");
            return r.Line;
        }
        r.Line.Target = arg;
    }
    // The answer is not needed, because a failed check has already put UsageError and its message
    // into r.Line.
    CheckCombination(r);
    return r.Line;
}

// One string built from adjacent literals, with each line break written out. The ranges and
// defaults are typed in by hand, so a change to the limits or defaults in command_line.h has to be
// repeated here.
std::string UsageText() {
    return "Usage: velmora [OPTION]... [FOLDER | FILE.VTX | FILE.INC[:TEXTURE]]\n"
           "  or:  velmora --export FILE.VTX|FILE.INC[:TEXTURE] [--name NAME] [--mandel N]\n"
           "                [-o OUT.INC [--append]]\n"
           "  or:  velmora --render FILE.VTX|FILE.INC[:TEXTURE] -o OUT.PNG [--size WxH]\n"
           "                [--shape sphere|cube|tile|both] [--backdrop wall|sky] [--mandel N]\n"
           "  or:  velmora --render FILE.VTX|FILE.INC[:TEXTURE] --scene FILE.POV -o OUT.PNG\n"
           "                [--size WxH] [--mandel N]\n"
           "  or:  velmora --vary FILE.VTX|FILE.INC[:TEXTURE] --count N -o FOLDER\n"
           "                [--strength slight|medium|strong] [--lock p,c,n,f] [--seed S]\n"
           "  or:  velmora --thumbnail SIZE INPUT OUTPUT\n"
           "Edit a POV-Ray texture in a window, or write a saved texture as a #declare without one.\n"
           "\n"
           "With FOLDER the editor starts there (as \"Path\" would); with a file it opens that texture\n"
           "after the title (as \"Load\" would).\n"
           "\n"
           "Editor:\n"
           "  --fullscreen      start in full screen (F11 or Alt+Enter switches back)\n"
           "  --scale N         open the window N times 800x600 (1 to 16); without it, the largest\n"
           "                    whole scale that fits the desktop\n"
           "  --povray PATH     the POV-Ray program for the preview (as VELMORA_POVRAY)\n"
           "  --colors-from PICTURE  the colour map's ten entries from a PNG or JPEG picture\n"
           "                    (also with --export and --render)\n"
           "  --scene FILE.POV  your own scene for the large view's \"Scene\" (kept for later runs)\n"
           "\n"
           "Batch, no window and no display needed:\n"
           "  --export FILE.VTX|FILE.INC[:TEXTURE]\n"
           "                    write the texture's declaration exactly as \"Gen\" would\n"
           "  --name NAME       the texture name (letters and digits, up to 40, not starting with a\n"
           "                    digit; small letters are taken as capitals); default: the name the\n"
           "                    include file declares, or the file's base name in capitals\n"
           "  --mandel N        the iteration count (10 to 256) for the mandel pattern; default: the\n"
           "                    count saved in the file\n"
           "  -o, --output OUT.INC  write to OUT.INC (replaced whole, never half-written); default:\n"
           "                    standard output\n"
           "  --append          add the declaration to the end of OUT.INC, as \"Append\" does\n"
           "  --render FILE.VTX|FILE.INC[:TEXTURE]\n"
           "                    render the texture with POV-Ray in the preview's scene into the PNG\n"
           "                    file named by -o (written whole or not at all)\n"
           "  --size WxH        the picture's size (1 to 4096 each); default: 640x480\n"
           "  --shape SHAPE     sphere, cube, tile or both; default: sphere\n"
           "  --backdrop KIND   wall (checker wall and floor) or sky; default: wall\n"
           "  --scene FILE.POV  render your own scene instead, as if the texture include file it\n"
           "                    #includes held the texture; default size: 640 wide, its camera's shape\n"
           "  --povray PATH     also names the renderer for --render\n"
           "  --vary FILE.VTX|FILE.INC[:TEXTURE]\n"
           "                    breed N variations of the texture, as the gallery's Variations do,\n"
           "                    into FOLDER (made when missing) as NAME01.VTX, NAME02.VTX, ...\n"
           "  --count N         how many (1 to 999)\n"
           "  --strength S      slight, medium or strong; default: medium\n"
           "  --lock P,C,N,F    keep the pattern, colours, normal or finish as they are\n"
           "  --seed S          the seed (0 to 4294967295); default: VELMORA_SEED, else a random one\n"
           "  --thumbnail SIZE INPUT OUTPUT\n"
           "                    write a SIZExSIZE PNG picture of the texture file INPUT to OUTPUT\n"
           "                    (16 to 1024; for file managers, within 10 seconds or not at all)\n"
           "\n"
           "  -h, --help        show this help and exit\n"
           "  --version         show the version and exit\n"
           "\n"
           "Exit status: 0 on success, 1 when something fails (one line on standard error),\n"
           "2 for a command line it does not understand.\n";
}

// The keyboard as the program sees it: pushed SDL key presses and text become PC key codes in the queue.
#include <vector>

#include "sdl_fixture.h"

namespace {
// Checks the path from SDL keyboard events to the codes ReadKey returns, with a table of cases and
// two tests of the queue itself. A case is either a key press or a piece of text, pushed by
// CodesFor, which then collects the codes that come out. Keys that type a character are expected
// to give nothing on the press, since the character arrives in a separate text event and would
// otherwise be entered twice.
struct KeyCase {
    const char* Name;
    enum { Press, Text } Kind;
    SDL_Keycode Sym;
    SDL_Scancode Scan;
    uint16_t Mod;
    const char* Utf8;
    std::vector<int> Codes;
};

// Pushes one case's event, then a '#' as end mark, and reads keys up to the mark.
std::vector<int> CodesFor(const KeyCase& c) {
    if (c.Kind == KeyCase::Press) PushKeyDown(c.Sym, c.Scan, c.Mod);
    else PushText(c.Utf8);
    PushText("#");
    std::vector<int> codes;
    // ReadKey waits for a key, so the mark is what lets a case with no codes end with an empty
    // list. No case may produce '#' itself, or reading would stop early and leave codes for the
    // next case.
    for (int key = ReadKey(); key != '#'; key = ReadKey()) codes.push_back(key);
    return codes;
}

KeyCase P(const char* name, SDL_Keycode sym, SDL_Scancode scan, std::vector<int> codes, uint16_t mod = KMOD_NONE) {
    return {name, KeyCase::Press, sym, scan, mod, "", std::move(codes)};
}
// Sym, Scan and Mod are only fillers here, as CodesFor reads nothing but Utf8 for a text case.
KeyCase T(const char* name, const char* utf8, std::vector<int> codes) {
    return {name, KeyCase::Text, 0, SDL_SCANCODE_UNKNOWN, 0, utf8, std::move(codes)};
}
}  // namespace

TEST_F(SdlBackendTest, KeysArriveAsPcKeyCodes) {
    // Keys without a character give two codes, 0 and then the scan code, so Up is {0, 72}. Ctrl
    // with a letter gives the letter's place in the alphabet: C is 3, Z is 26. Ctrl+Shift+Z gives
    // 25, the same as Ctrl+Y. Text outside ASCII becomes a single code page byte, so the two UTF-8
    // bytes of e acute give 130, and characters with no such byte are dropped.
    const KeyCase cases[] = {
        P("Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, {13}),
        P("keypad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, {13}),
        P("Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, {8}),
        P("Tab", SDLK_TAB, SDL_SCANCODE_TAB, {9}),
        P("Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, {27}),
        P("Up", SDLK_UP, SDL_SCANCODE_UP, {0, 72}),
        P("Down", SDLK_DOWN, SDL_SCANCODE_DOWN, {0, 80}),
        P("Left", SDLK_LEFT, SDL_SCANCODE_LEFT, {0, 75}),
        P("Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, {0, 77}),
        P("Home", SDLK_HOME, SDL_SCANCODE_HOME, {0, 71}),
        P("End", SDLK_END, SDL_SCANCODE_END, {0, 79}),
        P("PgUp", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, {0, 73}),
        P("PgDn", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, {0, 81}),
        P("Ins", SDLK_INSERT, SDL_SCANCODE_INSERT, {0, 82}),
        P("Del", SDLK_DELETE, SDL_SCANCODE_DELETE, {0, 83}),
        P("F1", SDLK_F1, SDL_SCANCODE_F1, {0, 59}),
        P("F5", SDLK_F5, SDL_SCANCODE_F5, {0, 63}),
        P("F10", SDLK_F10, SDL_SCANCODE_F10, {0, 68}),
        P("F12", SDLK_F12, SDL_SCANCODE_F12, {0, 134}),
        P("Ctrl+Left", SDLK_LEFT, SDL_SCANCODE_LEFT, {0, 75}, KMOD_LCTRL),
        P("keypad 8, Num Lock off", SDLK_KP_8, SDL_SCANCODE_KP_8, {0, 72}),
        P("keypad . , Num Lock off", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, {0, 83}),
        P("keypad 8, Num Lock on (digit comes as text)", SDLK_KP_8, SDL_SCANCODE_KP_8, {}, KMOD_NUM),
        P("letter key (comes as text)", SDLK_a, SDL_SCANCODE_A, {}),
        P("Ctrl+Z", SDLK_z, SDL_SCANCODE_Z, {26}, KMOD_LCTRL),
        P("Ctrl+Y", SDLK_y, SDL_SCANCODE_Y, {25}, KMOD_RCTRL),
        P("Ctrl+Shift+Z", SDLK_z, SDL_SCANCODE_Z, {25}, KMOD_LCTRL | KMOD_LSHIFT),
        P("Ctrl+O", SDLK_o, SDL_SCANCODE_O, {15}, KMOD_RCTRL),
        P("Ctrl+R", SDLK_r, SDL_SCANCODE_R, {18}, KMOD_LCTRL),
        P("Ctrl+C", SDLK_c, SDL_SCANCODE_C, {3}, KMOD_LCTRL),
        P("Ctrl+V", SDLK_v, SDL_SCANCODE_V, {22}, KMOD_RCTRL),
        P("Ctrl+Alt+Z is no undo", SDLK_z, SDL_SCANCODE_Z, {}, KMOD_LCTRL | KMOD_LALT),
        P("Z alone (comes as text)", SDLK_z, SDL_SCANCODE_Z, {}),
        P("Shift alone", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, {}),
        T("letter", "a", {'a'}),
        T("capital and tilde", "A~", {'A', '~'}),
        T("space", " ", {' '}),
        T("digits and point", "1.5", {'1', '.', '5'}),
        T("e acute", "\xC3\xA9", {130}),
        T("sharp s", "\xC3\x9F", {225}),
        T("degree", "\xC2\xB0", {248}),
        T("pound sign", "\xC2\xA3", {156}),
        T("euro has no code", "\xE2\x82\xAC", {}),
        T("mixed, unknown dropped", "x\xE2\x82\xACy", {'x', 'y'}),
        T("control character as text", "\t", {}),
        T("broken UTF-8", "\xC3", {}),
    };
    // Each case is read up to its mark, so a failed one leaves nothing behind and the rest can
    // still be checked.
    for (const KeyCase& c : cases) EXPECT_EQ(CodesFor(c), c.Codes) << c.Name;
}

TEST_F(SdlBackendTest, KeysQueueUpAndNoneIsLost) {
    for (int i = 0; i < 200; ++i) PushText("k");
    PushKeyDown(SDLK_UP, SDL_SCANCODE_UP);
    BackendPollMouse();  // any wait takes the keys in; nobody reads them yet
    for (int i = 0; i < 200; ++i) ASSERT_EQ(ReadKey(), 'k') << i;
    // The pair for Up must come out whole and in order, behind the 200 letters pushed before it.
    EXPECT_EQ(ReadKey(), 0);
    EXPECT_EQ(ReadKey(), 72);
}

TEST_F(SdlBackendTest, FullScreenKeysToggleAndNeverReachTheProgram) {
    PushKeyDown(SDLK_F11, SDL_SCANCODE_F11);
    BackendPollMouse();
    EXPECT_TRUE(SdlWindow.FullScreen);
    PushKeyDown(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT);
    BackendPollMouse();
    EXPECT_FALSE(SdlWindow.FullScreen);
    PushKeyDown(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_RALT);
    BackendPollMouse();
    EXPECT_TRUE(SdlWindow.FullScreen);
    // A held key repeats; the toggle must not flicker with it.
    PushKeyDown(SDLK_F11, SDL_SCANCODE_F11, KMOD_NONE, true);
    // Full screen is on at this point, so a repeat that toggled would turn it off.
    BackendPollMouse();
    EXPECT_TRUE(SdlWindow.FullScreen);

    // Had one of the toggle keys been queued, such as 13 for Alt+Enter, ReadKey would return that
    // code before the mark.
    PushText("#");
    EXPECT_EQ(ReadKey(), '#');
}

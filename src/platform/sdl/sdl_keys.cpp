// sdl_keys.cpp — turns SDL key presses and typed text into the PC keyboard's key codes: printable text
// as its code-page-437 code, Enter/Backspace/Tab/Escape as their control codes, extended keys as 0 and
// their scan code. F11 and Alt+Enter are the full-screen toggle and never reach the program.
// It does not read events itself (sdl_events.cpp) and never drops a key it can name.
#include <iterator>

#include "platform/sdl/sdl_backend.h"
#include "platform/system.h"

namespace {
struct ScanEntry {
    SDL_Keycode Key;
    uint8_t Scan;
};

constexpr ScanEntry ExtendedKeys[] = {
    {SDLK_UP, 72},     {SDLK_DOWN, 80},     {SDLK_LEFT, 75},     {SDLK_RIGHT, 77},  {SDLK_HOME, 71},
    {SDLK_END, 79},    {SDLK_PAGEUP, 73},   {SDLK_PAGEDOWN, 81}, {SDLK_INSERT, 82}, {SDLK_DELETE, 83},
    {SDLK_F1, 59},     {SDLK_F2, 60},       {SDLK_F3, 61},       {SDLK_F4, 62},     {SDLK_F5, 63},
    {SDLK_F6, 64},     {SDLK_F7, 65},       {SDLK_F8, 66},       {SDLK_F9, 67},     {SDLK_F10, 68},
    {SDLK_F12, 134},
};

// With Num Lock off the keypad is the cursor block, as on a PC.
struct KeypadEntry {
    SDL_Scancode Key;
    uint8_t Scan;
};

constexpr KeypadEntry KeypadCursorKeys[] = {
    {SDL_SCANCODE_KP_8, 72}, {SDL_SCANCODE_KP_2, 80}, {SDL_SCANCODE_KP_4, 75}, {SDL_SCANCODE_KP_6, 77},
    {SDL_SCANCODE_KP_7, 71}, {SDL_SCANCODE_KP_1, 79}, {SDL_SCANCODE_KP_9, 73}, {SDL_SCANCODE_KP_3, 81},
    {SDL_SCANCODE_KP_0, 82}, {SDL_SCANCODE_KP_PERIOD, 83},
};

// Code page 437, codes 128..255, as Unicode.
constexpr uint16_t Cp437High[] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

static_assert(std::size(Cp437High) == 128);

KeyTranslation Control(uint8_t code) {
    KeyTranslation t;
    t.Codes[0] = code;
    t.Count = 1;
    return t;
}

KeyTranslation Extended(uint8_t scan) {
    KeyTranslation t;
    t.Codes[1] = scan;
    t.Count = 2;
    return t;
}

// Decodes one UTF-8 sequence at text; advances it. Malformed bytes decode as U+FFFD, one byte each.
uint32_t NextCodePoint(const unsigned char*& text) {
    unsigned char lead = *text++;
    if (lead < 0x80) return lead;
    int extra = lead >= 0xF0 && lead < 0xF8 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    uint32_t cp = lead & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        if ((*text & 0xC0) != 0x80) return 0xFFFD;
        cp = cp << 6 | (*text++ & 0x3F);
    }
    return cp;
}
}  // namespace

KeyTranslation TranslateKeyDown(const SDL_Keysym& key) {
    bool alt = key.mod & KMOD_ALT;
    switch (key.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            if (alt) {
                KeyTranslation t;
                t.ToggleFullScreen = true;
                return t;
            }
            return Control(13);
        case SDLK_F11: {
            KeyTranslation t;
            t.ToggleFullScreen = true;
            return t;
        }
        case SDLK_BACKSPACE: return Control(8);
        case SDLK_TAB: return Control(9);
        case SDLK_ESCAPE: return Control(27);
        default: break;
    }
    // Undo, redo, the gallery, the variations, copy and paste arrive as the control codes a PC keyboard gives them:
    // Ctrl+Z 26, Ctrl+Y and Ctrl+Shift+Z 25, Ctrl+O 15, Ctrl+R 18, Ctrl+C 3 and Ctrl+V 22.
    if ((key.mod & KMOD_CTRL) && !alt) {
        if (key.sym == SDLK_z) return Control(key.mod & KMOD_SHIFT ? 25 : 26);
        if (key.sym == SDLK_y) return Control(25);
        if (key.sym == SDLK_o) return Control(15);
        if (key.sym == SDLK_r) return Control(18);
        if (key.sym == SDLK_c) return Control(3);
        if (key.sym == SDLK_v) return Control(22);
    }
    for (const ScanEntry& e : ExtendedKeys)
        if (e.Key == key.sym) return Extended(e.Scan);
    if (!(key.mod & KMOD_NUM))
        for (const KeypadEntry& e : KeypadCursorKeys)
            if (e.Key == key.scancode) return Extended(e.Scan);
    return KeyTranslation{};  // printable keys arrive as text
}

int Cp437FromUnicode(uint32_t codePoint) {
    // Control codes come from key presses, never from text.
    if (codePoint >= 32 && codePoint < 127) return static_cast<int>(codePoint);
    for (int i = 0; i < static_cast<int>(std::size(Cp437High)); ++i)
        if (Cp437High[i] == codePoint) return 128 + i;
    return -1;
}

int QueueTextKeys(const char* utf8) {
    const auto* text = reinterpret_cast<const unsigned char*>(utf8);
    int queued = 0;
    while (*text) {
        int code = Cp437FromUnicode(NextCodePoint(text));
        if (code < 0) continue;
        PushKey(static_cast<uint8_t>(code));
        ++queued;
    }
    return queued;
}

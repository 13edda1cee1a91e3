// soak_user.cpp — clicks weighted toward buttons, colour-map zones and their edges, anywhere on and off the
// screen, and in the gallery when a click opens it; keys of every code; hostile answers to every prompt; and the
// checks between the steps.
#include "soak/soak_user.h"

#include <filesystem>

#include "editor/texture_params.h"
#include "gallery/gallery.h"
#include "gallery/gallery_control.h"
#include "gallery/gallery_view.h"
#include "output/texture_file.h"
#include "platform/files.h"
#include "platform/mouse_driver.h"
#include "preview/preview.h"
#include "toolkit/input.h"
#include "toolkit/screens.h"

namespace fs = std::filesystem;

// Plays a random user against the editor: RefillScript answers each wait of the program by
// queueing a made-up key, press or move. A press that starts a file command is recorded beforehand
// by StartCommand, its prompts are collected by KeyStep while they are answered, and FinishCommand
// judges the whole at the next wait of the event loop. The toolkit's observers feed the prompts
// and field texts in between. Everything goes through User, which must point at a live SoakUser
// before any function here runs, because even the dice are kept in it.
SoakUser* User = nullptr;

namespace {

const char* const RecoveryQuestion = "Recover unsaved texture? (Y/N)";

// Both ends are included, and lo must not exceed hi. All draws come from the one generator in
// User, so adding, removing or reordering a draw changes every later step of a run with the same
// seed.
int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(User->Random); }
bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(User->Random) < p; }
// The list must not be empty. The result refers into the list, so callers that pass a temporary
// vector have to copy the item within the same expression.
template <typename T>
const T& Pick(const std::vector<T>& items) { return items[static_cast<size_t>(Uniform(0, int(items.size()) - 1))]; }

// ---- Answers
std::string RandomText(const std::string& alphabet, int maxLength) {
    std::string text;
    // The length is drawn once, when the loop starts, and may be 0, which gives an empty answer.
    for (int n = Uniform(0, maxLength); n > 0; --n) text += alphabet[static_cast<size_t>(Uniform(0, int(alphabet.size()) - 1))];
    return text;
}

// Where char is signed, a byte above 127 comes out negative here; Roughen brings it back into the
// range of key codes.
std::vector<int> Keys(const std::string& text) { return std::vector<int>(text.begin(), text.end()); }

// Some answers get a stray key of any code, an extended key (0 and a scan code) or a backspace.
std::vector<int> Roughen(std::vector<int> keys) {
    if (Chance(0.1)) keys.insert(keys.begin() + Uniform(0, int(keys.size())), Uniform(1, 255) == 13 ? 14 : Uniform(1, 255));
    if (Chance(0.1)) {
        const int at = Uniform(0, int(keys.size()));
        keys.insert(keys.begin() + at, {0, Pick(std::vector<int>{59, 71, 72, 73, 75, 77, 79, 80, 81, 82, 83, 133, 134})});
    }
    if (Chance(0.1)) keys.insert(keys.begin() + Uniform(0, int(keys.size())), 8);
    // A 13 in the middle would close the prompt and leave the rest of the answer untyped. KeyStep
    // adds the real Enter after this function has returned.
    for (int& k : keys) if (k == 13) k = 12;  // only the final Enter ends the answer
    // A signed byte of -23, for example, becomes key 233.
    for (int& k : keys) if (k < 0) k += 256;
    return keys;
}

// Seven answers in ten name something from the world, and about a third of those are typed in
// lower case, to meet fields that raise letters as well as those that keep them. The rest mix in
// characters such as slash, tilde and star.
std::string FileAnswer() {
    if (Chance(0.7)) {
        std::string name = Pick(WorldNames);
        if (Chance(0.3)) for (char& c : name) c = static_cast<char>(std::tolower(c));
        return name;
    }
    return RandomText("ABCXYZ0189abz./ -_~*", 12);
}

// The chances are tried in turn, so each applies only to what the earlier ones left: 10% overlong
// names, 9% absolute paths, about 57% folders from the world and about 24% random text. An answer
// that would lead out of the scratch folder is allowed here, since KeyStep replaces it before it
// is typed.
std::string FolderAnswer() {
    if (Chance(0.1)) return std::string(300, 'a');
    if (Chance(0.1)) return User->Root + "/" + Pick(WorldFolders);
    if (Chance(0.7)) return Pick(WorldFolders);
    return RandomText("abSUB.~/-_ $", 10);
}

// Out of 100 draws, about 50 give a T with a number, 15 a fixed name, 10 an empty answer, 7 a name
// that starts with a digit, 6 one of 45 letters and 12 random text.
std::string TextureNameAnswer() {
    const double u = Uniform(0, 99);
    if (u < 50) return "T" + std::to_string(Uniform(0, 999));
    if (u < 65) return Pick(std::vector<std::string>{"STONE", "A", "MARBLE2", "x"});
    if (u < 75) return "";
    if (u < 82) return "9X";
    if (u < 88) return std::string(45, 'Q');
    return RandomText("ABQZ09az.", 8);
}

std::string ValueAnswer() {
    // Normal amounts stay 0 more often than not, or "Gen" would mostly meet two normals at once.
    const std::string& field = User->PromptField;
    // The remaining three in ten fall through to the general mix below, so two normals at once
    // still occur now and then.
    if ((field == "Bump" || field == "Dent" || field == "Wrin" || field == "Ripp" || field == "Wave") && Chance(0.7))
        return Chance(0.5) ? "0" : "";
    // Six draws in ten reach the default, a plain fraction. Its number is not padded, so 5 gives
    // 0.5 and not 0.05.
    switch (Uniform(0, 9)) {
        case 0: return "";
        case 1: return Pick(std::vector<std::string>{".", "5.", ".5", "1.2.3", "0000", "999", "1000", "1.01"});
        case 2: return std::to_string(Uniform(0, 1200));
        case 3: return RandomText("0123456789.", 7);
        default: return "0." + std::to_string(Uniform(0, 99));
    }
}

// The kind of answer is chosen by the exact wording of the prompt. A prompt that is reworded in
// the editor but not here falls through to ValueAnswer without any failure. Entries repeated in a
// list raise their odds: "Replace" gets a capital Y three times in ten.
std::vector<int> AnswerKeys() {
    const std::string& p = User->PromptText;
    std::string text;
    if (p == "Enter Filename to Save to:" || p == "Enter Filename to Load:")
        text = FileAnswer();
    else if (p == "Replace (Y/N)?")
        text = Pick(std::vector<std::string>{"Y", "Y", "Y", "N", "N", "y", "n", "", "X", "YN"});
    else if (p == "Name of texture?")
        text = TextureNameAnswer();
    else if (p == "for the Mandel function (10-256):" || p == "Enter Mandel value:")
        text = Pick(std::vector<std::string>{"10", "256", "5", "300", "", "ABC", "010", "99", "1000", "128"});
    else if (p == "New folder:")
        text = FolderAnswer();
    else if (p == RecoveryQuestion)
        text = Pick(std::vector<std::string>{"Y", "Y", "Y", "y", "", "X"});  // the others ask again
    else
        text = ValueAnswer();
    // The keys carry no Enter yet.
    return Roughen(Keys(text));
}

// What a prompt returns for the keys typed into it: the field's character rules, restated.
std::string Answered(const std::vector<int>& keys) {
    const Field* f = FindField(User->PromptScreen, User->PromptField);
    if (!f) SoakFail("prompt in a missing field " + User->PromptField);
    // A negative maximum admits nothing; cast directly it would turn into a huge limit.
    const size_t limit = User->PromptMax < 0 ? 0 : static_cast<size_t>(User->PromptMax);
    std::string typed;
    for (int key : keys) {
        // The letter is raised before the rules look at it, so 'a' (97) is tested and stored as
        // 'A' (65).
        if (f->UpperCase && key >= 'a' && key <= 'z') key -= 'a' - 'A';
        bool admitted = false;
        // The first matching class decides alone: a period that AllowPeriod refuses is not let in
        // by AllowOther. The two halves of an extended key are judged as separate keys, so 0 is
        // dropped while 72 counts as the letter H.
        if (key == '.') admitted = f->AllowPeriod;
        else if (key >= '0' && key <= '9') admitted = f->AllowDigits;
        else if ((key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z')) admitted = f->AllowLetters;
        else if (key == ' ') admitted = f->AllowSpace;
        else if (key >= 33 && key <= 255) admitted = f->AllowOther;
        if (key == 8) {
            // A backspace on an empty field changes nothing.
            if (!typed.empty()) typed.pop_back();
        } else if (typed.size() < limit && typed.size() < 255 && admitted) {
            typed += static_cast<char>(key);
        }
        // Enter matches no class above, so it never becomes part of the text.
        if (key == 13) break;
    }
    return typed;
}

// A folder answer must keep the session inside its scratch folder.
bool StaysInside(const std::string& answer) {
    if (answer.empty()) return true;
    std::string path = answer;
    // Only a lone "~" or "~/..." stands for the root; "~x" is an ordinary name and is taken from
    // the current folder below.
    if (answer[0] == '~' && (answer.size() == 1 || answer[1] == '/')) path = User->Root + answer.substr(1);
    else if (answer[0] != '/') path = CurrentFolder() + "/" + answer;
    std::error_code error;
    // Links and ".." are resolved as far as the path exists, so an answer is judged by where it
    // leads and not by its spelling. User->Root must itself be free of links, or nothing would
    // compare as inside.
    const std::string resolved = fs::weakly_canonical(path, error).string();
    if (error) return false;
    // The slash belongs to the prefix: without it a neighbour such as /tmp/w2 would pass as being
    // inside /tmp/w.
    return resolved == User->Root || resolved.rfind(User->Root + "/", 0) == 0;
}

// ---- Clicks
HeadlessPoint PointIn(int x1, int y1, int x2, int y2) {
    // A fifth of them on an edge or just outside it.
    if (Chance(0.2)) {
        // Each coordinate is taken within one pixel of a border, independently of the other, so
        // these points gather around the four corners. For a corner at (104,53) they run from
        // (103,52) to (105,54).
        const int dx = Uniform(-1, 1), dy = Uniform(-1, 1);
        return {Chance(0.5) ? x1 + dx : x2 + dx, Chance(0.5) ? y1 + dy : y2 + dy};
    }
    return {Uniform(x1, x2), Uniform(y1, y2)};
}

// Gives the first button with this caption, or null when the screen or the button does not exist.
// The pointer leads into the screen's own list and is good only while that list is unchanged.
const Button* ButtonCaptioned(const std::string& caption) {
    if (const Screen* main = FindScreen("Main"))
        for (const Button& b : main->Buttons)
            if (b.Caption == caption) return &b;
    return nullptr;
}

// About a third of the clicks favour the file commands, with Gen taking three of the ten entries;
// a caption the screen lacks leaves b null, and the loop then draws from all buttons.
HeadlessPoint ButtonClick() {
    const Screen* main = FindScreen("Main");
    if (!main || main->Buttons.empty()) SoakFail("no Main screen");
    const Button* b = nullptr;
    if (Chance(0.0015))
        b = ButtonCaptioned("Quit");
    else if (Chance(0.35))
        b = ButtonCaptioned(Pick(std::vector<std::string>{"Gen", "Gen", "Gen", "Append", "Append", "Save", "Save",
                                                          "Load", "Load", "Path"}));
    while (!b || b->Caption == "Quit") b = &main->Buttons[static_cast<size_t>(Uniform(0, int(main->Buttons.size()) - 1))];
    // The point may fall a pixel outside the button, so what it really hits is worked out again by
    // FollowDispatch.
    return PointIn(b->X1, b->Y1, b->X2, b->Y2);
}

HeadlessPoint ColorZoneClick() {
    switch (Uniform(0, 2)) {
        case 0: return PointIn(104, 53, 403, 97);    // swatches
        case 1: return PointIn(104, 101, 403, 120);  // transparencies
        default: return PointIn(448, 53, 548, 127);  // level bars
    }
}

// One coordinate is always beyond the 800 by 600 screen. The other is drawn from a wider range, so
// it may be on or off the screen.
HeadlessPoint OffScreen() {
    return Chance(0.5) ? HeadlessPoint{Uniform(-500, 1300), Chance(0.5) ? Uniform(-300, -1) : Uniform(600, 900)}
                       : HeadlessPoint{Chance(0.5) ? Uniform(-400, -1) : Uniform(800, 1200), Uniform(-300, 900)};
}

// The live preview's pictures open another screen, where this user never goes; they are there once the preview
// starts, which may be after a press made now lands.
bool OnThumbnail(const HeadlessPoint& p) {
    if (!PreviewEnabled) return false;
    // A press off the screen lands on its nearest edge, so it is tested where it will arrive.
    const int x = std::clamp(p.X, 0, 799), y = std::clamp(p.Y, 0, 599);
    // The bounds take in one extra pixel on each side of a picture.
    for (int left : ThumbnailX)
        if (x >= left - 1 && x <= left + ThumbnailSize && y >= ThumbnailY - 1 && y <= ThumbnailY + ThumbnailSize)
            return true;
    return false;
}

// A point on no button and outside the colour-map zones: presses made while the program is busy land there.
HeadlessPoint DeadSpot() {
    // Draws until a point passes every test, so the screen must keep some free space or this never
    // ends.
    for (;;) {
        const HeadlessPoint p{Uniform(0, 799), Uniform(0, 599)};
        if (ButtonAt("Main", p.X, p.Y) || GalleryControlAt(p.X, p.Y) || VaryControlAt(p.X, p.Y) || OnThumbnail(p))
            continue;
        // The colour zones of ColorZoneClick with four pixels added on each side: 104 to 403
        // becomes 100 to 407.
        if (p.X >= 100 && p.X <= 407 && p.Y >= 49 && p.Y <= 124) continue;
        if (p.X >= 444 && p.X <= 552 && p.Y >= 49 && p.Y <= 131) continue;
        return p;
    }
}

std::string Where(const HeadlessPoint& p) { return "(" + std::to_string(p.X) + "," + std::to_string(p.Y) + ")"; }

// Has to run before the press reaches the program, because it records the folder, the files and
// the texture as they were before the command. FinishCommand compares against this record and then
// clears it.
void StartCommand(const std::string& caption) {
    CommandRecord& r = User->Command;
    r = CommandRecord{};
    r.Caption = caption;
    r.Root = User->Root;
    r.Folder = CurrentFolder();
    r.Before = SnapshotWorld(User->Root);
    r.TextureBefore = FormatTextureFile(CaptureTexture());
    const TextureParams_t& t = TextureParams;
    // The comparisons are added up first and the sum is compared with 1, so Bump 0.5 with Wave 0.2
    // gives 2 and sets the flag.
    r.TwoNormals = (t.Bump > 0) + (t.Dent > 0) + (t.Wrin > 0) + (t.Ripp > 0) + (t.Wave > 0) > 1;
    // Only commands that write get a fault. The limit can be 0, which makes the write fail before
    // its first byte.
    if (caption != "Load" && caption != "Path" && Chance(0.08)) {
        InjectedFileFaults.FailWriteAfterBytes = Uniform(0, 99);
        r.FaultArmed = true;
    }
}

// The press the event loop will dispatch: the last one, where the driver puts it.
void FollowDispatch(const HeadlessPoint& press) {
    // Repeats the driver's clamping: a press at (-20,650) arrives at (0,599).
    const int x = std::clamp(press.X, 0, 799), y = std::clamp(press.Y, 0, 599);
    // These controls are looked up before the buttons and start no command record, so nothing is
    // judged for them afterwards.
    if (GalleryControlAt(x, y) || VaryControlAt(x, y)) {
        Note(GalleryControlAt(x, y) ? "  opens the gallery" : "  opens the variations");
        Count(GalleryControlAt(x, y) ? "Gallery: opened" : "Variations: opened");
        return;
    }
    const Button* b = ButtonAt("Main", x, y);
    if (!b) return;
    const std::string& c = b->Caption;
    Note("  dispatches " + c);
    // These commands ask for a name or folder and are judged at the next wait; other buttons leave
    // the record empty.
    if (c == "Gen" || c == "Append" || c == "Save" || c == "Load" || c == "Path") StartCommand(c);
    // The next wait for the pointer then belongs to PickStep and not to the event loop.
    if (c == "Spread" || c == "Copy") User->Picking = true;
    // From here on, another wait of the event loop counts as a failure.
    if (c == "Quit") User->Quitting = true;
}

void FinishCommand() {
    CommandRecord& r = User->Command;
    // An empty caption means that no command is under way, as after a move or a press on a slider.
    if (r.Caption.empty()) return;
    std::string render;
    const std::string outcome = JudgeCommand(r, render);
    Count(r.Caption + ": " + outcome);
    // What a file took or gave is saved work; the recovery offers only what differs from it.
    if (outcome.rfind("written", 0) == 0 || outcome == "loaded" || outcome == "include: loaded")
        User->Baseline = CaptureTexture();
    // The budget bounds how many results go through the slow renderer in a run.
    if (!render.empty() && User->RendersLeft > 0) {
        --User->RendersLeft;
        Count("rendered by POV-Ray");
        RenderInclude(render, User->Root + ".render");
    }
    // Cleared only after the judge has used the record. The fault must go with it, or it would
    // strike the next command, whose record does not mention it.
    r = CommandRecord{};
    InjectedFileFaults = FileFaults{};
    LogWorld();
}

// The checks between two steps. The order matters: a gallery pick and a finished command may both
// move the baseline, and only then can it be compared with the editor's saved texture.
void AtEventLoop() {
    for (const auto& guard : User->Guards)
        if (guard->Opened()) SoakFail("a FIFO was opened for reading");
    // Happens once per session. ObservePrompt relies on the flag too: after this point a recovery
    // question is a failure.
    if (!User->Started) {
        User->Started = true;
        CheckRecoveredStart();
    }
    // A texture the gallery opened came from a file, as a Load's does; a bred one came from none.
    if (User->InGallery && Gallery.Picked && Gallery.Source != VariationsSource) User->Baseline = CaptureTexture();
    // Cleared so that a pick from the gallery is taken over once, at the first wait after the
    // gallery has closed.
    User->InGallery = false;
    FinishCommand();
    CheckEditorState(User->FieldTexts);
    if (!SameTexture(SavedTexture, User->Baseline))
        SoakFail("the editor's saved texture is not the one the files last took or gave");
    const std::string folder = CurrentFolder();
    if (folder != User->Root && folder.rfind(User->Root + "/", 0) != 0) SoakFail("the program left its folder: " + folder);
}

// Makes the next pointer step of the editor's main screen. Of 100 draws, about 49 go to buttons,
// 20 to the colour zones, 13 anywhere on the screen, and the rest to moves, the gallery, points
// off the screen, bursts of presses and the right button.
HeadlessStep EventLoopStep() {
    HeadlessStep step;
    step.StepKind = HeadlessStep::Mouse;
    const int u = Uniform(0, 99);
    if (u < 4) {
        step.MoveTo = {Uniform(0, 799), Uniform(0, 599)};
        Note("move " + Where(step.MoveTo));
        return step;
    }
    if (u < 6) {
        HeadlessPoint p;
        // Keeps drawing in the lower right corner until a gallery or variations control is hit. If
        // those controls moved out of this area, the loop would not end.
        do p = {Uniform(600, 799), Uniform(540, 599)};
        while (!GalleryControlAt(p.X, p.Y) && !VaryControlAt(p.X, p.Y));
        step.Presses = {p};
    } else if (u < 55) step.Presses = {ButtonClick()};
    else if (u < 75) step.Presses = {ColorZoneClick()};
    else if (u < 88) step.Presses = {{Uniform(0, 799), Uniform(0, 599)}};
    else if (u < 92) step.Presses = {OffScreen()};
    else if (u < 96) for (int n = Uniform(2, 4); n > 0; --n) step.Presses.push_back(Chance(0.5) ? ButtonClick() : OffScreen());
    else {
        // Returns before FollowDispatch, so right presses are expected to start nothing.
        step.RightButton = Uniform(1, 3);
        step.MoveTo = {Uniform(0, 799), Uniform(0, 599)};
        Note("right presses at " + Where(step.MoveTo));
        return step;
    }
    // Must come before FollowDispatch, which has to see the points that are really pressed.
    for (HeadlessPoint& p : step.Presses)
        if (OnThumbnail(p)) p = DeadSpot();
    std::string where;
    for (const HeadlessPoint& p : step.Presses) where += " " + Where(p);
    Note("press" + where);
    FollowDispatch(step.Presses.back());
    return step;
}

// In the gallery: pictures (a press on one opens it), its buttons, and anywhere at all.
HeadlessStep GalleryStep() {
    HeadlessStep step;
    step.StepKind = HeadlessStep::Mouse;
    const int u = Uniform(0, 99);
    if (u < 25) {
        // The cell is drawn from a full page, whatever number of pictures is shown, so empty cells
        // can be pressed as well.
        const int cell = Uniform(0, GalleryPageSize - 1);
        step.Presses = {PointIn(CellX(cell), CellY(cell), CellX(cell) + CellWidth - 1, CellY(cell) + CellHeight - 1)};
    } else if (u < 65) {
        const Screen* screen = FindScreen(ShownGalleryScreen());
        const Button& b = screen->Buttons[static_cast<size_t>(Uniform(0, int(screen->Buttons.size()) - 1))];
        step.Presses = {PointIn(b.X1, b.Y1, b.X2, b.Y2)};
    } else if (u < 90) {
        step.Presses = {{Uniform(0, 799), Uniform(0, 599)}};
    } else {
        step.MoveTo = {Uniform(0, 799), Uniform(0, 599)};
    }
    Note("gallery: " + (step.Presses.empty() ? "move " + Where(step.MoveTo) : "press " + Where(step.Presses[0])));
    return step;
}

// Answers the wait that follows "Spread" or "Copy". A move leaves Picking set, so the next wait
// comes back here; only a press ends the pick.
HeadlessStep PickStep() {
    HeadlessStep step;
    step.StepKind = HeadlessStep::Mouse;
    if (Chance(0.3)) {
        step.MoveTo = {Uniform(-50, 850), Uniform(-50, 650)};
        Note("pick: move " + Where(step.MoveTo));
        return step;
    }
    // The pointer is held to the swatch row, so any press picks a swatch.
    step.Presses = {Chance(0.7) ? PointIn(104, 53, 403, 97) : HeadlessPoint{Uniform(-100, 900), Uniform(-100, 700)}};
    Note("pick: press " + Where(step.Presses[0]));
    User->Picking = false;
    return step;
}

void QueueKey(int code) {
    HeadlessStep step;
    step.Code = code;
    Headless.Script.push_back(step);
}

// Queues one key per wait and keeps the rest of the answer in User->Keys, so other events can fall
// between two keys of the same answer.
void KeyStep() {
    if (!User->Prompting) {
        // The title and closing screens read a line up to Enter.
        const int key = Chance(0.75) ? 13 : Uniform(1, 255);
        Note("line key " + std::to_string(key));
        QueueKey(key);
        return;
    }
    // Empty only at the first key of a prompt: ObservePrompt clears the list, and the Enter at its
    // end closes the prompt.
    if (User->Keys.empty()) {
        const std::vector<int> keys = AnswerKeys();
        User->Keys.assign(keys.begin(), keys.end());
        User->Keys.push_back(13);
        // The test is made on what the field will return, not on the raw keys, because dropped
        // characters, backspaces and the length limit can turn one path into another.
        if (User->PromptText == "New folder:" && !StaysInside(Answered({User->Keys.begin(), User->Keys.end()}))) {
            User->Keys.assign({'s', 'u', 'b', 13});
        }
    }
    // Now and then a press arrives ahead of the key while the program is busy. It aims at a dead
    // spot, so it should start nothing that the records would miss.
    if (Chance(0.03)) {
        HeadlessStep busy;
        busy.StepKind = HeadlessStep::Mouse;
        busy.Presses = {DeadSpot()};
        busy.WhileBusy = true;
        Note("press while busy " + Where(busy.Presses[0]));
        Headless.Script.push_back(busy);
    }
    const int key = User->Keys.front();
    User->Keys.pop_front();
    // Typed keeps the keys in the order the field gets them, so Answered can work out the final
    // text at Enter.
    User->Typed.push_back(key);
    QueueKey(key);
    if (key != 13) return;
    const std::string answer = Answered(User->Typed);
    Note("answered \"" + answer + "\" to \"" + User->PromptText + "\"");
    // Lets the next prompt begin; ObservePrompt fails the run if this is still set.
    User->Prompting = false;
    CommandRecord& r = User->Command;
    // Prompts outside a recorded command, such as the recovery question at the start, are not kept
    // for the judge.
    if (r.Caption.empty()) return;
    r.Prompts.push_back({User->PromptText, answer});
    if ((User->PromptText == "Enter Filename to Save to:" || User->PromptText == "Enter Filename to Load:") &&
        !r.Examined) {
        // Done when the Enter is queued but not yet read, so the name is examined before the
        // program can touch the file.
        ExamineFileName(r, answer);
        if (r.Caption != "Load" && !r.NoName && r.WriteCanSucceed) LogLine("T " + r.Caption + " " + r.Target);
    }
}

}  // namespace

// Keeps the 40 latest steps, each with its event number. Bytes outside printable ASCII are shown
// by their decimal value, so 233 appears as \x233.
void Note(const std::string& line) {
    std::string shown;
    for (unsigned char c : line) shown += c >= 32 && c < 127 ? std::string(1, char(c)) : "\\x" + std::to_string(c);
    User->Log.push_back(std::to_string(User->Events) + ": " + shown);
    if (User->Log.size() > 40) User->Log.pop_front();
}

void ObserveFieldText(const std::string& screen, const std::string& field, const std::string& text, int16_t) {
    if (screen != "Main") return;
    User->FieldTexts[field] = text;
    // Messages to the user appear in this field, so during a command they are also collected for
    // the judge.
    if (field == "General") {
        Note("General shows \"" + text + "\"");
        if (!User->Command.Caption.empty()) User->Command.Messages.push_back(text);
    }
}

void ObservePrompt(const std::string& screen, const std::string& field, const std::string& prompt, int16_t maxLength) {
    if (User->Prompting) SoakFail("a prompt began inside the prompt \"" + User->PromptText + "\"");
    if (prompt == RecoveryQuestion) {
        // Recovery belongs to the start, before the event loop has waited for the first time.
        if (User->Started) SoakFail("asked to recover after the start");
        User->RecoveryAsked = true;
    }
    User->Prompting = true;
    User->PromptScreen = screen, User->PromptField = field, User->PromptText = prompt;
    User->PromptMax = maxLength;
    // Keys left from an earlier prompt must not be typed into this one.
    User->Keys.clear();
    User->Typed.clear();
    Note("prompt \"" + prompt + "\" in " + field);
}

void RefillScript(HeadlessStep::Kind wanted) {
    // With a limit of 100 events, the 101st wait throws, and the exception leaves the program from
    // inside its wait.
    if (++User->Events > User->Options.Events) throw SoakDone{};
    if (wanted == HeadlessStep::Key) {
        KeyStep();
    } else if (User->Prompting) {
        SoakFail("the program waits for the pointer in the middle of a prompt");
    } else if (User->Picking) {
        Headless.Script.push_back(PickStep());
    } else {
        if (User->Quitting) SoakFail("the event loop runs on after Quit");
        // The gallery owns the screen and its palette while it is open: the editor's checks wait for its return.
        if (Gallery.Open) {
            User->InGallery = true;
            Headless.Script.push_back(GalleryStep());
        } else {
            // The finished command must be judged before EventLoopStep makes a new press, which
            // may overwrite its record.
            AtEventLoop();
            Headless.Script.push_back(EventLoopStep());
        }
    }
    // Every state the editor rests in, for the check after a kill.
    if (User->Started) LogState(false);
}

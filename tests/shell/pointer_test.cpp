/*
 * Checks the mouse pointer from the cross drawn on screen down to the emulated driver's counters.
 * The drawing and driver tests call the functions directly and read Pixels, MouseDriver or the
 * returned registers. The event loop tests queue clicks, keys and moves in a Script, let
 * RunVelmora play it through the whole program, and then read the globals the run leaves behind,
 * such as PatternIndex and CurrentEntry. The driver's state is global too, so the tests that drive
 * it directly reset it first.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "editor/color_map.h"
#include "editor/patterns.h"
#include "editor/texture_params.h"
#include "platform/graphics.h"
#include "platform/mouse_driver.h"
#include "support/harness.h"
#include "toolkit/mouse.h"

namespace {
TEST(PointerTest, CrossAtTheCornerIsClippedAndErasesWithoutTrace) {
    StartGraphicsForTest();
    SetFillStyleSolid(6);
    FillBar(0, 0, 20, 20);
    Pixels[3][3] = 9;
    static uint8_t before[ScreenHeight][ScreenWidth];
    // Static, because a whole screen of pixels is large for the stack.
    std::memcpy(before, Pixels, sizeof Pixels);
    SetPointerDrawing();
    DrawPointer(0, 0);
    EXPECT_EQ(Pixels[0][0], 6) << "both strokes cover the centre: inverted twice";
    EXPECT_EQ(Pixels[4][4], 6 ^ 15);
    // Inverting works on whatever is there: the fill 6 becomes 9, and this odd pixel 9 becomes 6.
    // A second draw at the same place therefore restores both.
    EXPECT_EQ(Pixels[3][3], 9 ^ 15);
    DrawPointer(0, 0);
    EXPECT_EQ(std::memcmp(before, Pixels, sizeof Pixels), 0);
}

TEST(PointerTest, LimitsInEitherOrderAndShowHideRequests) {
    ResetMouseDriver();
    Mouse = Mouse_t{};
    SetLimits(799, 599, 0, 0);
    EXPECT_EQ(MouseDriver.MinX, 0);
    EXPECT_EQ(MouseDriver.MaxX, 799);
    EXPECT_EQ(MouseDriver.MaxY, 599);
    // Corners are sorted for each axis on its own: X runs 104 to 403 and Y 53 to 97, so a move to
    // (0, 599) ends at (104, 97).
    SetLimits(403, 97, 104, 53);
    MouseMovedTo(0, 599);
    EXPECT_EQ(MouseDriver.X, 104);
    EXPECT_EQ(MouseDriver.Y, 97);

    SetVisible(false);
    EXPECT_EQ(MouseDriver.HideRequests, 0) << "no hide before a show";
    SetVisible(true);
    // Repeated shows are each passed on, but after the first hide the second finds the pointer
    // hidden already and sends nothing: two shows, one hide.
    SetVisible(true);
    SetVisible(false);
    SetVisible(false);
    EXPECT_EQ(MouseDriver.ShowRequests, 2);
    EXPECT_EQ(MouseDriver.HideRequests, 1);
    EXPECT_EQ(MinInt(-3, 2), -3);
    EXPECT_EQ(MaxInt(-3, 2), 2);
}

// The pattern button's centre: a press there steps the pattern once per dispatch.
constexpr HeadlessPoint PatternButton{50, 70};

TEST(EventLoopTest, SeveralPressesInOneStepDispatchOnceAtTheLast) {
    Script script;
    // All three presses arrive before the loop looks again, so it sees just the last position; a
    // dispatch of either earlier press would have moved PatternIndex on from 1.
    script.Enter().Presses({{PatternButton}, {PatternButton}, {134, 60}}).Idle();
    RunVelmora(script);
    EXPECT_EQ(PatternIndex, 1) << "the pattern button was not dispatched";
    EXPECT_EQ(CurrentEntry, 2) << "swatch 2 took the one dispatch";
}

TEST(EventLoopTest, PressDuringTypingIsDispatchedAfterwards) {
    Script script;
    // The press comes while the prompt still waits for Enter. It must neither end the typing nor
    // get lost: 0.3 is taken first, then the pattern steps from 1 to 2.
    script.Enter().ClickButton("Diffuse").Type("0.3").ClickWhileBusy(PatternButton.X, PatternButton.Y).Enter();
    script.Idle();
    RunVelmora(script);
    EXPECT_DOUBLE_EQ(TextureParams.Diff, 0.3);
    EXPECT_EQ(PatternIndex, 2);
}

TEST(EventLoopTest, PressEndingASwatchPickIsNotDispatchedAgain) {
    Script script;
    script.Enter().ClickButton("Copy").Click(164, 70).Idle(3);
    RunVelmora(script);
    EXPECT_EQ(CurrentEntry, 3);
    EXPECT_EQ(TextureParams.ColorMap[3].B, 63) << "entry 10's colour copied to entry 3";
    EXPECT_EQ(MouseDriver.MaxX, 799) << "limits back to the whole screen";
}

TEST(EventLoopTest, RightPressesAndMovesDoNothing) {
    Script script;
    HeadlessStep right;
    right.StepKind = HeadlessStep::Mouse;
    // Placed on the pattern button, so that a right press taken for a left one would show as
    // PatternIndex 2.
    right.MoveTo = PatternButton;
    right.RightButton = 2;
    script.Enter();
    script.Steps.push_back(right);
    script.Move(50, 70).Idle();
    RunVelmora(script);
    EXPECT_EQ(PatternIndex, 1);
}

TEST(EventLoopTest, AfterAnyClickThePointerStateIsBack) {
    // Each caption comes with the steps that finish its command: Enter for the prompt, a click for
    // the colour pick, nothing for the rest.
    const std::vector<std::pair<const char*, Script>> clicks = {
        {"Diffuse", Script{}.Enter()}, {"Spread", Script{}.Click(110, 60)}, {"Copy", Script{}.Click(110, 60)},
        {"New", Script{}},             {"Color2", Script{}},               {"gradient x", Script{}}};
    for (const auto& [caption, rest] : clicks) {
        Script script;
        script.Enter().ClickButton(caption);
        script.Steps.insert(script.Steps.end(), rest.Steps.begin(), rest.Steps.end());
        script.Idle();
        RunVelmora(script);
        EXPECT_EQ(Graph.Mode, XorPut) << caption;
        EXPECT_EQ(Graph.Thickness, 3) << caption;
        EXPECT_EQ(Graph.Color, 15) << caption;
    }
}
}  // namespace

namespace {
// Calls the driver as a program would: ax selects the service, and the answers come back in the
// same registers.
MouseRegisters Service(int16_t ax, int16_t bx = 0) {
    MouseRegisters r{ax, bx, 0, 0};
    MouseInterrupt(r);
    return r;
}

TEST(MouseDriverTest, LeftReleasesAreCountedWhereThePointerWasAndReadOnce) {
    ResetMouseDriver();
    MouseButtonDown(0, 100, 90);
    MouseMovedTo(120, 70);
    MouseButtonUp(0);
    // The right button goes down and up elsewhere, so a driver that mixed up buttons or reported
    // the latest position would answer 300.
    MouseButtonDown(1, 300, 300);
    MouseButtonUp(1);  // right: not a left release
    MouseRegisters release = Service(6, 0);
    EXPECT_EQ(release.BX, 1);
    EXPECT_EQ(release.CX, 120) << "where the button went up, not where the pointer went afterwards";
    EXPECT_EQ(release.DX, 70);
    EXPECT_EQ(Service(6, 0).BX, 0) << "the count starts again after a query";
    EXPECT_EQ(Service(5, 0).BX, 1) << "presses are counted as before";
}

TEST(MouseDriverTest, WheelNotchesAddUpWithShiftApartUntilRead) {
    ResetMouseDriver();
    SetLimits(0, 53, 799, 127);
    MouseWheelTurned(2, false, 10, 20);
    MouseWheelTurned(-3, false, 30, 40);
    // The plain notches add up to 2 - 3 = -1 in AX, the shifted one stays apart in BX, and its Y
    // of 500 is cut to the limit 127.
    MouseWheelTurned(1, true, 50, 500);
    MouseRegisters wheel = Service(0x11);
    EXPECT_EQ(wheel.AX, -1);
    EXPECT_EQ(wheel.BX, 1);
    EXPECT_EQ(wheel.CX, 50);
    EXPECT_EQ(wheel.DX, 127) << "the latest notch's position, within the limits";
    wheel = Service(0x11);
    EXPECT_EQ(wheel.AX, 0);
    EXPECT_EQ(wheel.BX, 0);
}
}  // namespace

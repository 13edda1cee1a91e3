// Renders the four screens to PNG (in /tmp/velmora-screens) for people to look at; checks only that the runs work.
#include <gtest/gtest.h>

#include "platform/graphics.h"
#include "shell/startup.h"
#include "support/harness.h"

TEST(ScreensLook, TitleMainAndCloserRender) {
    // An empty script never leaves the title screen; the Enter that opens the other scripts does.
    Script title;
    HeadlessResult r = RunVelmora(title);
    ASSERT_TRUE(r.Stopped);
    SaveScreen("title");

    Script main;
    main.Enter().Idle(1);
    r = RunVelmora(main);
    ASSERT_TRUE(r.Stopped);
    SaveScreen("main");
    SaveScreen("main-2x", 2);

    Script path;
    // No return is typed, so the run stops with the prompt still open and the picture shows it.
    // The value and typing pictures below work the same way.
    path.Enter().ClickButton("Path").Type("sub/dir");
    r = RunVelmora(path);
    ASSERT_TRUE(r.Stopped);
    SaveScreen("path-prompt", 2);

    Script prompt;
    prompt.Enter().ClickButton("Diffuse");
    r = RunVelmora(prompt);
    ASSERT_TRUE(r.Stopped);
    SaveScreen("value-prompt", 2);

    Script typing;
    typing.Enter().ClickButton("Diffuse").Type("0.7");
    r = RunVelmora(typing);
    ASSERT_TRUE(r.Stopped);
    SaveScreen("typing", 2);

    Script gen;
    gen.Enter();
    // The button's caption is the current pattern's name, so each click has to ask for the name
    // that the click before it brought up.
    const char* patterns[] = {"gradient x", "gradient y", "gradient z", "marble", "wood",
                              "onion",      "leopard",    "granite",    "bozo",   "spotted"};
    for (const char* p : patterns) gen.ClickButton(p);  // ten steps: "mandel"
    gen.ClickButton("Gen").Type("stone\r");
    r = RunVelmora(gen);
    ASSERT_TRUE(r.Stopped);
    SaveScreen("gen-name-prompt", 2);
    // The longer script is played again from the title: the same steps, now with the second name
    // answered, reach the Mandel prompt.
    gen.Type("rock\r");
    r = RunVelmora(gen);
    ASSERT_TRUE(r.Stopped);
    SaveScreen("gen-mandel-prompt", 2);

    Script closer;
    closer.Enter().ClickButton("Quit");
    r = RunVelmora(closer);
    ASSERT_TRUE(r.Stopped);
    SaveScreen("closer");
}

// Renders undo and the include-file load to PNG (in /tmp/velmora-screens) for people to look at.
#include <gtest/gtest.h>

#include "editor/undo_command.h"
#include "support/harness.h"

TEST(UndoLook, UndoneAndTextureNameRender) {
    TempFolder folder;
    Script undo;
    undo.Enter().ClickButton("Diffuse").Type("0.9\r").Click(455, 60).TypeAhead(std::string(1, char(UndoKey))).Idle();
    ASSERT_TRUE(RunVelmora(undo).Stopped);
    SaveScreen("undone", 2);

    Script library;
    library.Enter().ClickButton("Append").Type("lib\rstone\r").ClickButton("Diffuse").Type("0.9\r");
    library.ClickButton("Append").Type("lib\rsea\r").ClickButton("Load").Type("lib\rse");
    ASSERT_TRUE(RunVelmora(library).Stopped);
    SaveScreen("texture-name", 2);
}

// user_scene_test.cpp — the user's scene as POV-Ray reads it: the texture include files found where POV-Ray finds
// them and the textures the scene takes from them, the camera's shape, and (with the real POV-Ray) the scene
// rendered with the texture being edited while the user's files stay as they were, its errors said with file and
// line, and its reads and writes kept to the scene's folders and ours.
#include "render/user_scene.h"

#include <gtest/gtest.h>

#include <cmath>

#include "output/output_fixture.h"
#include "platform/file_confinement.h"
#include "platform/process.h"
#include "render/render_texture.h"
#include "render/renderer.h"
#include "render/scene_fixture.h"

namespace {

class UserSceneTest : public ScratchFolderTest {};

std::string Described(const UserScene& scene) {
    std::string text;
    for (const SceneTexture& t : scene.Textures)
        text += t.Written + ":" + t.Name + "@" + std::to_string(t.Line) + " ";
    return text;
}

TEST_F(UserSceneTest, FindsTheTexturesOfTheIncludesWherePovrayFindsThem) {
    const SceneFixture f = MakeSceneFixture(folder_);
    mkdir((folder_ + "/shared").c_str(), 0755);
    std::string woods;
    WriteTextureDeclaration(woods, "OAK", FlatTexture(40, 20, 0));
    WriteTextureDeclaration(woods, "PINE", FlatTexture(50, 40, 10));
    WriteText(folder_ + "/shared/WOODS.INC", "#version 3.7;\n" + woods);
    std::string gold;
    WriteTextureDeclaration(gold, "GOLD", FlatTexture(63, 50, 0));
    WriteText(folder_ + "/gold.inc", gold);
    // The library folder comes from the povray.ini beside the scene, relative to the scene's folder.
    WriteText(f.Folder + "/povray.ini", "; mine\nLibrary_Path=\"../shared\"  ; the woods\n");
    WriteText(f.Scene, "#include \"STONE.INC\"\n"
                       "// #include \"GHOST.INC\"\n"
                       "#include \"objects.inc\"\n"
                       "#include \"WOODS\"\n"  // POV-Ray adds .INC
                       "#include \"" + folder_ + "/gold.inc\"\n"
                       "object { Ball texture { PINE } } object { Ball texture { STONE } translate x }\n");
    UserScene scene;
    std::string error;
    ASSERT_TRUE(ReadUserScene(f.Scene, scene, error)) << error;
    EXPECT_EQ(Described(scene), "STONE.INC:STONE@1 WOODS:PINE@4 " + folder_ + "/gold.inc:GOLD@5 ");
    EXPECT_EQ(scene.Textures[1].File, folder_ + "/shared/WOODS.INC");
    EXPECT_EQ(scene.LibraryPaths, (std::vector<std::string>{f.Folder, folder_ + "/shared"}));
    EXPECT_EQ(scene.ReadFolders, std::vector<std::string>{folder_});
    EXPECT_EQ(scene.Textures[0].At, std::string("#include \"").size());

    // The texture "Gen", "Append" or "Load" last touched comes first, then its file, then a file named like the hint.
    struct Case {
        std::string LastFile, LastName, Hint;
        int Expected;
    } cases[] = {
        {"", "", "", 0},
        {folder_ + "/shared/WOODS.INC", "PINE", "", 1},
        {folder_ + "/shared/../shared/WOODS.INC", "OAK", "", 1},  // OAK is not used: the file's texture that is
        {folder_ + "/gold.inc", "GOLD", "STONE.VTX", 2},
        {"", "", "Stone.vtx", 0},
        {"", "", "gold.vtx", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DefaultSceneTexture(scene, c.LastFile, c.LastName, c.Hint), c.Expected) << c.LastName << c.Hint;

    // A scene that names none of a library's textures may use any of them (from another include file).
    WriteText(f.Scene, "#include \"WOODS.INC\"\n#include \"objects.inc\"\n");
    ASSERT_TRUE(ReadUserScene(f.Scene, scene, error));
    EXPECT_EQ(Described(scene), "WOODS.INC:OAK@1 WOODS.INC:PINE@1 ");
}

TEST_F(UserSceneTest, RefusesWhatIsNoSceneFile) {
    const SceneFixture f = MakeSceneFixture(folder_);
    WriteText(folder_ + "/notes.txt", "hello");
    mkdir((folder_ + "/folder.pov").c_str(), 0755);
    struct Case {
        std::string Path, Error;
    } cases[] = {
        {"nothing.pov", "no such file"},
        {"notes.txt", "not a .pov file"},
        {"folder.pov", "not a regular file"},
    };
    UserScene scene;
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ReadUserScene(c.Path, scene, error)) << c.Path;
        EXPECT_EQ(error, c.Error) << c.Path;
    }
    // Any letter case, any folder, relative to the current one.
    rename(f.Scene.c_str(), (f.Folder + "/COLUMN.POV").c_str());
    std::string error;
    ASSERT_TRUE(ReadUserScene("my scenes/../my scenes/COLUMN.POV", scene, error)) << error;
    EXPECT_EQ(scene.Path, f.Folder + "/COLUMN.POV");
}

TEST(SceneAspect, ComesFromTheCamerasRightAndUp) {
    struct Case {
        const char* Text;
        double Aspect;
    } cases[] = {
        {"camera { location -5 look_at 0 }", 4.0 / 3.0},
        {"camera { right x*16/9 }", 16.0 / 9.0},
        {"camera { right x*2 }", 2.0},
        {"camera { right 16/9*x up y }", 16.0 / 9.0},
        {"camera { right <1, 0, 0> up <0, 2, 0> }", 0.5},
        {"camera { right -1.33*x }", 1.33},
        {"camera { right x*image_width/image_height }", 4.0 / 3.0},
        {"// camera { right x*3 }\ncamera { right 2.35*x }", 2.35},
        {"#declare C = 1; camera { up y right x }", 1.0},
        {"sphere { 0, 1 }", 4.0 / 3.0},
    };
    for (const Case& c : cases) EXPECT_NEAR(SceneAspect(c.Text), c.Aspect, 1e-9) << c.Text;
}

// ---- with the real POV-Ray ----

class UserScenePovrayTest : public UserSceneTest {
protected:
    void SetUp() override {
        UserSceneTest::SetUp();
        FindRenderer();
        if (RendererPath.empty()) GTEST_SKIP() << "povray is not installed";
    }
    void TearDown() override {
        RendererPath.clear();
        EXPECT_TRUE(LiveTempFolders().empty());
        UserSceneTest::TearDown();
    }
    static bool Render(const std::string& path, RgbImage& image, std::string& error, int width = 64, int height = 48) {
        UserScene scene;
        if (!ReadUserScene(path, scene, error)) return false;
        RenderRequest request;
        request.Width = width, request.Height = height, request.Antialias = false;
        return RenderSceneNow(scene, DefaultSceneTexture(scene, "", ""), request, image, error);
    }
    static std::vector<int> Middle(const RgbImage& image) {
        const uint8_t* p = &image.Pixels[(size_t(image.Height / 2) * image.Width + image.Width / 2) * 3];
        return {p[0], p[1], p[2]};
    }
};

TEST_F(UserScenePovrayTest, TheSceneShowsTheTextureBeingEditedAndTheUsersFilesStayAsTheyWere) {
    const SceneFixture f = MakeSceneFixture(folder_);
    const std::string objects = ReadFileBytes(f.Folder + "/objects.inc");
    RgbImage image;
    std::string error;
    PaintTexture(0, 0, 63);
    ASSERT_TRUE(Render(f.Scene, image, error)) << error;
    EXPECT_EQ(Middle(image), (std::vector<int>{0, 0, 255}));
    PaintTexture(63, 0, 0);
    ASSERT_TRUE(Render(f.Scene, image, error)) << error;
    EXPECT_EQ(Middle(image), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(ReadFileBytes(f.Stone), f.StoneBytes);
    EXPECT_EQ(ReadFileBytes(f.Folder + "/objects.inc"), objects);

    // Named by an absolute path, the include cannot be shadowed in place: the scene's copy names the shadow.
    std::string scene = ReadFileBytes(f.Scene);
    scene.replace(scene.find("\"STONE.INC\""), 11, "\"" + f.Stone + "\"");
    WriteText(f.Scene, scene);
    ASSERT_TRUE(Render(f.Scene, image, error)) << error;
    EXPECT_EQ(Middle(image), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(ReadFileBytes(f.Stone), f.StoneBytes);
}

TEST_F(UserScenePovrayTest, ErrorsAreSaidWithTheirFileAndLine) {
    struct Case {
        std::string Objects, Scene, Error;
    } cases[] = {
        {"// the scene's objects\n#include \"parts/ball.inc\"\n#include \"wood.inc\"\n", "",
         "Render failed: objects.inc line 3: Cannot open include file wood.inc"},
        {"#include \"parts/ball.inc\"\n", "sphere { 0, 1 texture { NOSUCH } }\n",
         "Render failed: column.pov line 8: No matching } in 'texture', undeclared identifier 'NOSUCH' found "
         "instead"},
    };
    for (const Case& c : cases) {
        const SceneFixture f = MakeSceneFixture(folder_, c.Scene);
        WriteText(f.Folder + "/objects.inc", c.Objects);
        RgbImage image;
        std::string error;
        EXPECT_FALSE(Render(f.Scene, image, error));
        EXPECT_EQ(error, c.Error);
    }
}

// POV-Ray 3.7 does not keep its own read and write restrictions (its "restricted" setting is never read), so the
// kernel keeps them: the scene may read its folders and write only in ours.
TEST_F(UserScenePovrayTest, TheSceneReadsAndWritesOnlyWhereItMay) {
    if (FileConfinementVersion() == 0) GTEST_SKIP() << "the kernel cannot confine a process's files";
    mkdir((folder_ + "/elsewhere").c_str(), 0755);
    WriteText(folder_ + "/elsewhere/secret.txt", "1;\n");
    struct Case {
        std::string Extra, Error;
    } cases[] = {
        {"#fopen Out \"" + folder_ + "/my scenes/written.txt\" write\n",
         "Render failed: column.pov line 8: Cannot open user file"},
        {"#fopen In \"" + folder_ + "/elsewhere/secret.txt\" read\n",
         "Render failed: column.pov line 8: Cannot open user file"},
        {"#fopen Out \"inside.txt\" write #write (Out, \"ours\") #fclose Out\n", ""},
    };
    for (const Case& c : cases) {
        const SceneFixture f = MakeSceneFixture(folder_, c.Extra);
        RgbImage image;
        std::string error;
        EXPECT_EQ(Render(f.Scene, image, error), c.Error.empty()) << c.Extra;
        EXPECT_EQ(error.substr(0, c.Error.size()), c.Error) << error;
        EXPECT_FALSE(RegularFileExists(f.Folder + "/written.txt"));
    }
}

}  // namespace

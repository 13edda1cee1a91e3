// layouts.cpp — every panel, label, button and field of the four screens, in drawing order.
#include "shell/layouts.h"

#include <string>

#include "editor/patterns.h"
#include "output/file_commands.h"
#include "toolkit/screens.h"

namespace {
// A field with these flags accepts a value such as 0.35. WholeFlags leaves the period out, so its
// fields take digits alone.
constexpr FieldFlags RealFlags{.AllowDigits = true, .AllowPeriod = true};
constexpr FieldFlags WholeFlags{.AllowDigits = true};

// The title is split over two screens because start-up paints the gradient between them: "Title"
// first, then rows 54 to 545, then "Title2" on top. A caption placed in "Title" inside that area
// would be painted over; the "Press <Enter>" label can stay there because it starts at row 555,
// below the gradient.
void BuildTitleScreens() {
    AddPanel("Title", 0, 0, 799, 599, 15, 7, 8);
    AddPanel("Title", 10, 10, 789, 589, 8, 7, 15);
    AddPanel("Title", 50, 50, 749, 549, 8, 0, 15);
    AddLabel("Title", 300, 555, 499, 579, 7, 7, 7, 7, 0, 2, "Press <Enter> to continue");

    AddLabel("Title2", 100, 75, 699, 160, 11, 3, 9, 0, 14, 7, "Velmora");

    // Frames only: the gradient and the closing notice are drawn straight onto the screen after
    // this one is shown.
    AddPanel("Closer", 0, 0, 799, 599, 11, 3, 9);
    AddPanel("Closer", 10, 10, 789, 589, 9, 1, 11);
}

// Differs from AddStyleF only in the two numbers before the caption, 0 and 2 against 4 and 6. The
// caption is more than decoration, since a click is dispatched by it; a changed text here must be
// matched there.
void AddStyleS(int x1, int y1, int x2, int y2, const char* caption) {
    AddButton("Main", x1, y1, x2, y2, 15, 7, 8, 0, 2, caption);
}

void AddStyleF(int x1, int y1, int x2, int y2, const char* caption) {
    AddButton("Main", x1, y1, x2, y2, 15, 7, 8, 4, 6, caption);
}

// Gives the number fields beside the buttons one look. R, G, B and the Fil fields call AddField
// themselves because their colours differ.
void AddValueField(const char* name, int x1, int y1, int x2, int y2, FieldFlags flags) {
    AddField("Main", name, x1, y1, x2, y2, 15, 7, 8, 0, 14, 2, flags);
}

// Order matters: the first panel covers the whole 800 by 600 screen, so anything added before it
// would be hidden. The three bars, 8 rows high at y 160, 330 and 425, part the screen into the
// Pigment, Normal, Finish and Files bands, and new controls have to fit between them.
void BuildMainPanelsAndLabels() {
    AddPanel("Main", 0, 0, 799, 599, 15, 7, 8);
    AddPanel("Main", 10, 160, 789, 167, 8, 7, 15);
    AddPanel("Main", 10, 330, 789, 337, 8, 7, 15);
    AddPanel("Main", 10, 425, 789, 432, 8, 7, 15);
    AddPanel("Main", 300, 440, 786, 596, 8, 7, 15);
    AddPanel("Main", 100, 50, 406, 100, 8, 0, 15);
    // Frames the R, G and B columns: labels end at y 50 and their fields begin at y 130, with no
    // control built in the rows between.
    AddPanel("Main", 412, 10, 585, 155, 8, 7, 15);

    AddLabel("Main", 416, 445, 660, 535, 15, 7, 8, 0, 12, 7, "Velmora");
    AddLabel("Main", 10, 10, 90, 40, 15, 7, 8, 1, 14, 1, "Pigment");
    AddLabel("Main", 10, 90, 90, 120, 7, 7, 7, 7, 2, 6, "Xparent %");
    AddLabel("Main", 445, 20, 465, 50, 15, 7, 8, 1, 14, 2, "R");
    AddLabel("Main", 488, 20, 508, 50, 15, 7, 8, 1, 14, 2, "G");
    AddLabel("Main", 531, 20, 551, 50, 15, 7, 8, 1, 14, 2, "B");
    AddLabel("Main", 10, 180, 90, 210, 15, 7, 8, 1, 14, 1, "Normal");
    AddLabel("Main", 10, 350, 90, 380, 15, 7, 8, 1, 14, 1, "Finish");
    AddLabel("Main", 10, 445, 90, 475, 15, 7, 8, 2, 14, 1, "Files");
}

void BuildMainButtons() {
    // The caption is looked up now, while the screen is built, so PatternIndex must already hold
    // the starting pattern; RunVelmora sets it to 1 before calling BuildScreens.
    AddButton("Main", 8, 50, 92, 90, 15, 7, 8, 0, 6, PatternNames[PatternIndex]);
    // These three use 21, 22 and 23 where the other buttons of this shape share 7, so each has a
    // colour number to itself.
    AddButton("Main", 100, 10, 168, 40, 15, 21, 8, 15, 2, "Color1");
    AddButton("Main", 169, 10, 237, 40, 15, 22, 8, 15, 2, "Color2");
    AddButton("Main", 238, 10, 306, 40, 15, 23, 8, 15, 2, "Color3");
    AddStyleS(100, 130, 253, 150, "Spread");
    AddStyleS(254, 130, 406, 150, "Copy");
    // A button and its value field are tied only by position: this one ends at x 744 and "PTurb"
    // starts at 745 on the same rows. Move one and the other must follow in BuildMainFields. The
    // Octave, Omega and Lambda buttons start 40 pixels further right, which sets them under their
    // turbulence button.
    AddStyleS(590, 10, 744, 29, "Pigment Turbulence");
    AddStyleS(630, 30, 744, 49, "P_Turb Octave");
    AddStyleS(630, 50, 744, 69, "P_Turb Omega");
    AddStyleS(630, 70, 744, 89, "P_Turb Lambda");
    AddStyleS(590, 100, 744, 119, "Pig Frequency");
    AddStyleS(590, 120, 744, 139, "Pig Phase");
    AddStyleS(100, 180, 159, 210, "Bumps");
    AddStyleS(200, 180, 259, 210, "B_Scale");
    AddStyleS(100, 230, 159, 260, "Dents");
    AddStyleS(200, 230, 259, 260, "D_Scale");
    // Starts at 85 instead of 100, yet still ends at 159, so its field lines up with those of
    // Bumps and Dents.
    AddStyleS(85, 280, 159, 310, "Wrinkles");
    AddStyleS(200, 280, 259, 310, "W_Scale");
    AddStyleS(310, 180, 399, 209, "Ripples");
    AddStyleS(320, 210, 399, 239, "R_Scale");
    AddStyleS(320, 240, 399, 269, "R_Freq");
    AddStyleS(320, 270, 399, 299, "R_Phase");
    AddStyleS(445, 180, 534, 209, "Waves");
    AddStyleS(455, 210, 534, 239, "Wv_Scale");
    AddStyleS(455, 240, 534, 269, "W_Freq");
    AddStyleS(455, 270, 534, 299, "W_Phase");
    AddStyleS(590, 180, 744, 199, "Normal Turbulence");
    AddStyleS(630, 200, 744, 219, "N_Turb Octave");
    AddStyleS(630, 220, 744, 239, "N_Turb Omega");
    AddStyleS(630, 240, 744, 259, "N_Turb Lambda");
    AddStyleS(590, 270, 744, 289, "Norm Frequency");
    AddStyleS(590, 290, 744, 309, "Norm Phase");
    AddStyleS(100, 350, 189, 375, "Diffuse");
    AddStyleS(100, 385, 189, 410, "Crand");
    AddStyleS(230, 350, 319, 375, "Ambient");
    AddStyleS(230, 385, 319, 410, "Brilliance");
    AddStyleS(360, 350, 449, 375, "Reflection");
    AddStyleS(360, 385, 449, 410, "Refraction");
    AddStyleS(500, 350, 589, 375, "Phong");
    AddStyleS(630, 350, 719, 375, "P_Size");
    AddStyleS(500, 385, 589, 410, "Specular");
    AddStyleS(630, 385, 719, 410, "Roughness");
    AddStyleF(100, 445, 189, 475, "New");
    AddStyleF(200, 445, 289, 475, "Path");
    AddStyleF(100, 485, 189, 515, "Save");
    AddStyleF(200, 485, 289, 515, "Load");
    AddStyleF(100, 525, 189, 555, "Gen");
    AddStyleF(200, 525, 289, 555, "Append");
    // Spans y 485 to 555, the height of the Save and Gen rows together.
    AddButton("Main", 10, 485, 90, 555, 3, 9, 1, 0, 6, "Quit");
}

void BuildMainFields() {
    // Takes letters and digits but no period. Messages such as the recovery notice appear here as
    // well.
    AddField("Main", "General", 10, 560, 295, 590, 15, 7, 8, 0, 14, 2,
             FieldFlags{.AllowLetters = true, .AllowDigits = true, .UpperCase = true});
    // Each colour field is centred under its label: R's label runs from 445 to 465 and its field
    // from 442 to 468, both around 455. G and B repeat this 43 and 86 pixels to the right.
    AddField("Main", "R", 442, 130, 468, 150, 15, 7, 8, 40, 15, 2, WholeFlags);
    AddField("Main", "G", 485, 130, 511, 150, 15, 7, 8, 41, 15, 2, WholeFlags);
    AddField("Main", "B", 528, 130, 554, 150, 15, 7, 8, 42, 15, 2, WholeFlags);
    AddValueField("PTurb", 745, 10, 789, 29, RealFlags);
    AddValueField("POct", 745, 30, 789, 49, WholeFlags);
    AddValueField("POme", 745, 50, 789, 69, RealFlags);
    AddValueField("PLam", 745, 70, 789, 89, WholeFlags);
    AddValueField("PFre", 745, 100, 789, 119, WholeFlags);
    AddValueField("PPha", 745, 120, 789, 139, RealFlags);
    // Ten touching fields, each 30 pixels wide: Fil1 covers x 104 to 133, Fil2 starts at 134 and
    // Fil10 ends at 403. That keeps the row within the width of the panel above it, 100 to 406.
    for (int n = 1; n <= 10; ++n)
        AddField("Main", "Fil" + std::to_string(n), 30 * n + 74, 101, 30 * n + 103, 120, 15, 7, 8, 0, 10, 2,
                 WholeFlags);
    AddValueField("NTurb", 745, 180, 789, 199, RealFlags);
    AddValueField("NOct", 745, 200, 789, 219, WholeFlags);
    AddValueField("NOme", 745, 220, 789, 239, RealFlags);
    AddValueField("NLam", 745, 240, 789, 259, WholeFlags);
    AddValueField("NFre", 745, 270, 789, 289, WholeFlags);
    AddValueField("NPha", 745, 290, 789, 309, RealFlags);
    AddValueField("Bump", 160, 180, 199, 200, RealFlags);
    AddValueField("BSca", 260, 180, 299, 200, RealFlags);
    AddValueField("Dent", 160, 230, 199, 250, RealFlags);
    AddValueField("DSca", 260, 230, 299, 250, RealFlags);
    AddValueField("Wrin", 160, 280, 199, 300, RealFlags);
    AddValueField("WSca", 260, 280, 299, 300, RealFlags);
    AddValueField("Ripp", 400, 180, 439, 199, RealFlags);
    AddValueField("RSca", 400, 210, 439, 229, RealFlags);
    AddValueField("RFre", 400, 240, 439, 259, WholeFlags);
    AddValueField("RPha", 400, 270, 439, 289, RealFlags);
    AddValueField("Wave", 535, 180, 574, 199, RealFlags);
    AddValueField("WvSc", 535, 210, 574, 229, RealFlags);
    AddValueField("WFre", 535, 240, 574, 259, WholeFlags);
    AddValueField("WPha", 535, 270, 574, 289, RealFlags);
    AddValueField("Diff", 190, 350, 225, 370, RealFlags);
    AddValueField("Cran", 190, 385, 225, 405, RealFlags);
    AddValueField("Ambi", 320, 350, 355, 370, RealFlags);
    AddValueField("Bril", 320, 385, 355, 405, RealFlags);
    AddValueField("Refl", 450, 350, 485, 370, RealFlags);
    // Whole digits only, unlike "Refl" above it, so 1.5 cannot be typed here.
    AddValueField("Refr", 450, 385, 485, 405, WholeFlags);
    AddValueField("Phon", 590, 350, 629, 370, RealFlags);
    AddValueField("PSiz", 720, 350, 759, 370, WholeFlags);
    AddValueField("Spec", 590, 385, 629, 405, RealFlags);
    AddValueField("Roug", 720, 385, 759, 405, RealFlags);
}
}  // namespace

// Needs InitScreens to have run and PatternIndex to be set. Unlike BuildHelpScreen, the builders
// here do not look for an existing screen first, so call this once after each InitScreens.
void BuildScreens() {
    BuildTitleScreens();
    BuildMainPanelsAndLabels();
    BuildMainButtons();
    BuildMainFields();
    BuildPathScreen();
}

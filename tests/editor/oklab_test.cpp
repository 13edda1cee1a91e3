// oklab_test.cpp — OKLab against the published reference values, and every level colour surviving the round trip.
#include <gtest/gtest.h>

#include "editor/oklab.h"

TEST(OkLab, MatchesReferenceValues) {
    struct Case {
        double r, g, b, L, a, bb;
    } cases[] = {
        {1, 1, 1, 1.0, 0.0, 0.0},
        {0, 0, 0, 0.0, 0.0, 0.0},
        {1, 0, 0, 0.627955, 0.224863, 0.125846},
        {0, 1, 0, 0.866440, -0.233888, 0.179498},
        {0, 0, 1, 0.452014, -0.032457, -0.311528},
    };
    // The tolerance of 1e-4 allows for reference values given to six decimals. The expected b is
    // called bb because b is already the blue input.
    for (const Case& c : cases) {
        const OkLab lab = SrgbToOkLab(c.r, c.g, c.b);
        EXPECT_NEAR(lab.L, c.L, 1e-4) << c.r << "," << c.g << "," << c.b;
        EXPECT_NEAR(lab.a, c.a, 1e-4);
        EXPECT_NEAR(lab.b, c.bb, 1e-4);
    }
}

TEST(OkLab, EveryLevelColourComesBackExactly) {
    // Steps of 3 from 0 end exactly on 63, so both ends of the range are tried: 22 levels a
    // channel, 10648 colours. ASSERT stops at the first colour that fails, as one is enough.
    for (int r = 0; r < 64; r += 3)
        for (int g = 0; g < 64; g += 3)
            for (int b = 0; b < 64; b += 3) {
                int16_t R, G, B;
                OkLabToLevels(LevelsToOkLab(r, g, b), R, G, B);
                ASSERT_EQ(R, r);
                ASSERT_EQ(G, g);
                ASSERT_EQ(B, b);
            }
}

TEST(OkLab, AColourOutsideSrgbKeepsItsLightnessAndHue) {
    const OkLab red = LevelsToOkLab(63, 0, 0);
    int16_t r, g, b;
    // Doubling a and b together keeps their ratio, and so the hue, while L stays as it was. Pure
    // red already lies on the edge of sRGB, so the result is outside it.
    OkLabToLevels({red.L, red.a * 2, red.b * 2}, r, g, b);
    EXPECT_EQ(r, 63);
    EXPECT_LE(g, 2);
    EXPECT_LE(b, 2);
    OkLabToLevels({1.5, 0, 0}, r, g, b);  // past white
    EXPECT_EQ(r, 63);
    EXPECT_EQ(g, 63);
    EXPECT_EQ(b, 63);
}

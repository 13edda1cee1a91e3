// number_format_test.cpp — the fixed real and integer formats of the fields and the written texture.
#include <gtest/gtest.h>

#include <cstdio>

#include "editor/number_format.h"

TEST(FormatReal, RoundsHalvesAwayFromZeroAfterTwelveDigits) {
    struct Case {
        double value;
        int width, decimals;
        const char* text;
    } cases[] = {
        {0.125, 4, 2, "0.13"},   {0.015, 4, 2, "0.02"},  {2.0 / 3.0, 4, 2, "0.67"}, {0.6, 4, 2, "0.60"},
        {999, 4, 2, "999.00"},   {0.004, 4, 2, "0.00"},  {0.005, 4, 2, "0.01"},     {5, 6, 2, "  5.00"},
        {0, 4, 2, "0.00"},       {1, 5, 2, " 1.00"},     {0.995, 4, 2, "1.00"},     {9.995, 4, 2, "10.00"},
        {32.0 / 63.0, 4, 2, "0.51"}, {0.0004, 4, 2, "0.00"}, {1.005, 4, 2, "1.01"}, {2.5, 0, 0, "3"},
        {0.5, 1, 1, "0.5"},      {123.456, 0, 2, "123.46"}, {-0.125, 0, 2, "-0.13"}, {-0.001, 0, 2, "0.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatReal(c.value, c.width, c.decimals), c.text) << c.value << " at " << c.width << ":" << c.decimals;
}

TEST(FormatInteger, PadsOnTheLeftAndNeverCuts) {
    EXPECT_EQ(FormatInteger(6, 2), " 6");
    EXPECT_EQ(FormatInteger(10, 2), "10");
    EXPECT_EQ(FormatInteger(999, 2), "999");
    EXPECT_EQ(FormatInteger(2, 0), "2");
    EXPECT_EQ(FormatInteger(100, 11), "        100");
}

// Every thousandth from 0 to 100, halves included: the decimal value is exact at twelve digits, so the expected text
// is its hundredths rounded half up in whole numbers.
TEST(FormatReal, AgreesWithDecimalRoundingOnEveryThousandth) {
    int wrong = 0;
    for (long k = 0; k <= 100000 && wrong < 5; ++k) {
        const long hundredths = (k + 5) / 10;
        char expected[32];
        std::snprintf(expected, sizeof expected, "%4ld.%02ld", hundredths / 100, hundredths % 100);
        const std::string text = FormatReal(static_cast<double>(k) / 1000, 7, 2);
        if (text != expected) ++wrong, ADD_FAILURE() << k << "/1000 gives '" << text << "', not '" << expected << "'";
    }
}

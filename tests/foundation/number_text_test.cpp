/*
 * Checks that numbers turn into text and back by the rules of the C runtime, whatever decimal sign
 * the current locale uses.
 */
#include "foundation/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

TEST(NumberText, FormatsLikePercentG)
{
    struct Case { double value; const char* text; };
    // Six significant digits are kept, so 1234567 is rounded and 0.1 + 0.2 prints as 0.3. Exponent
    // form starts at 1e6 and below 0.0001.
    const Case cases[] = {{0.5, "0.5"}, {100, "100"}, {1e6, "1e+06"}, {1234567, "1.23457e+06"},
                          {0.0001, "0.0001"}, {0.00001, "1e-05"}, {-2.5, "-2.5"}, {1e100, "1e+100"},
                          {0.1 + 0.2, "0.3"}};
    for (const Case& c : cases)
        EXPECT_EQ(FormatFloatG(c.value), c.text);
}

TEST(NumberText, ParsesLikeTheCRuntime)
{
    // Leading blanks and a sign are accepted, and parsing stops at the x.
    EXPECT_EQ(ParseInt(u"  +7x"), 7);
    // A value below the int range is held at the minimum, written this way because 2147483648 does
    // not fit an int literal.
    EXPECT_EQ(ParseInt("-2147483649"), -2147483647 - 1);
    EXPECT_EQ(ParseInt(""), 0);
    EXPECT_EQ(ParseInt(static_cast<const char*>(nullptr)), 0);
    EXPECT_DOUBLE_EQ(ParseDouble("1.5e2"), 150.0);
    EXPECT_DOUBLE_EQ(ParseDouble("1e+06"), 1e6);
    EXPECT_DOUBLE_EQ(ParseDouble("2.5e-003"), 0.0025);
    // The comma ends the number.
    EXPECT_DOUBLE_EQ(ParseDouble("3,5"), 3.0);
    EXPECT_TRUE(std::isinf(ParseDouble("1e999")));
    EXPECT_EQ(ParseDouble("1e-999"), 0.0);
    EXPECT_TRUE(std::isnan(ParseDouble("nan")));
    EXPECT_EQ(ParseDouble("-"), 0.0);
    EXPECT_EQ(ParseDouble("."), 0.0);
}

TEST(NumberText, IgnoresADecimalCommaLocale)
{
    const char* set = std::setlocale(LC_ALL, "de_DE.UTF-8");
    if (!set)
        GTEST_SKIP() << "de_DE.UTF-8 is not generated on this machine";
    EXPECT_EQ(FormatFloatG(0.5), "0.5");
    EXPECT_DOUBLE_EQ(ParseDouble("0.75"), 0.75);
    // The locale belongs to the whole process and would leak into later tests.
    std::setlocale(LC_ALL, "C");
}

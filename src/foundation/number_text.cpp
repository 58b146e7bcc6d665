/*
 * Turns numbers into text and text into numbers without consulting the locale. Formatting goes
 * through std::to_chars. Parsing is written once as templates over the character type, and the
 * public overloads for char and char16_t forward to them. Both parsers skip blanks, read the
 * longest leading number and ignore what follows, with no report of where they stopped.
 */
#include "foundation/number_text.h"

#include "foundation/zstring.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

std::string FormatFloatG(double value)
{
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    // to_chars writes no terminator, so the length comes from result.ptr.
    return std::string(buffer, result.ptr);
}

ZString FormatFloatGText(double value)
{
    return ZString(FormatFloatG(value).c_str());
}

std::string FormatInt(long long value, int radix)
{
    // to_chars requires a radix from 2 to 36; anything else falls back to decimal.
    if (radix < 2 || radix > 36)
        radix = 10;
    // The longest case is radix 2 with 64 digits and a minus sign, 65 characters.
    char buffer[80];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, radix);
    return std::string(buffer, result.ptr);
}

namespace {

template <typename Char>
bool IsBlank(Char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

template <typename Char>
int ParseIntT(const Char* text)
{
    if (!text)
        return 0;
    while (IsBlank(*text))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        ++text;
    }
    long long value = 0;
    bool overflow = false;
    for (; *text >= '0' && *text <= '9'; ++text) {
        if (!overflow) {
            value = value * 10 + (*text - '0');
            // The bound is INT_MAX + 1 so that the digits of INT_MIN still pass. Checking after
            // each digit keeps value far below the long long limit; once past the bound, further
            // digits are skipped. "-2147483648" gives INT_MIN and "2147483648" gives INT_MAX.
            if (value > static_cast<long long>(INT_MAX) + 1)
                overflow = true;
        }
    }
    if (negative) {
        if (overflow || value > static_cast<long long>(INT_MAX) + 1)
            return INT_MIN;
        return static_cast<int>(-value);
    }
    if (overflow || value > INT_MAX)
        return INT_MAX;
    return static_cast<int>(value);
}

// Tests for a prefix, so "infinity" matches "inf". The word must be lower case, and the terminator
// of a shorter text counts as a mismatch, which stops the reading there.
template <typename Char>
bool MatchNoCase(const Char* text, const char* word)
{
    for (; *word; ++word, ++text) {
        Char c = *text;
        if (c >= 'A' && c <= 'Z')
            c = static_cast<Char>(c - 'A' + 'a');
        if (c != *word)
            return false;
    }
    return true;
}

template <typename Char>
double ParseDoubleT(const Char* text)
{
    if (!text)
        return 0.0;
    while (IsBlank(*text))
        ++text;
    // Copy the longest number-shaped prefix into ASCII, then let from_chars read it.
    std::string ascii;
    const Char* p = text;
    bool negative = false;
    // The sign is kept apart because from_chars does not accept a leading '+'; it is applied to
    // the result at the end.
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    if (MatchNoCase(p, "inf"))
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    if (MatchNoCase(p, "nan"))
        return std::numeric_limits<double>::quiet_NaN();
    bool digits = false;
    while (*p >= '0' && *p <= '9') {
        ascii.push_back(static_cast<char>(*p++));
        digits = true;
    }
    if (*p == '.') {
        ascii.push_back('.');
        ++p;
        while (*p >= '0' && *p <= '9') {
            ascii.push_back(static_cast<char>(*p++));
            digits = true;
        }
    }
    // A lone sign or point is no number: "-." gives 0.
    if (!digits)
        return 0.0;
    if (*p == 'e' || *p == 'E') {
        const Char* q = p + 1;
        std::string exponent = "e";
        if (*q == '+' || *q == '-')
            exponent.push_back(static_cast<char>(*q++));
        // The exponent is taken only when a digit follows, so "2em" reads as 2.
        if (*q >= '0' && *q <= '9') {
            while (*q >= '0' && *q <= '9')
                exponent.push_back(static_cast<char>(*q++));
            ascii += exponent;
        }
    }
    double value = 0.0;
    auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    // from_chars leaves value unchanged when the number is out of range, so the result is set by
    // hand.
    if (result.ec == std::errc::result_out_of_range) {
        // Overflow reads as infinity, underflow as zero, like strtod.
        bool tiny = ascii.find("e-") != std::string::npos;
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return negative ? -value : value;
}

}  // namespace

int ParseInt(const char16_t* text) { return ParseIntT(text); }
int ParseInt(const char* text) { return ParseIntT(text); }
double ParseDouble(const char16_t* text) { return ParseDoubleT(text); }
double ParseDouble(const char* text) { return ParseDoubleT(text); }

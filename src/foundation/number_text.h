#pragma once
// Locale-free number text: the same '.' and digits whatever LC_NUMERIC says.
#include <string>

class ZString;

// "%g" of the value (six significant digits, trailing zeros dropped).
std::string FormatFloatG(double value);
ZString FormatFloatGText(double value);

// Integer in a radix as the C runtime's integer-to-text conversion writes it.
std::string FormatInt(long long value, int radix = 10);

// The leading decimal integer after optional blanks and sign (digits up to the
// first other character); 0 when no digit leads; saturates at the int range.
int ParseInt(const char16_t* text);
int ParseInt(const char* text);

// The leading decimal number as the C runtime's text-to-double reads it
// ('.' decimal point, optional exponent, "inf"/"nan"); 0 when none leads.
double ParseDouble(const char16_t* text);
double ParseDouble(const char* text);

/*
 * Maps an extrusion style number to its display name and to the code kept in show files, and a
 * stored code back to its number. The lookups share one constant table in which the position of a
 * row is the style number.
 */
#include "geometry/extrusion_style.h"

#include <string_view>

namespace
{
struct StyleEntry
{
    const char16_t* name;
    const char16_t* fileCode;
};

// Rows must stay in the order of the ExtrusionStyle values, or styles get each other's names and
// codes. The file codes follow no such order: style 2, Straight Bevel, is stored as 1.
constexpr StyleEntry kStyles[kExtrusionStyleCount] = {
    {u"Flat", u"10"},
    {u"Solid", u"0"},
    {u"Straight Bevel", u"1"},
    {u"Round Bevel", u"2"},
    {u"Inverted", u"5"},
    {u"Tube", u"6"},
    {u"Wireframe", u"7"},
    {u"Sphered", u"11"},
    {u"Revolved", u"30"},
    {u"Spikes", u"8"},
    {u"Hairy", u"9"},
    {u"Comb", u"16"},
    {u"Sequinned", u"28"},
    {u"Diamonds", u"29"},
    {u"Pixels", u"18"},
    {u"Cornered Pixels", u"19"},
    {u"Rounded Pixels", u"20"},
    {u"Floating Cubes", u"21"},
    {u"Floating Cylinders", u"22"},
    {u"Floating Spheres", u"23"},
    {u"Inside Flat", u"24"},
    {u"Inside", u"4"},
    {u"Inside Sphered", u"26"},
    {u"Outline Flat", u"17"},
    {u"Outline", u"3"},
    {u"Outline Straight Bevel", u"13"},
    {u"Outline Round Bevel", u"14"},
    {u"Outline Sphered", u"27"},
};
}  // namespace

const char16_t* GetExtrusionStyleName(int style)
{
    return style >= 0 && style < kExtrusionStyleCount ? kStyles[style].name : nullptr;
}

const char16_t* GetExtrusionStyleFileCode(int style)
{
    return style >= 0 && style < kExtrusionStyleCount ? kStyles[style].fileCode : nullptr;
}

int FindExtrusionStyleByFileCode(const char16_t* code)
{
    if (!code)
        return -1;
    // The view compares characters, not pointers, and the whole code must match: "1" gives 2, "11"
    // gives 7.
    for (int i = 0; i < kExtrusionStyleCount; ++i)
        if (std::u16string_view(kStyles[i].fileCode) == code)
            return i;
    return -1;
}

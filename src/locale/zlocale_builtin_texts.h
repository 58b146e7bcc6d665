#pragma once
// The built-in English of the 83 interface text lists, in locale-file order,
// and the section key of each list in a locale file.

constexpr int dLocaleListCount = 83;

struct ZBuiltinLocaleList
{
    int count;                      // declared text count
    const char16_t* texts[30];      // positions from count on are null
};

extern const ZBuiltinLocaleList g_BuiltinLocaleLists[dLocaleListCount];

// Section key of each list; null for list 66, which no file section fills.
extern const char16_t* const g_LocaleSectionKeys[dLocaleListCount];

#pragma once
// The 20 character sets a text layer can be typed in: the code page its 8-bit
// text is decoded with and the GDI character set its font is created with.
#include "foundation/zstring.h"

struct ZCharset {
    int index;
    unsigned char doubleByte;
    int codePage;    // 0 no decoding, 1 the OEM code page
    int gdiCharset;
    ZString name;

    bool isLeadByte(unsigned char byte) const;
};

constexpr int kCharsetCount = 20;
constexpr int kUnicodeCharset = 19;

const ZCharset* GetCharset(int index);
int GetCharsetCodePage(int index);
int GetCharsetGdiValue(int index);
bool CheckCharsetTable();

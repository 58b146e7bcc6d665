#pragma once
// The Set Show Size dialog (172): the list of standard sizes with their
// display and pixel aspect ratios, and the ratio arithmetic between the
// width, the height and the two ratios.
#include "app/editor_dialogs.h"
#include "foundation/zstring.h"
#include "platform/win/window_system.h"

#include <cstdint>

struct ZShowSize {
    const char16_t* name;
    int width;
    int height;
    float displayRatio;
    float pixelRatio;
};
constexpr int kShowSizeCount = 22;
extern const ZShowSize kShowSizes[kShowSizeCount];

// "a:b" read as a / b (0 when a or b is 0 or less); a plain number otherwise.
// Kept in double precision, so that 720 pixels at 16:9 give a height of 405.
double ReadRatioText(const ZString& text);
// The pair a:b (each 1..39) nearest in sum that lies within 0.0001 of the
// value, or the value in "%g" when none does.
ZString WriteRatioText(float ratio);
// The first row from 1 on with this size and both ratios within 0.01; 0 when none.
int FindShowSizeRow(int width, int height, float displayRatio, float pixelRatio);

// OK (the record's size stored, the pixel aspect ratio applied) or Cancel.
std::intptr_t RunShowSizeDialog(zplat::WindowHandle owner, ZShowSizeRecord& record);

#pragma once
// The per-frame layout record a text or scroller layer hands to ZText::Layout.
#include "platform/d3dx/d3dx_math.h"

struct ZTextLayoutParameters
{
    int alignment = 0;                                  // alignment or effect code 0..21
    D3DXVECTOR3 textPosition{0.0f, 0.0f, 400.0f};
    D3DXVECTOR3 textRotation{0.0f, 0.0f, 0.0f};         // yaw, pitch, roll
    D3DXVECTOR3 characterRotation{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 characterScale{1.0f, 1.0f, 1.0f};
    D3DXVECTOR3 twist{0.0f, 0.0f, 0.0f};                // character i turns by (i + 1) x twist
    D3DXVECTOR3 glyphScale{1.0f, 1.0f, 1.0f};           // sx, sy, sz
    float spacing = 10.0f;                              // s
    float lineSpacing = 10.0f;                          // L
    float phase = 0.0f;
    D3DXVECTOR3 shear{0.0f, 0.0f, 0.0f};
    float jumblePosition = 0.0f;
    float jumbleRotation = 0.0f;
    float jumbleThird = 0.0f;                           // carried, unused
    float writer = 1.0f;                                // fraction of visible characters
    float kerningFactor = 0.0f;
    float maximumWidth = 0.0f;                          // 0 = none
    float maximumHeight = 0.0f;                         // 0 = none
    float reserved = 0.0f;
};

// Alignment and effect codes (the text alignment choice list).
enum TextAlignment : int
{
    kTextLeft = 0,
    kTextLeftCentre = 1,
    kTextRight = 2,
    kTextRightCentre = 3,
    kTextCentre = 4,
    kTextJustify = 5,
    kTextFixedSpace = 6,
    kTextCircle1 = 7,
    kTextCircle2 = 8,
    kTextCircle3 = 9,
    kTextWave1 = 10,
    kTextWave2 = 11,
    kTextWave3 = 12,
    kTextSpiral1 = 13,
    kTextSpiral2 = 14,
    kTextSpiral3 = 15,
    kTextRoll1 = 16,
    kTextRoll2 = 17,
    kTextRoll3 = 18,
    kTextString1 = 19,
    kTextString2 = 20,
    kTextString3 = 21,
};

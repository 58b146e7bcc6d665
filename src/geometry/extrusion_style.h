#pragma once
// The 28 extrusion styles of text and EPS drawings; -1 asks for the bare front face.
enum ExtrusionStyle : int
{
    StyleFrontFace = -1,
    StyleFlat = 0,
    StyleSolid = 1,
    StyleStraightBevel = 2,
    StyleRoundBevel = 3,
    StyleInverted = 4,
    StyleTube = 5,
    StyleWireframe = 6,
    StyleSphered = 7,
    StyleRevolved = 8,
    StyleSpikes = 9,
    StyleHairy = 10,
    StyleComb = 11,
    StyleSequinned = 12,
    StyleDiamonds = 13,
    StylePixels = 14,
    StyleCorneredPixels = 15,
    StyleRoundedPixels = 16,
    StyleFloatingCubes = 17,
    StyleFloatingCylinders = 18,
    StyleFloatingSpheres = 19,
    StyleInsideFlat = 20,
    StyleInside = 21,
    StyleInsideSphered = 22,
    StyleOutlineFlat = 23,
    StyleOutline = 24,
    StyleOutlineStraightBevel = 25,
    StyleOutlineRoundBevel = 26,
    StyleOutlineSphered = 27,
};

constexpr int kExtrusionStyleCount = 28;

// The display name ("Flat", "Solid", ...) and the code show files store ("10", "0", ...);
// null outside 0..27.
const char16_t* GetExtrusionStyleName(int style);
const char16_t* GetExtrusionStyleFileCode(int style);
// The style of a file code, -1 when no style has it.
int FindExtrusionStyleByFileCode(const char16_t* code);

#pragma once
// What a media layer asks a shape mesh for: the shape, the rectangle it is fitted
// to, the part of the texture that rectangle shows, and the build settings.
#include "platform/d3dx/d3dx_math.h"

class ZClothSource;

// The media layer's shape choice.
enum ShapeType : int
{
    ShapePlane = 0,
    ShapeCircle = 1,
    ShapeHeart = 2,
    ShapeStar = 3,
    ShapeTetrahedron = 4,
    ShapeHexahedron = 5,
    ShapeOctahedron = 6,
    ShapeDodecahedron = 7,
    ShapeIcosahedron = 8,
    ShapeCylinder = 9,
    ShapeSphere = 10,
    ShapeDonut = 11,
    ShapePyramid = 12,
    ShapeCone = 13,
    ShapeCubes = 14,
    ShapeCylinders = 15,
    ShapeSpheres = 16,
    ShapeCloth = 17,
};
constexpr int kShapeTypeCount = 18;

struct ZShapeDescription
{
    int shape = ShapePlane;
    float halfWidth = 1.0f;   // w
    float halfHeight = 1.0f;  // h
    float uLeft = 0.0f, uRight = 1.0f, vTop = 0.0f, vBottom = 1.0f;
    float explosion = 0.0f;
    int quality = 1;
    // The layer that asks: the cloth's animation, and what keeps two layers' descriptions apart.
    ZClothSource* layer = nullptr;
    float flexibilityTime = 0.0f;      // cloth: the largest delay in seconds
    float flexibilityCentreX = 0.0f;   // cloth: centre of the delay in -1..1 of w
    float flexibilityCentreY = 0.0f;   // ... and of h
    float reserved = 0.0f;

    // Every field exactly equal, and never for a cloth (a cloth is never shared).
    bool isEqual(const ZShapeDescription& other) const;
};

// Maps the rectangle -w..w x -h..h onto the description's UV bounds: the left edge
// gets u left, the right edge u right, the top edge v top and the bottom edge v bottom.
D3DXMATRIX ShapeTextureMatrix(const ZShapeDescription& description);
// The maximum edge length squared the flat shapes and polyhedra subdivide to:
// 500 at quality 2, else 0 (no subdivision).
float ShapeSubdivisionLimit(const ZShapeDescription& description);

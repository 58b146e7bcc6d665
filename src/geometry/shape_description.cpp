/*
 * Compares shape descriptions by exact field values, maps their rectangle to texture coordinates,
 * and derives the subdivision limit from their quality.
 */
#include "geometry/shape_description.h"

#include "geometry/geometry_maths.h"

bool ZShapeDescription::isEqual(const ZShapeDescription& o) const
{
    if (shape == ShapeCloth || o.shape == ShapeCloth)
        return false;
    return shape == o.shape && halfWidth == o.halfWidth && halfHeight == o.halfHeight && uLeft == o.uLeft &&
           uRight == o.uRight && vTop == o.vTop && vBottom == o.vBottom && explosion == o.explosion &&
           quality == o.quality && layer == o.layer && flexibilityTime == o.flexibilityTime &&
           flexibilityCentreX == o.flexibilityCentreX && flexibilityCentreY == o.flexibilityCentreY &&
           reserved == o.reserved;
}

D3DXMATRIX ShapeTextureMatrix(const ZShapeDescription& d)
{
    const float w = d.halfWidth, h = d.halfHeight;
    // A rectangle without width or height has no texture extent: the scale is 0, not a division by 0.
    const float su = w != 0.0f ? (d.uRight - d.uLeft) / (2.0f * w) : 0.0f;
    const float sv = h != 0.0f ? (d.vTop - d.vBottom) / (2.0f * h) : 0.0f;
    // The factors apply from left to right: the lower left corner moves to the origin, is scaled,
    // then shifted to its texture position. With w = 2 and u from 0 to 1, su is 0.25, so x = -2
    // gives 0 and x = 2 gives 1.
    return MatrixTranslation(D3DXVECTOR3(w, h, 0.0f)) * MatrixScaling(D3DXVECTOR3(su, sv, 0.0f)) *
           MatrixTranslation(D3DXVECTOR3(d.uLeft, d.vBottom, 0.0f));
}

float ShapeSubdivisionLimit(const ZShapeDescription& d) { return d.quality == 2 ? 500.0f : 0.0f; }

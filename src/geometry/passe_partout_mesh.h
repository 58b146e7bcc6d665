#pragma once
// The flat mask of the passe-partout layer: a one-colour plate in the plane z = 0 of
// the 2D view (-1..1 in x and y) covering the view from just outside its border
// inwards to a hole of one of five shapes inside the safe-area margins.
#include "platform/d3dx/d3dx_math.h"

class ID3DXMesh;
struct IDirect3DDevice9;

// The passe-partout layer's hole shapes; -1 builds only the frame outside the margins.
enum PassePartoutShape : int
{
    PassePartoutFrameOnly = -1,
    PassePartoutRectangle = 0,
    PassePartoutOval = 1,
    PassePartoutRounded = 2,
    PassePartoutAbgeeckt = 3,  // cut corners
    PassePartoutTV = 4,
};

// colour: r, g, b in 0..1; size: the hole's x and y fractions (each clamped to 0..1,
// z unused); quality 0..2; margins in percent of the half view.
ID3DXMesh* BuildPassePartoutMesh(IDirect3DDevice9* device, int shape, const D3DXVECTOR3& colour,
                                 const D3DXVECTOR3& size, int quality, float left, float top, float right,
                                 float bottom);

// Segments per quarter of the curved holes: 4, 8 or 12 for quality 0, 1, 2 (12 otherwise).
int PassePartoutSegments(int quality);

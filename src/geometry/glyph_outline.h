#pragma once
// Character outlines: taken from a font's text mesh (the far cap's triangles,
// whose shared edges cancel) or from an EPS drawing used as a font; the
// kerning of a pair and the vertical extent of a face are measured on them.
#include "foundation/zbox.h"
#include "foundation/zstring.h"
#include "geometry/glyph_key.h"
#include "platform/d3dx/d3dx_math.h"

class IDirect3DDevice9;
class ZMeshOutline;
struct ID3DXMesh;

// Adds the boundary edges of the mesh's far cap (z below 0), each point
// (s (x - cx), s y) with cx the middle of the x range. False without a mesh,
// faces or vertices, or when an edge did not fit.
bool ExtractGlyphOutline(ID3DXMesh* mesh, float scale, ZMeshOutline* outline);
// The character's outline from its font (height 50), scaled to the common height.
bool BuildFontGlyphOutline(IDirect3DDevice9* device, const ZGlyphKey& key, ZMeshOutline* outline);
// The drawing named by the key's font name, centred, its larger side 200 units.
bool BuildEpsGlyphOutline(IDirect3DDevice9* device, const ZGlyphKey& key, ZMeshOutline* outline);
// The texture-coordinate matrix of a character: the texture starts at the top
// left of the box and repeats every 0.0125 x scale of the box height.
D3DXMATRIX MakeGlyphTextureMatrix(const D3DXVECTOR3& position, const D3DXVECTOR3& scale, const ZBox& box,
                                  const float uvBounds[4]);
// The horizontal gap between left and right when their boxes touch; 0 when
// either is a blank or an outline cannot be built.
float MeasureKerning(IDirect3DDevice9* device, ZGlyphKey key, char16_t left, char16_t right);
// Lowest and highest y of "Ij" in the face; (0, 0) and false without device,
// for a face that is not listed, or when the mesh cannot be made.
bool MeasureFontExtent(const ZString& face, IDirect3DDevice9* device, float& minY, float& maxY);
// Hands MeasureFontExtent to the font list (done once at start-up).
void InstallFontExtentMeasurer();

// The mesh of the key's character in its style, or null; layoutBox receives
// the box of the prepared outline.
ID3DXMesh* BuildGlyphMesh(IDirect3DDevice9* device, const ZGlyphKey& key, ZBox& layoutBox);


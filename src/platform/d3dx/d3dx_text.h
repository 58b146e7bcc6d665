#pragma once
// The utility library's text mesh: the outline of a text in the font selected
// into a memory device context, triangulated into a front cap at z = 0, a back
// cap at z = -extrusion and the side walls. Here the selected font is handed
// over directly. Vertices are position and normal (D3DFVF_XYZ | D3DFVF_NORMAL),
// indices 16-bit, coordinates in em units whatever the font's height.
#include "platform/d3dx/d3dx_buffer.h"
#include "platform/d3dx/d3dx_mesh.h"

namespace zplat {
class GdiFont;
}

// D3DERR_INVALIDCALL without a font, text or output; E_FAIL when the outline
// cannot be built or holds no triangle. adjacency and glyphMetrics may be null
// (adjacency: three DWORDs per face, D3DX_UNUSED where no face is across).
HRESULT D3DXCreateTextW(IDirect3DDevice9* device, const zplat::GdiFont* font, const char16_t* text, float deviation,
                        float extrusion, ID3DXMesh** mesh, ID3DXBuffer** adjacency, void* glyphMetrics);

// Vertex declarations: element sizes, vertex sizes and the conversion between
// flexible vertex formats and element lists.
#pragma once

#include "platform/gfx/d3d_types.h"

// Room for a converted flexible vertex format's elements and the end marker.
constexpr unsigned MAX_FVF_DECL_SIZE = MAXD3DDECLLENGTH + 1;

// Bytes of one element of the given type; 0 for an unknown type.
UINT D3DXGetDeclTypeSize(BYTE type);
// Number of elements before the end marker (at most MAXD3DDECLLENGTH; more counts as invalid: returns 0).
UINT D3DXGetDeclLength(const D3DVERTEXELEMENT9* declaration);
// Bytes per vertex of one stream: the end of its furthest element.
UINT D3DXGetDeclVertexSize(const D3DVERTEXELEMENT9* declaration, DWORD stream);
// Bytes per vertex of a flexible vertex format.
UINT D3DXGetFVFVertexSize(DWORD fvf);
// The element list of a flexible vertex format (position, normal, colours,
// 2D texture coordinate sets), closed by the end marker.
HRESULT D3DXDeclaratorFromFVF(DWORD fvf, D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE]);
// The flexible vertex format of an element list; D3DERR_INVALIDCALL (and 0)
// when the list cannot be written as one (a tangent, for instance).
HRESULT D3DXFVFFromDeclarator(const D3DVERTEXELEMENT9* declaration, DWORD* fvf);

// The first stream-0 element with the given usage and usage index; null when there is none.
const D3DVERTEXELEMENT9* FindDeclElement(const D3DVERTEXELEMENT9* declaration, BYTE usage, BYTE usageIndex);

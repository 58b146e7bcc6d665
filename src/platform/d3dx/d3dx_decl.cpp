/*
 * Converts between flexible vertex format codes and vertex element lists, and measures both. Walks
 * over a list take their bound from D3DXGetDeclLength, so a null list or one without an end marker
 * counts as empty. The code-to-list direction fixes the one accepted layout; the reverse direction
 * guesses a code from the usages, expands it again and compares.
 */
#include "platform/d3dx/d3dx_decl.h"

namespace {

bool IsEnd(const D3DVERTEXELEMENT9& e) { return e.Stream == 0xFF; }

D3DVERTEXELEMENT9 Element(WORD offset, BYTE type, BYTE usage, BYTE usageIndex)
{
    return D3DVERTEXELEMENT9{0, offset, type, D3DDECLMETHOD_DEFAULT, usage, usageIndex};
}

}  // namespace

UINT D3DXGetDeclTypeSize(BYTE type)
{
    switch (type) {
    case D3DDECLTYPE_FLOAT1: return 4;
    case D3DDECLTYPE_FLOAT2: return 8;
    case D3DDECLTYPE_FLOAT3: return 12;
    case D3DDECLTYPE_FLOAT4: return 16;
    case D3DDECLTYPE_D3DCOLOR: return 4;
    case D3DDECLTYPE_UBYTE4: return 4;
    case D3DDECLTYPE_SHORT2: return 4;
    case D3DDECLTYPE_SHORT4: return 8;
    case D3DDECLTYPE_UBYTE4N: return 4;
    default: return 0;
    }
}

UINT D3DXGetDeclLength(const D3DVERTEXELEMENT9* declaration)
{
    if (!declaration) return 0;
    // The bound is inclusive because a full list has its marker at index MAXD3DDECLLENGTH.
    for (UINT i = 0; i <= MAXD3DDECLLENGTH; ++i)
        if (IsEnd(declaration[i])) return i;
    return 0;
}

UINT D3DXGetDeclVertexSize(const D3DVERTEXELEMENT9* declaration, DWORD stream)
{
    if (!declaration) return 0;
    UINT size = 0;
    const UINT n = D3DXGetDeclLength(declaration);
    for (UINT i = 0; i < n; ++i) {
        const D3DVERTEXELEMENT9& e = declaration[i];
        if (e.Stream != stream) continue;
        // The furthest end counts, not the sum, so gaps are included: a FLOAT3 at 0 and a D3DCOLOR
        // at 16 give 20 bytes. An unknown type adds 0 to its offset.
        const UINT end = e.Offset + D3DXGetDeclTypeSize(e.Type);
        if (end > size) size = end;
    }
    return size;
}

UINT D3DXGetFVFVertexSize(DWORD fvf)
{
    D3DVERTEXELEMENT9 decl[MAX_FVF_DECL_SIZE];
    if (FAILED(D3DXDeclaratorFromFVF(fvf, decl))) return 0;
    return D3DXGetDeclVertexSize(decl, 0);
}

HRESULT D3DXDeclaratorFromFVF(DWORD fvf, D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE])
{
    if (!declaration) return D3DERR_INVALIDCALL;
    // Bits outside this set are refused, not ignored, since dropping one would give a vertex size
    // that does not fit the caller's data.
    const DWORD known = D3DFVF_POSITION_MASK | D3DFVF_NORMAL | D3DFVF_PSIZE | D3DFVF_DIFFUSE | D3DFVF_SPECULAR |
                        D3DFVF_TEXCOUNT_MASK;
    const DWORD position = fvf & D3DFVF_POSITION_MASK;
    const UINT texCount = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    // Only plain positions and 2D texture coordinates are written by this system.
    if ((fvf & ~known) != 0 || (position != 0 && position != D3DFVF_XYZ && position != D3DFVF_XYZRHW) ||
        texCount > 8)
        return D3DERR_INVALIDCALL;
    // The order of the steps below is the order in memory, and offset grows by the size of each
    // element written. Position XYZ, normal, diffuse and one texture set land at 0, 12, 24 and 28,
    // for 36 bytes in all.
    UINT n = 0;
    WORD offset = 0;
    if (position == D3DFVF_XYZ) {
        declaration[n++] = Element(offset, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0);
        offset += 12;
    } else if (position == D3DFVF_XYZRHW) {
        declaration[n++] = Element(offset, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITIONT, 0);
        offset += 16;
    }
    if (fvf & D3DFVF_NORMAL) {
        declaration[n++] = Element(offset, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0);
        offset += 12;
    }
    if (fvf & D3DFVF_PSIZE) {
        declaration[n++] = Element(offset, D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_PSIZE, 0);
        offset += 4;
    }
    if (fvf & D3DFVF_DIFFUSE) {
        declaration[n++] = Element(offset, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0);
        offset += 4;
    }
    if (fvf & D3DFVF_SPECULAR) {
        declaration[n++] = Element(offset, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1);
        offset += 4;
    }
    for (UINT t = 0; t < texCount; ++t) {
        declaration[n++] = Element(offset, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, static_cast<BYTE>(t));
        offset += 8;
    }
    // At most 13 elements precede the marker: position, normal, point size, two colours and eight
    // texture sets.
    declaration[n] = D3DVERTEXELEMENT9 D3DDECL_END();
    return S_OK;
}

HRESULT D3DXFVFFromDeclarator(const D3DVERTEXELEMENT9* declaration, DWORD* fvf)
{
    if (!declaration || !fvf) return D3DERR_INVALIDCALL;
    *fvf = 0;
    const UINT n = D3DXGetDeclLength(declaration);
    if (n == 0) return D3DERR_INVALIDCALL;
    // Build the candidate format from the usages, then check that its own
    // element list is exactly the given one.
    DWORD candidate = 0;
    UINT texCount = 0;
    for (UINT i = 0; i < n; ++i) {
        const D3DVERTEXELEMENT9& e = declaration[i];
        // Only the usage is judged here. Wrong types, offsets, duplicates or order get through and
        // are caught by the comparison below; two position elements, for instance, yield a code
        // that expands to one, and the lengths differ.
        switch (e.Usage) {
        case D3DDECLUSAGE_POSITION: candidate |= D3DFVF_XYZ; break;
        case D3DDECLUSAGE_POSITIONT: candidate |= D3DFVF_XYZRHW; break;
        case D3DDECLUSAGE_NORMAL: candidate |= D3DFVF_NORMAL; break;
        case D3DDECLUSAGE_PSIZE: candidate |= D3DFVF_PSIZE; break;
        case D3DDECLUSAGE_COLOR: candidate |= e.UsageIndex == 0 ? D3DFVF_DIFFUSE : D3DFVF_SPECULAR; break;
        case D3DDECLUSAGE_TEXCOORD: ++texCount; break;
        default: return D3DERR_INVALIDCALL;
        }
    }
    // This check has to precede the shift, because a larger count could spill out of its field
    // into other bits of the code.
    if (texCount > 8) return D3DERR_INVALIDCALL;
    candidate |= texCount << D3DFVF_TEXCOUNT_SHIFT;
    D3DVERTEXELEMENT9 expected[MAX_FVF_DECL_SIZE];
    if (FAILED(D3DXDeclaratorFromFVF(candidate, expected)) || D3DXGetDeclLength(expected) != n)
        return D3DERR_INVALIDCALL;
    for (UINT i = 0; i < n; ++i) {
        const D3DVERTEXELEMENT9& a = declaration[i];
        const D3DVERTEXELEMENT9& b = expected[i];
        // Method is not compared, so a list that differs only there still converts.
        if (a.Stream != b.Stream || a.Offset != b.Offset || a.Type != b.Type || a.Usage != b.Usage ||
            a.UsageIndex != b.UsageIndex)
            return D3DERR_INVALIDCALL;
    }
    *fvf = candidate;
    return S_OK;
}

const D3DVERTEXELEMENT9* FindDeclElement(const D3DVERTEXELEMENT9* declaration, BYTE usage, BYTE usageIndex)
{
    const UINT n = D3DXGetDeclLength(declaration);
    for (UINT i = 0; i < n; ++i)
        if (declaration[i].Stream == 0 && declaration[i].Usage == usage && declaration[i].UsageIndex == usageIndex)
            return &declaration[i];
    return nullptr;
}

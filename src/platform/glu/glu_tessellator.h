#pragma once
// The GL utility library's polygon tessellator, offered one call for one call so
// that the system's code never includes a GL header. The callback kinds keep the
// library's numbers.
struct ZGluTessellator;

using ZGluCallback = void (*)();

enum ZGluTessCallbackKind : unsigned
{
    ZGLU_TESS_BEGIN_DATA = 100106,
    ZGLU_TESS_VERTEX_DATA = 100107,
    ZGLU_TESS_END_DATA = 100108,
    ZGLU_TESS_ERROR_DATA = 100109,
    ZGLU_TESS_EDGE_FLAG_DATA = 100110,
    ZGLU_TESS_COMBINE_DATA = 100111,
};

// Null when the tessellator object cannot be made.
ZGluTessellator* GluNewTess();
void GluDeleteTess(ZGluTessellator* tess);
void GluTessCallback(ZGluTessellator* tess, ZGluTessCallbackKind which, ZGluCallback callback);
void GluTessBeginPolygon(ZGluTessellator* tess, void* polygonData);
void GluTessBeginContour(ZGluTessellator* tess);
// The coordinates are copied by the tessellator; vertexData comes back in the callbacks.
void GluTessVertex(ZGluTessellator* tess, const double coords[3], void* vertexData);
void GluTessEndContour(ZGluTessellator* tess);
void GluTessEndPolygon(ZGluTessellator* tess);

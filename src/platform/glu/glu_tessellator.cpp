/*
 * Wraps the GL utility library's polygon tessellator in an opaque object and forwards each step to
 * it. A caller makes the object, registers callbacks, then feeds a polygon as contours of vertices
 * and gets the result through those callbacks. Calls on a null object do nothing.
 */
#include "platform/glu/glu_tessellator.h"

#include <GL/glu.h>

#include <new>

struct ZGluTessellator
{
    GLUtesselator* tess = nullptr;
};

ZGluTessellator* GluNewTess()
{
    GLUtesselator* t = gluNewTess();
    if (!t)
        return nullptr;
    auto* wrapper = new (std::nothrow) ZGluTessellator;
    if (!wrapper)
    {
        // Without a wrapper nobody would hold t, so it is freed before null is returned.
        gluDeleteTess(t);
        return nullptr;
    }
    wrapper->tess = t;
    return wrapper;
}

void GluDeleteTess(ZGluTessellator* tess)
{
    if (!tess)
        return;
    gluDeleteTess(tess->tess);
    delete tess;
}

void GluTessCallback(ZGluTessellator* tess, ZGluTessCallbackKind which, ZGluCallback callback)
{
    // The cast hides the real signature, so the callback must match the one GLU uses for that
    // kind.
    if (tess)
        gluTessCallback(tess->tess, static_cast<GLenum>(which), reinterpret_cast<_GLUfuncptr>(callback));
}

void GluTessBeginPolygon(ZGluTessellator* tess, void* polygonData)
{
    if (tess)
        gluTessBeginPolygon(tess->tess, polygonData);
}

void GluTessBeginContour(ZGluTessellator* tess)
{
    if (tess)
        gluTessBeginContour(tess->tess);
}

void GluTessVertex(ZGluTessellator* tess, const double coords[3], void* vertexData)
{
    if (!tess)
        return;
    // The library copies the location into its own mesh; the cast only satisfies its signature.
    gluTessVertex(tess->tess, const_cast<GLdouble*>(coords), vertexData);
}

void GluTessEndContour(ZGluTessellator* tess)
{
    if (tess)
        gluTessEndContour(tess->tess);
}

void GluTessEndPolygon(ZGluTessellator* tess)
{
    if (tess)
        gluTessEndPolygon(tess->tess);
}

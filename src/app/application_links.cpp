// Links of layers: the layer under the cursor and following its show link.
#include "app/application.h"

#include "engine/render_device.h"
#include "show/layer.h"
#include "show/show.h"

// An empty string means there is nothing to follow, whichever check failed. The cheap checks come
// first, and the size check also keeps PickingRay from dividing by zero.
ZString ZApplication::LayerLinkUnderCursor()
{
    if (!m_show || m_show->GetWidth() <= 0 || m_show->GetHeight() <= 0)
        return ZString();
    bool anyLink = false;
    // Layer 0 is left out here and in the hit test below. The scan stops at the first link found;
    // with none, no picking is done.
    for (int i = 1; i < m_show->GetLayerCount() && !anyLink; ++i)
        anyLink = m_show->GetLayer(i) && !m_show->GetLayer(i)->GetLink().isEmpty();
    if (!anyLink)
        return ZString();
    int x = 0, y = 0;
    if (!GetRenderWindow() || !m_services->GetCursorClientPos(GetRenderWindow(), x, y))
        return ZString();
    const zplat::Rect r = RenderAreaInClient();
    if (!(x > r.left && x < r.right && y > r.top && y < r.bottom))
        return ZString();
    y -= r.top;
    float ray[6];
    PickingRay(x, y, m_show->GetWidth(), m_show->GetHeight(), g_RenderDevice.GetProjectionMatrix(),
               g_RenderDevice.GetViewMatrix(), ray);
    const int hit = m_show->PickLayer(ray);
    if (hit < 1 || !m_show->GetLayer(hit))
        return ZString();
    return m_show->GetLayer(hit)->GetLink();
}

// Fills ray[0..2] with the eye position, taken from the inverse view matrix, and ray[3..5] with an
// unnormalised direction in world space.
void ZApplication::PickingRay(int x, int y, int width, int height, const D3DXMATRIX& projection,
                              const D3DXMATRIX& view, float ray[6])
{
    const float px = (2.0f * x / width - 1.0f) / projection._11;
    // Window y grows downward, hence the minus: with height 600, y = 150 gives +0.5 before the
    // division by _22.
    const float py = -(2.0f * y / height - 1.0f) / projection._22;
    D3DXMATRIX m;
    D3DXMatrixInverse(&m, nullptr, &view);
    ray[3] = px * m._11 + py * m._21 + m._31;
    ray[4] = px * m._12 + py * m._22 + m._32;
    ray[5] = px * m._13 + py * m._23 + m._33;
    ray[0] = m._41;
    ray[1] = m._42;
    ray[2] = m._43;
}

bool ZApplication::FollowLink()
{
    const ZString link = LayerLinkUnderCursor();
    ZString extension = link.GetExtension();
    extension.MakeUpper();
    // Other links return false, so the caller goes on handling the click.
    if (link.isEmpty() || !(extension == ZString(u"ZM")))
        return false;
    if (!OpenShow(GetRenderWindow(), link, false, true, true, true))
        return false;
    Play(0.0f);
    return true;
}

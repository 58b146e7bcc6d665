/*
 * Draws lines of a chosen width as flat-coloured triangles in screen coordinates. Begin saves the
 * device states it is about to change and sets up plain alpha-blended drawing; Draw turns each
 * segment into a rectangle of two triangles; End puts the saved states back. Several Draw calls
 * may share one Begin and End, and a Draw outside such a pair makes its own.
 */
#include "platform/gfx/screen_line.h"

#include <cmath>
#include <vector>

namespace {

// The layout has to match the FVF set in Begin: four floats for the transformed position, then the
// diffuse colour.
struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
};

struct SavedState {
    D3DRENDERSTATETYPE state;
    DWORD value;
};

// The render states that Begin saves and End restores. A state newly set in Begin must be added
// here too, or its change would outlast the line.
const D3DRENDERSTATETYPE kChangedStates[] = {
    D3DRS_LIGHTING,  D3DRS_ZENABLE,      D3DRS_ZWRITEENABLE,    D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND,
    D3DRS_DESTBLEND, D3DRS_ALPHATESTENABLE, D3DRS_CULLMODE, D3DRS_FILLMODE,         D3DRS_SHADEMODE,
    D3DRS_STENCILENABLE, D3DRS_SPECULARENABLE, D3DRS_BLENDOP};

class ScreenLine final : public RefCounted<ID3DXLine> {
public:
    // Holds a reference so the device outlives the line; the destructor gives it back.
    explicit ScreenLine(IDirect3DDevice9* device) : device_(device) { device_->AddRef(); }

    HRESULT SetWidth(float width) override {
        // Written as a negated comparison so that NaN is refused along with zero and negative
        // widths.
        if (!(width > 0.0f)) return D3DERR_INVALIDCALL;
        width_ = width;
        return D3D_OK;
    }
    float GetWidth() override { return width_; }

    HRESULT Begin() override {
        // A second Begin would overwrite the saved states with the line's own and lose the
        // references held below.
        if (begun_) return D3DERR_INVALIDCALL;
        saved_.clear();
        for (D3DRENDERSTATETYPE s : kChangedStates) {
            DWORD v = 0;
            device_->GetRenderState(s, &v);
            saved_.push_back({s, v});
        }
        device_->GetFVF(&fvf_);
        // This call and GetTexture each add a reference to what they return, which End releases.
        device_->GetVertexDeclaration(&declaration_);
        device_->GetTexture(0, &texture_);
        for (unsigned i = 0; i < 6; ++i) device_->GetTextureStageState(0, kStageStates[i], &stage_[i]);
        device_->SetRenderState(D3DRS_LIGHTING, FALSE);
        device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        device_->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
        device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device_->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
        device_->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device_->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
        device_->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
        device_->SetRenderState(D3DRS_STENCILENABLE, FALSE);
        device_->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
        device_->SetTexture(0, nullptr);
        // Colour and alpha both come straight from the vertex, with no texture involved.
        device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
        device_->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
        begun_ = true;
        return D3D_OK;
    }

    HRESULT Draw(const D3DXVECTOR2* points, DWORD count, D3DCOLOR colour) override {
        if (!points || count < 2) return D3DERR_INVALIDCALL;
        const bool own = !begun_;
        // Begin has to succeed before anything is drawn, as it also sets the vertex format.
        if (own && FAILED(Begin())) return D3DERR_INVALIDCALL;
        std::vector<ScreenVertex> v;
        // Six vertices for each segment: 3 points make 2 segments and 12 vertices. The check above
        // keeps count - 1 from wrapping.
        v.reserve((count - 1) * 6);
        const float half = width_ * 0.5f;
        for (DWORD i = 0; i + 1 < count; ++i) {
            const float dx = points[i + 1].x - points[i].x, dy = points[i + 1].y - points[i].y;
            const float len = std::sqrt(dx * dx + dy * dy);
            // Skips repeated points, whose zero length would be divided by below, and NaN lengths
            // too.
            if (!(len > 0.0f)) continue;
            // The segment's normal, scaled to half the width. From (10,10) to (20,10) with width 4
            // it is (0,2), so the corners lie at y 12 and y 8.
            const float nx = -dy / len * half, ny = dx / len * half;
            const ScreenVertex a{points[i].x + nx, points[i].y + ny, 0, 1, colour};
            const ScreenVertex b{points[i + 1].x + nx, points[i + 1].y + ny, 0, 1, colour};
            const ScreenVertex c{points[i + 1].x - nx, points[i + 1].y - ny, 0, 1, colour};
            const ScreenVertex d{points[i].x - nx, points[i].y - ny, 0, 1, colour};
            // The two triangles share the diagonal a-c. Their winding depends on the corner order,
            // but culling is off. Segments are separate rectangles with no join between them.
            v.insert(v.end(), {a, b, c, a, c, d});
        }
        HRESULT hr = D3D_OK;
        // Empty when every segment was skipped, which counts as success.
        if (!v.empty())
            hr = device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(v.size() / 3), v.data(),
                                          sizeof(ScreenVertex));
        // Runs even if the draw failed, so the caller's states come back; hr still carries the
        // draw's result.
        if (own) End();
        return hr;
    }

    HRESULT End() override {
        if (!begun_) return D3DERR_INVALIDCALL;
        for (const SavedState& s : saved_) device_->SetRenderState(s.state, s.value);
        // A declaration describes the vertex layout more fully than an FVF code, so it is
        // preferred and the code is used only when there was none.
        if (declaration_) device_->SetVertexDeclaration(declaration_);
        else device_->SetFVF(fvf_);
        if (declaration_) declaration_->Release();
        declaration_ = nullptr;
        // The texture is set again before the saved reference is released, so it can't be freed in
        // between.
        device_->SetTexture(0, texture_);
        if (texture_) texture_->Release();
        texture_ = nullptr;
        for (unsigned i = 0; i < 6; ++i) device_->SetTextureStageState(0, kStageStates[i], stage_[i]);
        begun_ = false;
        return D3D_OK;
    }

private:
    ~ScreenLine() override {
        // A line destroyed between Begin and End still restores the device, and must do so before
        // releasing it.
        if (begun_) End();
        device_->Release();
    }

    // The order ties each entry to the same index in stage_, for both saving and restoring.
    static constexpr D3DTEXTURESTAGESTATETYPE kStageStates[6] = {D3DTSS_COLOROP,  D3DTSS_COLORARG1, D3DTSS_COLORARG2,
                                                                 D3DTSS_ALPHAOP, D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2};
    IDirect3DDevice9* device_;
    float width_ = 1.0f;
    bool begun_ = false;
    std::vector<SavedState> saved_;
    DWORD fvf_ = 0;
    IDirect3DVertexDeclaration9* declaration_ = nullptr;
    IDirect3DBaseTexture9* texture_ = nullptr;
    DWORD stage_[6] = {};
};

}  // namespace

// Null arguments are refused here, since the constructor uses the device at once. The new line
// starts with width 1.
HRESULT D3DXCreateLine(IDirect3DDevice9* device, ID3DXLine** line) {
    if (!device || !line) return D3DERR_INVALIDCALL;
    *line = new ScreenLine(device);
    return D3D_OK;
}

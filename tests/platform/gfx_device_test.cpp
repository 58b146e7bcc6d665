// Render tests of the headless device: exact pixels of small scenes.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "gfx_test_support.h"
#include "platform/gfx/ffp_program.h"
#include "platform/gfx/gfx_config.h"

namespace {

// The member order must follow kColourFvf, since the device reads raw memory: 12 bytes of
// position, then 4 of colour, a stride of 16.
struct ColourVertex {
    float x, y, z;
    D3DCOLOR colour;
};
constexpr DWORD kColourFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

// Laid out for kTexFvf: position, colour, then one pair of texture coordinates, 24 bytes in all.
struct TexVertex {
    float x, y, z;
    D3DCOLOR colour;
    float u, v;
};
constexpr DWORD kTexFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Adds drawing helpers to the shared fixture. A test draws, calls PresentFrame to fill `frame`,
// then reads single pixels with At, whose y counts from the top.
class GfxDevice : public GfxDeviceFixture {
protected:
    // Plain 2D drawing: identity transforms, no lighting, no depth test.
    void Plain2D() {
        // Lighting is on by default and would replace the vertex colours with a lit result, black
        // without lights.
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        // This also selects the untextured vertex format, so a test that draws TexVertex has to
        // call SetFVF after Plain2D, not before.
        device->SetFVF(kColourFvf);
    }
    // A quad covering the NDC rectangle, clockwise on screen.
    void Quad(float x0, float y0, float x1, float y1, D3DCOLOR c) {
        // NDC y points up, so y1 is the upper edge. Both triangles run clockwise because the
        // default cull mode drops counter-clockwise ones.
        const ColourVertex v[6] = {{x0, y1, 0, c}, {x1, y1, 0, c}, {x0, y0, 0, c},
                                   {x1, y1, 0, c}, {x1, y0, 0, c}, {x0, y0, 0, c}};
        // An ASSERT in a helper leaves the helper alone: the test carries on after a refused draw,
        // though it is marked as failed.
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, v, sizeof(ColourVertex)), D3D_OK);
    }
};

TEST_F(GfxDevice, ClearColourReadsBackExactly) {
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_ARGB(255, 100, 150, 200), 1.0f, 0),
              D3D_OK);
    PresentFrame();
    ASSERT_EQ(frame.width, 64);
    ASSERT_EQ(frame.height, 64);
    // Two opposite corners and one point off the diagonal show that the clear reached the full
    // target.
    for (auto [x, y] : {std::pair{0, 0}, {63, 63}, {10, 50}}) {
        GfxPixel p = At(x, y);
        EXPECT_EQ(p.r, 100);
        EXPECT_EQ(p.g, 150);
        EXPECT_EQ(p.b, 200);
    }
}

TEST_F(GfxDevice, ClearStaysInsideTheViewport) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 0, 0), 1.0f, 0);
    // Covers x 8 to 23 and y 16 to 23, since 8 + 16 = 24 and 16 + 8 = 24 are the first column and
    // row outside. The checks below read the last pixel inside and the first outside on each side.
    D3DVIEWPORT9 vp{8, 16, 16, 8, 0.0f, 1.0f};
    ASSERT_EQ(device->SetViewport(&vp), D3D_OK);
    // No rectangle is given, so the viewport alone has to limit this clear.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(255, 0, 0), 1.0f, 0);
    PresentFrame();
    EXPECT_EQ(At(8, 16).r, 255);
    EXPECT_EQ(At(23, 23).r, 255);
    EXPECT_EQ(At(7, 16).r, 0);
    EXPECT_EQ(At(8, 15).r, 0);
    EXPECT_EQ(At(24, 23).r, 0);
    EXPECT_EQ(At(23, 24).r, 0);
}

TEST_F(GfxDevice, ClockwiseDrawnCounterClockwiseCulled) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    Plain2D();
    // Left half: clockwise on screen; right half: the same triangle mirrored (counter-clockwise).
    const D3DCOLOR c = D3DCOLOR_XRGB(0, 255, 0);
    const ColourVertex cw[3] = {{-1, 1, 0, c}, {0, 1, 0, c}, {-1, -1, 0, c}};
    // Mirroring x turns the winding round, so the default culling should drop this triangle and
    // leave the right half at the clear colour.
    const ColourVertex ccw[3] = {{1, 1, 0, c}, {0, 1, 0, c}, {1, -1, 0, c}};
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, cw, sizeof(ColourVertex));
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, ccw, sizeof(ColourVertex));
    PresentFrame();
    EXPECT_EQ(At(4, 4).g, 255);
    EXPECT_EQ(At(59, 4).g, 0);
    // With culling of clockwise faces it turns round.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    // The same two triangles now swap roles, which shows that the cull mode decides and not their
    // position.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, cw, sizeof(ColourVertex));
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, ccw, sizeof(ColourVertex));
    PresentFrame();
    EXPECT_EQ(At(4, 4).g, 0);
    EXPECT_EQ(At(59, 4).g, 255);
}

TEST_F(GfxDevice, RefusedDrawsAndScenes) {
    Plain2D();
    const ColourVertex v[3] = {};
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 0, v, sizeof(ColourVertex)), D3DERR_INVALIDCALL);
    // A count chosen to overflow: three vertices of 16 bytes each for 0x40000000 triangles make
    // 0xC00000000 bytes, whose low 32 bits are zero. A size worked out in 32 bits would look
    // harmless.
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 0x40000000u, v, sizeof(ColourVertex)), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, nullptr, sizeof(ColourVertex)), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);  // no stream
    // Scenes must be paired and cannot be nested: an end without a begin and a second begin are
    // both refused, and the first scene can still be ended afterwards.
    EXPECT_EQ(device->EndScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->BeginScene(), D3D_OK);
    EXPECT_EQ(device->BeginScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->EndScene(), D3D_OK);
    // Valid stages run from 0 to kD3DMaxStages - 1, so this is the first index outside.
    EXPECT_EQ(device->SetTexture(kD3DMaxStages, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(5000), 0), D3DERR_INVALIDCALL);
    D3DLIGHT9 light{};
    // The light itself is given a type and a range, so that its slot is what the refusal below is
    // about.
    light.Type = D3DLIGHT_POINT;
    light.Range = 10;
    // Slots run from 0 to 7, matching the eight active lights that the device caps report.
    EXPECT_EQ(device->SetLight(8, &light), D3DERR_INVALIDCALL);
    // One pixel wider than the 64-pixel target, which is enough to be refused.
    D3DVIEWPORT9 vp{0, 0, 65, 64, 0, 1};
    EXPECT_EQ(device->SetViewport(&vp), D3DERR_INVALIDCALL);
}

// Direct3D colours a flat triangle from its first vertex, while OpenGL by default takes the last.
// Three different corner colours show which one was used, read near each corner.
TEST_F(GfxDevice, FlatShadingTakesTheFirstVertexColour) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    Plain2D();
    device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
    const ColourVertex v[3] = {{-1, 1, 0, D3DCOLOR_XRGB(200, 10, 20)},
                               {1, 1, 0, D3DCOLOR_XRGB(0, 255, 0)},
                               {-1, -1, 0, D3DCOLOR_XRGB(0, 0, 255)}};
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(ColourVertex));
    PresentFrame();
    for (auto [x, y] : {std::pair{2, 2}, {40, 5}, {5, 40}}) {
        GfxPixel p = At(x, y);
        EXPECT_EQ(p.r, 200);
        EXPECT_EQ(p.g, 10);
        EXPECT_EQ(p.b, 20);
    }
    // Gouraud blends the three.
    device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    // Drawn over the flat result without a clear: the same pixels are covered by an opaque
    // triangle, so nothing of the first draw remains.
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(ColourVertex));
    PresentFrame();
    // About 62% of the weight at x = 40 belongs to the green vertex, giving a green near 160; the
    // flat colour had 10.
    EXPECT_GT(At(40, 5).g, 100);
}

}  // namespace

namespace {

// Carries no colour, so the lit result depends on the material and the lights. The layout must
// match kLitFvf, with a stride of 24 bytes.
struct LitVertex {
    float x, y, z;
    float nx, ny, nz;
};
constexpr DWORD kLitFvf = D3DFVF_XYZ | D3DFVF_NORMAL;

// Components on the 0 to 1 scale, kept as doubles so that the reference adds no rounding of its
// own worth noticing.
struct Colour3 {
    double r, g, b;
};

// The fixed pipeline's equation for one vertex in view space (camera at the origin).
Colour3 ExpectedLit(const D3DXVECTOR3& p, const D3DXVECTOR3& n, const D3DLIGHT9& light, const D3DMATERIAL9& m,
                    const double ambient[3], bool specularOn) {
    // Points from the vertex to the light. This reference covers a point light alone: spot cones,
    // the light's direction and the light's own ambient colour are not part of it.
    double d[3] = {light.Position.x - p.x, light.Position.y - p.y, light.Position.z - p.z};
    const double dist = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    double lit[3] = {0, 0, 0}, spec[3] = {0, 0, 0};
    // A vertex beyond the range gets neither diffuse nor specular light, with no fading towards
    // the limit; one exactly at the range is still lit.
    if (dist <= light.Range) {
        const double att = 1.0 / (light.Attenuation0 + light.Attenuation1 * dist + light.Attenuation2 * dist * dist);
        const double L[3] = {d[0] / dist, d[1] / dist, d[2] / dist};
        const double ndotl = n.x * L[0] + n.y * L[1] + n.z * L[2];
        // A surface turned away from the light gets no highlight either, which is why the specular
        // part is nested here.
        if (ndotl > 0) {
            lit[0] = light.Diffuse.r * ndotl * att;
            lit[1] = light.Diffuse.g * ndotl * att;
            lit[2] = light.Diffuse.b * ndotl * att;
            const double plen = std::sqrt(double(p.x) * p.x + double(p.y) * p.y + double(p.z) * p.z);
            // The half vector between the direction to the light and the direction to the viewer.
            // With the camera at the origin the latter is -p / |p|, hence the subtraction.
            double h[3] = {L[0] - p.x / plen, L[1] - p.y / plen, L[2] - p.z / plen};
            const double hl = std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
            // Dividing by the length here normalises h, which is left unnormalised above.
            const double ndoth = (n.x * h[0] + n.y * h[1] + n.z * h[2]) / hl;
            if (ndoth > 0) {
                // The highlight fades with distance by the same attenuation as the diffuse part.
                const double s = std::pow(ndoth, m.Power) * att;
                spec[0] = light.Specular.r * s;
                spec[1] = light.Specular.g * s;
                spec[2] = light.Specular.b * s;
            }
        }
    }
    // Limits each sum to 0 to 1, as a colour that is stored per vertex would be.
    auto sat = [](double v) { return std::min(1.0, std::max(0.0, v)); };
    Colour3 c;
    c.r = sat(m.Emissive.r + m.Ambient.r * ambient[0] + m.Diffuse.r * lit[0]);
    c.g = sat(m.Emissive.g + m.Ambient.g * ambient[1] + m.Diffuse.g * lit[1]);
    c.b = sat(m.Emissive.b + m.Ambient.b * ambient[2] + m.Diffuse.b * lit[2]);
    if (specularOn) {
        // Specular is a second colour, clamped by itself and added at the end. In the test below
        // stage 0 passes the diffuse colour straight through, so no texture comes between the two.
        c.r = sat(c.r + sat(m.Specular.r * spec[0]));
        c.g = sat(c.g + sat(m.Specular.g * spec[1]));
        c.b = sat(c.b + sat(m.Specular.b * spec[2]));
    }
    return c;
}

TEST_F(GfxDevice, PointLightMatchesTheLightingEquation) {
    Open(128, 128);
    D3DXMATRIX proj;
    // No view or world transform is set, so they stay identity and the vertex positions are
    // already the view-space positions that ExpectedLit takes.
    D3DXMatrixPerspectiveFovLH(&proj, D3DX_PI / 3, 1.0f, 1.0f, 100.0f);
    device->SetTransform(D3DTS_PROJECTION, &proj);
    // With flat shading the pixels of a triangle show its first vertex's colour, so a sample
    // inside it can be compared with one evaluation of the equation, free of interpolation.
    device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
    device->SetRenderState(D3DRS_AMBIENT, D3DCOLOR_XRGB(20, 30, 40));
    // The default source is the vertex's second colour, which this vertex format does not carry.
    device->SetRenderState(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_MATERIAL);
    // Passes the lit colour through without a texture, so that nothing but the lighting reaches
    // the target.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetFVF(kLitFvf);
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_POINT;
    light.Diffuse = {0.9f, 0.7f, 0.5f, 1};
    light.Specular = {0.9f, 0.7f, 0.5f, 1};
    light.Position = D3DXVECTOR3(1.5f, 1.0f, 6.0f);
    light.Range = 4000.0f;
    light.Attenuation0 = 1.0f;
    ASSERT_EQ(device->SetLight(0, &light), D3D_OK);
    device->LightEnable(0, TRUE);
    // Must repeat the D3DRS_AMBIENT colour set above on the 0 to 1 scale, or the reference and the
    // device would light different scenes.
    const double ambient[3] = {20 / 255.0, 30 / 255.0, 40 / 255.0};

    struct Case {
        float power;
        bool specular;
        float range;
    };
    // A very sharp highlight, a broad one, specular switched off, and a range that cuts. With
    // range 5 just the lower left probe falls outside: from (-2, -2, 8) to the light is sqrt(3.5²
    // + 3² + 2²), about 5.02.
    const Case cases[] = {{255.0f, true, 4000.0f}, {10.0f, true, 4000.0f}, {0.0f, false, 4000.0f},
                          {20.0f, true, 5.0f}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.power);
        light.Range = k.range;
        // The range changes from case to case, so the light is set again; it stays enabled from
        // before the loop.
        device->SetLight(0, &light);
        D3DMATERIAL9 m{};
        m.Diffuse = {0.8f, 0.6f, 1.0f, 1};
        m.Ambient = {1.0f, 0.5f, 0.25f, 1};
        m.Specular = {1.0f, 1.0f, 1.0f, 1};
        m.Emissive = {0.05f, 0.0f, 0.1f, 0};
        m.Power = k.power;
        device->SetMaterial(&m);
        device->SetRenderState(D3DRS_SPECULARENABLE, k.specular);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        // Small triangles over a tilted quad; flat shading shows each first vertex's colour.
        std::vector<std::pair<D3DXVECTOR3, D3DXVECTOR3>> probes;
        for (int gy = 0; gy < 5; ++gy)
            for (int gx = 0; gx < 5; ++gx) {
                // A 5 × 5 grid one unit apart. The depth grows by 0.3 a column, so distances and
                // view directions differ along a row as well.
                D3DXVECTOR3 p(-2.0f + gx * 1.0f, 2.0f - gy * 1.0f, 8.0f + gx * 0.3f);
                // The normals turn with column and row, so the probes do not repeat one angle to
                // the light.
                D3DXVECTOR3 n(-0.2f * gx + 0.3f, 0.1f * gy - 0.2f, -1.0f);
                D3DXVec3Normalize(&n, &n);
                // The three corners share one normal, but flat shading shows the light computed at
                // p, the first of them.
                const LitVertex tri[3] = {{p.x, p.y, p.z, n.x, n.y, n.z},
                                          {p.x + 0.4f, p.y, p.z, n.x, n.y, n.z},
                                          {p.x, p.y - 0.4f, p.z, n.x, n.y, n.z}};
                ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(LitVertex)), D3D_OK);
                probes.push_back({p, n});
            }
        PresentFrame();
        for (const auto& [p, n] : probes) {
            // A point well inside the small triangle, as 0.12 + 0.12 is less than its side of 0.4.
            // Sampling at p itself would hit a corner, where coverage depends on rounding.
            D3DXVECTOR3 centre(p.x + 0.12f, p.y - 0.12f, p.z), s;
            D3DXVec3TransformCoord(&s, &centre, &proj);
            // Maps NDC to the 128-pixel target: x = 0 gives (0 + 1) * 64 = 64. Direct3D 9 puts
            // pixel centres on whole coordinates, so rounding yields the pixel's index.
            const int px = static_cast<int>(std::lround((s.x + 1) * 64));
            const int py = static_cast<int>(std::lround((1 - s.y) * 64));
            const Colour3 e = ExpectedLit(p, n, light, m, ambient, k.specular);
            const GfxPixel got = At(px, py);
            // One step of 255 is allowed for the conversion to bytes and for float arithmetic in
            // the device.
            EXPECT_NEAR(got.r, e.r * 255, 1.0) << px << "," << py;
            EXPECT_NEAR(got.g, e.g * 255, 1.0) << px << "," << py;
            EXPECT_NEAR(got.b, e.b * 255, 1.0) << px << "," << py;
        }
        // One picture of the sharp highlight is enough to look at; the test does not read it back.
        if (k.power == 255.0f) GfxSavePng(frame, "lit_point_light.png");
    }
}

// Programs made for the kinds of the enabled lights light every vertex exactly
// as the one program for any light does.
TEST_F(GfxDevice, ProgramsForTheEnabledLightsGiveTheSamePixels) {
    Open(96, 96);
    D3DXMATRIX proj, view;
    D3DXMatrixPerspectiveFovLH(&proj, D3DX_PI / 3, 1.0f, 1.0f, 100.0f);
    // The eye is moved off the origin and turned, so lights and normals must really go through the
    // view transform before they meet.
    const D3DXVECTOR3 eye(0.5f, 0.3f, -1.0f), at(0, 0, 8), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    device->SetTransform(D3DTS_PROJECTION, &proj);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
    device->SetRenderState(D3DRS_AMBIENT, D3DCOLOR_XRGB(20, 30, 40));
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetFVF(kLitFvf);
    D3DMATERIAL9 m{};
    m.Diffuse = {0.8f, 0.6f, 1.0f, 1};
    m.Ambient = {1.0f, 0.5f, 0.25f, 1};
    m.Specular = {1.0f, 1.0f, 1.0f, 1};
    m.Emissive = {0.05f, 0.0f, 0.1f, 0};
    m.Power = 20.0f;
    device->SetMaterial(&m);
    // A bumpy surface of small triangles whose normals turn across it.
    std::vector<LitVertex> surface;
    for (int gy = 0; gy < 12; ++gy)
        for (int gx = 0; gx < 12; ++gx) {
            // Depends on the grid corner alone, so neighbouring cells compute identical shared
            // vertices and the surface has no cracks. The 12 × 12 cells give 864 vertices, or 288
            // triangles.
            auto vertex = [](int x, int y) {
                const float px = -3.0f + x * 0.5f, py = 3.0f - y * 0.5f;
                D3DXVECTOR3 n(std::sin(px * 1.3f) * 0.6f, std::cos(py * 0.9f) * 0.5f, -1.0f);
                D3DXVec3Normalize(&n, &n);
                return LitVertex{px, py, 8.0f + 0.2f * px + 0.1f * py * py, n.x, n.y, n.z};
            };
            const LitVertex a = vertex(gx, gy), b = vertex(gx + 1, gy), c = vertex(gx, gy + 1),
                            d = vertex(gx + 1, gy + 1);
            // The cell is split along the edge from b to c, with both halves wound the same way.
            surface.insert(surface.end(), {a, b, c, b, d, c});
        }

    // Fills in every field that some kind of light reads. Theta and Phi, the inner and outer cone
    // angles in radians, and Falloff matter to spots; Position is not used by a directional light,
    // nor Direction by a point light.
    auto light = [](D3DLIGHTTYPE type, D3DXVECTOR3 position, D3DXVECTOR3 direction, D3DCOLORVALUE colour) {
        D3DLIGHT9 l{};
        l.Type = type;
        l.Diffuse = colour;
        l.Specular = colour;
        l.Ambient = {colour.r * 0.2f, colour.g * 0.2f, colour.b * 0.2f, 1};
        l.Position = position;
        l.Direction = direction;
        l.Range = 4000.0f;
        l.Attenuation0 = 1.0f;
        l.Falloff = 1.0f;
        l.Theta = 0.4f;
        l.Phi = 0.9f;
        return l;
    };
    D3DLIGHT9 point = light(D3DLIGHT_POINT, {1.5f, 1.0f, 5.0f}, {0, 0, 0}, {0.9f, 0.7f, 0.5f, 1});
    D3DLIGHT9 fading = light(D3DLIGHT_POINT, {-2.0f, -1.0f, 6.0f}, {0, 0, 0}, {0.3f, 0.9f, 0.6f, 1});
    // Gives 1 / (0.5 + 0.2 d + 0.05 d²), for example about 0.48 at a distance of 4, so each of the
    // three terms has a share in the result.
    fading.Attenuation0 = 0.5f;
    fading.Attenuation1 = 0.2f;
    fading.Attenuation2 = 0.05f;
    fading.Range = 4.5f;  // part of the surface lies beyond it
    D3DLIGHT9 spot = light(D3DLIGHT_SPOT, {0.0f, 0.5f, 2.0f}, {0.1f, -0.1f, 1.0f}, {1.0f, 1.0f, 0.8f, 1});
    spot.Falloff = 2.0f;
    D3DLIGHT9 sun = light(D3DLIGHT_DIRECTIONAL, {0, 0, 0}, {-0.5f, -0.7f, 1.0f}, {0.4f, 0.4f, 0.7f, 1});

    struct Case {
        const char* name;
        std::vector<D3DLIGHT9> lights;
        bool specular;
        bool localViewer;
    };
    // The last two cases hold the same four lights in opposite slot orders, one without and one
    // with specular, so a program that assumes a fixed order of kinds would differ.
    const Case cases[] = {
        {"point", {point}, true, true},
        {"attenuated point with a range", {fading}, true, true},
        {"spot", {spot}, true, true},
        {"directional", {sun}, true, false},
        {"all kinds without specular", {point, fading, spot, sun}, false, true},
        {"all kinds with specular", {sun, spot, fading, point}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Enabled lights persist between cases, so the last case's slots have to be switched off
        // first.
        for (DWORD i = 0; i < 8; ++i) device->LightEnable(i, FALSE);
        for (size_t i = 0; i < c.lights.size(); ++i) {
            // Four lights at most go to slots 0, 2, 4 and 6, which fit the eight slots and show
            // that slot numbers are not mistaken for positions among the enabled lights.
            device->SetLight(static_cast<DWORD>(i * 2), &c.lights[i]);  // gaps between enabled slots
            device->LightEnable(static_cast<DWORD>(i * 2), TRUE);
        }
        device->SetRenderState(D3DRS_SPECULARENABLE, c.specular);
        device->SetRenderState(D3DRS_LOCALVIEWER, c.localViewer);
        ZGfxFrame frames[2];
        // Pass 0 uses the one program for any light, pass 1 the program made for the enabled
        // kinds; state and geometry stay the same between them.
        for (int specialised = 0; specialised < 2; ++specialised) {
            zgfx::SetFfpLightSpecialisation(specialised != 0);
            device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
            ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(surface.size() / 3),
                                              surface.data(), sizeof(LitVertex)),
                      D3D_OK);
            PresentFrame();
            // Copied, because the next PresentFrame writes into `frame` again.
            frames[specialised] = frame;
        }
        // The switch is not tied to the device, so it is left on for the next case and for later
        // tests.
        zgfx::SetFfpLightSpecialisation(true);
        ASSERT_EQ(frames[0].pixels.size(), frames[1].pixels.size());
        int differing = 0, lit = 0;
        for (size_t i = 0; i < frames[0].pixels.size(); ++i) {
            differing += frames[0].pixels[i] != frames[1].pixels[i];
            // Skips the alpha byte of each pixel. Ambient and emissive alone reach at most about
            // 36 (blue: 0.1 * 255 + 40 * 0.25), so a value above 60 has to come from a light.
            lit += (i % 4 != 3) && frames[1].pixels[i] > 60;
        }
        EXPECT_EQ(differing, 0);
        // Guards the comparison above, which two equally unlit frames would pass as well.
        EXPECT_GT(lit, 500);  // the lights really lit the surface
    }
    GfxSavePng(frame, "lit_every_light_kind.png");
}

TEST_F(GfxDevice, SpecularIsAddedAfterTexturing) {
    Plain2D();
    device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    // Declares two colours and a texture coordinate; the local vertex struct below must keep this
    // order.
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1);
    IDirect3DTexture9* tex = nullptr;
    // A single texel makes the sampled colour independent of coordinates and filtering.
    ASSERT_EQ(device->CreateTexture(1, 1, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3D_OK);
    *static_cast<DWORD*>(lr.pBits) = D3DCOLOR_ARGB(0, 128, 64, 255);
    tex->UnlockRect(0);
    device->SetTexture(0, tex);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    struct V {
        float x, y, z;
        D3DCOLOR diffuse, specular;
        float u, v;
    };
    // The diffuse red of 255 exposes the order: 255 * 128 / 255 + 100 = 228, while adding specular
    // first would clamp to 255 and then give 128.
    const D3DCOLOR dif = D3DCOLOR_XRGB(255, 255, 128), spe = D3DCOLOR_XRGB(100, 0, 10);
    const V v[3] = {{-1, 1, 0, dif, spe, 0, 0}, {1, 1, 0, dif, spe, 0, 0}, {-1, -1, 0, dif, spe, 0, 0}};
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(V));
    PresentFrame();
    const GfxPixel p = At(5, 5);
    EXPECT_NEAR(p.r, 228, 1);  // 128 + 100
    EXPECT_NEAR(p.g, 64, 1);
    EXPECT_NEAR(p.b, 138, 1);  // 255 * 128 / 255 + 10
    EXPECT_EQ(p.a, 255);       // X8R8G8B8 reads alpha 1
    tex->Release();
}

TEST_F(GfxDevice, BlendModes) {
    struct Case {
        DWORD src, dst;
        D3DCOLOR colour;
        // Worked out on a background red of 100: 100 + 50 = 150; 100 * (1 - 51 / 255) = 80; 200 *
        // 0.2 + 100 * 0.8 = 120, as an alpha of 51 is one fifth.
        int expectedRed;
    };
    // Over a red of 100: additive, subtractive (ZERO / INVSRCCOLOR), alpha blended.
    const Case cases[] = {{D3DBLEND_ONE, D3DBLEND_ONE, D3DCOLOR_ARGB(0, 50, 0, 0), 150},
                          {D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR, D3DCOLOR_ARGB(255, 51, 0, 0), 80},
                          {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DCOLOR_ARGB(51, 200, 0, 0), 120}};
    for (const Case& k : cases) {
        // Each case blends with what is already in the target, so the background has to be laid
        // down anew.
        device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(100, 0, 0), 1.0f, 0);
        Plain2D();
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        // Stage 0 takes its alpha from the texture by default; the third case needs the vertex
        // alpha to reach the blender.
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, k.src);
        device->SetRenderState(D3DRS_DESTBLEND, k.dst);
        Quad(-1, -1, 1, 1, k.colour);
        PresentFrame();
        EXPECT_NEAR(At(30, 30).r, k.expectedRed, 1) << k.src;
    }
}

// The smallest alpha above zero must pass a reference of 1. The comparison sits exactly on
// equality, so a small rounding error in either 1/255 would drop the pixel.
TEST_F(GfxDevice, AlphaTestReferenceOneKeepsAlphaOneOver255) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    Plain2D();
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHAREF, 1);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    Quad(-1, 0, 0, 1, D3DCOLOR_ARGB(0, 255, 0, 0));  // top-left: alpha 0, rejected
    Quad(0, 0, 1, 1, D3DCOLOR_ARGB(1, 255, 0, 0));   // top-right: alpha 1/255, kept
    PresentFrame();
    EXPECT_EQ(At(10, 10).r, 0);
    // Blending is off, so the kept pixel shows full red in spite of its alpha of 1/255.
    EXPECT_EQ(At(50, 10).r, 255);
}

TEST_F(GfxDevice, FillModesPointAndWireframe) {
    Plain2D();
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // Vertices on pixel centres (10, 10), (50, 10), (10, 50); the top edge is filled (top-left rule).
    auto ndcX = [](int px) { return 2.0f * px / 64.0f - 1.0f; };
    // Flipped, since pixel rows count downwards while NDC y points up: row 10 gives 1 - 20 / 64 =
    // 0.6875.
    auto ndcY = [](int py) { return 1.0f - 2.0f * py / 64.0f; };
    const D3DCOLOR c = D3DCOLOR_XRGB(255, 255, 255);
    const ColourVertex tri[3] = {{ndcX(10), ndcY(10), 0, c}, {ndcX(50), ndcY(10), 0, c}, {ndcX(10), ndcY(50), 0, c}};
    struct Case {
        DWORD fill;
        // Whether white is expected at the corner (10, 10), on the top edge at (30, 10) and in the
        // interior at (20, 20).
        bool vertex, edge, inside;
    };
    const Case cases[] = {{D3DFILL_POINT, true, false, false},
                          {D3DFILL_WIREFRAME, true, true, false},
                          {D3DFILL_SOLID, true, true, true}};
    for (const Case& k : cases) {
        // Cleared for each mode, or pixels of a fuller mode could stand in for those a later one
        // leaves out.
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        device->SetRenderState(D3DRS_FILLMODE, k.fill);
        device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(ColourVertex));
        PresentFrame();
        EXPECT_EQ(At(10, 10).g == 255, k.vertex) << k.fill;
        EXPECT_EQ(At(30, 10).g == 255, k.edge) << k.fill;
        EXPECT_EQ(At(20, 20).g == 255, k.inside) << k.fill;
    }
}

TEST_F(GfxDevice, TwoSidedStencilWrapsIncrementAndDecrement) {
    Plain2D();
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_STENCIL | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    // Both windings have to reach the stencil; culling would remove one side of the count.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    // Clockwise triangles now use the plain stencil states and counter-clockwise ones the CCW
    // states.
    device->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, TRUE);
    device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    // Direct3D's INCR and DECR wrap round, while INCRSAT and DECRSAT clamp. OpenGL's plain
    // increment clamps, so the names must not be mapped one to one.
    device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_INCR);
    device->SetRenderState(D3DRS_CCW_STENCILFUNC, D3DCMP_ALWAYS);
    device->SetRenderState(D3DRS_CCW_STENCILPASS, D3DSTENCILOP_DECR);
    // The counting draws change the stencil alone; no colour is written until the values are
    // shown.
    device->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    // A counter-clockwise quad over the left half decrements 0 to 255.
    const D3DCOLOR c = 0;
    const ColourVertex ccw[6] = {{-1, 1, 0, c}, {-1, -1, 0, c}, {0, 1, 0, c},
                                 {0, 1, 0, c},  {-1, -1, 0, c}, {0, -1, 0, c}};
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, ccw, sizeof(ColourVertex));
    // Two clockwise quads over the top half increment twice.
    Quad(-1, 0, 1, 1, c);
    Quad(-1, 0, 1, 1, c);
    // Show where the stencil equals each value.
    device->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
    // Back to one set of states for both windings, so that the comparison set below applies to the
    // quads that follow.
    device->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, FALSE);
    // The stencil must stay as counted while it is shown, because four quads in turn compare
    // against it.
    device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    const std::pair<DWORD, D3DCOLOR> shows[] = {{255, D3DCOLOR_XRGB(255, 0, 0)},
                                                {1, D3DCOLOR_XRGB(0, 255, 0)},
                                                {2, D3DCOLOR_XRGB(0, 0, 255)},
                                                {0, D3DCOLOR_XRGB(255, 255, 255)}};
    // Each full-screen quad paints just the pixels whose stencil equals its reference. The four
    // values cover the four quarters, so a wrong count leaves a quarter at the clear colour or in
    // another's colour.
    for (auto [ref, colour] : shows) {
        device->SetRenderState(D3DRS_STENCILREF, ref);
        Quad(-1, -1, 1, 1, colour);
    }
    PresentFrame();
    GfxSavePng(frame, "stencil_two_sided.png");
    auto rgb = [&](int x, int y) { GfxPixel p = At(x, y); return D3DCOLOR_XRGB(p.r, p.g, p.b); };
    EXPECT_EQ(rgb(10, 50), D3DCOLOR_XRGB(255, 0, 0));      // left bottom: 255
    EXPECT_EQ(rgb(10, 10), D3DCOLOR_XRGB(0, 255, 0));      // left top: 255 + 2 wraps to 1
    EXPECT_EQ(rgb(50, 10), D3DCOLOR_XRGB(0, 0, 255));      // right top: 2
    EXPECT_EQ(rgb(50, 50), D3DCOLOR_XRGB(255, 255, 255));  // right bottom: 0
}

TEST_F(GfxDevice, TextureLockedOnAnotherThreadShows) {
    Plain2D();
    device->SetFVF(kTexFvf);
    IDirect3DTexture9* tex = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, D3DUSAGE_DYNAMIC, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &tex, nullptr),
              D3D_OK);
    std::thread filler([tex] {
        D3DLOCKED_RECT lr{};
        // DISCARD promises that the old contents are not needed, so every texel has to be written
        // before the unlock.
        ASSERT_EQ(tex->LockRect(0, &lr, nullptr, D3DLOCK_DISCARD), D3D_OK);
        // Four texels of four bytes; rows may be padded beyond that, which is why the loop steps
        // by Pitch.
        EXPECT_GE(lr.Pitch, 16);
        // Writes four blocks of 2 × 2 texels: red, green, blue and yellow. Their X byte is zero,
        // yet the pixels below must come out with alpha 255.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                reinterpret_cast<DWORD*>(static_cast<char*>(lr.pBits) + y * lr.Pitch)[x] =
                    y < 2 ? (x < 2 ? 0x00FF0000u : 0x0000FF00u) : (x < 2 ? 0x000000FFu : 0x00FFFF00u);
        ASSERT_EQ(tex->UnlockRect(0), D3D_OK);
    });
    // The join orders the two threads: the texels are complete before this thread touches the
    // texture.
    filler.join();
    // A second unlock, or one from another thread, is refused.
    EXPECT_EQ(tex->UnlockRect(0), D3DERR_INVALIDCALL);
    device->SetTexture(0, tex);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    const D3DCOLOR w = 0xFFFFFFFF;
    const TexVertex v[6] = {{-1, 1, 0, w, 0, 0}, {1, 1, 0, w, 1, 0},  {-1, -1, 0, w, 0, 1},
                            {1, 1, 0, w, 1, 0},  {1, -1, 0, w, 1, 1}, {-1, -1, 0, w, 0, 1}};
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, v, sizeof(TexVertex));
    PresentFrame();
    auto rgb = [&](int x, int y) { GfxPixel p = At(x, y); return D3DCOLOR_ARGB(p.a, p.r, p.g, p.b); };
    // One sample in each quarter, well away from the block borders, so swapped rows or columns
    // would show.
    EXPECT_EQ(rgb(10, 10), 0xFFFF0000u);
    EXPECT_EQ(rgb(50, 10), 0xFF00FF00u);
    EXPECT_EQ(rgb(10, 50), 0xFF0000FFu);
    EXPECT_EQ(rgb(50, 50), 0xFFFFFF00u);
    // Filled again on another thread: the next draw shows the new pixels.
    std::thread([tex] {
        D3DLOCKED_RECT lr{};
        tex->LockRect(0, &lr, nullptr, D3DLOCK_DISCARD);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) reinterpret_cast<DWORD*>(static_cast<char*>(lr.pBits) + y * lr.Pitch)[x] = 0x00808080u;
        tex->UnlockRect(0);
    }).join();
    // The texture stays bound and is not set again, so the draw itself has to notice the new
    // contents.
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, v, sizeof(TexVertex));
    PresentFrame();
    EXPECT_EQ(rgb(50, 50), 0xFF808080u);
    device->SetTexture(0, nullptr);
    tex->Release();
}

// A movie's texture: while the decoder thread holds a DISCARD lock to write the
// next frame, the device thread draws the last one without waiting for it.
TEST_F(GfxDevice, DynamicTextureDrawsItsLastFrameWhileTheNextIsWritten) {
    Plain2D();
    device->SetFVF(kTexFvf);
    IDirect3DTexture9* tex = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &tex, nullptr),
              D3D_OK);
    // Leaves the texture locked when it succeeds; the caller decides when the unlock publishes the
    // texels.
    auto fill = [tex](DWORD colour) {
        D3DLOCKED_RECT lr{};
        if (tex->LockRect(0, &lr, nullptr, D3DLOCK_DISCARD) != D3D_OK) return false;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) reinterpret_cast<DWORD*>(static_cast<char*>(lr.pBits) + y * lr.Pitch)[x] = colour;
        return true;
    };
    // The handshake: `writing` says the second lock is held, `drawn` says the device thread has
    // issued its draw.
    std::atomic<bool> writing{false}, drawn{false};
    std::thread decoder([&] {
        EXPECT_TRUE(fill(0xFFFF0000u));
        EXPECT_EQ(tex->UnlockRect(0), D3D_OK);
        EXPECT_TRUE(fill(0xFF00FF00u));  // held until the device thread has drawn
        // Set after the fill, so the other thread cannot draw before the second lock is in place.
        writing = true;
        // If the draw waited for the lock, each thread would wait for the other. The 20 seconds
        // end that: the unlock goes ahead and the test can report instead of hanging.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!drawn && std::chrono::steady_clock::now() < limit) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(tex->UnlockRect(0), D3D_OK);
    });
    while (!writing) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(tex->UnlockRect(0), D3DERR_INVALIDCALL);  // not this thread's lock
    device->SetTexture(0, tex);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    const D3DCOLOR w = 0xFFFFFFFF;
    const TexVertex v[6] = {{-1, 1, 0, w, 0, 0}, {1, 1, 0, w, 1, 0},  {-1, -1, 0, w, 0, 1},
                            {1, 1, 0, w, 1, 0},  {1, -1, 0, w, 1, 1}, {-1, -1, 0, w, 0, 1}};
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, v, sizeof(TexVertex));
    // Set once the draw has returned but before the frame is presented, so the decoder may unlock
    // in between. The presented frame must be red even then, which means the draw settles its
    // texels when it is issued.
    drawn = true;
    PresentFrame();
    auto rgb = [&](int x, int y) { GfxPixel p = At(x, y); return D3DCOLOR_ARGB(p.a, p.r, p.g, p.b); };
    EXPECT_EQ(rgb(30, 30), 0xFFFF0000u);
    // Waits for the unlock, from which point the next draw must show the green frame.
    decoder.join();
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, v, sizeof(TexVertex));
    PresentFrame();
    EXPECT_EQ(rgb(30, 30), 0xFF00FF00u);
    // A lock for reading afterwards sees the frame that was drawn last.
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(tex->LockRect(0, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(*static_cast<DWORD*>(lr.pBits), 0xFF00FF00u);
    tex->UnlockRect(0);
    device->SetTexture(0, nullptr);
    tex->Release();
}

TEST_F(GfxDevice, TextureMadeAndFilledOnAnotherThreadShows) {
    Plain2D();
    device->SetFVF(kTexFvf);
    IDirect3DTexture9* tex = nullptr;
    // The new thread writes `tex` by reference, and the join makes that visible before it is read.
    // An ASSERT inside the lambda ends the lambda alone, so the pointer is checked again after it.
    std::thread([&] {
        ASSERT_EQ(device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
        D3DLOCKED_RECT lr{};
        ASSERT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3D_OK);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) reinterpret_cast<DWORD*>(static_cast<char*>(lr.pBits) + y * lr.Pitch)[x] = 0xFF123456u;
        tex->UnlockRect(0);
    }).join();
    ASSERT_NE(tex, nullptr);
    device->SetTexture(0, tex);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    const D3DCOLOR w = 0xFFFFFFFF;
    const TexVertex v[3] = {{-1, 1, 0, w, 0, 0}, {1, 1, 0, w, 1, 0}, {-1, -1, 0, w, 0, 1}};
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(TexVertex));
    PresentFrame();
    // 0x34 is the green byte of 0xFF123456.
    EXPECT_EQ(At(5, 5).g, 0x34);
    device->SetTexture(0, nullptr);
    // Released on another thread: its GL object goes on the device's next frame.
    std::thread([tex] { tex->Release(); }).join();
    PresentFrame();
}

TEST_F(GfxDevice, ResetResizesTheBackBuffer) {
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 100;
    pp.BackBufferHeight = 30;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    // Moved away from its default of TRUE, so that the read after the reset can tell a restored
    // default from an untouched state.
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    ASSERT_EQ(device->Reset(&pp), D3D_OK);
    DWORD lighting = 0;
    device->GetRenderState(D3DRS_LIGHTING, &lighting);
    EXPECT_EQ(lighting, DWORD(TRUE));  // states start over
    IDirect3DSurface9* bb = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb), D3D_OK);
    D3DSURFACE_DESC d{};
    bb->GetDesc(&d);
    // Released at once, because a held back buffer reference would stand in the way of a later
    // Reset in Direct3D 9.
    bb->Release();
    EXPECT_EQ(d.Width, 100u);
    EXPECT_EQ(d.Height, 30u);
    D3DVIEWPORT9 vp{};
    device->GetViewport(&vp);
    // The viewport must follow the new size, or the clear below would miss part of the wider
    // target.
    EXPECT_EQ(vp.Width, 100u);
    // Alpha 0 on purpose, so that the 255 read back below is due to the format and not to the
    // clear.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(0, 1, 2, 3), 1.0f, 0);
    PresentFrame();
    EXPECT_EQ(frame.width, 100);
    EXPECT_EQ(frame.height, 30);
    EXPECT_EQ(At(99, 29).b, 3);
    EXPECT_EQ(At(99, 29).a, 255);  // X8R8G8B8 back buffer
}

TEST_F(GfxDevice, PresentSinkReceivesTheFrame) {
    // The sink gets the rows as read, top first; GetPresentedFrame hands the
    // same frame out bottom-up.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 0, 0, 200), 1.0f, 0);
    // One row high, which is enough to tell top-first storage from bottom-first.
    const D3DRECT top{0, 0, 64, 1};
    device->Clear(1, &top, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 0, 200, 0), 1.0f, 0);
    int calls = 0;
    void* seen = nullptr;
    // Captures locals by reference, so the sink has to be removed below before they go out of
    // scope.
    device->SetPresentSink([&](const ZGfxFrame& f, void* window) {
        ++calls;
        // The third argument of Present is handed on unchanged; the test passes the address of a
        // dummy and compares pointers.
        seen = window;
        EXPECT_EQ(f.width, 64);
        ASSERT_TRUE(f.topRowFirst);
        ASSERT_EQ(f.pixels.size(), std::size_t(f.width) * f.height * 4);
        // Bytes lie as blue, green, red, alpha, so index 1 is the first pixel's green. The next
        // row begins 64 * 4 = 256 bytes on.
        EXPECT_EQ(f.pixels[1], 200);  // the first row stored is the green top row
        EXPECT_EQ(f.pixels[std::size_t(f.width) * 4 + 0], 200);  // the next one is blue
    });
    int dummy = 0;
    device->Present(nullptr, nullptr, &dummy, nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, &dummy);
    device->SetPresentSink(nullptr);
    ZGfxFrame out;
    ASSERT_TRUE(device->GetPresentedFrame(&out));
    EXPECT_FALSE(out.topRowFirst);
    // With 64 rows of 64 pixels this is byte 63 * 64 * 4 + 1 = 16129, the green of the last row's
    // first pixel.
    EXPECT_EQ(out.pixels[(std::size_t(out.height) - 1) * out.width * 4 + 1], 200);  // the top row comes last
    EXPECT_EQ(out.pixels[0], 200);
}

TEST_F(GfxDevice, ScissorClipsDrawsToItsRectangleButNotClears) {
    Plain2D();
    device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 0, 0, 0), 1.0f, 0);
    const D3DRECT clip{10, 5, 30, 40};  // right and bottom excluded, y from the top
    ASSERT_EQ(device->SetScissorRect(&clip), D3D_OK);
    Quad(-1, -1, 1, 1, D3DCOLOR_ARGB(255, 200, 0, 0));  // the rectangle alone is not enough
    device->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
    Quad(-1, -1, 1, 1, D3DCOLOR_ARGB(255, 0, 200, 0));
    const D3DRECT corner{0, 0, 4, 4};
    // Lies outside the clip, so it can only appear if a clear ignores the scissor. OpenGL applies
    // its scissor to clears, so the device has to work round that and put the clip back for the
    // next draw.
    device->Clear(1, &corner, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 0, 0, 90), 1.0f, 0);
    Quad(-1, -1, 1, 1, D3DCOLOR_ARGB(255, 0, 0, 200));  // the clip holds after a clear
    device->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
    PresentFrame();
    int wrong = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const GfxPixel p = At(x, y);
            const bool inside = x >= 10 && x < 30 && y >= 5 && y < 40;
            const bool cleared = x < 4 && y < 4;
            // Blue 200 inside the clip, blue 90 in the cleared corner, and red 200 elsewhere from
            // the quad drawn before the test was enabled. The two rectangles do not overlap.
            const int wantR = inside || cleared ? 0 : 200, wantB = inside ? 200 : (cleared ? 90 : 0);
            wrong += p.r != wantR || p.g != 0 || p.b != wantB;
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(GfxDevice, EveryWayOfTakingTheFrameGivesTheSamePixels) {
    // The sink that takes the read order, the peeked frame (in either order) and
    // the copied one hold one picture: a colour with four different bytes in two corner
    // regions shows any swapped channel or row.
    for (const D3DFORMAT format : {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8}) {
        SCOPED_TRACE(format);
        // The sides differ, so a mix-up of width and height would show.
        Open(64, 48, format);
        const bool opaque = format == D3DFMT_X8R8G8B8;
        device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(0x80, 0x11, 0x22, 0x33), 1.0f, 0);
        const D3DRECT topLeft{0, 0, 7, 3};
        device->Clear(1, &topLeft, D3DCLEAR_TARGET, D3DCOLOR_ARGB(0x40, 0xA1, 0xB2, 0xC3), 1.0f, 0);
        const D3DRECT bottomRight{50, 40, 64, 48};
        device->Clear(1, &bottomRight, D3DCLEAR_TARGET, D3DCOLOR_ARGB(0xC0, 0x05, 0xF6, 0x77), 1.0f, 0);
        ZGfxFrame asRead;
        // Copies the frame, so that its pixels can still be compared after the sink has returned.
        device->SetPresentSinkInReadOrder([&](const ZGfxFrame& f, void*) { asRead = f; });
        device->Present(nullptr, nullptr, nullptr, nullptr);
        // Takes the read-order sink out too, as it refers to the local `asRead`.
        device->SetPresentSink(nullptr);
        const ZGfxFrame* peeked = device->PeekPresentedFrame();
        const ZGfxFrame* peekedAsRead = device->PeekReadFrame();
        ZGfxFrame copied;
        ASSERT_TRUE(peeked);
        ASSERT_TRUE(peekedAsRead);
        ASSERT_TRUE(device->GetPresentedFrame(&copied));
        // The layouts differ and the flags describe them: the sink's frame is red first and top
        // row first, the peeked one blue first and top row first, the copy blue first and bottom
        // row first.
        ASSERT_TRUE(asRead.redFirst);
        ASSERT_TRUE(asRead.topRowFirst);
        ASSERT_FALSE(peeked->redFirst);
        ASSERT_TRUE(peeked->topRowFirst);
        ASSERT_FALSE(copied.redFirst);
        ASSERT_FALSE(copied.topRowFirst);
        const int w = copied.width, h = copied.height;
        ASSERT_EQ(w, 64);
        ASSERT_EQ(h, 48);
        ASSERT_EQ(asRead.width, w);
        ASSERT_EQ(peeked->height, h);
        ASSERT_EQ(asRead.pixels.size(), std::size_t(w) * h * 4);
        ASSERT_EQ(peeked->pixels.size(), asRead.pixels.size());
        ASSERT_EQ(copied.pixels.size(), asRead.pixels.size());
        ASSERT_EQ(peekedAsRead->width, w);
        ASSERT_EQ(peekedAsRead->pixels.size(), asRead.pixels.size());
        // B, G, R, A of the pixel x, y counted from the top.
        auto bgra = [&](const ZGfxFrame& f, int x, int y) {
            // For a bottom-up frame the row is counted from the other end: y = 0 of 48 rows is
            // stored row 47.
            const int row = f.topRowFirst ? y : h - 1 - y;
            const std::uint8_t* p = f.pixels.data() + (std::size_t(row) * w + x) * 4;
            // Swaps red and blue back where needed, so that frames of different layouts can be
            // compared as values.
            return f.redFirst ? std::array<int, 4>{p[2], p[1], p[0], p[3]}
                              : std::array<int, 4>{p[0], p[1], p[2], p[3]};
        };
        // Fixed values for the copy come first. The loop below compares the other frames with the
        // copy, so without these an error common to them would pass.
        EXPECT_EQ(bgra(copied, 0, 0), (std::array<int, 4>{0xC3, 0xB2, 0xA1, opaque ? 255 : 0x40}));
        EXPECT_EQ(bgra(copied, 63, 47), (std::array<int, 4>{0x77, 0xF6, 0x05, opaque ? 255 : 0xC0}));
        EXPECT_EQ(bgra(copied, 30, 20), (std::array<int, 4>{0x33, 0x22, 0x11, opaque ? 255 : 0x80}));
        int differing = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::array<int, 4> r = bgra(asRead, x, y), p = bgra(*peeked, x, y), q = bgra(*peekedAsRead, x, y);
                // An X8R8G8B8 back buffer's alpha is undefined until GetPresentedFrame sets it.
                if (opaque) r[3] = p[3] = q[3] = 255;
                differing += r != bgra(copied, x, y) || p != bgra(copied, x, y) || q != bgra(copied, x, y);
            }
        EXPECT_EQ(differing, 0);
    }
}

// The answers depend on the order of calls: first the device is lost, after a refused Present it
// can be reset, and after the Reset it is well again.
TEST_F(GfxDevice, LostDeviceIsReportedUntilReset) {
    ZGfxSimulateDeviceLost(true);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 64;
    pp.BackBufferHeight = 64;
    pp.BackBufferFormat = D3DFMT_A8R8G8B8;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    // The simulated loss is not switched off by hand; a successful Reset must end it.
    ASSERT_EQ(device->Reset(&pp), D3D_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
}

TEST(GfxObject, AdapterModesCapsAndFormats) {
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    EXPECT_EQ(d3d->GetAdapterCount(), 1u);
    const UINT modes = d3d->GetAdapterModeCount(0, D3DFMT_X8R8G8B8);
    EXPECT_GE(modes, 1u);
    EXPECT_EQ(d3d->GetAdapterModeCount(0, D3DFMT_R5G6B5), 0u);
    D3DDISPLAYMODE m{};
    EXPECT_EQ(d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, 0, &m), D3D_OK);
    EXPECT_EQ(m.Format, D3DFMT_X8R8G8B8);
    // Valid mode indices run from 0 to modes - 1, so the count itself is the first one refused.
    EXPECT_EQ(d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, modes, &m), D3DERR_INVALIDCALL);
    D3DCAPS9 caps{};
    ASSERT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_EQ(caps.VertexShaderVersion, D3DVS_VERSION(3, 0));
    EXPECT_EQ(caps.PixelShaderVersion, D3DPS_VERSION(3, 0));
    EXPECT_TRUE(caps.Caps2 & D3DCAPS2_DYNAMICTEXTURES);
    EXPECT_FALSE(caps.TextureCaps & D3DPTEXTURECAPS_POW2);
    EXPECT_FALSE(caps.RasterCaps & D3DPRASTERCAPS_WBUFFER);
    EXPECT_EQ(caps.MaxActiveLights, 8u);
    // Changes what later caps queries report, even on an object that exists already; it is set
    // back below so that other tests see the normal caps.
    ZGfxSetPowerOfTwoOnly(true);
    d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps);
    EXPECT_TRUE(caps.TextureCaps & D3DPTEXTURECAPS_POW2);
    ZGfxSetPowerOfTwoOnly(false);
    EXPECT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_REF, &caps), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, TRUE), D3D_OK);
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, TRUE), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                     D3DFMT_D24S8),
              D3D_OK);
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                     D3DFMT_D24X4S4),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_D24S8), D3D_OK);
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8), D3D_OK);
    DWORD q = 0;
    EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, TRUE, D3DMULTISAMPLE_NONE, &q), D3D_OK);
    // One quality level means that quality 0 is the sole valid choice.
    EXPECT_EQ(q, 1u);
    EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, TRUE, D3DMULTISAMPLE_2_SAMPLES, &q),
              D3DERR_NOTAVAILABLE);
    // Screen modes given by the window layer replace the fixed list.
    ZGfxSetDisplayModes({{800, 600, 75, D3DFMT_X8R8G8B8}}, {800, 600, 75, D3DFMT_X8R8G8B8});
    EXPECT_EQ(d3d->GetAdapterModeCount(0, D3DFMT_X8R8G8B8), 1u);
    d3d->GetAdapterDisplayMode(0, &m);
    // 75 Hz comes from the list just given, which shows that the current mode is replaced along
    // with the list.
    EXPECT_EQ(m.RefreshRate, 75u);
    // Empties the lists again, because they are shared beyond this object and would otherwise
    // reach later tests.
    ZGfxSetDisplayModes({}, {});
    d3d->Release();
}

TEST_F(GfxDevice, TexturesOfEveryKind) {
    IDirect3DTexture9* t = nullptr;
    // A level count of 0 asks for the full chain: 300, 150, 75, 37, 18, 9, 4, 2, 1, which is nine
    // levels, halved and rounded down by the longer side.
    ASSERT_EQ(device->CreateTexture(300, 200, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr), D3D_OK);
    EXPECT_EQ(t->GetLevelCount(), 9u);
    D3DSURFACE_DESC d{};
    ASSERT_EQ(t->GetLevelDesc(2, &d), D3D_OK);
    EXPECT_EQ(d.Width, 75u);
    EXPECT_EQ(d.Height, 50u);
    EXPECT_EQ(d.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(t->GetLevelDesc(9, &d), D3DERR_INVALIDCALL);
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(t->LockRect(0, &lr, nullptr, 0), D3D_OK);
    EXPECT_EQ(lr.Pitch, 1200);
    EXPECT_EQ(t->LockRect(0, &lr, nullptr, 0), D3DERR_INVALIDCALL);  // already locked
    t->UnlockRect(0);
    const D3DLOCK_AREA area{10, 20, 30, 40};
    void* whole = nullptr;
    // Locks the full level first to learn its base address. The comparison relies on the address
    // staying the same for the partial lock that follows.
    t->LockRect(0, &lr, nullptr, D3DLOCK_READONLY);
    whole = lr.pBits;
    t->UnlockRect(0);
    ASSERT_EQ(t->LockRect(0, &lr, &area, 0), D3D_OK);
    // The area starts at column 10 of row 20, so its pointer lies 20 * 1200 + 10 * 4 = 24,040
    // bytes in; the pitch is still that of the full level.
    EXPECT_EQ(static_cast<char*>(lr.pBits) - static_cast<char*>(whole), 20 * 1200 + 10 * 4);
    t->UnlockRect(0);
    t->Release();
    EXPECT_EQ(device->CreateTexture(0, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr), D3DERR_INVALIDCALL);
    // `t` still held the released texture, so a refused creation must set it to null and not leave
    // the old pointer.
    EXPECT_EQ(t, nullptr);
    // A depth format is not accepted for a plain managed texture.
    EXPECT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_D24S8, D3DPOOL_MANAGED, &t, nullptr), D3DERR_INVALIDCALL);

    IDirect3DCubeTexture9* cube = nullptr;
    ASSERT_EQ(device->CreateCubeTexture(16, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr), D3D_OK);
    ASSERT_EQ(cube->LockRect(D3DCUBEMAP_FACE_NEGATIVE_Z, 0, &lr, nullptr, 0), D3D_OK);
    EXPECT_EQ(lr.Pitch, 64);
    cube->UnlockRect(D3DCUBEMAP_FACE_NEGATIVE_Z, 0);
    EXPECT_EQ(cube->GetType(), D3DRTYPE_CUBETEXTURE);
    IDirect3DVolumeTexture9* vol = nullptr;
    ASSERT_EQ(device->CreateVolumeTexture(8, 4, 2, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &vol, nullptr), D3D_OK);
    // The largest of the three sides sets the chain: 8, 4, 2, 1 makes four levels.
    EXPECT_EQ(vol->GetLevelCount(), 4u);
    D3DLOCKED_BOX lb{};
    ASSERT_EQ(vol->LockBox(0, &lb, nullptr, 0), D3D_OK);
    EXPECT_EQ(lb.RowPitch, 32);
    // A slice is four rows of 32 bytes.
    EXPECT_EQ(lb.SlicePitch, 128);
    vol->UnlockBox(0);
    D3DVOLUME_DESC vd{};
    vol->GetLevelDesc(1, &vd);
    // Each side halves by itself: depth goes from 2 to 1 while width goes from 8 to 4.
    EXPECT_EQ(vd.Depth, 1u);
    EXPECT_EQ(vd.Width, 4u);
    // Both draw without errors when bound.
    device->SetTexture(0, cube);
    Plain2D();
    // The vertices carry no texture coordinates, so no pixel is checked; Quad asserts that the
    // draw is accepted.
    Quad(-1, -1, 1, 1, 0xFFFFFFFF);
    device->SetTexture(0, vol);
    Quad(-1, -1, 1, 1, 0xFFFFFFFF);
    device->SetTexture(0, nullptr);
    cube->Release();
    vol->Release();
}

TEST_F(GfxDevice, VertexAndIndexBuffersDraw) {
    Plain2D();
    IDirect3DVertexBuffer9* vb = nullptr;
    IDirect3DIndexBuffer9* ib = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(4 * sizeof(ColourVertex), 0, kColourFvf, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
    ASSERT_EQ(device->CreateIndexBuffer(6 * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr), D3D_OK);
    void* p = nullptr;
    vb->Lock(0, 0, &p, 0);
    const D3DCOLOR c = D3DCOLOR_XRGB(9, 99, 199);
    // Corners in clockwise order from the top left. The indices 0, 1, 3 and 1, 2, 3 keep both
    // triangles clockwise, so default culling lets them through.
    const ColourVertex quad[4] = {{-1, 1, 0, c}, {1, 1, 0, c}, {1, -1, 0, c}, {-1, -1, 0, c}};
    std::memcpy(p, quad, sizeof(quad));
    vb->Unlock();
    // Offset and size 0 lock the entire buffer; `p` is used again, as the vertex buffer has been
    // unlocked.
    ib->Lock(0, 0, &p, 0);
    const WORD idx[6] = {0, 1, 3, 1, 2, 3};
    std::memcpy(p, idx, sizeof(idx));
    ib->Unlock();
    device->SetStreamSource(0, vb, 0, sizeof(ColourVertex));
    device->SetIndices(ib);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
    PresentFrame();
    EXPECT_EQ(At(5, 60).g, 99);
    EXPECT_EQ(At(60, 5).b, 199);
    // The same from user memory.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    // Takes the vertex count and pointers to caller memory in place of the bound buffers. The
    // clear before it keeps the first draw's pixels from passing for this one's.
    ASSERT_EQ(device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, idx, D3DFMT_INDEX16, quad,
                                             sizeof(ColourVertex)),
              D3D_OK);
    PresentFrame();
    EXPECT_EQ(At(32, 32).r, 9);
    // Unbound before the release, so the device keeps no reference to the two buffers.
    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetIndices(nullptr);
    vb->Release();
    ib->Release();
}

}  // namespace

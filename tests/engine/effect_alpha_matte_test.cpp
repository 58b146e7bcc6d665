// The alpha-matte render of surfaces drawn through an effect: whatever colour
// the effect computes, the matte shows the grey of the surface's opacity.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "effect_test_support.h"
#include "engine/shader_effect_manager.h"
#include "foundation/message_box.h"

namespace {

using namespace zfxtest;

class EffectAlphaMatte : public EffectDeviceTest {
protected:
    // A picture of bright and dark stripes (what made the old matte uneven).
    IDirect3DTexture9* MakeStripes()
    {
        IDirect3DTexture9* texture = nullptr;
        if (FAILED(device->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr)))
            return nullptr;
        D3DLOCKED_RECT locked{};
        if (SUCCEEDED(texture->LockRect(0, &locked, nullptr, 0))) {
            for (int y = 0; y < 16; ++y) {
                auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch);
                for (int x = 0; x < 16; ++x) row[x] = (x / 4) % 2 ? 0xFFF0E0D0u : 0xFF102030u;
            }
            texture->UnlockRect(0);
        }
        return texture;
    }

    // A square facing the eye over the middle of the frame (x and y in -0.8 .. 0.8).
    static std::vector<ZVertex> Square()
    {
        auto v = [](float x, float y, float u, float t) {
            ZVertex p(D3DXVECTOR3(x, y, 0), D3DXVECTOR3(0, 0, -1), u, t, D3DXVECTOR3(1, 0, 0));
            p.colour = 0xFFFFFFFFu;
            return p;
        };
        return {v(-0.8f, 0.8f, 0, 0), v(0.8f, 0.8f, 1, 0), v(-0.8f, -0.8f, 0, 1),
                v(0.8f, 0.8f, 1, 0),  v(0.8f, -0.8f, 1, 1), v(-0.8f, -0.8f, 0, 1)};
    }

    // Draws the square with the effect in the matte render (or the colour render).
    void Draw(ZShaderEffect* effect, const ZTextureStage& stage, float transparency, bool matte)
    {
        rd->SetAlphaMattePass(matte);
        rd->ClearTargetAndDepth(D3DCOLOR_XRGB(0, 0, 0));
        rd->ApplyMaterialState(effect, stage, ZTextureStage::Empty(), kBlendOpaque, 1.0f, 1.0f, 1.0f, 0.5f,
                               transparency, true, true, true);
        const auto square = Square();
        ASSERT_TRUE(rd->DrawTriangles(2, square.data(), effect));
        rd->SetAlphaMattePass(false);
        Present();
    }
};

TEST_F(EffectAlphaMatte, EffectDrawnSurfacesShowTheGreyOfTheirOpacity)
{
    MessageBoxCapture boxes;
    ZShaderEffectManager manager;
    IDirect3DTexture9* stripes = MakeStripes();
    ASSERT_NE(stripes, nullptr);
    ZTextureStage stage = ZTextureStage::Empty();
    stage.texture = stripes;
    stage.resolution[0] = stage.resolution[1] = 16.0f;
    stage.mediaKind = 0;

    struct Case {
        const char* effect;
        float transparency;
        int grey;  // 255 x opacity, rounded
    };
    const Case cases[] = {
        {"Lightened.fx", 0.0f, 255},          {"Lightened.fx", 0.3f, 179},   {"NotLightened.fx", 0.0f, 255},
        {"NotLightened.fx", 0.3f, 179},       {"BumpMap.fx", 0.0f, 255},     {"Filters/Charcoal.fx", 0.3f, 179},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.effect) + " transparency " + std::to_string(c.transparency));
        ZShaderEffect* effect =
            manager.AcquireShaderEffect(ZString::FromUtf8(std::string(ZM_SOURCE_DIR) + "/media/Effects/" + c.effect));
        ASSERT_NE(effect, nullptr);
        Draw(effect, stage, c.transparency, true);
        // Inside the square every pixel is the grey; the corners stay clear.
        int wrong = 0, inside = 0;
        for (int y = 20; y < 76; ++y)
            for (int x = 20; x < 76; ++x) {
                const Pixel p = At(x, y);
                ++inside;
                if (std::abs(p.r - c.grey) > 1 || std::abs(p.g - c.grey) > 1 || std::abs(p.b - c.grey) > 1) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << "of " << inside << " pixels; one of them: " << At(40, 48).b;
        EXPECT_EQ(At(2, 2).b, 0);
        // The colour render afterwards is the effect's own again, not the grey.
        Draw(effect, stage, c.transparency, false);
        int own = 0;
        for (int x = 20; x < 76; ++x) own += std::abs(At(x, 48).b - c.grey) > 8 ? 1 : 0;
        EXPECT_GT(own, 10);
        effect->Release();
    }
    stripes->Release();
    EXPECT_TRUE(boxes.Shown().empty());
}

}  // namespace

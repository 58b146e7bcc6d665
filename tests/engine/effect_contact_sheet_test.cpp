// The contact sheet of the shipped effects: a lit sphere drawn with each of
// the catalogue's effect files and its default textures on the headless
// device, beside it the same sphere as a media layer's shape, with a copy of
// every face turned the other way (back faces). Every effect must compile, no
// cell may be blank or look the same as the sphere drawn by the fixed
// pipeline, and an opaque effect must hide a shape's back faces behind its
// front. The sheet is saved as a picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "effect_test_support.h"
#include "engine/effect_catalogue.h"
#include "engine/shader_effect_manager.h"
#include "foundation/message_box.h"
#include "platform/gfx_test_support.h"

namespace {

using namespace zfxtest;

constexpr D3DCOLOR kBackground = D3DCOLOR_XRGB(70, 80, 90);

class EffectContactSheet : public EffectDeviceTest {
protected:
    struct Texture {
        ZTextureStage stage;
        IDirect3DTexture9* plane = nullptr;
        IDirect3DCubeTexture9* cube = nullptr;
        IDirect3DVolumeTexture9* volume = nullptr;
    };

    // A default texture of the catalogue as the texture manager would stage it.
    Texture Load(const ZString& name)
    {
        Texture t;
        if (name.isEmpty()) return t;
        const ZString path = ZString::FromUtf8(std::string(ZM_SOURCE_DIR) + "/media/Textures/") + name;
        UINT w = 0, h = 0, d = 0;
        EXPECT_TRUE(rd->LoadTextureFile(path.GetBuffer(), true, &t.plane, &t.cube, &t.volume, &w, &h, &d))
            << path.ToUtf8();
        t.stage.texture = t.volume ? static_cast<IDirect3DBaseTexture9*>(t.volume)
                          : t.cube ? static_cast<IDirect3DBaseTexture9*>(t.cube)
                                   : static_cast<IDirect3DBaseTexture9*>(t.plane);
        t.stage.resolution[0] = static_cast<float>(w);
        t.stage.resolution[1] = static_cast<float>(h);
        t.stage.resolution[2] = static_cast<float>(d);
        t.stage.alpha = name.Contains(ZString(u".png"));
        t.stage.mediaKind = 0;
        return t;
    }
    static void Free(Texture& t)
    {
        if (t.plane) t.plane->Release();
        if (t.cube) t.cube->Release();
        if (t.volume) t.volume->Release();
        t = Texture{};
    }

    // The sphere followed by its back faces: each vertex again with the normal
    // reversed, each triangle again in the other winding, as media shapes are made.
    static std::vector<ZVertex> SphereWithBackFaces()
    {
        std::vector<ZVertex> out = Sphere();
        const std::size_t count = out.size();
        for (std::size_t i = 0; i < count; i += 3)
            for (std::size_t k = 0; k < 3; ++k) {
                ZVertex v = out[i + 2 - k];
                v.normal = -v.normal;
                out.push_back(v);
            }
        return out;
    }

    // One cell: the sphere with the effect (null: the fixed pipeline). As a
    // media shape it lies off the middle of the view, where perspective turns
    // what is pushed along the normals sideways on screen.
    void DrawCell(ZShaderEffect* effect, const ZTextureStage& s0, const ZTextureStage& s1, bool mediaShape = false,
                  bool backFaces = false)
    {
        rd->ClearTargetAndDepth(kBackground);
        rd->SetTime(1234.0f);
        D3DXMATRIX world = Identity();
        if (mediaShape) {
            D3DXMATRIX scale, move;
            D3DXMatrixScaling(&scale, 0.55f, 0.55f, 0.55f);
            D3DXMatrixTranslation(&move, 0.4f, 0.3f, -0.6f);
            D3DXMatrixMultiply(&world, &scale, &move);
        }
        rd->SetWorldMatrix(world);
        rd->ApplyMaterialState(effect, s0, s1, kBlendOpaque, 0.9f, 0.85f, 0.8f, 0.6f, 0.0f, true, true, true);
        const auto sphere = backFaces ? SphereWithBackFaces() : Sphere();
        ASSERT_TRUE(rd->DrawTriangles(static_cast<int>(sphere.size() / 3), sphere.data(), effect));
        Present();
    }

    // Pixels of the cell that differ from the other frame's by more than 12 in a channel.
    static int Differing(const ZGfxFrame& a, const ZGfxFrame& b)
    {
        int n = 0;
        for (size_t i = 0; i + 3 < a.pixels.size(); i += 4)
            for (int c = 0; c < 3; ++c)
                if (std::abs(a.pixels[i + c] - b.pixels[i + c]) > 12) {
                    ++n;
                    break;
                }
        return n;
    }
};

TEST_F(EffectContactSheet, EveryShippedEffectCompilesAndShowsOnALitSphere)
{
    std::vector<std::string> messages;
    MessageBoxSink previous = SetMessageBoxSink([&](const MessageBoxRequest& r) {
        messages.push_back(r.text.ToUtf8());
        return 1;
    });
    ZShaderEffectManager manager;
    ZEffectCatalogue catalogue;
    constexpr int kColumns = 6;  // three effects a row, each as sphere and as media shape
    const int cells = 2 + 2 * catalogue.GetCount();
    ZGfxFrame sheet;
    sheet.width = static_cast<int>(width) * kColumns;
    sheet.height = static_cast<int>(height) * ((cells + kColumns - 1) / kColumns);
    sheet.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height * 4, 0);
    auto place = [&](int cell) {
        const int cx = (cell % kColumns) * static_cast<int>(width);
        const int cy = (cell / kColumns) * static_cast<int>(height);
        for (int y = 0; y < frame.height; ++y) {
            // Rows are stored bottom-up in both frames.
            const int sheetRow = sheet.height - 1 - (cy + (frame.height - 1 - y));
            std::memcpy(&sheet.pixels[(static_cast<size_t>(sheetRow) * sheet.width + cx) * 4],
                        &frame.pixels[static_cast<size_t>(y) * frame.width * 4], static_cast<size_t>(frame.width) * 4);
        }
        // Blending leaves the back buffer's alpha meaningless: the sheet is opaque.
        for (size_t i = 3; i < sheet.pixels.size(); i += 4) sheet.pixels[i] = 255;
    };

    DrawCell(nullptr, ZTextureStage::Empty(), ZTextureStage::Empty());
    const ZGfxFrame plain = frame;
    place(0);
    DrawCell(nullptr, ZTextureStage::Empty(), ZTextureStage::Empty(), true, true);
    place(1);
    ZGfxFrame blank = frame;
    for (size_t i = 0; i < blank.pixels.size(); i += 4) {
        blank.pixels[i] = 90;  // B, G, R of the background
        blank.pixels[i + 1] = 80;
        blank.pixels[i + 2] = 70;
    }
    ASSERT_GT(Differing(plain, blank), 1500) << "the plain sphere is drawn";

    // Not blank: 2% of the cell differs from the background. Not the plain
    // sphere: 1% differs (per-pixel lighting of the plain colour differs from
    // the fixed pipeline's in its highlight only).
    const int minimum = static_cast<int>(width * height) / 50;
    for (int row = 0; row < catalogue.GetCount(); ++row) {
        const ZEffectEntry* entry = ZEffectCatalogue::GetEntry(row);
        ZString relative(entry->path);
        relative.ReplaceAll(ZString(u"\\"), ZString(u"/"));
        const std::string name = relative.ToUtf8();
        const ZString path = ZString::FromUtf8(std::string(ZM_SOURCE_DIR) + "/media/Effects/") + relative;
        ZShaderEffect* effect = manager.AcquireShaderEffect(path);
        ASSERT_NE(effect, nullptr) << name << (messages.empty() ? "" : "\n" + messages.back());
        // The layer's own texture (kind 0) gets a colour map too, to show that it is used.
        auto textureFor = [&](int kind, int slot) {
            return Load(ZEffectCatalogue::DefaultTextureForKind(kind == kTextureOwn ? kTextureColourMap : kind, slot));
        };
        Texture t0 = textureFor(entry->slot1, 0), t1 = textureFor(entry->slot2, 1);
        DrawCell(effect, t0.stage, t1.stage);
        place(2 * row + 2);
        EXPECT_GT(Differing(frame, blank), minimum) << name << " draws nothing";
        EXPECT_GT(Differing(frame, plain), minimum / 2) << name << " looks like the plain sphere";
        DrawCell(effect, t0.stage, t1.stage, true);
        const ZGfxFrame sphere = frame;
        DrawCell(effect, t0.stage, t1.stage, true, true);
        place(2 * row + 3);
        // Additive and subtractive effects draw every face, so the back faces
        // add to the picture; an opaque one shows the front surface only.
        if (effect->GetBlendKind() == kBlendOpaque) {
            EXPECT_LT(Differing(frame, sphere), 10)
                << name << " shows the shape's back faces through its front";
        }
        Free(t0);
        Free(t1);
        effect->Release();
    }
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(manager.GetStatisticsText().ToUtf8(), "\nNo Shaders\n");
    EXPECT_TRUE(GfxSavePng(sheet, "effect_contact_sheet.png"));
    ZEffectCatalogue::ClearInstance();
    SetMessageBoxSink(previous);
}

}  // namespace

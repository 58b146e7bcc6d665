// The contact sheet of the shipped effects: a lit sphere drawn with each of
// the catalogue's effect files and its default textures on the headless
// device. Every effect must compile, and no cell may be blank or look the same
// as the sphere drawn by the fixed pipeline. The sheet is saved as a picture.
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

    // One cell: the sphere with the effect (null: the fixed pipeline).
    void DrawCell(ZShaderEffect* effect, const ZTextureStage& s0, const ZTextureStage& s1)
    {
        rd->ClearTargetAndDepth(kBackground);
        rd->SetTime(1234.0f);
        rd->ApplyMaterialState(effect, s0, s1, kBlendOpaque, 0.9f, 0.85f, 0.8f, 0.6f, 0.0f, true, true, true);
        const auto sphere = Sphere();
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
    constexpr int kColumns = 6;
    const int cells = 1 + catalogue.GetCount();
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
        place(row + 1);
        EXPECT_GT(Differing(frame, blank), minimum) << name << " draws nothing";
        EXPECT_GT(Differing(frame, plain), minimum / 2) << name << " looks like the plain sphere";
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

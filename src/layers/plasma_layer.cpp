/*
 * Runs the plasma layer from its properties to a texture: Render picks the size from the Quality
 * setting, moves the phase counter, lets FillBuffer paint the pixels in memory and copies them
 * with UploadTexture. The effects reach the buffer through SetPixel, and those drawn on a plane
 * first call ComputeFrame for its measures. Buffer, texture and m_size must agree, so a new size
 * releases the texture before another is made. With a parent the layer stops after the upload;
 * without one it also draws a full-screen quad.
 */
#include "layers/plasma_layer.h"

#include "engine/render_device.h"
#include "foundation/colour_pack.h"
#include "layers/layer_helpers.h"
#include "layers/layer_textures.h"
#include "platform/gfx/d3d_texture.h"
#include "show/preset.h"
#include "show/show.h"
#include "show/show_hooks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
enum : int
{
    kFirstColour = 0, kSecondColour = 1, kDensity = 2, kSpeed = 3, kPosition = 6, kRandomSeed = 7,
    kParentLayer = 8,
};
}  // namespace

int IntPower(int a, int b)
{
    const bool negative = b < 0;
    // The exponent is widened before its sign is changed, because the negative of the smallest int
    // does not fit in an int.
    long long e = negative ? -static_cast<long long>(b) : b;
    int base = a;
    int result = 1;
    while (e > 0)
    {
        // Each set bit of the exponent multiplies in the matching square: for 3 to the power 5,
        // result takes 3, base goes through 9 to 81, and 3 * 81 = 243.
        if ((e & 1) != 0)
            result *= base;
        e >>= 1;
        // The square after the last bit would go unused and could overflow, so it is skipped.
        if (e > 0)
            base *= base;
    }
    if (!negative)
        return result;
    // Integer division leaves 0 unless the power is 1 or -1, so 2 to the power -1 is 0. A base of
    // 0 also returns 0 instead of dividing by zero.
    return result == 0 ? 0 : 1 / result;
}

ZPlasmaLayer::ZPlasmaLayer(ZShow* show, int parentIndex, const ZString& preset)
    : ZLayer(show, gPlasmaEffectChoices, gPlasmaEffectChoiceCount, nullptr, 0, nullptr, 0,
             gPlasmaProperties, gPlasmaPropertyCount),
      m_pixels(new unsigned char[kMaxSize * kMaxSize * 4]())
{
    // Defaults go in first, so a preset that cannot be read or belongs to another kind of layer
    // still leaves a usable state.
    ZPlasmaLayer::ResetToDefaults();
    if (!preset.isEmpty() && !preset.isEqual(u"DEFAULT"))
    {
        ZPresetRecord record;
        if (ReadPreset(preset, record) == kPresetPlasma)
            ApplyPreset(record);
    }
    // The parent is written after the preset so that a preset cannot change it. It is stored one
    // higher than the index: -1 becomes 0, which means no parent.
    SetPropertyEverywhere(kParentLayer, ZPropertyTriple{static_cast<float>(parentIndex + 1), 0.0f, 0.0f});
}

ZPlasmaLayer::~ZPlasmaLayer()
{
    ZPlasmaLayer::ReleaseResources();
}

ZString ZPlasmaLayer::GetDisplayName() const
{
    return LocaleText(32, 0, u"Plasma");
}

void ZPlasmaLayer::UpdateLayerMenu()
{
    EnableLayerCommands(false, false, false, false, false, false, false, true, false, false, false,
                        true, true);
}

bool ZPlasmaLayer::IsPropertyEnabled(int property) const
{
    const int effect = m_choice[0];
    switch (property)
    {
    case kParentLayer: return false;
    // The copper list, fractal cloud and white noise work in pixels and do not read the offsets
    // that Position sets.
    case kPosition: return effect < kCopperList || effect > kWhiteNoise;
    case kRandomSeed: return effect < kTunnel || effect > kCopperList;
    case 4:
    // Only FillShapes reads these two values, so they are open just for the six shape effects.
    case 5: return effect >= kBlobs && effect <= kRectangles;
    default: return true;
    }
}

void ZPlasmaLayer::ResetToDefaults()
{
    m_choice[0] = m_choice[1] = m_choice[2] = 0;
    ResetAllToDefaults();
}

void ZPlasmaLayer::ResetToDefaultsAsChild()
{
    // The reset overwrites the parent value in every key, so the values are saved by key order and
    // put back afterwards. This counts on the reset adding no keys.
    std::vector<ZPropertyTriple> parents;
    for (const auto& key : m_keys)
        parents.push_back(key.values[kParentLayer]);
    const ZPropertyTriple current = m_current.values[kParentLayer];
    ResetToDefaults();
    for (size_t k = 0; k < m_keys.size(); ++k)
        m_keys[k].values[kParentLayer] = parents[k];
    m_current.values[kParentLayer] = current;
}

int ZPlasmaLayer::SizeForQuality(int quality)
{
    // Any setting other than 1 or 2 gives 32. Each result is a power of two, as the fractal cloud
    // needs, and none exceeds kMaxSize.
    return quality == 1 ? 64 : (quality == 2 ? 128 : 32);
}

bool ZPlasmaLayer::LoadResources()
{
    if (!ZLayer::LoadResources() || g_RenderDevice.GetDevice() == nullptr)
        return false;
    // An existing texture is kept whatever its size, so Render releases it before asking for
    // another. A failed creation still returns true; Render tries again on the next frame because
    // the pointer is still null.
    if (m_texture == nullptr)
        CreateTexture();
    return true;
}

void ZPlasmaLayer::ReleaseResources()
{
    ZLayer::ReleaseResources();
    if (m_texture != nullptr)
    {
        m_texture->Release();
        m_texture = nullptr;
    }
}

bool ZPlasmaLayer::CreateTexture()
{
    if (g_RenderDevice.GetDevice() == nullptr)
        return false;
    // The size comes from the setting, not from m_size, which Render updates afterwards.
    const int size = SizeForQuality(ShowAppHooks().GetQualitySetting());
    if (m_texture != nullptr)
    {
        m_texture->Release();
        m_texture = nullptr;
    }
    g_RenderDevice.CreateDynamicTexture(&m_texture, size, size);
    return m_texture != nullptr;
}

ZTextureStage ZPlasmaLayer::GetTextureStage() const
{
    ZTextureStage stage = ZTextureStage::Empty();
    if (m_texture == nullptr)
        return stage;
    stage.texture = m_texture;
    stage.resolution[0] = static_cast<float>(m_size);
    stage.resolution[1] = static_cast<float>(m_size);
    stage.mediaKind = 0;
    return stage;
}

void ZPlasmaLayer::SetPixel(int x, int y, float r, float g, float b)
{
    // This also refuses every pixel while m_size is still -1.
    if (m_size <= 0 || m_size > kMaxSize || x < 0 || y < 0 || x >= m_size || y >= m_size)
    {
        ShowAppHooks().ShowMessage(u"Dikke Vette Bug in Plasma Layer!", kMessageError);
        return;
    }
    // Below 0 (a negative colour from a file) counts as 0, so a byte never wraps.
    auto byte = [](float v) {
        // Written as a negated test so that NaN also becomes 0.
        if (!(v > 0.0f))
            return static_cast<unsigned char>(0);
        return static_cast<unsigned char>(v > 255.0f ? 255 : static_cast<int>(v));
    };
    // Rows are packed at the current size, not at kMaxSize, so a buffer filled at one size cannot
    // be read at another. The fourth byte is not written and keeps the 0 from the constructor.
    unsigned char* p = m_pixels.get() + (static_cast<size_t>(x) + static_cast<size_t>(m_size) * y) * 4;
    p[0] = byte(b);
    p[1] = byte(g);
    p[2] = byte(r);
}

bool ZPlasmaLayer::UploadTexture()
{
    if (m_texture == nullptr || m_size <= 0)
        return false;
    D3DLOCKED_RECT locked{};
    // If the driver refuses a discarding lock, a plain one is tried before giving up.
    if (FAILED(m_texture->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD)) &&
        FAILED(m_texture->LockRect(0, &locked, nullptr, 0)))
        return false;
    D3DSURFACE_DESC desc{};
    bool copied = false;
    // SetSize can change m_size without a new texture, so size and format are checked before the
    // copy. On a mismatch nothing is copied, but the texture is still unlocked.
    if (SUCCEEDED(m_texture->GetLevelDesc(0, &desc)) && desc.Width == static_cast<UINT>(m_size) &&
        desc.Height == static_cast<UINT>(m_size) &&
        (desc.Format == D3DFMT_X8R8G8B8 || desc.Format == D3DFMT_A8R8G8B8) && locked.pBits != nullptr)
    {
        const size_t row = static_cast<size_t>(m_size) * 4;
        auto* target = static_cast<unsigned char*>(locked.pBits);
        // The driver may pad its rows; then each row is copied to its own start, or the picture
        // would shear.
        if (locked.Pitch == static_cast<int>(row))
            std::memcpy(target, m_pixels.get(), row * m_size);
        else
            for (int y = 0; y < m_size; ++y)
                std::memcpy(target + static_cast<size_t>(locked.Pitch) * y, m_pixels.get() + row * y, row);
        copied = true;
    }
    m_texture->UnlockRect(0);
    return copied;
}

bool ZPlasmaLayer::ComputeFrame(float scale)
{
    if (m_show == nullptr || m_show->GetWidth() <= 0 || m_show->GetHeight() <= 0)
        return false;
    float aspect = ShowAppHooks().GetPixelAspectRatio();
    // The negated test also turns a NaN ratio into square pixels.
    if (!(aspect > 0.0f))
        aspect = 1.0f;
    m_scale = scale;
    // A 1920 x 1080 show with square pixels and a scale of 64 gives a plane 36 units high.
    m_height = static_cast<float>(m_show->GetHeight()) / static_cast<float>(m_show->GetWidth()) / aspect * scale;
    m_left = -scale / 2.0f;
    m_right = scale / 2.0f;
    m_bottom = -m_height / 2.0f;
    m_top = m_height / 2.0f;
    const ZPropertyTriple position = m_current.values[kPosition];
    // The offsets shift the sampling point, so they carry the opposite sign: a position of 0.5
    // samples half a plane to the left, and the picture moves right.
    m_offsetX = -scale * position.x;
    m_offsetY = -m_height * position.y;
    return true;
}

void ZPlasmaLayer::AdvancePhase(float stepMs)
{
    // Taken modulo in 64-bit floating point: a huge Speed from a file can neither
    // overflow the counter nor loop for ever.
    const float advanced = stepMs * m_current.values[kSpeed].x * 10.0f + static_cast<float>(m_phase);
    // An infinite or NaN step leaves the counter where it was.
    if (!std::isfinite(advanced))
        return;
    // A 20 ms step at speed 1 adds 200, so 9900 goes to 10100 and wraps to 100. fmod keeps the
    // sign, so a backward step to -50 needs the 10000 added below and becomes 9950.
    double counter = std::fmod(std::trunc(static_cast<double>(advanced)), 10000.0);
    if (counter < 0.0)
        counter += 10000.0;
    m_phase = std::clamp(static_cast<int>(counter), 0, 9999);
}

bool ZPlasmaLayer::Render()
{
    if (g_RenderDevice.GetDevice() == nullptr)
        return false;
    const int wanted = SizeForQuality(ShowAppHooks().GetQualitySetting());
    if (wanted != m_size || m_texture == nullptr)
    {
        // The release must come first, as LoadResources makes a texture only when there is none.
        // m_size follows once loading has succeeded, and both FillBuffer and UploadTexture rely on
        // it.
        ZPlasmaLayer::ReleaseResources();
        if (!LoadResources())
            return false;
        m_size = wanted;
    }
    if (ShowAppHooks().ShouldAdvanceAnimation())
        AdvancePhase(ShowAppHooks().GetFrameStepMs());
    FillBuffer();
    UploadTexture();
    // An attached layer is done once its texture is up to date; it draws nothing itself.
    if (GetParentNumber() > 0)
        return true;
    g_RenderDevice.ApplyMaterialState(m_effect, GetTextureStage(), GetLayerTextureStage(*this, 1), kBlendAdditive, 1, 1, 1, 0,
                                      0, false, false, false);
    g_RenderDevice.DrawFullScreenQuad(PackColorARGB(1, 1, 1, 0), 0, 1, 0, 1, m_effect);
    return true;
}

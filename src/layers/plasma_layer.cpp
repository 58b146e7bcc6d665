#include "layers/plasma_layer.h"

#include "engine/render_device.h"
#include "layers/layer_helpers.h"
#include "show/show_hooks.h"
#include "show/preset.h"

ZPlasmaLayer::ZPlasmaLayer(ZShow* show, int parentIndex, const ZString& preset)
    : ZLayer(show, gPlasmaEffectChoices, gPlasmaEffectChoiceCount, nullptr, 0, nullptr, 0,
             gPlasmaProperties, gPlasmaPropertyCount),
      m_pixels(new unsigned char[128 * 128 * 4]())
{
    ZPlasmaLayer::ResetToDefaults();
    if (!preset.isEmpty() && !preset.isEqual(u"DEFAULT"))
    {
        ZPresetRecord record;
        if (ReadPreset(preset, record) == kPresetPlasma)
            ApplyPreset(record);
    }
    SetPropertyEverywhere(8, ZPropertyTriple{static_cast<float>(parentIndex + 1), 0.0f, 0.0f});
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
    case 8: return false;
    case 6: return effect < 9 || effect > 11;
    case 7: return effect < 6 || effect > 9;
    case 4:
    case 5: return effect >= 0 && effect <= 5;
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
    std::vector<ZPropertyTriple> parents;
    for (const auto& key : m_keys)
        parents.push_back(key.values[8]);
    const ZPropertyTriple current = m_current.values[8];
    ResetToDefaults();
    for (size_t k = 0; k < m_keys.size(); ++k)
        m_keys[k].values[8] = parents[k];
    m_current.values[8] = current;
}

ZPlasmaLayer::~ZPlasmaLayer()
{
    ZPlasmaLayer::ReleaseResources();
}

bool ZPlasmaLayer::CreateTexture()
{
    if (g_RenderDevice.GetDevice() == nullptr)
        return false;
    const int quality = ShowAppHooks().GetQualitySetting();
    const int size = quality == 1 ? 64 : (quality == 2 ? 128 : 32);
    if (m_texture != nullptr)
    {
        m_texture->Release();
        m_texture = nullptr;
    }
    return g_RenderDevice.CreateDynamicTexture(&m_texture, size, size) && m_texture != nullptr;
}

bool ZPlasmaLayer::LoadResources()
{
    ZLayer::LoadResources();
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

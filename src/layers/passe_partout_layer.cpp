#include "layers/passe_partout_layer.h"

#include "layers/layer_helpers.h"
#include "show/preset.h"

ZPassePartoutLayer::ZPassePartoutLayer(ZShow* show, const ZString& preset)
    : ZLayer(show, gPassePartoutShapeChoices, gPassePartoutShapeChoiceCount, nullptr, 0, nullptr,
             0, gPassePartoutProperties, gPassePartoutPropertyCount)
{
    ZPassePartoutLayer::ResetToDefaults();
    if (!preset.isEmpty() && !preset.isEqual(u"DEFAULT"))
    {
        ZPresetRecord record;
        if (ReadPreset(preset, record) == kPresetPassePartout)
            ApplyPreset(record);
    }
}

ZString ZPassePartoutLayer::GetDisplayName() const
{
    return LocaleText(43, 0, u"Passe-Partout");
}

void ZPassePartoutLayer::UpdateLayerMenu()
{
    EnableLayerCommands(false, false, false, false, false, false, false, false, false, false, false,
                        true, true);
}

void ZPassePartoutLayer::ResetToDefaults()
{
    m_choice[0] = kShapeTV;
    m_choice[1] = m_choice[2] = 0;
    ResetAllToDefaults();
}

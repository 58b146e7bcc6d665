#include "layers/camera_layer.h"

#include "layers/layer_helpers.h"

ZCameraLayer::ZCameraLayer(ZShow* show)
    : ZLayer(show, nullptr, 0, nullptr, 0, nullptr, 0, gCameraProperties, gCameraPropertyCount)
{
    ZCameraLayer::ResetToDefaults();
}

ZString ZCameraLayer::GetDisplayName() const
{
    return LocaleText(12, 0, u"Camera");
}

void ZCameraLayer::UpdateLayerMenu()
{
    EnableLayerCommands(false, false, false, false, false, false, false, false, false, false, true,
                        false, false);
}

void ZCameraLayer::ResetToDefaults()
{
    m_choice[0] = m_choice[1] = m_choice[2] = 0;
    ResetAllToDefaults();
}

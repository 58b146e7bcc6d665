#include "layers/model_layer.h"

#include "layers/layer_helpers.h"

ZModelLayer::ZModelLayer(ZShow* show, const ZString& path)
    : ZLayer(show, nullptr, 0, nullptr, 0, nullptr, 0, gModelProperties, gModelPropertyCount)
{
    ZModelLayer::ResetToDefaults();
    m_modelPath = path;
}

double ZModelLayer::GetDrawDepth() const
{
    return m_show == nullptr ? 0.0 : DistanceFromEye(m_current.values[0]);
}

ZString ZModelLayer::GetDisplayName() const
{
    return NameWithQuotedFile(LocaleText(48, 0, u"Model"), m_modelPath);
}

void ZModelLayer::UpdateLayerMenu()
{
    EnableLayerCommands(false, false, true, false, false, false, true, true, false, true, true,
                        true, true);
}

void ZModelLayer::ResetToDefaults()
{
    m_choice[0] = m_choice[1] = m_choice[2] = 0;
    ResetAllToDefaults();
}

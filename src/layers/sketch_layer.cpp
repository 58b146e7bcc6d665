#include "layers/sketch_layer.h"

#include "layers/layer_helpers.h"

ZSketchLayer::ZSketchLayer(ZShow* show, const ZString& path)
    : ZLayer(show, nullptr, 0, nullptr, 0, nullptr, 0, gSketchProperties, gSketchPropertyCount)
{
    ZSketchLayer::ResetToDefaults();
    m_fontName = path;
}

double ZSketchLayer::GetDrawDepth() const
{
    return m_show == nullptr ? 0.0 : DistanceFromEye(m_current.values[0]);
}

ZString ZSketchLayer::GetDisplayName() const
{
    return NameWithQuotedFile(LocaleText(58, 0, u"Sketch"), m_fontName);
}

void ZSketchLayer::UpdateLayerMenu()
{
    EnableLayerCommands(false, false, true, false, false, true, false, true, false, true, true,
                        true, true);
}

void ZSketchLayer::ResetToDefaults()
{
    m_choice[0] = m_choice[1] = m_choice[2] = 0;
    ResetAllToDefaults();
}

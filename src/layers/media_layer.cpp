#include "layers/media_layer.h"

#include "layers/layer_helpers.h"
#include "sources/media_reference.h"

ZMediaLayer::ZMediaLayer(ZShow* show, const ZString& path)
    : ZLayer(show, gMediaShapeChoices, gMediaShapeChoiceCount, gMediaPlacementChoices,
             gMediaPlacementChoiceCount, nullptr, 0, gMediaProperties, gMediaPropertyCount)
{
    ZMediaLayer::ResetToDefaults();
    m_texturePath[0] = path;
}

double ZMediaLayer::GetDrawDepth() const
{
    switch (m_choice[1])
    {
    case kFullscreen2D:
    case kBackground3D: return 3001.0;
    case kForeground3D: return -1003.0;
    default: return DistanceFromEye(m_current.values[0]);
    }
}

ZString ZMediaLayer::GetDisplayName() const
{
    if (m_mediaPool != nullptr)
        return LocaleText(22, 0, u"Picture") + u" Dynamic Content";
    static const char16_t* const kEnglish[4] = {u"Picture", u"Video", u"Audio", u"Video Capture"};
    const int kind = GetMediaKind(m_texturePath[0]);
    if (kind >= MediaPicture && kind <= MediaAudio)
        return NameWithQuotedFile(LocaleText(22, kind, kEnglish[kind]), m_texturePath[0]);
    if (kind == MediaVideoCapture)
        return LocaleText(22, 3, kEnglish[3]);
    return ZString(u"?");
}

void ZMediaLayer::UpdateLayerMenu()
{
    EnableLayerCommands(false, false, true, true, false, false, false, true, false, true, true,
                        true, true);
}

bool ZMediaLayer::IsPropertyEnabled(int property) const
{
    if (m_choice[1] == kFullscreen2D)
        return property == 3 || property == 8;
    if (property == 10)
        return m_choice[0] == kShapeCloth;
    return true;
}

void ZMediaLayer::ResetToDefaults()
{
    m_choice[0] = kShapePlane;
    m_choice[1] = kBackground3D;
    ResetAllToDefaults();
}

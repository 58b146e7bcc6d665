/*
 * Sets up the text layer and answers for its name, menu commands and draw depth. The constructor
 * and OnPlaybackRestart both load m_scrollOffset from property value 2, so a new layer and a
 * restarted one take their starting point from the same property.
 */
#include "layers/scroller_layer.h"

#include "layers/layer_helpers.h"
#include "show/show_hooks.h"

ZScrollerLayer::ZScrollerLayer(ZShow* show, const ZString& text, float r, float g, float b,
                               const ZString& font, int characterSet)
    : ZLayer(show, gScrollerPlacementChoices, gScrollerPlacementChoiceCount, nullptr, 0, nullptr, 0,
             gScrollerProperties, gScrollerPropertyCount)
{
    ZScrollerLayer::ResetToDefaults();
    m_text = text;
    m_fontName = font;
    m_characterSet = characterSet;
    SetPropertyEverywhere(6, ZPropertyTriple{r, g, b});
    // Tested after the caller's font is stored, so a name the font list lacks is already replaced
    // when the constructor ends.
    if (!ShowAppHooks().FontListContains(m_fontName))
        m_fontName = u"Arial Black";
    m_scrollOffset = m_current.values[2].x;
}

double ZScrollerLayer::GetDrawDepth() const
{
    // 2D falls through to the foreground's fixed depth; the in-space placement gets its distance
    // from the eye.
    switch (m_choice[0])
    {
    case kPlacement2D:
    case kForeground3D: return -1004.0;
    case kBackground3D: return 3000.0;
    default: return DistanceFromEye(m_current.values[0]);
    }
}

ZString ZScrollerLayer::GetDisplayName() const
{
    const ZString kindName = LocaleText(53, 0, u"Scroller");
    if (m_textPool != nullptr)
        return kindName + u" Dynamic Content";
    return kindName + u" \"" + ShortenedText(m_text, 16) + u"\"";
}

void ZScrollerLayer::UpdateLayerMenu()
{
    EnableLayerCommands(true, true, true, true, false, false, false, true, false, false, false,
                        true, true);
}

void ZScrollerLayer::ResetToDefaults()
{
    m_choice[0] = kPlacement2D;
    ResetAllToDefaults();
}

void ZScrollerLayer::OnPlaybackRestart()
{
    m_scrollOffset = m_current.values[2].x;
}

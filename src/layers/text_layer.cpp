/*
 * Sets up a text layer, keeps it in step with its parent and tells the editor which rows and
 * commands apply. A child takes text, font, alignment and most layout rows from its parent through
 * CopyFromParent, which overwrites its own values each time it runs. The link to the parent is
 * therefore stored before the first copy. Whether the font name ends in EPS decides the style, the
 * name shown and the enabled rows.
 */
#include "layers/text_layer.h"

#include "foundation/matrix_helpers.h"
#include "layers/layer_helpers.h"
#include "show/preset.h"
#include "show/show.h"
#include "show/show_hooks.h"

namespace {
// Rows: 0 Position, 1 Text Rotation, 2 Character Rotation, 3 Character Scale,
// 4 Font Size, 5 Text Scale, 6 Colour, 7 Transparency, 8 Specularity, 9 Spacing,
// 10 Kerning, 11 Shearing, 12 Twist, 13 Bevel, 14 Explosion, 15 Writer,
// 16 Flexibility, 17 Jumble, 18/19 Texture, 20 Parent Layer, 21 Pixel Size,
// 22/23 Decoration, 24 Maximum Size, 25 Revolved Stage.
constexpr int kFollowParentRows[] = {0, 1, 2, 3, 4, 5, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17, 24};
}

ZTextLayer::ZTextLayer(ZShow* show, const ZString& text, float r, float g, float b,
                       const ZString& font, int characterSet, int parentIndex,
                       const ZString& preset)
    : ZLayer(show, gTextAlignmentChoices, gTextAlignmentChoiceCount, gTextStyleChoices,
             gTextStyleChoiceCount, nullptr, 0, gTextProperties, gTextPropertyCount)
{
    // The defaults overwrite font and character set, so they must run before the arguments are
    // stored.
    ZTextLayer::ResetToDefaults();
    m_text = text;
    m_fontName = font;
    m_characterSet = characterSet;
    SetPropertyEverywhere(6, ZPropertyTriple{r, g, b});
    // The defaults chose the style before the font argument was stored, so an EPS drawing needs it
    // set again.
    if (isEpsFont())
        m_choice[1] = kStyleSolid;
    if (!preset.isEmpty() && parentIndex > 0)
    {
        bool applied = false;
        if (preset.isEqual(u"DEFAULT"))
        {
            ResetToDefaultsAsChild();
            applied = true;
        }
        else
        {
            ZPresetRecord record;
            // A preset of another kind, or one that cannot be read, leaves the layer without a
            // parent link.
            if (ReadPreset(preset, record) == kPresetTextWithParent)
            {
                ApplyPreset(record);
                applied = true;
            }
        }
        if (applied)
        {
            // The link is one-based: parent index 3 is stored as 4. It must be set after the
            // preset or defaults and before the copy that depends on it.
            SetPropertyEverywhere(20, ZPropertyTriple{static_cast<float>(parentIndex + 1), 0.0f, 0.0f});
            CopyFromParent();
        }
    }
    // An EPS drawing uses one character as its carrier. This comes after CopyFromParent, which may
    // have replaced the text.
    if (isEpsFont())
        m_text = u"X";
    if (!ShowAppHooks().FontListContains(m_fontName) && !isEpsFont())
        m_fontName = u"Arial Black";
}

bool ZTextLayer::isEpsFont() const
{
    return m_fontName.GetExtension().isEqual(u"EPS");
}

double ZTextLayer::GetDrawDepth() const
{
    if (m_show == nullptr)
        return 0.0;
    const ZLayer* parent = GetParentLayer();
    // A child is sorted by its parent's current position, because its own row 0 is only a copy
    // that may be older.
    return DistanceFromEye(parent != nullptr ? parent->GetValue(0) : m_current.values[0]);
}

ZString ZTextLayer::GetDisplayName() const
{
    if (m_textPool != nullptr)
        return isEpsFont() ? ZString(u"EPS Dynamic Content")
                           : LocaleText(27, 0, u"Text") + u" Dynamic Content";
    if (isEpsFont())
        return NameWithQuotedFile(u"EPS", m_fontName);
    return LocaleText(27, 0, u"Text") + u" \"" + ShortenedText(m_text, 16) + u"\"";
}

void ZTextLayer::UpdateLayerMenu()
{
    const bool noParent = GetParentLayer() == nullptr;
    const bool eps = isEpsFont();
    EnableLayerCommands(noParent && !eps, noParent && !eps, true, true, false, noParent && eps,
                        false, true, noParent, true, noParent, true, noParent);
}

bool ZTextLayer::IsPropertyEnabled(int property) const
{
    const int align = m_choice[0];
    const int style = m_choice[1];
    if (property == 20)
        return false;
    if (isEpsFont())
        switch (property)
        {
        case 2: case 3: case 9: case 10: case 12: case 15: case 16: case 17: return false;
        default: break;
        }
    // These rows are overwritten by the next CopyFromParent, so an edit made here would be lost.
    if (GetParentLayer() != nullptr)
        for (int row : kFollowParentRows)
            if (row == property)
                return false;
    switch (property)
    {
    case 10: return align != kAlignFixedSpace;
    case 13: return !(style == 0 || style == 1 || style == 7 || (style >= 14 && style <= 19));
    case 21: return style >= 14 && style <= 19;
    case 22:
    case 23: return style >= 9 && style <= 13;
    // Choices 0 to 6 are the alignments; the text effects above them do not offer a maximum size.
    case 24: return align >= 0 && align <= 6;
    case 25: return style == kStyleRevolved;
    default: return true;
    }
}

void ZTextLayer::ResetToDefaults()
{
    m_choice[0] = kAlignCentre;
    // The EPS font name is kept, because replacing it would turn the drawing into ordinary text.
    if (isEpsFont())
    {
        m_choice[1] = kStyleSolid;
    }
    else
    {
        m_choice[1] = kStyleRoundBevel;
        m_fontName = u"Arial Black";
        m_characterSet = kDefaultCharacterSet;
    }
    ResetAllToDefaults();
}

void ZTextLayer::ResetToDefaultsAsChild()
{
    m_choice[1] = kStyleOutline;
    SetPropertyEverywhere(6, ZPropertyTriple{1.0f, 0.0f, 0.0f});
    SetPropertyEverywhere(8, ZPropertyTriple{0.0f, 0.0f, 0.0f});
}

ZLayer* ZTextLayer::CopyFromParent()
{
    ZLayer* parent = GetParentLayer();
    if (parent == nullptr)
        return nullptr;
    m_text = parent->GetText();
    m_choice[0] = parent->GetChoice(0);
    m_curve = parent->GetCurve();
    m_fontName = parent->GetFontName();
    m_characterSet = parent->GetCharacterSet();
    // Rows outside the list, such as colour, specularity and texture, stay the child's own, and so
    // does the style in choice 1.
    for (int row : kFollowParentRows)
        m_current.values[row] = parent->GetValue(row);
    return parent;
}

D3DXMATRIX* ZTextLayer::GetWorldMatrix(D3DXMATRIX* out) const
{
    const ZPropertyTriple& r = m_current.values[1];
    const ZPropertyTriple& p = m_current.values[0];
    D3DXVECTOR3 angles;
    angles.x = r.x;
    angles.y = r.y;
    angles.z = r.z;
    D3DXVECTOR3 position;
    position.x = p.x;
    position.y = p.y;
    position.z = p.z;
    const D3DXMATRIX rotation = MatrixRotationAngles(angles);
    const D3DXMATRIX translation = MatrixTranslation(position);
    // Rotation comes first, so the layer turns about its own position. Swapped, a layer at (10, 0,
    // 0) would swing around the origin instead.
    D3DXMatrixMultiply(out, &rotation, &translation);
    return out;
}

int FindStyleByCode(const ZString& code)
{
    const int i = FindChoiceByCode(gTextStyleChoices, gTextStyleChoiceCount, code);
    // An unknown code gives 0, so the result can index the style table but cannot be told apart
    // from a real match at 0.
    return i < 0 ? 0 : i;
}

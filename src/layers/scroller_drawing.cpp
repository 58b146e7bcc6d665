// The scroller's characters: the display text, the glyph key, the clipped
// drawing through the window and the scrolling.
#include "layers/scroller_layer.h"

#include "engine/render_device.h"
#include "foundation/charsets.h"
#include "foundation/colour_pack.h"
#include "foundation/matrix_helpers.h"
#include "foundation/right_to_left.h"
#include "geometry/mesh_utilities.h"
#include "geometry/xmesh.h"
#include "layers/camera_layer.h"
#include "layers/layer_textures.h"
#include "layers/text_glyph_source.h"
#include "show/show.h"
#include "show/show_hooks.h"
#include "sources/pool.h"

#include <cmath>

namespace {
enum : int
{
    kPosition = 0, kRotation = 1, kWidth = 2, kFontSize = 3, kSpacing = 4, kKerning = 5, kColour = 6,
    kScrollSpeed = 7,
};

const ZString kFallbackFont(u"Arial Black");

// The fallback face itself could not be built: told once per run.
bool g_fallbackReported = false;

D3DXVECTOR3 Vec(const ZPropertyTriple& t)
{
    return D3DXVECTOR3(t.x, t.y, t.z);
}

IDirect3DDevice9* Device()
{
    return g_RenderDevice.GetDevice();
}

// An end of the window lies at or beyond the picture's border: characters crossing it are drawn whole.
bool EndAtBorder(const D3DXVECTOR3& p, const D3DXMATRIX& viewProjection)
{
    // Projects the point to see where it falls in the picture, whose borders lie at -1 and 1 after
    // the division by w.
    const D3DXVECTOR4 h = TransformVec4(D3DXVECTOR4(p.x, p.y, p.z, 1.0f), viewProjection);
    // A point with w = 0 has no place in the picture; it counts as at the border, which also
    // avoids the division by zero.
    if (h.w == 0.0f)
        return true;
    return std::fabs(h.x / h.w) >= 0.98f || std::fabs(h.y / h.w) >= 0.98f;
}
}  // namespace

ZString ZScrollerLayer::GetDisplayText() const
{
    // The layer's own text decides whether there is anything to show: when it is empty, a pool is
    // not asked.
    if (m_text.isEmpty())
        return ZString();
    ZString text = m_textPool != nullptr ? m_textPool->GetText(true) : m_text;
    // Line breaks become spaces so that everything runs as a single line. This happens before the
    // cut, so the added spaces count towards the limit.
    text.ReplaceNewlines(u"   ");
    text.Truncate(ZText::kMaxCharacters);
    text.Redecode(GetCharsetCodePage(m_characterSet));
    // Comes last, so it works on the text as already cut and decoded.
    PrepareRightToLeft(text);
    return text;
}

uint32_t ZScrollerLayer::GetColourWord() const
{
    // In the matte pass the characters are white whatever their colour. The word is part of the
    // glyph key, so entering or leaving that pass can make EnsureCharacters rebuild.
    if (g_RenderDevice.IsAlphaMattePass())
        return PackColorRGB(1.0f, 1.0f, 1.0f);
    const ZPropertyTriple c = m_current.values[kColour];
    return PackColorRGB(c.x, c.y, c.z);
}

ZGlyphKey ZScrollerLayer::BuildGlyphKey() const
{
    // The key gathers what the built characters depend on, and EnsureCharacters compares it with
    // the last one. A setting that changes the glyphs but is left out here would not cause a
    // rebuild.
    ZGlyphKey key;
    key.fontName = m_fontName;
    key.characterSet = m_characterSet;
    key.style = -1;
    key.bevel = D3DXVECTOR3(0, 0, 0);
    key.texturePosition = D3DXVECTOR3(0, 0, 0);
    key.textureScale = D3DXVECTOR3(80, 80, 0);
    const ZTextureStage stage = GetLayerTextureStage(*this, 0);
    key.uvBounds[0] = stage.leftU;
    key.uvBounds[1] = stage.rightU;
    key.uvBounds[2] = stage.topV;
    key.uvBounds[3] = stage.bottomV;
    key.explosion = 0.0f;
    key.companion = 0;
    // The setting's higher levels count as one, so moving between them does not rebuild the
    // characters.
    key.quality = ShowAppHooks().GetQualitySetting() != 0 ? 1 : 0;
    key.pixelSize = D3DXVECTOR3(0, 0, 0);
    key.decorationSize = 0.0f;
    key.decorationDensity = 0.0f;
    key.colour = GetColourWord();
    key.revolvedStage = 0.0f;
    return key;
}

bool ZScrollerLayer::RebuildText(const ZString& text)
{
    if (Device() == nullptr)
        return false;
    const ZGlyphKey key = BuildGlyphKey();
    // Text and key are recorded before the build, so a failure counts as done and its message does
    // not return every frame.
    m_builtText = text;
    m_builtKey = key;
    m_built = true;
    if (m_characters.SetText(text, key, Device()))
        return true;
    // The fallback face with character set 0 fails without a message, as there is nothing further
    // to switch to.
    if (m_fontName.isEqual(kFallbackFont) && m_characterSet == 0)
        return false;
    if (m_fontName.isEqual(kFallbackFont) && m_characterSet == kDefaultCharacterSet)
    {
        // Switching to the fallback cannot help when the fallback itself fails.
        if (!g_fallbackReported)
        {
            g_fallbackReported = true;
            ShowAppHooks().ShowMessage(ZString(u"ZanthMirova DX9") + u" can't handle the \"" + m_fontName + u"\" font.",
                                       kMessageError);
        }
        return false;
    }
    // Told once for this text and key: the failed build is not retried every frame.
    ShowAppHooks().ShowMessage(ZString(u"ZanthMirova DX9") + u" can't handle the \"" + m_fontName + u"\" font.\n\n" +
                                   u"Now switching to " + kFallbackFont + u".",
                               kMessageError);
    // With a show the replacement goes through it; otherwise only this layer changes its font. A
    // new name or character set alters the key, so the next EnsureCharacters builds again.
    if (m_show != nullptr)
        m_show->ReplaceMissingFont(m_fontName);
    else
        SetFont(kFallbackFont, kDefaultCharacterSet);
    return false;
}

void ZScrollerLayer::EnsureCharacters(const ZString& text)
{
    // Rendering and loading both come through here, so an unchanged text and key cost only a
    // comparison.
    if (m_built && text.isEqual(m_builtText) && BuildGlyphKey().isEqual(m_builtKey))
        return;
    RebuildText(text);
}

bool ZScrollerLayer::LoadResources()
{
    ZLayer::LoadResources();
    const ZString text = GetDisplayText();
    // Characters built for this very text and key stay: the frame's load costs
    // no rebuild when nothing changed.
    if (!text.isEmpty())
        EnsureCharacters(text);
    return true;
}

void ZScrollerLayer::ReleaseResources()
{
    ZLayer::ReleaseResources();
    m_characters.ReleaseGlyphs();
    // Without this the unchanged text and key would pass as built, and the released glyphs would
    // not be made again.
    m_built = false;
}

void ZScrollerLayer::DrawWidthFrame()
{
    const ZPropertyTriple* v = m_current.values;
    // The outline is an editing aid, drawn when the width or the font size is positive.
    if (!ShowAppHooks().IsEditable() || !(v[kWidth].x > 0.0f || v[kFontSize].x > 0.0f))
        return;
    D3DXMATRIX world = MatrixRotationAngles(Vec(v[kRotation]));
    world *= MatrixTranslation(Vec(v[kPosition]));
    // The frame starts at the layer's position, runs to the right by the width and is 100 units
    // high per unit of font size, centred on the line.
    g_RenderDevice.DrawRectangle(0.0f, v[kWidth].x, -50.0f * v[kFontSize].x, 50.0f * v[kFontSize].x, world);
}

void ZScrollerLayer::Scroll(float stepMs)
{
    const float width = m_current.values[kWidth].x;
    const float textWidth = m_characters.GetMaximumLineWidth();
    // Without a measured text there is no distance to scroll, so the offset stays.
    if (!(textWidth > 0.0f))
        return;
    // One round takes the text from just beyond the right end, at Width, until its own end has
    // left on the left, at minus its width. For a text of 300 in a window of 200 that is 500
    // units.
    const double period = static_cast<double>(textWidth) + width;
    // A positive speed moves the text left: 20 ms at speed 10 is 2 units.
    double offset = static_cast<double>(m_scrollOffset) - static_cast<double>(stepMs) * m_current.values[kScrollSpeed].x * 0.1;
    // A broken offset or period starts the text again at the right end.
    if (!std::isfinite(offset) || !(period > 0.0))
    {
        m_scrollOffset = width;
        return;
    }
    // The offset stays within -T .. Width; fmod keeps a huge speed from looping for ever.
    if (offset < -textWidth)
    {
        // With a text of 300 and a window of 200, an offset of -310 gives -10, then 490, and so
        // 190: the 10 units of overshoot carry over into the next round.
        double y = std::fmod(offset + textWidth, period);
        if (y < 0.0)
            y += period;
        offset = y - textWidth;
    }
    else if (offset > width)
    {
        double y = std::fmod(offset + textWidth, period);
        // Zero is raised as well, so that a text running right which lands exactly on a full round
        // ends at Width: an offset of 700 becomes 200, not -300.
        if (y <= 0.0)
            y += period;
        offset = y - textWidth;
    }
    m_scrollOffset = static_cast<float>(offset);
}

void ZScrollerLayer::DrawCharacters(const ZString& text)
{
    const ZPropertyTriple* v = m_current.values;
    const float fontSize = v[kFontSize].x;
    const float width = v[kWidth].x;
    ZTextLayoutParameters p;
    p.alignment = kTextLeft;
    p.textPosition = D3DXVECTOR3(0, 0, 0);
    p.textRotation = D3DXVECTOR3(0, 0, 0);
    p.glyphScale = D3DXVECTOR3(fontSize, fontSize, fontSize);
    p.spacing = v[kSpacing].x * fontSize;
    p.lineSpacing = v[kSpacing].y * fontSize;
    p.phase = v[kSpacing].z * fontSize;
    p.kerningFactor = v[kKerning].x;
    p.writer = 1.0f;
    // The layout is made at the origin without rotation; position, rotation and scrolling come in
    // later through the matrices.
    m_characters.Layout(text, p, -1, 0.0f);

    D3DXMATRIX placement = MatrixRotationAngles(Vec(v[kRotation]));
    placement *= MatrixTranslation(Vec(v[kPosition]));
    // The scroll shift is applied before the placement, so the text moves along the window's own
    // direction even when the layer is rotated.
    D3DXMATRIX scroll = MatrixTranslation(D3DXVECTOR3(m_scrollOffset, 0, 0));
    scroll *= placement;

    D3DXMATRIX viewProjection = g_RenderDevice.GetViewMatrix();
    viewProjection *= g_RenderDevice.GetProjectionMatrix();
    // An end is clipped only when it is visible inside the picture. At the border the edge of the
    // picture already hides the rest of the character.
    const bool clipLeft = !EndAtBorder(TransformPoint(D3DXVECTOR3(0, 0, 0), placement), viewProjection);
    const bool clipRight = !EndAtBorder(TransformPoint(D3DXVECTOR3(width, 0, 0), placement), viewProjection);

    ZTextGlyphSource* source = GetTextGlyphSource();
    if (source == nullptr)
        return;
    const uint32_t colour = GetColourWord();
    const int count = std::min(text.GetLength(), m_characters.GetVisibleCount());
    // The first pass draws the characters that cross an end of the window, the second those wholly
    // inside.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (int i = 0; i < count; ++i)
        {
            // Spaces and control characters have nothing to draw.
            if (text.GetAt(i) <= 32)
                continue;
            ZXMesh* glyph = m_characters.GetGlyph(i);
            ID3DXMesh* mesh = glyph != nullptr ? source->GetDeviceMesh(glyph) : nullptr;
            if (mesh == nullptr)
                continue;
            const ZBox box = glyph->GetVertexBox();
            // Half the glyph's width in its own units; the tests below take the glyph as centred
            // on its pen position.
            const float h = (box.maxX - box.minX) / 2.0f;
            D3DXVECTOR3 pen;
            m_characters.GetPenPosition(i, pen);
            // The window's ends are expressed in the glyph's units. With offset -100, pen 160,
            // font size 2 and width 200 they are -30 and 70, so a glyph with h = 30 just fits
            // inside.
            const float left = (-m_scrollOffset - pen.x) / fontSize;
            const float right = left + width / fontSize;
            // This glyph starts beyond the right end. The line is laid out from left to right, so
            // the loop stops; a glyph past the left end is merely skipped, since later ones may
            // still show.
            if (right <= -h)
                break;
            if (left >= h)
                continue;
            const bool inside = left <= -h && right >= h;
            if (inside != (pass == 1))
                continue;
            // The glyph's own place in the line comes first, then the scroll and the layer's
            // placement, both held in scroll.
            D3DXMATRIX world;
            m_characters.GetWorldMatrix(i, world);
            world *= scroll;
            g_RenderDevice.SetWorldMatrix(world);
            if (inside)
                g_RenderDevice.DrawMeshSubset(mesh, m_effect, 0);
            else if (left > -h && clipLeft)
                DrawClipped(mesh, colour, left, true, m_effect);
            else if (right < h && clipRight)
                DrawClipped(mesh, colour, right, false, m_effect);
            else
                g_RenderDevice.DrawMeshSubset(mesh, m_effect, 0);
        }
    }
}

bool ZScrollerLayer::Render()
{
    if (Device() == nullptr)
        return false;
    const ZPropertyTriple* v = m_current.values;
    const ZString text = GetDisplayText();
    // Nothing to show is a success, not a failure. DrawCharacters divides by the font size, so a
    // size of 0 must not get that far.
    if (!(v[kFontSize].x > 0.0f) || !(v[kWidth].x > 0.0f) || text.isEmpty())
        return true;
    const int placement = m_choice[0];
    // Clearing the depth lets these two placements appear in front of what has been drawn before.
    if (placement == kPlacement2D || placement == kForeground3D)
        g_RenderDevice.ClearDepth();
    // The scene's matrices are kept because the 2D placement replaces them; End2D is given them
    // after drawing.
    const D3DXMATRIX projection = g_RenderDevice.GetProjectionMatrix();
    const D3DXMATRIX view = g_RenderDevice.GetViewMatrix();
    if (placement == kPlacement2D)
    {
        const int w = m_show != nullptr ? m_show->GetWidth() : 0;
        const int h = m_show != nullptr ? m_show->GetHeight() : 0;
        g_RenderDevice.SetViewMatrix(MatrixIdentity());
        // The 2D placement uses a fixed camera at the origin with a 45 degree field of view. It
        // must be set before DrawCharacters, which reads the matrices back for its border test.
        g_RenderDevice.SetProjectionMatrix(
            MakePerspectiveMatrix(w, h, ShowAppHooks().GetPixelAspectRatio(), 0.7853982f));
    }
    DrawWidthFrame();
    g_RenderDevice.ApplyMaterialState(m_effect, GetLayerTextureStage(*this, 0), GetLayerTextureStage(*this, 1),
                                      kBlendOpaque, v[kColour].x, v[kColour].y, v[kColour].z, 0, 0, false,
                                      placement == kInSpace3D, false);
    // The glyphs must match the text before they are laid out, since LoadResources may have run
    // with another text or key.
    EnsureCharacters(text);
    DrawCharacters(text);
    if (placement == kPlacement2D)
        g_RenderDevice.End2D(projection, view);
    // Scrolling follows the drawing, so this frame shows the old offset and the step appears in
    // the next one.
    if (ShowAppHooks().ShouldAdvanceAnimation())
        Scroll(ShowAppHooks().GetFrameStepMs());
    return true;
}

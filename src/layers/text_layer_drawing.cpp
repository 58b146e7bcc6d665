// The text layer's characters: the display text, the glyph key and layout
// record made from the properties, and the three render passes.
#include "layers/text_layer.h"

#include "engine/render_device.h"
#include "foundation/charsets.h"
#include "foundation/colour_pack.h"
#include "foundation/float_tolerance.h"
#include "foundation/random.h"
#include "foundation/vector_helpers.h"
#include "geometry/mesh_utilities.h"
#include "foundation/matrix_helpers.h"
#include "foundation/right_to_left.h"
#include "layers/text_dynamic_content.h"
#include "layers/text_glyph_source.h"
#include "platform/sys/crt_random.h"
#include "show/show.h"
#include "show/show_hooks.h"
#include "sources/pool.h"

#include <algorithm>
#include <cmath>

namespace {
// Property rows of the text table.
enum : int
{
    // These numbers index m_current.values directly and must stay equal to the row order of the
    // text property table.
    kPosition = 0, kTextRotation = 1, kCharacterRotation = 2, kCharacterScale = 3, kFontSize = 4,
    kTextScale = 5, kColour = 6, kTransparency = 7, kSpecularity = 8, kSpacing = 9, kKerning = 10,
    kShearing = 11, kTwist = 12, kBevel = 13, kExplosion = 14, kWriter = 15, kFlexibility = 16,
    kJumble = 17, kTexturePosition = 18, kTextureScale = 19, kPixelSize = 21, kDecorationSize = 22,
    kDecorationDensity = 23, kMaximumSize = 24, kRevolvedStage = 25,
};

const ZString kFallbackFont(u"Arial Black");

// The fallback face itself could not be built: told once per run, never retried.
bool g_fallbackReported = false;

D3DXVECTOR3 Vec(const ZPropertyTriple& t)
{
    return D3DXVECTOR3(t.x, t.y, t.z);
}

IDirect3DDevice9* Device()
{
    return g_RenderDevice.GetDevice();
}
}  // namespace

// Produces the string that both the meshes and the layout are built from. Callers pass the same
// result to EnsureCharacters and DrawCharacters, so that character i means the same in both.
ZString ZTextLayer::GetDisplayText() const
{
    // The layer's own text must not be empty even when a pool supplies the words; otherwise
    // nothing is shown.
    if (m_text.isEmpty())
        return ZString();
    ZString text = m_text;
    const ZLayer* parent = GetParentLayer();
    ZPool* pool = m_textPool;
    // A border without its own pool reads the parent's, so both show the same changing text. The
    // type test makes the cast valid.
    if (pool == nullptr && parent != nullptr && parent->GetType() == kLayerText)
        pool = static_cast<const ZTextLayer*>(parent)->m_textPool;
    if (pool != nullptr)
        text = pool->GetText(false);
    text = ExpandDynamicContent(text, ShowAppHooks().GetFrameStepMs());
    // The cut comes after the expansion, which can lengthen the text, and keeps it within the
    // engine's 500-element arrays.
    text.Truncate(ZText::kMaxCharacters);
    text.Redecode(GetCharsetCodePage(m_characterSet));
    PrepareRightToLeft(text);
    return text;
}

// True for a child, for the parent of another text layer, and for a layer whose twin has the same
// text and size but another style. The answer becomes part of the glyph key, so adding or removing
// such a layer can cause a rebuild.
bool ZTextLayer::HasCompanion() const
{
    if (GetParentLayer() != nullptr)
        return true;
    if (m_show == nullptr)
        return false;
    const int self = m_show->IndexOfLayer(this);
    for (int i = 0; i < m_show->GetLayerCount(); ++i)
    {
        const ZLayer* other = m_show->GetLayer(i);
        if (other == nullptr || other == this || other->GetType() != kLayerText)
            continue;
        // Parent numbers are one-based, so the layer at index 2 is looked up as 3. Without the
        // test on self, an index of -1 would match every text layer whose parent number is 0.
        if (self >= 0 && other->GetParentNumber() == self + 1)
            return true;
        const ZPropertyTriple fa = other->GetValue(kFontSize), fb = m_current.values[kFontSize];
        const ZPropertyTriple sa = other->GetValue(kTextScale), sb = m_current.values[kTextScale];
        // The numbers first: every layer asks this of every other in every
        // frame, and only a rare match needs the texts compared.
        if (other->GetChoice(1) != m_choice[1] && fa.x == fb.x && sa.x == sb.x && sa.y == sb.y &&
            sa.z == sb.z && other->GetText().isEqual(m_text))
            return true;
    }
    return false;
}

// Gathers what the meshes depend on. EnsureCharacters compares the whole key, so an animated value
// placed here rebuilds the text whenever it changes, while one left out never does.
ZGlyphKey ZTextLayer::BuildGlyphKey() const
{
    ZGlyphKey key;
    const ZPropertyTriple* v = m_current.values;
    key.fontName = m_fontName;
    key.characterSet = m_characterSet;
    key.style = m_choice[1];
    // The limits also keep keys equal: first values of 11 and 12 both become 10 and cause no
    // rebuild between them.
    key.bevel = D3DXVECTOR3(std::clamp(v[kBevel].x, 0.0f, 10.0f), std::max(v[kBevel].y, 0.0f), v[kBevel].z);
    key.texturePosition = Vec(v[kTexturePosition]);
    key.textureScale = Vec(v[kTextureScale]);
    // The characters' texture coordinates span texture 1's bounds (a movie's part of its texture).
    const ZTextureStage stage = GetTextureStage(0);
    key.uvBounds[0] = stage.leftU;
    key.uvBounds[1] = stage.rightU;
    key.uvBounds[2] = stage.topV;
    key.uvBounds[3] = stage.bottomV;
    key.explosion = v[kExplosion].x;
    key.companion = HasCompanion() ? 1 : 0;
    const bool floating = key.style >= 17 && key.style <= 19;
    // With an explosion of 0 the user's quality setting applies. With any other explosion only
    // styles 17 to 19 keep it, and style 3, for example, gets 0.
    key.quality = (v[kExplosion].x == 0.0f || floating) ? ShowAppHooks().GetQualitySetting() : 0;
    key.pixelSize = Vec(v[kPixelSize]);
    key.decorationSize = v[kDecorationSize].x;
    key.decorationDensity = v[kDecorationDensity].x;
    // The colour in the key is constant because the real one is given to the material when
    // drawing; a colour animation therefore needs no new meshes.
    key.colour = PackColorRGB(1.0f, 1.0f, 1.0f);
    key.revolvedStage = v[kRevolvedStage].x;
    return key;
}

ZTextLayoutParameters ZTextLayer::BuildLayoutParameters() const
{
    const ZPropertyTriple* v = m_current.values;
    ZTextLayoutParameters p;
    p.alignment = m_choice[0];
    p.textPosition = Vec(v[kPosition]);
    p.textRotation = Vec(v[kTextRotation]);
    p.characterRotation = Vec(v[kCharacterRotation]);
    p.characterScale = Vec(v[kCharacterScale]);
    const float size = v[kFontSize].x;
    // Font size multiplies each axis of the text scale, and the spacings below follow the result.
    // Size 2 and scale 1.5 give 3, so a spacing of 0.1 becomes 0.3.
    p.glyphScale = D3DXVECTOR3(size * v[kTextScale].x, size * v[kTextScale].y, size * v[kTextScale].z);
    p.spacing = v[kSpacing].x * p.glyphScale.x;
    p.lineSpacing = v[kSpacing].y * p.glyphScale.y;
    p.phase = v[kSpacing].z;
    p.kerningFactor = v[kKerning].x;
    p.shear = Vec(v[kShearing]);
    p.twist = Vec(v[kTwist]);
    p.writer = v[kWriter].x;
    p.jumblePosition = v[kJumble].x;
    p.jumbleRotation = v[kJumble].y;
    p.jumbleThird = v[kJumble].z;
    p.maximumWidth = v[kMaximumSize].x;
    p.maximumHeight = v[kMaximumSize].y;
    p.reserved = v[kMaximumSize].z;
    return p;
}

// Builds the meshes unconditionally and deals with a failure by changing the font. It does not
// build again itself: the next EnsureCharacters does so if the key has changed or m_built is
// false.
void ZTextLayer::RebuildText(const ZString& text)
{
    if (Device() == nullptr)
        return;
    // The path is resolved only when the engine holds another drawing, and before the key is made,
    // because the key carries the font name.
    if (isEpsFont() && !m_characters.GetBuiltDrawingName().isEqual(m_fontName) &&
        !m_fontName.isEqual(u"BACKUP.EPS"))
    {
        const ZString showPath = m_show != nullptr ? m_show->GetPath() : ZString();
        ZString resolved = MediaPathHooks().ResolveMediaPath(m_fontName, showPath, true, true);
        m_fontName = resolved.isEmpty() ? ZString(u"BACKUP.EPS") : resolved;
    }
    const ZGlyphKey key = BuildGlyphKey();
    // Recorded before the attempt, so a failed build counts as done. Otherwise each frame would
    // try again and show the message again.
    m_builtText = text;
    m_builtKey = key;
    m_built = true;
    if (m_characters.SetText(text, key, Device()))
        return;

    if (isEpsFont())
    {
        ShowAppHooks().ShowMessage(ZString(u"ZanthMirova DX9") + u" can't handle:\n\n\"" + m_fontName + u"\"",
                                   kMessageError);
        // The new name makes the next key differ from m_builtKey, which brings the backup drawing
        // in on the next call. If the backup fails too, the key soon stops changing and the
        // attempts end.
        m_fontName = u"BACKUP.EPS";
        m_characterSet = kDefaultCharacterSet;
        return;
    }
    if (m_fontName.isEqual(kFallbackFont) && (m_characterSet == kDefaultCharacterSet || m_characterSet == 0))
    {
        // Switching to the fallback cannot help when the fallback itself fails.
        if (!g_fallbackReported)
        {
            // The flag is shared by all text layers, so several of them failing on the fallback
            // font show one message. m_built stays true, which prevents another attempt.
            g_fallbackReported = true;
            ShowAppHooks().ShowMessage(ZString(u"ZanthMirova DX9") + u" can't handle the \"" + m_fontName +
                                           u"\" font.",
                                       kMessageError);
        }
        return;
    }
    ShowAppHooks().ShowMessage(ZString(u"ZanthMirova DX9") + u" can't handle the \"" + m_fontName + u"\" font.\n\n" +
                                   u"Now switching to " + kFallbackFont + u".",
                               kMessageError);
    if (m_show != nullptr)
        m_show->ReplaceMissingFont(m_fontName);
    else
        SetFont(kFallbackFont, kDefaultCharacterSet);
    m_built = false;  // the meshes are rebuilt with the new font
}

void ZTextLayer::EnsureCharacters(const ZString& text)
{
    // The text is compared first because it is cheaper: making the key walks over the show's
    // layers in HasCompanion. Position, rotation and spacing are not in the key, so moving text
    // keeps its meshes.
    if (m_built && text.isEqual(m_builtText) && BuildGlyphKey().isEqual(m_builtKey))
        return;
    RebuildText(text);
}

bool ZTextLayer::LoadResources()
{
    ZLayer::LoadResources();
    // A child needs its parent's text, font and bevel before the display text and the key are made
    // from them.
    CopyFromParent();
    const ZString text = GetDisplayText();
    // Meshes built for this very text and key stay: a layer nothing changed in
    // costs no rebuild in the frame.
    if (!text.isEmpty())
        EnsureCharacters(text);
    return true;
}

void ZTextLayer::ReleaseResources()
{
    // The base drops textures, effect and pools; the characters go too, so a
    // reload never keeps stale meshes.
    ZLayer::ReleaseResources();
    m_characters.ReleaseGlyphs();
    m_built = false;
}

IDirect3DTexture9* ZTextLayer::GetPlasmaChildTexture() const
{
    const ZLayer* child = GetPlasmaChild();
    return child != nullptr ? child->GetTexture() : nullptr;
}

ZLayer* ZTextLayer::GetPlasmaChild() const
{
    if (m_show == nullptr)
        return nullptr;
    const int self = m_show->IndexOfLayer(this);
    for (int i = 0; i < m_show->GetLayerCount(); ++i)
    {
        ZLayer* layer = m_show->GetLayer(i);
        // The first plasma layer in show order wins when several are attached. The self test keeps
        // an index of -1 from matching a parent number of 0.
        if (layer != nullptr && layer->GetType() == kLayerPlasma && self >= 0 && layer->GetParentNumber() == self + 1)
            return layer;
    }
    return nullptr;
}

// Draws with the current values, all characters for -1. False means only that there is no device;
// an empty text counts as success.
bool ZTextLayer::RenderCharacters(int index)
{
    if (Device() == nullptr)
        return false;
    const ZString text = GetDisplayText();
    if (text.isEmpty())
        return true;
    EnsureCharacters(text);
    DrawCharacters(text, index);
    return true;
}

// Expects the meshes to have been built for this same text by EnsureCharacters; it lays out and
// draws but never builds.
void ZTextLayer::DrawCharacters(const ZString& text, int index)
{
    const ZPropertyTriple* v = m_current.values;
    // The layout draws random values for each character, so the same seed before every layout
    // keeps the jumble still from frame to frame. It also gives a character the same values
    // whether drawn alone or with the rest. A value of 1.237 seeds with 123.
    zplat::CrtSrand(static_cast<unsigned>(static_cast<int>(v[kJumble].z * 100.0f)));
    ZTextureStage stage0 = GetTextureStage(0);
    if (IDirect3DTexture9* plasma = GetPlasmaChildTexture())
    {
        // The plasma texture is used whole, while the layer's own bounds may cover just part of
        // its texture.
        stage0.texture = plasma;
        stage0.leftU = 0.0f;
        stage0.rightU = 1.0f;
        stage0.topV = 0.0f;
        stage0.bottomV = 1.0f;
    }
    const ZTextureStage stage1 = GetTextureStage(1);
    g_RenderDevice.ApplyMaterialState(m_effect, stage0, stage1, kBlendOpaque, v[kColour].x, v[kColour].y,
                                      v[kColour].z, v[kSpecularity].x, v[kTransparency].x, true, true, true);
    // The matrices read in the loop come from this call. With a single index only that character's
    // are computed, so the loop must not go beyond it.
    m_characters.Layout(text, BuildLayoutParameters(), index, -2.0f * v[kBevel].x);

    ZTextGlyphSource* source = GetTextGlyphSource();
    const int pass = m_show != nullptr ? m_show->GetRenderPass() : 0;
    const ZShadowLightData light = m_show != nullptr ? m_show->GetShadowLight() : ZShadowLightData{};
    if (source == nullptr)
        return;
    const int visible = m_characters.GetVisibleCount();
    const int first = index == -1 ? 0 : index;
    // An index past the visible characters draws nothing: with 3 visible and index 5, last is 2
    // and the loop does not start.
    const int last = index == -1 ? visible - 1 : std::min(index, visible - 1);
    for (int i = first; i <= last; ++i)
    {
        ZXMesh* glyph = m_characters.GetGlyph(i);
        if (glyph == nullptr)
            continue;
        D3DXMATRIX world;
        m_characters.GetWorldMatrix(i, world);
        if (pass == 0)
        {
            g_RenderDevice.SetWorldMatrix(world);
            if (ID3DXMesh* mesh = source->GetDeviceMesh(glyph))
                g_RenderDevice.DrawMeshSubset(mesh, m_effect, 0);
        }
        else if (pass == 2)
        {
            // The shadow volume is drawn as visible beams here, at 0.4 of the light's colour; a
            // beam length of 0 draws none.
            if (light.beamLength > 0.0f)
            {
                const D3DXVECTOR4 colour(light.colour[0] * 0.4f, light.colour[1] * 0.4f, light.colour[2] * 0.4f, 1.0f);
                source->DrawShadowVolume(glyph, light.position, colour, light.beamLength, world, false);
            }
        }
        else if (pass == 1)
        {
            // Here the volume goes into the stencil, so colour and length are passed as zero.
            if (light.shadowIntensity > 0.0f)
                source->DrawShadowVolume(glyph, light.position, D3DXVECTOR4(0, 0, 0, 0), 0.0f, world, true);
        }
    }
}

bool ZTextLayer::Render()
{
    ZLayer* parent = CopyFromParent();

    const ZPropertyTriple maxSize = m_current.values[kMaximumSize];
    const int align = m_choice[0];
    const int pass = m_show != nullptr ? m_show->GetRenderPass() : 0;
    // The frame is drawn once per frame, in the characters' pass only.
    if (pass == 0 && ShowAppHooks().IsEditable() && (maxSize.x > 0.0f || maxSize.y > 0.0f) && align >= 0 &&
        align <= 6 && Device() != nullptr)
    {
        const float width = maxSize.x, height = maxSize.y;
        // The frame starts at the text position for alignment 0, ends there for 2 and is centred
        // otherwise. A width of 8 gives 0 to 8, -8 to 0 or -4 to 4.
        const float x0 = align == 0 ? 0.0f : (align == 2 ? -width : -width / 2.0f);
        D3DXMATRIX world = MatrixRotationAngles(Vec(m_current.values[kTextRotation]));
        world *= MatrixTranslation(Vec(m_current.values[kPosition]));
        g_RenderDevice.DrawRectangle(x0, x0 + width, -height / 2.0f, height / 2.0f, world);
    }

    const ZPropertyTriple flex = m_current.values[kFlexibility];
    // Without flexibility all characters share the layer's time, so one layout and one material
    // serve them all.
    if (IsNearlyZero(flex.x))
    {
        RenderCharacters(-1);
        return true;
    }
    // The meshes are built once, at the layer's own time; each character then
    // only takes its material and place from its own time.
    const ZString text = GetDisplayText();
    const int n = text.GetLength();
    const int t = GetTime();
    if (Device() == nullptr || n == 0)
        return true;
    EnsureCharacters(text);
    for (int i = 0; i < n; ++i)
    {
        const int ti = FlexibilityTime(t, i, n, flex.x, flex.y);
        if (parent != nullptr)
        {
            // The parent moves to the character's time first. The child's own evaluation comes
            // next and the copy last, because evaluating the child after the copy would overwrite
            // the values taken from the parent.
            parent->EvaluateAtTime(ti);
            EvaluateAtTime(ti);
            CopyFromParent();
        }
        else
        {
            EvaluateAtTime(ti);
        }
        // Each turn computes the matrices of character i alone; those of earlier characters
        // remain, so picking later finds each one where it was drawn.
        DrawCharacters(text, i);
    }
    // The loop leaves both layers at the last character's time. They return to t in the same
    // order, so that later readers see the layer's own values.
    if (parent != nullptr)
        parent->EvaluateAtTime(t);
    EvaluateAtTime(t);
    if (parent != nullptr)
        CopyFromParent();
    return true;
}

// Gives a random point on a random character and the direction there, both through the character's
// local matrix. False when nothing is written or visible, or when the glyph yields no point.
bool ZTextLayer::GetExtent(D3DXVECTOR3& point, D3DXVECTOR3& direction)
{
    const float writer = m_current.values[kWriter].x;
    const int visible = m_characters.GetVisibleCount();
    if (writer <= 0.0f || visible <= 0)
        return false;
    // With 10 visible characters and a writer of 0.5 the limit is 5, which favours the start of
    // the text. Writer values above 1 count as 1, so the limit never exceeds the visible count.
    const int k = static_cast<int>(RandomFloat(static_cast<float>(visible) * std::min(writer, 1.0f)));
    ZXMesh* glyph = m_characters.GetGlyph(k);
    D3DXVECTOR3 p, d;
    if (glyph == nullptr || !RandomSurfacePoint(glyph, p, d))
        return false;
    D3DXMATRIX local;
    m_characters.GetLocalMatrix(k, local);
    point = TransformPoint(p, local);
    // Subtracting two transformed points cancels the translation and leaves a pure direction.
    // Scaling can change its length, hence the normalisation.
    direction = TransformPoint(p + d, local) - point;
    NormalizeVec3(direction);
    return true;
}

// Takes the ray as origin followed by direction and tests the characters where the last layout
// placed them. Returns the nearest hit, or -1 for none.
float ZTextLayer::GetHitDistance(const float ray[6]) const
{
    const D3DXVECTOR3 origin(ray[0], ray[1], ray[2]);
    const D3DXVECTOR3 direction(ray[3], ray[4], ray[5]);
    float best = -1.0f;
    const int visible = m_characters.GetVisibleCount();
    for (int i = 0; i < visible; ++i)
    {
        ZXMesh* glyph = m_characters.GetGlyph(i);
        if (glyph == nullptr)
            continue;
        D3DXMATRIX world;
        m_characters.GetWorldMatrix(i, world);
        const float d = PickDistance(origin, direction, glyph, world);
        // A negative best means no hit yet, so the first positive distance is taken and later ones
        // only when nearer: 7, then 4, then 9 leaves 4.
        if (d > 0.0f && (best < 0.0f || d < best))
            best = d;
    }
    return best;
}

/*
 * Turns a string into glyph meshes and a matrix for each placed character. SetText obtains the
 * meshes from the glyph source and fills the font extent and m_kerning; Layout relies on these, so
 * it comes second. Layout measures the lines, then places the characters in straight lines
 * (LayoutAligned) or along a curve (LayoutEffect), and both end in PlaceCharacter, which writes
 * m_local and m_world. The per-character arrays share the index of the character in m_text and
 * stop at kMaxCharacters.
 */
#include "layers/text_engine.h"

#include "foundation/float_tolerance.h"
#include "foundation/matrix_helpers.h"
#include "foundation/message_box.h"
#include "foundation/random.h"
#include "foundation/right_to_left.h"
#include "layers/text_glyph_source.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.0f * kPi;

// Limits the kerning cache to codes 33 to 127; subtracting 33 gives a row or column from 0 to 94.
bool InKerningRange(char16_t c)
{
    return c >= 33 && c <= 127;
}
}  // namespace

ZText::ZText()
{
    std::fill(std::begin(m_glyphs), std::end(m_glyphs), nullptr);
    std::fill(std::begin(m_lineCharacters), std::end(m_lineCharacters), 0);
    std::fill(std::begin(m_lineWidth), std::end(m_lineWidth), 0.0f);
    std::fill(std::begin(m_kerning), std::end(m_kerning), 0.0f);
    const D3DXMATRIX identity = MatrixIdentity();
    std::fill(std::begin(m_local), std::end(m_local), identity);
    std::fill(std::begin(m_world), std::end(m_world), identity);
    std::fill(std::begin(m_pen), std::end(m_pen), D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    // If this allocation fails the pointer stays null and ComputeKerning measures each pair
    // afresh, so the text still works, only slower.
    m_kerningCache = new (std::nothrow) float[kKerningCodes * kKerningCodes];
    ResetKerningCache();
}

ZText::~ZText()
{
    delete[] m_kerningCache;
    ReleaseGlyphs();
}

// kUnmeasured marks an empty entry, which lets a measured gap of 0 count as a valid result.
void ZText::ResetKerningCache()
{
    if (m_kerningCache != nullptr)
        std::fill(m_kerningCache, m_kerningCache + kKerningCodes * kKerningCodes, kUnmeasured);
}

// The meshes belong to the glyph source and are handed back rather than deleted. If there is no
// source any more, the pointers are just cleared.
void ZText::ReleaseGlyphs()
{
    ZTextGlyphSource* source = GetTextGlyphSource();
    for (ZXMesh*& glyph : m_glyphs)
    {
        if (glyph != nullptr && source != nullptr)
            source->ReleaseGlyph(glyph);
        glyph = nullptr;
    }
}

// Reuses each glyph that still suits its slot and replaces the others. Slots under a space or past
// the new length keep what they held until they are reused or ReleaseGlyphs runs. Without a device
// or source it returns false and leaves the former text in place.
bool ZText::SetText(const ZString& text, ZGlyphKey key, IDirect3DDevice9* device)
{
    ZTextGlyphSource* source = GetTextGlyphSource();
    if (device == nullptr || source == nullptr)
        return false;
    m_text = text;
    const int length = std::min(m_text.GetLength(), kMaxCharacters);
    if (length == 0)
        return true;

    // The extent must be in the key before PrepareGlyphs and IsBuiltFor see it, since the key is
    // what glyphs are compared with and built from.
    source->GetNormalisedExtent(key.fontName, device, m_fontBottom, m_fontTop);
    key.fontBottom = m_fontBottom;
    key.fontTop = m_fontTop;

    PrepareGlyphs(key, length, source);
    bool result = true;
    for (int i = 0; i < length; ++i)
    {
        const char16_t c = m_text.GetAt(i);
        // Spaces and control characters have no mesh.
        if (c <= 32)
            continue;
        key.character = c;
        if (m_glyphs[i] != nullptr && source->IsBuiltFor(m_glyphs[i], key))
            continue;
        if (m_glyphs[i] != nullptr)
            source->ReleaseGlyph(m_glyphs[i]);
        // The old glyph has been handed back by now, so its pointer must be overwritten here even
        // if the new one fails. A failure leaves null in the slot and the loop goes on: the other
        // characters are still built, and the layout gives the missing one no room.
        m_glyphs[i] = source->AcquireGlyph(key);
        if (m_glyphs[i] == nullptr)
            result = false;
    }
    source->ForgetPreparedGlyphs();
    ComputeKerning(key, device);
    return result;
}

// Takes the key by value because the character is overwritten for each letter. The tests that skip
// a character must stay the same as those in SetText, or the prepared list would no longer match
// what that loop asks for.
void ZText::PrepareGlyphs(ZGlyphKey key, int length, ZTextGlyphSource* source)
{
    // The keys the loop of SetText will ask for, in its order; they may be
    // built ahead unless the loop releases a glyph built for one of them (the
    // release could drop it from the registry and the loop would build it
    // again at its own point).
    std::vector<ZGlyphKey> wanted;
    std::vector<ZXMesh*> released;
    for (int i = 0; i < length; ++i)
    {
        const char16_t c = m_text.GetAt(i);
        if (c <= 32)
            continue;
        key.character = c;
        if (m_glyphs[i] != nullptr && source->IsBuiltFor(m_glyphs[i], key))
            continue;
        if (m_glyphs[i] != nullptr)
            released.push_back(m_glyphs[i]);
        wanted.push_back(key);
    }
    // A single glyph gains nothing from being prepared; SetText builds it in its loop.
    if (wanted.size() < 2)
        return;
    // Changing "AB" to "BA" is such a case: the glyphs of A and B are both released and both
    // wanted, so nothing is prepared.
    for (ZXMesh* glyph : released)
        for (const ZGlyphKey& w : wanted)
            if (source->IsBuiltFor(glyph, w))
                return;
    source->PrepareGlyphs(wanted);
}

// Fills m_kerning[j] with the gap between characters j and j + 1. Does nothing when font,
// character set and text are those of the last call, and looks up pairs in the cache before
// measuring them.
bool ZText::ComputeKerning(const ZGlyphKey& key, IDirect3DDevice9* device)
{
    const int length = std::min(m_text.GetLength(), kMaxCharacters);
    if (length < 2)
    {
        m_kernedText = m_text;
        m_kerning[0] = 0.0f;
        return true;
    }
    if (m_kernedFont.isEqual(key.fontName) && m_kernedCharacterSet == key.characterSet &&
        m_kernedText.isEqual(m_text))
        return true;
    // Cached gaps hold for one font and character set, so a change of either empties the cache; a
    // change of text alone keeps it.
    if (!m_kernedFont.isEqual(key.fontName) || m_kernedCharacterSet != key.characterSet)
        ResetKerningCache();
    m_kernedFont = key.fontName;
    m_kernedCharacterSet = key.characterSet;
    m_kernedText = m_text;

    ZTextGlyphSource* source = GetTextGlyphSource();
    for (int j = 0; j + 1 < length; ++j)
    {
        const char16_t a = m_text.GetAt(j);
        const char16_t b = m_text.GetAt(j + 1);
        const bool cached = InKerningRange(a) && InKerningRange(b) && m_kerningCache != nullptr;
        // The first character picks the row and the second the column: for "AV" (65, 86) that is
        // row 32, column 53. Pairs with a character outside the range have no entry and are
        // measured each time the kerning is computed.
        float* entry = cached ? &m_kerningCache[(a - 33) * kKerningCodes + (b - 33)] : nullptr;
        if (entry != nullptr && *entry != kUnmeasured)
        {
            m_kerning[j] = *entry;
            continue;
        }
        const float gap = source->MeasureKerning(device, key, a, b);
        if (entry != nullptr)
            *entry = gap;
        m_kerning[j] = gap;
    }
    // The last character has no right-hand neighbour.
    m_kerning[length - 1] = 0.0f;
    return true;
}

// Measuring and placing both ask this, so a character whose glyph is missing is left out of the
// line widths and the positions alike.
bool ZText::HasRoom(int i) const
{
    return m_glyphs[i] != nullptr;
}

// Gives a zero box, and so no width, when the glyph or the source is missing.
ZBox ZText::BoxOf(int i) const
{
    ZTextGlyphSource* source = GetTextGlyphSource();
    ZBox box{};
    if (m_glyphs[i] != nullptr && source != nullptr)
        box = source->GetLayoutBox(m_glyphs[i]);
    return box;
}

float ZText::GapBefore(char16_t c, float spacing) const
{
    return IsJoinedArabicForm(c) ? m_joinedSpacing : spacing;
}

// An index of -1 stores the placement of all characters, any other value that of one character.
// The lines are measured in full either way, since one character's position depends on those
// before it and on its line's width.
bool ZText::Layout(const ZString& text, const ZTextLayoutParameters& parameters, int index, float joinedSpacing)
{
    m_text = text;
    m_parameters = parameters;
    m_joinedSpacing = joinedSpacing;
    MeasureLines();
    if (m_parameters.alignment >= kTextLeft && m_parameters.alignment <= kTextFixedSpace)
        LayoutAligned(index);
    else
        LayoutEffect(index);
    return true;
}

// Finds width and character count of each line and the size of the whole block, in scaled units.
// Word wrap is active only if both maximum sizes are above zero, and it works by changing m_text.
void ZText::MeasureLines()
{
    const float sx = m_parameters.glyphScale.x;
    const float sy = m_parameters.glyphScale.y;
    const float s = m_parameters.spacing;
    const float L = m_parameters.lineSpacing;
    const float kf = m_parameters.kerningFactor;
    const float H = m_fontTop - m_fontBottom;
    const bool wrap = m_parameters.maximumWidth > 0.0f && m_parameters.maximumHeight > 0.0f;

    m_lineCount = 0;
    std::fill(std::begin(m_lineCharacters), std::end(m_lineCharacters), 0);
    std::fill(std::begin(m_lineWidth), std::end(m_lineWidth), 0.0f);
    m_maxLineWidth = 0.0f;
    m_totalHeight = 0.0f;
    m_maxLineCharacters = 0;

    const int length = std::min(m_text.GetLength(), kMaxCharacters);
    int line = 0;
    for (int i = 0; i < length; ++i)
    {
        char16_t c = m_text.GetAt(i);
        if (c == 32 && wrap)
        {
            // Would the next word still fit on this line?
            float w = m_lineWidth[line];
            for (int j = i + 1; j < length; ++j)
            {
                const char16_t d = m_text.GetAt(j);
                if (d == 32 || d == 10)
                    break;
                if (d < 32 || !HasRoom(j))
                    continue;
                if (m_lineCharacters[line] > 0)
                    w += GapBefore(d, s);
                const ZBox box = BoxOf(j);
                w += (box.maxX - box.minX) * sx;
                w -= m_kerning[j] * kf * sx;
                if (w > m_parameters.maximumWidth)
                {
                    // The break is written into m_text, so the placing loops follow it without
                    // testing again. The replaced space adds nothing to the width or the character
                    // count. A word too wide for a line of its own is not split; LayoutAligned
                    // shrinks the block instead.
                    m_text.SetAt(i, 10);
                    c = 10;
                    break;
                }
            }
        }
        if (c == 32)
        {
            // Spacing goes between characters, so the first one of a line gets none before it.
            if (m_lineCharacters[line] > 0)
                m_lineWidth[line] += s;
            m_lineWidth[line] += 20.0f * sx;
            ++m_lineCharacters[line];
        }
        else if (c == 10)
        {
            // Keeps line within the arrays; text after this break is not measured.
            if (line + 1 >= kMaxLines)
                break;
            ++line;
        }
        else if (c > 32 && HasRoom(i))
        {
            if (m_lineCharacters[line] > 0)
                m_lineWidth[line] += GapBefore(c, s);
            const ZBox box = BoxOf(i);
            m_lineWidth[line] += (box.maxX - box.minX) * sx;
            // A positive kerning value pulls the next character closer. A box 60 wide with kerning
            // 5, factor 1 and sx 0.1 adds 6 - 0.5 = 5.5.
            m_lineWidth[line] -= m_kerning[i] * kf * sx;
            ++m_lineCharacters[line];
        }
    }

    m_lineCount = line + 1;
    for (int l = 0; l < m_lineCount; ++l)
    {
        m_maxLineWidth = std::max(m_maxLineWidth, m_lineWidth[l]);
        m_maxLineCharacters = std::max(m_maxLineCharacters, m_lineCharacters[l]);
        // Line spacing lies between lines only: three lines of 10 with a spacing of 2 make 34.
        m_totalHeight += H * sy;
        if (l + 1 < m_lineCount)
            m_totalHeight += L;
    }
    // Fixed Space ignores glyph widths and gives each character a cell of 8 times the spacing: 10
    // characters at spacing 2 make 160.
    if (m_parameters.alignment == kTextFixedSpace)
        m_maxLineWidth = static_cast<float>(m_maxLineCharacters) * s * 8.0f;
}

// Walks along the lines with a pen at x, y. Even when one index is wanted the loop covers the
// whole text, because x builds up from character to character and PlaceCharacter must use up its
// random values for each.
void ZText::LayoutAligned(int index)
{
    float sx = m_parameters.glyphScale.x;
    float sy = m_parameters.glyphScale.y;
    const float sz = m_parameters.glyphScale.z;
    float s = m_parameters.spacing;
    float L = m_parameters.lineSpacing;
    const float kf = m_parameters.kerningFactor;
    const float H = m_fontTop - m_fontBottom;
    const int align = m_parameters.alignment;

    // Fit the block into the maximum size.
    if (m_parameters.maximumWidth > 0.0f && m_parameters.maximumWidth < m_maxLineWidth)
    {
        // The block is only ever shrunk. A maximum of 100 against a widest line of 200 halves
        // glyph width, spacing and stored line widths together, so the alignment below works with
        // the fitted sizes. Width and height are fitted separately, which can change the
        // proportions of the letters.
        const float fx = m_parameters.maximumWidth / m_maxLineWidth;
        sx *= fx;
        s *= fx;
        m_maxLineWidth *= fx;
        for (int l = 0; l < m_lineCount; ++l)
            m_lineWidth[l] *= fx;
    }
    if (m_parameters.maximumHeight > 0.0f && m_parameters.maximumHeight < m_totalHeight)
    {
        const float fy = m_parameters.maximumHeight / m_totalHeight;
        sy *= fy;
        L *= fy;
        m_totalHeight *= fy;
    }
    const float cell = 8.0f * s;
    const float wmax = m_maxLineWidth;

    float lineGap = s;
    // Besides returning the starting x it sets lineGap for that line, so it has to run at each
    // line start before a character is placed.
    auto startOfLine = [&](int line) -> float {
        const float w = m_lineWidth[line];
        lineGap = s;
        switch (align)
        {
        case kTextLeft: return 0.0f;
        case kTextLeftCentre: return -wmax / 2.0f;
        case kTextRight: return -w;
        case kTextRightCentre: return wmax / 2.0f - w;
        case kTextCentre: return -w / 2.0f;
        case kTextJustify:
        {
            // A line of one character keeps the plain spacing (no gap to spread).
            const int n = m_lineCharacters[line];
            // The line's width already contains n - 1 plain gaps, so they are added back before
            // sharing out. With wmax 100, w 70, four characters and s 2, the gap becomes (100 - 70
            // + 6) / 3 = 12.
            if (n > 1)
                lineGap = (wmax - w + static_cast<float>(n - 1) * s) / static_cast<float>(n - 1);
            return -wmax / 2.0f;
        }
        // Starts in the middle of the first cell: with a cell of 16 and a width of 160 that is
        // -72, and the cell runs from -80 to -64.
        default: return cell / 2.0f - wmax / 2.0f;  // Fixed Space
        }
    };

    int line = 0;
    float x = startOfLine(0);
    // Puts the top of the first line at half the total height, which centres the block on y = 0. A
    // height of 34, sy 0.1 and a font top of 80 give 17 - 8 = 9.
    float y = m_totalHeight / 2.0f - sy * m_fontTop;
    const int length = std::min(m_text.GetLength(), kMaxCharacters);
    for (int i = 0; i < length; ++i)
    {
        const char16_t c = m_text.GetAt(i);
        if (c == 10)
        {
            y -= H * sy + L;
            // Lines beyond the measured ones have no width to align by, so placing ends here.
            if (++line >= m_lineCount)
                break;
            x = startOfLine(line);
        }
        else if (c == 32)
        {
            x += align == kTextFixedSpace ? cell : 20.0f * sx + lineGap;
        }
        else if (c > 32 && HasRoom(i))
        {
            const ZBox box = BoxOf(i);
            if (align != kTextFixedSpace)
                x -= sx * box.minX;
            const D3DXVECTOR3 pen(x, y, 0.0f);
            if (index == -1 || index == i)
                m_pen[i] = pen;
            PlaceCharacter(i, index, pen, D3DXVECTOR3(0.0f, 0.0f, 0.0f), sx, sy, sz);
            if (align == kTextFixedSpace)
                x += cell;
            else
                x += sx * box.maxX + GapBefore(c, lineGap) - m_kerning[i] * kf * sx;
        }
    }
}

// Gives each character an offset and a turn on the curve chosen by the alignment code. As in
// LayoutAligned, x adds up the advances, while X is the pen position with the box's left edge
// taken off; the curves use X as distance along the text or the index for stacked letters.
void ZText::LayoutEffect(int index)
{
    const float sx = m_parameters.glyphScale.x;
    const float sy = m_parameters.glyphScale.y;
    const float sz = m_parameters.glyphScale.z;
    const float s = m_parameters.spacing;
    // Line spacing serves here as wave height or extra radius, and phase as movement or bend: a
    // phase of 20 makes p = 1, which shifts a wave by one full period.
    const float A = 4.0f * m_parameters.lineSpacing;
    const float p = 0.05f * m_parameters.phase;
    const float kf = m_parameters.kerningFactor;
    const float H = m_fontTop - m_fontBottom;
    const float m = (m_fontTop + m_fontBottom) / 2.0f;
    const int code = m_parameters.alignment;
    const float N = static_cast<float>(m_lineCount);
    const float wf = m_lineWidth[0];
    const float nf = static_cast<float>(m_lineCharacters[0]);
    const float T = m_totalHeight;

    const int length = std::min(m_text.GetLength(), kMaxCharacters);
    // Single-line effects stop after as many characters as the first line counts; the rolls go
    // through all lines.
    const int processed = isSingleLineEffect() ? std::min(m_lineCharacters[0], length) : length;

    // Starting at a full turn matters for the spirals: their radius grows with theta and is a
    // divisor, so an angle of 0 would divide by zero. For the circles a full turn is the same as
    // 0.
    float theta = kTwoPi;
    float px = 0.0f;
    float x = 0.0f;
    int k = 0;
    int line = 0;
    for (int i = 0; i < processed; ++i)
    {
        const char16_t c = m_text.GetAt(i);
        if (c == 10)
        {
            ++line;
            x = 0.0f;
            px = 0.0f;
            k = 0;
            continue;
        }
        // k is the place within the line, counted from 1 with spaces included; Roll 2 uses it as
        // the row.
        ++k;
        if (c == 32)
        {
            x += 20.0f * sx + s;
            continue;
        }
        if (c < 32 || !HasRoom(i))
            continue;

        const ZBox box = BoxOf(i);
        const float X = x - sx * box.minX;
        x = X + sx * box.maxX + GapBefore(c, s) - m_kerning[i] * kf * sx;

        // Roll 2 and Roll 3 need the measure of the character's line; nothing was
        // measured beyond the last line, so those characters are not placed.
        if ((code == kTextRoll2 || code == kTextRoll3) && line >= m_lineCount)
            continue;
        // line goes on rising with each break, while the line arrays end at kMaxLines.
        const int lj = std::min(line, kMaxLines - 1);
        const float Wj = m_lineWidth[lj];
        const float nj = static_cast<float>(m_lineCharacters[lj]);
        const float fi = static_cast<float>(i);

        D3DXVECTOR3 offset(0.0f, 0.0f, 0.0f);
        D3DXVECTOR3 rotation(0.0f, 0.0f, 0.0f);  // yaw, pitch, roll
        switch (code)
        {
        case kTextCircle1:
        {
            // The circumference is one letter height plus spacing per character, and the angle
            // goes by index: with 8 characters each step is 45 degrees.
            const float R = nf * (H + s) / kTwoPi;
            theta = kTwoPi * fi / nf;
            offset = D3DXVECTOR3(0.0f, R * std::sin(theta), R * std::cos(theta));
            rotation.y = kPi - theta;
            break;
        }
        case kTextCircle2:
        case kTextCircle3:
        {
            // The circumference equals the width of the text, so the distance from the last pen
            // position gives the angle: 25 of a width of 100 is a quarter turn.
            const float r = wf / kTwoPi;
            theta += (X - px) / r;
            px = X;
            if (code == kTextCircle2)
            {
                // Subtracting m, the middle of the font's extent, centres the letters on the
                // height of the curve.
                offset = D3DXVECTOR3(r * std::sin(theta), -m, -r * std::cos(theta));
                rotation.x = -theta;
            }
            else
            {
                offset = D3DXVECTOR3(r * std::sin(theta), r * std::cos(theta), 0.0f);
                rotation.z = -theta;
            }
            break;
        }
        case kTextWave1:
        {
            const float a = kTwoPi * p + kTwoPi * fi / nf;
            const float D = nf * (H + s);
            offset = D3DXVECTOR3(0.0f, (fi - nf / 2.0f) * (H + s), A * std::sin(a));
            // The turn follows the slope of the sine at this point. One period spans the length D,
            // so the slope is A * cos(a) divided by D / 2 pi.
            rotation.y = std::atan2(A * std::cos(a), D / kTwoPi);
            break;
        }
        case kTextWave2:
        case kTextWave3:
        {
            const float a = kTwoPi * p + kTwoPi * X / wf;
            const float slope = std::atan2(A * std::cos(a), Wj / kTwoPi);
            if (code == kTextWave2)
            {
                offset = D3DXVECTOR3(X - wf / 2.0f, -m, A * std::sin(a));
                rotation.x = -slope;
            }
            else
            {
                offset = D3DXVECTOR3(X - wf / 2.0f, A * std::sin(a) - m, 0.0f);
                rotation.z = slope;
            }
            break;
        }
        case kTextSpiral1:
        case kTextSpiral2:
        case kTextSpiral3:
        {
            // The radius is H + A on the first turn and doubles by the second, so successive turns
            // lie H + A apart. It is taken from the angle before this character's step.
            const float R = (H + A) * theta / kTwoPi;
            theta += (X - px) / R;
            px = X;
            if (code == kTextSpiral1)
            {
                offset = D3DXVECTOR3(0.0f, R * std::sin(theta), R * std::cos(theta));
                rotation.y = -theta;
            }
            else if (code == kTextSpiral2)
            {
                offset = D3DXVECTOR3(R * std::sin(theta), -m, R * std::cos(theta));
                rotation.x = theta;
            }
            else
            {
                offset = D3DXVECTOR3(R * std::sin(theta), R * std::cos(theta), 0.0f);
                rotation.z = -theta;
            }
            break;
        }
        case kTextRoll1:
        case kTextRoll2:
        case kTextRoll3:
        {
            // The lines share a ring whose circumference is 1.5 times the text height. With four
            // lines b is 0, 90, 180 and 270 degrees.
            const float rho = -1.5f * T / kTwoPi;
            const float b = kTwoPi * static_cast<float>(line) / N;
            if (code == kTextRoll1)
            {
                // rho is negative, so each line begins that far out from the centre and runs
                // outwards like a spoke once turned by b.
                const float P = X - rho;
                const float Q = -m;
                offset = D3DXVECTOR3(P * std::cos(b) - Q * std::sin(b), P * std::sin(b) + Q * std::cos(b), 0.0f);
                rotation.z = b;
            }
            else if (code == kTextRoll2)
            {
                const float M = H + s;
                // Stacks the letters of a line downwards: four characters sit at 1, 0, -1 and -2
                // times M.
                offset = D3DXVECTOR3(rho * std::sin(b), (nj / 2.0f - static_cast<float>(k)) * M, rho * std::cos(b));
                rotation.x = b;
            }
            else
            {
                const float Y = -m;
                const float Z = rho;
                offset = D3DXVECTOR3(X - Wj / 2.0f, Y * std::cos(b) - Z * std::sin(b),
                                     Y * std::sin(b) + Z * std::cos(b));
                rotation.y = b;
            }
            break;
        }
        case kTextString1:
        case kTextString2:
        case kTextString3:
        {
            const float cx = X - wf / 2.0f;
            const float q = 2.0f * p;
            const float u = 0.001f * cx;
            const float half = 0.0005f * wf;
            // A parabola that is zero at both ends of the text. With a width of 1000 and q = 1,
            // half is 0.5 and the middle lies at -250.
            const float yy = 1000.0f * q * u * u - 1000.0f * q * half * half;
            // 2 * q * u is the slope of that parabola, so the letters lean along it.
            const float sigma = std::atan2(2.0f * q * u, 1.0f);
            if (code == kTextString1)
            {
                offset = D3DXVECTOR3(cx, yy - m, 0.0f);
                rotation.z = sigma;
            }
            else if (code == kTextString2)
            {
                offset = D3DXVECTOR3(cx, -m, yy);
                rotation.x = -sigma;
            }
            else
            {
                offset = D3DXVECTOR3(yy, (nf / 2.0f - fi) * (H + A), 0.0f);
                rotation.z = sigma;
            }
            break;
        }
        default:
            break;
        }
        PlaceCharacter(i, index, offset, rotation, sx, sy, sz);
    }
}

void ZText::PlaceCharacter(int i, int index, const D3DXVECTOR3& offset, const D3DXVECTOR3& effectRotation,
                           float sx, float sy, float sz)
{
    // Every placed character draws its six values, also when only one character
    // is laid out, so a per-character layout sees the same jitter as a full one.
    const D3DXVECTOR3 jitter = RandomVec3(sx * m_parameters.jumblePosition * 20.0f);
    const D3DXVECTOR3 jumbleTurn = RandomVec3(m_parameters.jumbleRotation * kPi / 2.0f);
    if (index != -1 && index != i)
        return;

    const ZBox box = BoxOf(i);
    // Sideways the letter turns about the middle of its own box, but in height about the middle of
    // the font, so tall and low letters share one axis.
    const D3DXVECTOR3 boxCentre = box.GetCenter();
    const float m = (m_fontTop + m_fontBottom) / 2.0f;
    const D3DXVECTOR3 centre(boxCentre.x * sx, m * sy, boxCentre.z);
    // Twist grows along the text from the first character on: 0.1 gives 0.1, 0.2, 0.3.
    const D3DXVECTOR3 turn =
        m_parameters.twist * static_cast<float>(i + 1) + m_parameters.characterRotation + jumbleTurn;

    // Factors apply in the order they are multiplied in. The letter is sized, moved so that its
    // centre is the origin, scaled, sheared and turned there, then moved back. The effect's
    // rotation comes after that and so turns about the pen origin, before the offset carries the
    // letter to its place.
    D3DXMATRIX local = MatrixScaling(D3DXVECTOR3(sx, sy, sz));
    local *= MatrixTranslation(-centre);
    local *= MatrixScaling(m_parameters.characterScale);
    local *= MatrixShear(m_parameters.shear);
    local *= MatrixRotationAngles(turn);
    local *= MatrixTranslation(centre);
    local *= MatrixRotationAngles(effectRotation);
    local *= MatrixTranslation(offset + jitter);
    m_local[i] = local;

    // m_local stays in the space of the text; m_world adds the rotation and position of the text
    // as a whole.
    D3DXMATRIX world = local;
    world *= MatrixRotationAngles(m_parameters.textRotation);
    world *= MatrixTranslation(m_parameters.textPosition);
    m_world[i] = world;
}

// Tells whether an effect uses the first line alone. A new alignment code must be added to one of
// these ranges, or it ends in the error message and is treated as single-line.
bool ZText::isSingleLineEffect() const
{
    const int code = m_parameters.alignment;
    if ((code >= kTextLeft && code <= kTextFixedSpace) || (code >= kTextRoll1 && code <= kTextRoll3))
        return false;
    if ((code >= kTextCircle1 && code <= kTextSpiral3) || (code >= kTextString1 && code <= kTextString3))
        return true;
    ShowMessage(u"ZText::isSingleLineEffect requires a new switch statement", MESSAGE_ERROR);
    return true;
}

int ZText::GetVisibleCount() const
{
    if (m_parameters.writer <= 0.0f)
        return 0;
    const int n = isSingleLineEffect() ? m_lineCharacters[0] : m_text.GetLength();
    // The fraction is cut off: 10 characters at writer 0.35 show 3. Spaces count too, so the
    // writer pauses on them.
    return static_cast<int>(static_cast<float>(n) * m_parameters.writer);
}

// Null covers several ordinary cases: an index out of range or not yet written, a space or control
// character, and a glyph that failed to build. Callers have to test for it.
ZXMesh* ZText::GetGlyph(int i) const
{
    if (i < 0 || i >= kMaxCharacters || i >= GetVisibleCount())
        return nullptr;
    if (m_text.GetAt(i) <= 32)
        return nullptr;
    return m_glyphs[i];
}

// An index out of range leaves out untouched, so the caller should set it beforehand.
void ZText::GetWorldMatrix(int i, D3DXMATRIX& out) const
{
    if (i >= 0 && i < kMaxCharacters)
        out = m_world[i];
}

void ZText::GetLocalMatrix(int i, D3DXMATRIX& out) const
{
    if (i >= 0 && i < kMaxCharacters)
        out = m_local[i];
}

// Pens are written by LayoutAligned alone; after an effect layout these are still the earlier
// values.
void ZText::GetPenPosition(int i, D3DXVECTOR3& out) const
{
    if (i >= 0 && i < kMaxCharacters)
        out = m_pen[i];
}

int ZText::GetLineCharacterCount(int line) const
{
    return line >= 0 && line < kMaxLines ? m_lineCharacters[line] : 0;
}

// After LayoutAligned has shrunk the block this is the fitted width, not the measured one.
float ZText::GetLineWidth(int line) const
{
    return line >= 0 && line < kMaxLines ? m_lineWidth[line] : 0.0f;
}

float ZText::GetKerning(int i) const
{
    return i >= 0 && i < kMaxCharacters ? m_kerning[i] : 0.0f;
}

// Gives a name only if the text is exactly "X" and its glyph exists; otherwise the result is an
// empty string.
ZString ZText::GetBuiltDrawingName() const
{
    ZTextGlyphSource* source = GetTextGlyphSource();
    if (m_text.isEqual(u"X") && m_glyphs[0] != nullptr && source != nullptr)
        return source->GetFontName(m_glyphs[0]);
    return ZString();
}

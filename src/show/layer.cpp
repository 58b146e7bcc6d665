/*
 * Supplies the table-driven behaviour the layer kinds share: bounded access to values, choices and
 * paths, evaluation of the keys, and parent lookup. The constructor checks and clamps the tables
 * once, and the later loops rely on m_propertyCount alone. EvaluateAtTime writes its result into
 * m_current, either by plain interpolation or by the Bezier path; both rest on InterpolateKeys,
 * which calls ApplyCurve between two keys. This needs m_keys in ascending time order. Parent
 * lookup reads m_current too, so a layer's parent can change as time moves.
 */
#include "show/layer.h"

#include "show/show.h"
#include "show/show_hooks.h"

#include <cmath>

ZLayer::ZLayer(ZShow* show, const ZChoiceEntry* choices1, int count1, const ZChoiceEntry* choices2,
               int count2, const ZChoiceEntry* choices3, int count3,
               const ZPropertyDescription* properties, int propertyCount)
    : m_show(show)
{
    m_choiceList[0] = choices1;
    m_choiceList[1] = choices2;
    m_choiceList[2] = choices3;
    m_choiceCount[0] = count1;
    m_choiceCount[1] = count2;
    m_choiceCount[2] = count3;
    m_properties = properties;
    m_propertyCount = propertyCount;
    // Must run before the clamps below, which would hide the bad counts it reports.
    ValidateTables();
    // A broken table must not make the layer read outside its arrays.
    if (m_properties == nullptr || m_propertyCount < 0)
        m_propertyCount = 0;
    if (m_propertyCount > kMaxProperties)
        m_propertyCount = kMaxProperties;
    for (int l = 0; l < 3; ++l)
        if (m_choiceList[l] == nullptr || m_choiceCount[l] < 0)
            m_choiceCount[l] = 0;
    // Needs the clamped count, since it writes one slot of m_current per table row. The copy
    // buffer is filled from the result, so it starts with the defaults as well.
    DefaultsIntoCurrent();
    m_current.time = 0;
    m_copyBuffer = m_current;
    m_copyBuffer.time = -1;
}

ZLayer::~ZLayer()
{
    // Inside a destructor the call cannot reach a kind's override, because the derived part is
    // already gone. A kind that holds resources of its own has to release them in its own
    // destructor.
    ZLayer::ReleaseResources();
}

void ZLayer::DefaultsIntoCurrent()
{
    for (int i = 0; i < m_propertyCount; ++i)
    {
        m_current.values[i].x = m_properties[i].defaultValue[0];
        m_current.values[i].y = m_properties[i].defaultValue[1];
        m_current.values[i].z = m_properties[i].defaultValue[2];
    }
}

bool ZLayer::ApplySceneSetup() { return true; }
bool ZLayer::Render() { return true; }
bool ZLayer::UsesModelFile() const { return true; }
void ZLayer::ResetToDefaults() { ResetAllToDefaults(); }
void ZLayer::ResetToDefaultsAsChild() {}
void ZLayer::OnPlaybackRestart() {}
int ZLayer::GetParentPropertyIndex() const { return -1; }
bool ZLayer::GetExtent(D3DXVECTOR3&, D3DXVECTOR3&) { return false; }
float ZLayer::GetHitDistance(const float*) const { return -1.0f; }

D3DXMATRIX* ZLayer::GetWorldMatrix(D3DXMATRIX* out) const
{
    D3DXMatrixIdentity(out);
    return out;
}

void ZLayer::ValidateTables()
{
    auto report = [](const ZString& text) { ShowAppHooks().ShowMessage(text, kMessageError); };
    if (m_propertyCount > kMaxProperties)
        report(u"ERROR: This Layer has too many Fields");
    if (m_properties == nullptr && m_propertyCount != 0)
        report(u"ERROR: size Propertys not 0 with NULL pointer");
    if (m_properties != nullptr)
    {
        for (int k = 0; k < m_propertyCount; ++k)
        {
            if (m_properties[k].index != k)
                report(u"ERROR: order ZPropertyDescription not ok");
            if (m_properties[k].code.GetLength() != 3)
                report(u"ERROR: length Property code not 3");
        }
        // Visits each pair once, so two rows with the same code give one message. The choice lists
        // below compare every entry with all others, so there the same pair gives two.
        for (int a = 0; a < m_propertyCount; ++a)
            for (int b = a + 1; b < m_propertyCount; ++b)
                if (m_properties[a].code.isEqual(m_properties[b].code))
                    report(ZString(u"ERROR: Property code \"") + m_properties[a].code +
                           u"\" not unique");
    }
    for (int l = 0; l < 3; ++l)
    {
        const ZChoiceEntry* list = m_choiceList[l];
        const int count = m_choiceCount[l];
        if (list == nullptr)
        {
            if (count != 0)
                report(u"ERROR: size Type not 0 with NULL pointer");
            continue;
        }
        for (int e = 0; e < count; ++e)
        {
            if (list[e].index != e)
                report(u"ERROR: order Type not ok");
            for (int o = 0; o < count; ++o)
                if (o != e && list[o].code.isEqual(list[e].code))
                    report(u"ERROR: codes not unique in Type");
            // Once per offending entry, however long the list is.
            const int length = list[e].code.GetLength();
            if (length != 1 && length != 2)
                report(u"ERROR: length Type code not 1 or 2");
        }
    }
}

int ZLayer::GetKeyTime(int i) const
{
    if (i < 0 || i >= GetKeyCount())
        return 0;
    return m_keys[static_cast<size_t>(i)].time;
}

// Changes the time in place and leaves the order of the keys alone. InterpolateKeys searches by
// ascending time, so a caller that moves a key past a neighbour has to restore the order.
void ZLayer::SetKeyTime(int i, int t)
{
    if (i < 0 || i >= GetKeyCount())
        return;
    m_keys[static_cast<size_t>(i)].time = t;
}

ZPropertyTriple ZLayer::GetValue(int property) const
{
    // The bound is the array size, not m_propertyCount, so slots beyond the kind's table can be
    // read and written here. The methods for the selected property use the stricter bound.
    if (property < 0 || property >= kMaxProperties)
        return ZPropertyTriple();
    return m_current.values[property];
}

void ZLayer::SetValue(int property, ZPropertyTriple value)
{
    if (property < 0 || property >= kMaxProperties)
        return;
    m_current.values[property] = value;
}

ZPropertyTriple ZLayer::GetSelectedValue() const
{
    if (m_selectedProperty < 0 || m_selectedProperty >= m_propertyCount)
        return ZPropertyTriple();
    return m_current.values[m_selectedProperty];
}

float ZLayer::GetSelectedRange() const
{
    if (m_properties == nullptr || m_selectedProperty < 0 || m_selectedProperty >= m_propertyCount)
        return 1.0f;
    return m_properties[m_selectedProperty].max - m_properties[m_selectedProperty].min;
}

ZString ZLayer::GetTexturePath(int i) const
{
    if (i == 0 || i == 1)
        return m_texturePath[i];
    return ZString();
}

void ZLayer::SetTexturePathValue(int i, const ZString& path)
{
    if (i == 0 || i == 1)
        m_texturePath[i] = path;
}

// Name and link mark the show as modified themselves; the other plain setters here do not, so
// their callers have to see to it.
void ZLayer::SetName(const ZString& text)
{
    m_name = text;
    if (m_show != nullptr)
        m_show->MarkModified();
}

void ZLayer::SetLink(const ZString& text)
{
    m_link = text;
    if (m_show != nullptr)
        m_show->MarkModified();
}

void ZLayer::SetFont(const ZString& face, int characterSet)
{
    m_fontName = face;
    m_characterSet = characterSet;
}

int ZLayer::GetChoice(int list) const
{
    return list >= 0 && list < 3 ? m_choice[list] : 0;
}

void ZLayer::SetChoice(int list, int index)
{
    if (list >= 0 && list < 3)
        m_choice[list] = index;
}

int ZLayer::GetChoiceCount(int list) const
{
    return list >= 0 && list < 3 ? m_choiceCount[list] : 0;
}

const ZChoiceEntry* ZLayer::GetChoiceList(int list) const
{
    return list >= 0 && list < 3 ? m_choiceList[list] : nullptr;
}

ZString ZLayer::GetShowPath() const
{
    return m_show != nullptr ? m_show->GetPath() : ZString();
}

ZString ZLayer::LocaleText(int list, int index, const char16_t* english)
{
    ZString text = ShowAppHooks().GetLocaleText(list, index);
    return text.isEmpty() ? ZString(english) : text;
}

// ---------------------------------------------------------------------------
// Curves and evaluation

float ZLayer::ApplyCurve(float u) const
{
    // Extended precision from the single-precision constants.
    const double pi = 3.1415927f;
    const double halfPi = 1.5707964f;
    const double x = u;
    // Rises from 0 to 1 over the first half, then swings around 1 with shrinking amplitude. The
    // halves meet at 1 for x = 0.5; at x = 0.5625 the sine is 1 and the result is 1 + 0.4375 *
    // 0.5, about 1.22.
    auto damper = [&]() -> double {
        if (x < 0.5)
            return std::cos((x + 1.0) * pi) + 1.0;
        return std::sin(x * static_cast<double>(25.132742f)) * (1.0 - x) * 0.5 + 1.0;
    };
    double r;
    switch (m_curve)
    {
    case kCurveConstantSpeed: r = x; break;
    case kCurveAccelerate: r = x * x; break;
    case kCurveDecelerate: r = std::sqrt(x); break;
    case kCurveAccelerateDecelerate: r = (std::sin(x * pi - halfPi) + 1.0) * 0.5; break;
    case kCurveDamper: r = damper(); break;
    case kCurveBouncer:
        r = damper();
        // Folds the overshoot back below 1, so 1.22 becomes 0.78 and the motion rebounds instead
        // of passing the key.
        if (r > 1.0)
            r = 2.0 - r;
        break;
    case kCurveOutside:
        // Part of a cosine wave, scaled so that it still starts at 0 and ends at 1. It dips to
        // about -0.12 near x = 0.14 and peaks at about 1.12 near x = 0.86.
        r = ((std::cos(x * static_cast<double>(4.3982296f) + static_cast<double>(2.5132742f)) + 1.0) *
                 0.5 -
             0.5) *
                (1.0 / std::cos(static_cast<double>(0.62831855f))) +
            0.5;
        break;
    case kCurvePumping: r = x + std::sin(x * static_cast<double>(18.849556f)) * 0.1; break;
    case kCurvePingpong:
        // Goes forward, back and forward again in three linear legs; x = 0.5 lies on the way back
        // and gives 0.49.
        if (x < 0.33)
            r = 3.0 * x;
        else if (x < 0.66)
            r = 1.0 - (x - 0.33) * 3.0;
        else
            r = (x - 0.66) * 3.0;
        break;
    // Holds the earlier key's value until the next key is reached.
    case kCurveNoAnimation: r = x < 1.0 ? 0.0 : 1.0; break;
    // The Bezier curve also lands here, and so runs linearly, whenever EvaluateAtTime does not
    // take the Bezier path.
    default: r = x; break;
    }
    return static_cast<float>(r);
}

void ZLayer::InterpolateKeys(int t)
{
    const int count = GetKeyCount();
    if (count == 0)
        return;
    const ZPropertyValues& first = m_keys.front();
    const ZPropertyValues& last = m_keys.back();
    // Outside the keyed span the nearest key holds; nothing is extrapolated. With a single key,
    // one of these two branches always applies.
    if (t <= first.time)
    {
        m_current = first;
    }
    else if (t >= last.time)
    {
        m_current = last;
    }
    else
    {
        size_t j = 1;
        while (m_keys[j].time < t)   // ends: the last key's time is above t
            ++j;
        const ZPropertyValues& b = m_keys[j];
        // An exact hit takes the key unchanged, whatever the curve. Past this test a.time < t <
        // b.time holds, so the division below cannot be by zero, even with two keys at one time.
        if (b.time == t)
        {
            m_current = b;
        }
        else
        {
            const ZPropertyValues& a = m_keys[j - 1];
            // The differences are taken in 64 bits because two int times can lie further apart
            // than an int holds. With keys at 1000 and 3000, t = 1500 gives u = 0.25; the
            // accelerating curve turns that into 0.0625, so 10 to 20 yields 10.625.
            const float u = static_cast<float>(static_cast<long long>(t) - a.time) /
                            static_cast<float>(static_cast<long long>(b.time) - a.time);
            const float w = ApplyCurve(u);
            for (int i = 0; i < m_propertyCount; ++i)
            {
                m_current.values[i].x = a.values[i].x + w * (b.values[i].x - a.values[i].x);
                m_current.values[i].y = a.values[i].y + w * (b.values[i].y - a.values[i].y);
                m_current.values[i].z = a.values[i].z + w * (b.values[i].z - a.values[i].z);
            }
        }
    }
    // The copies above also brought in the key's own time, which must be replaced by the requested
    // one.
    m_current.time = t;
}

void ZLayer::EvaluateAtTime(int t)
{
    // Without keys the current values stay as they are and only the time moves.
    if (m_keys.empty())
    {
        m_current.time = t;
        return;
    }
    const int length = m_show != nullptr ? m_show->GetLength() : 0;
    // The test 0 < t < length also rules out a zero length before the division; without a show the
    // length is 0 and this path is never taken.
    if (m_curve == kCurveBezierSpline && !ShowAppHooks().IsEditable() && t > 0 && t < length)
    {
        EvaluateBezier(static_cast<double>(t) / static_cast<double>(length));
        // EvaluateBezier leaves the time of its last sample in m_current, so it has to be set
        // afterwards.
        m_current.time = t;
        return;
    }
    InterpolateKeys(t);
}

// Treats 16 evenly spaced samples of the linear motion as control points of one Bezier curve of
// degree 15. The result meets the first and last sample but is only drawn towards those between,
// so inner keys are smoothed over. It overwrites m_current while sampling.
void ZLayer::EvaluateBezier(double u)
{
    constexpr int kSamples = 16;
    const int length = m_show != nullptr ? m_show->GetLength() : 0;
    const int savedCurve = m_curve;
    ZPropertyValues samples[kSamples];
    for (int i = 0; i < kSamples; ++i)
    {
        // ApplyCurve reads m_curve, so the member is switched to linear for the sampling and put
        // back after it.
        m_curve = kCurveConstantSpeed;
        // 16 samples span 15 intervals: with a length of 30000, sample 1 lies at 2000 and sample
        // 15 at 30000.
        InterpolateKeys(static_cast<int>((static_cast<long long>(i) * length) / 15));
        samples[i] = m_current;
        m_curve = savedCurve;
    }
    bool varying[kMaxProperties] = {};
    for (int p = 0; p < m_propertyCount; ++p)
    {
        const ZPropertyTriple& s0 = samples[0].values[p];
        for (int i = 1; i < kSamples; ++i)
        {
            const ZPropertyTriple& s = samples[i].values[p];
            if (s.x != s0.x || s.y != s0.y || s.z != s0.z)
                varying[p] = true;
        }
        // A constant property keeps its exact value, free of rounding from the weighted sum; a
        // varying one restarts as the accumulator for the loop below.
        m_current.values[p] = varying[p] ? ZPropertyTriple() : s0;
    }
    // Held as double because 15! is 1307674368000, far beyond a 32-bit int.
    double factorial[kSamples];
    factorial[0] = 1.0;
    for (int i = 1; i < kSamples; ++i)
        factorial[i] = factorial[i - 1] * i;
    for (int k = 0; k < kSamples; ++k)
    {
        // The Bernstein weight C(15, k) * u^k * (1 - u)^(15 - k). The 16 weights add up to 1; at u
        // = 0.5 the largest are about 0.196, for k = 7 and 8.
        const double weight = std::pow(u, k) * std::pow(1.0 - u, 15 - k) * factorial[15] /
                              factorial[k] / factorial[15 - k];
        for (int p = 0; p < m_propertyCount; ++p)
        {
            if (!varying[p])
                continue;
            m_current.values[p].x += static_cast<float>(weight * samples[k].values[p].x);
            m_current.values[p].y += static_cast<float>(weight * samples[k].values[p].y);
            m_current.values[p].z += static_cast<float>(weight * samples[k].values[p].z);
        }
    }
}

bool ZLayer::IsPropertyAnimated(int property) const
{
    if (property < 0 || property >= m_propertyCount || !IsPropertyEnabled(property) ||
        GetKeyCount() < 2)
        return false;
    // Comparing with the first key is enough: if no key differs from it, all are equal. The
    // comparison is exact, so the smallest difference counts as animation.
    const ZPropertyTriple& first = m_keys.front().values[property];
    for (int k = 1; k < GetKeyCount(); ++k)
    {
        const ZPropertyTriple& v = m_keys[static_cast<size_t>(k)].values[property];
        if (v.x != first.x || v.y != first.y || v.z != first.z)
            return true;
    }
    return false;
}

bool ZLayer::HasAnimation() const
{
    for (int i = 0; i < m_propertyCount; ++i)
        if (IsPropertyAnimated(i))
            return true;
    return false;
}

// ---------------------------------------------------------------------------
// Parent links

namespace {
// Float to int truncated toward zero, with NaN and out-of-range values clamped.
int TruncateToInt(float v)
{
    // NaN fails both range tests below and would reach the cast, which is undefined for it.
    if (std::isnan(v))
        return 0;
    // This is the largest float below 2^31; the next one no longer fits an int.
    if (v >= 2147483520.0f)
        return 2147483647;
    if (v <= -2147483648.0f)
        return -2147483647 - 1;
    return static_cast<int>(v);
}
}

int ZLayer::GetParentNumber() const
{
    const int index = GetParentPropertyIndex();
    // The parent's number is kept as a float in the x component of a property, so 3.9 reads as 3.
    // Row 0 cannot hold it: index 0 is treated like the -1 of kinds without a parent.
    if (index > 0 && index < m_propertyCount)
        return TruncateToInt(m_current.values[index].x);
    return -1;
}

void ZLayer::SetParentNumber(int n)
{
    const int index = GetParentPropertyIndex();
    if (index >= 1)
        SetPropertyEverywhere(index, ZPropertyTriple{static_cast<float>(n), 0.0f, 0.0f});
}

ZLayer* ZLayer::GetParentLayer() const
{
    if (m_show == nullptr)
        return nullptr;
    const int n = GetParentNumber();
    // Layer numbers count from 1 and list positions from 0, so number 3 is GetLayer(2), and 0 or
    // less means no parent.
    if (n < 1 || n - 1 >= m_show->GetLayerCount())
        return nullptr;
    ZLayer* parent = m_show->GetLayer(n - 1);
    return parent == this ? nullptr : parent;
}

void ZLayer::SetSelectedFromController(int component, float c)
{
    if (m_properties == nullptr || m_selectedProperty < 0 || m_selectedProperty >= m_propertyCount)
        return;
    const ZPropertyDescription& row = m_properties[m_selectedProperty];
    // Maps c from -1..1 onto min..max: with a row of 0 to 200, c = 0.5 gives 150. c is not
    // clamped, and only the current values change, not the keys.
    const float v = row.min + (row.max - row.min) * (c + 1.0f) * 0.5f;
    ZPropertyTriple& t = m_current.values[m_selectedProperty];
    if (component == 0)
        t.x = v;
    else if (component == 1)
        t.y = v;
    else if (component == 2)
        t.z = v;
}

// Key editing and All Layers propagation.
#include "show/layer.h"

#include "show/show.h"
#include "show/show_hooks.h"

#include <algorithm>
#include <cmath>

// Clears both "all" flags on each layer before running op on it, so when op calls a propagating
// method such as SetKey, that call stays on its own layer instead of fanning out again. The flags
// are not restored afterwards. Without a show nothing happens.
template <typename Op> void ZLayer::PropagateSameKind(Op op)
{
    if (m_show == nullptr)
        return;
    const int kind = GetType();
    for (int i = 0; i < m_show->GetLayerCount(); ++i)
    {
        ZLayer* other = m_show->GetLayer(i);
        if (other == nullptr || other == this || other->GetType() != kind)
            continue;
        other->m_allLayers = 0;
        other->m_allKeys = 0;
        op(*other);
    }
}

// Same scheme without the kind test, for edits that concern only key times and so make sense
// across layers with different properties.
template <typename Op> void ZLayer::PropagateEveryKind(Op op)
{
    if (m_show == nullptr)
        return;
    for (int i = 0; i < m_show->GetLayerCount(); ++i)
    {
        ZLayer* other = m_show->GetLayer(i);
        if (other == nullptr || other == this)
            continue;
        other->m_allLayers = 0;
        other->m_allKeys = 0;
        op(*other);
    }
}

// Swaps neighbours until a pass changes nothing. The strict comparison leaves equal times in
// place, so the loop ends even with duplicates. Callers that change key times or fill a gap out of
// order must run it, because StoreKeyNoPropagate and TruncateKeys rely on ascending times.
void ZLayer::SortKeys()
{
    bool swapped = true;
    while (swapped)
    {
        swapped = false;
        for (size_t i = 1; i < m_keys.size(); ++i)
        {
            if (m_keys[i].time < m_keys[i - 1].time)
            {
                std::swap(m_keys[i], m_keys[i - 1]);
                swapped = true;
            }
        }
    }
}

// Writes m_current into the track at m_current.time. A key already at that time is overwritten,
// which keeps times unique; otherwise the new key goes in at the sorted position, or at the end
// when all times are smaller.
void ZLayer::StoreKeyNoPropagate()
{
    // Keys are sorted with unique times: find the place by halving.
    auto at = std::lower_bound(m_keys.begin(), m_keys.end(), m_current.time,
                               [](const ZPropertyValues& k, int t) { return k.time < t; });
    if (at != m_keys.end() && at->time == m_current.time)
        *at = m_current;
    else
        m_keys.insert(at, m_current);
    FillPropertyCombo();
}

// The other layers store their own m_current at their own current time; none of this layer's
// values reach them.
void ZLayer::SetKey()
{
    if (m_allLayers)
        PropagateSameKind([](ZLayer& l) { l.SetKey(); });
    StoreKeyNoPropagate();
}

// Fills the gap with the last key, drops the last slot and sorts again: deleting 10 from 0, 10,
// 20, 30 gives 0, 30, 20 and then 0, 20, 30. Returns false when no key sits at the current time.
bool ZLayer::DeleteKeyNoPropagate()
{
    for (size_t i = 0; i < m_keys.size(); ++i)
    {
        if (m_keys[i].time != m_current.time)
            continue;
        if (i + 1 != m_keys.size())
            m_keys[i] = m_keys.back();
        m_keys.pop_back();
        SortKeys();
        FillPropertyCombo();
        return true;
    }
    return false;
}

// Each other layer deletes at its own current time. The result tells only whether this layer had a
// key to delete.
bool ZLayer::DeleteKey()
{
    if (m_allLayers)
        PropagateEveryKind([](ZLayer& l) { l.DeleteKey(); });
    return DeleteKeyNoPropagate();
}

// Clears the key lists directly, whatever the kind of layer, and leaves m_current alone, so the
// values being edited survive the loss of the track.
void ZLayer::DeleteAllKeys()
{
    if (m_allLayers && m_show != nullptr)
    {
        for (int i = 0; i < m_show->GetLayerCount(); ++i)
            if (ZLayer* l = m_show->GetLayer(i))
                l->m_keys.clear();
        m_keys.clear();
        return;
    }
    m_keys.clear();
}

bool ZLayer::MoveKeyNoPropagate(int t, int d)
{
    // Added in 64 bits so that a large offset cannot overflow before the comparison.
    const long long target = static_cast<long long>(t) + d;
    if (m_keys.empty())
        return false;
    // An occupied target refuses the move, which keeps key times unique. An offset of 0 is refused
    // as well, since the key itself already sits at the target.
    for (const auto& key : m_keys)
        if (key.time == target)
            return false;
    for (auto& key : m_keys)
    {
        if (key.time == t)
        {
            key.time = static_cast<int32_t>(target);
            SortKeys();
            return true;
        }
    }
    return false;
}

// The target must lie within 0 and the show length, both included; without a show only 0 passes.
// This check also guarantees that the narrowing cast in MoveKeyNoPropagate loses nothing. Other
// layers may refuse the move on their own without affecting this result.
bool ZLayer::MoveKey(int t, int d)
{
    const long long target = static_cast<long long>(t) + d;
    const int length = m_show != nullptr ? m_show->GetLength() : 0;
    if (target < 0 || target > length)
        return false;
    if (m_allLayers)
        PropagateEveryKind([t, d](ZLayer& l) { l.MoveKey(t, d); });
    return MoveKeyNoPropagate(t, d);
}

// Mirrors times about the show length: with length 100, keys at 0, 30, 100 become 100, 70, 0. The
// order is then backwards, so the sort must follow.
void ZLayer::ReverseKeysNoPropagate()
{
    const int length = m_show != nullptr ? m_show->GetLength() : 0;
    for (auto& key : m_keys)
        key.time = ClampToInt(static_cast<long long>(length) - key.time);
    SortKeys();
}

void ZLayer::ReverseKeys()
{
    ReverseKeysNoPropagate();
    if (m_allLayers)
        PropagateEveryKind([](ZLayer& l) { l.ReverseKeys(); });
    ShowAppHooks().RefreshToolWindow(false, false);
}

void ZLayer::ReduceKeys()
{
    if (m_curve == kCurveBezierSpline)
        return;
    // Equal keys: removing, again and again, the first key equal to both of its
    // neighbours (a missing neighbour counts as equal) leaves of every run of
    // equal keys its first and last key; a run at the start keeps its last key,
    // a run at the end its first, and a track of equal keys its last key.
    const size_t n = m_keys.size();
    if (n > 1)
    {
        std::vector<ZPropertyValues> kept;
        kept.reserve(n);
        size_t s = 0;
        while (s < n)
        {
            size_t e = s;
            while (e + 1 < n && m_keys[e + 1].isEqual(m_keys[e]))
                ++e;
            // For values A A B B B C C the kept indexes are 1 for the A run, 2 and 4 for the B
            // run, and 5 for the C run.
            if (s == 0 || e == n - 1)
            {
                kept.push_back(m_keys[s == 0 ? e : s]);
            }
            else
            {
                kept.push_back(m_keys[s]);
                if (e != s)
                    kept.push_back(m_keys[e]);
            }
            s = e + 1;
        }
        m_keys.swap(kept);
    }
    // Straight runs of a Constant Speed layer: an inner key that lies on the line
    // between the last kept key and its next neighbour is dropped.
    if (m_curve != kCurveConstantSpeed || m_keys.size() <= 2)
        return;
    const size_t count = m_keys.size();
    // The track is compacted in place: slot 0 is already kept, and write never passes i, so the
    // keys at i and i + 1 are still the unreduced ones when they are read.
    size_t write = 1;
    size_t i = 1;
    for (; i + 1 < count && write + (count - i) > 2; ++i)
    {
        const ZPropertyValues& prev = m_keys[write - 1];
        const ZPropertyValues& key = m_keys[i];
        const ZPropertyValues& next = m_keys[i + 1];
        // The key's position in time between its neighbours: times 0, 25, 100 give 0.25, so with x
        // going from 0 to 8 the key must have x within 0.001 of 2, provided y and z match too.
        // Unique sorted times keep the divisor above zero.
        const float u = static_cast<float>(static_cast<long long>(key.time) - prev.time) /
                        static_cast<float>(static_cast<long long>(next.time) - prev.time);
        bool straight = true;
        for (int p = 0; p < m_propertyCount && straight; ++p)
        {
            const ZPropertyTriple& a = prev.values[p];
            const ZPropertyTriple& b = next.values[p];
            const ZPropertyTriple& k = key.values[p];
            const float dx = a.x + u * (b.x - a.x) - k.x;
            const float dy = a.y + u * (b.y - a.y) - k.y;
            const float dz = a.z + u * (b.z - a.z) - k.z;
            // A NaN distance counts as far, so such a key is kept.
            if (!(std::sqrt(dx * dx + dy * dy + dz * dz) <= 0.001f))
                straight = false;
        }
        if (!straight)
            m_keys[write++] = m_keys[i];
    }
    // Moves over what the loop did not test, so the last key of the track is kept.
    for (; i < count; ++i)
        m_keys[write++] = m_keys[i];
    m_keys.resize(write);
}

// Depends on the sorted order to stop at the first later key. A key exactly at t stays, and a t
// before the first key empties the track.
void ZLayer::TruncateKeys(int t)
{
    size_t n = 0;
    while (n < m_keys.size() && m_keys[n].time <= t)
        ++n;
    m_keys.resize(n);
}

// Scans from the end, so the first hit is the nearest earlier key. Keys past the show length are
// skipped. The hit replaces m_current completely, including values not yet stored as a key; with
// no hit, m_current is unchanged and -1 is returned.
int ZLayer::GoToPreviousKey()
{
    const int length = m_show != nullptr ? m_show->GetLength() : 0;
    for (size_t i = m_keys.size(); i-- > 0;)
    {
        if (m_keys[i].time < m_current.time && m_keys[i].time <= length)
        {
            m_current = m_keys[i];
            return m_current.time;
        }
    }
    return -1;
}

int ZLayer::GoToNextKey()
{
    const int length = m_show != nullptr ? m_show->GetLength() : 0;
    for (size_t i = 0; i < m_keys.size(); ++i)
    {
        if (m_keys[i].time > m_current.time && m_keys[i].time <= length)
        {
            m_current = m_keys[i];
            return m_current.time;
        }
    }
    return -1;
}

void ZLayer::CopyValuesNoPropagate()
{
    m_copyBuffer = m_current;
    // Marks the buffer as filled, since PasteValues treats a negative time as nothing to paste.
    // The number itself is not used as a position.
    m_copyBuffer.time = 1;
}

void ZLayer::CopyValues()
{
    CopyValuesNoPropagate();
    if (m_allLayers)
        PropagateSameKind([](ZLayer& l) { l.CopyValues(); });
}

// Keeps the current time and takes just the values from the buffer, then stores them as a key
// there. Same-kind layers paste from their own buffers, not from this one.
void ZLayer::PasteValues()
{
    if (m_copyBuffer.time < 0)
        return;
    const int time = m_current.time;
    m_current = m_copyBuffer;
    m_current.time = time;
    SetKey();
    if (m_allLayers)
        PropagateSameKind([](ZLayer& l) { l.PasteValues(); });
    ShowAppHooks().RefreshToolWindow(false, false);
    FillPropertyCombo();
}

// The current values are changed along with the keys; otherwise the next SetKey would bring the
// old value back. An index outside the property table is ignored.
void ZLayer::SetPropertyEverywhere(int property, ZPropertyTriple value)
{
    if (property < 0 || property >= m_propertyCount)
        return;
    for (auto& key : m_keys)
        key.values[property] = value;
    m_current.values[property] = value;
}

void ZLayer::ResetAllToDefaults()
{
    for (int i = 0; i < m_propertyCount; ++i)
        SetPropertyEverywhere(i, ZPropertyTriple{m_properties[i].defaultValue[0],
                                                 m_properties[i].defaultValue[1],
                                                 m_properties[i].defaultValue[2]});
}

// Uses m_current as a carrier to store each source key through SetKey, then takes over the
// source's current values. Keys already here are merged, not cleared: one at a source key's time
// is overwritten, the others stay.
void ZLayer::CopyFrom(const ZLayer& other)
{
    m_name = other.m_name;
    m_link = other.m_link;
    m_text = other.m_text;
    for (int l = 0; l < 3; ++l)
        m_choice[l] = other.m_choice[l];
    m_curve = other.m_curve;
    m_visible = other.m_visible;
    m_fontName = other.m_fontName;
    m_characterSet = other.m_characterSet;
    m_texturePath[0] = other.m_texturePath[0];
    m_texturePath[1] = other.m_texturePath[1];
    m_modelPath = other.m_modelPath;
    m_effectPath = other.m_effectPath;
    for (const auto& key : other.m_keys)
    {
        m_current = key;
        SetKey();
    }
    m_current = other.m_current;
}

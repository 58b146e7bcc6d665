/*
 * Keeps the show's ordered list of layers, which it owns, together with the header values, the
 * length and the modified state. Parent links are stored as list positions, so removing and
 * sorting first save them as pointers and afterwards write the new numbers. The show has no time
 * field: the first layer, a camera, carries the time, and SetShowTime evaluates every layer at the
 * same moment. Changes of length or inserted time finish with a single undo snapshot, which the
 * loading flag suppresses.
 */
#include "show/show.h"

#include "sources/pool.h"

#include "show/layer.h"
#include "show/layer_factory.h"
#include "show/show_hooks.h"

#include <algorithm>
#include <vector>

ZShow::ZShow()
{
    m_undo.Reset();
    ResetHeader();
    ResetUndo();
}

ZShow::~ZShow()
{
    DeleteAllLayers();
}

// Sets the count to zero without deleting anything. Owned layers must go through DeleteAllLayers
// first, or AddLayer would write over their slots and leak them.
void ZShow::ResetHeader()
{
    m_layerCount = 0;
    m_path = ZString();
    m_modified = 0;
    m_loading = 0;
    m_length = 3000;
    m_width = 500;
    m_height = 375;
    m_pixelAspect = ShowAppHooks().GetPixelAspectRatio();
    m_background[0] = m_background[1] = m_background[2] = -1.0f;
    m_title = ZString();
    m_info = ZString();
    m_nextShow = ZString();
}

// Walks all 64 slots whatever the count says, and lets every layer release its resources while the
// others still exist, before the first delete. m_layerCount is left alone, so a show that lives on
// needs ResetHeader next, as in NewShowContents.
void ZShow::DeleteAllLayers()
{
    for (int i = 0; i < kMaxLayers; ++i)
        if (m_layers[i] != nullptr)
            m_layers[i]->ReleaseResources();
    for (int i = 0; i < kMaxLayers; ++i)
    {
        delete m_layers[i];
        m_layers[i] = nullptr;
    }
}

ZLayer* ZShow::GetLayer(int i) const
{
    if (i < 0 || i >= m_layerCount)
        return nullptr;
    return m_layers[i];
}

int ZShow::IndexOfLayer(const ZLayer* layer) const
{
    if (layer == nullptr)
        return -1;
    for (int i = 0; i < m_layerCount; ++i)
        if (m_layers[i] == layer)
            return i;
    return -1;
}

void ZShow::GetBackgroundColour(float rgb[3]) const
{
    for (int i = 0; i < 3; ++i)
        rgb[i] = m_background[i];
}

void ZShow::SetBackgroundColour(float r, float g, float b)
{
    m_background[0] = r;
    m_background[1] = g;
    m_background[2] = b;
}

// On true the show owns the layer and deletes it later; on false it stays with the caller, who
// must delete it. Null, a 65th layer and a first layer that is not a camera are refused.
bool ZShow::AddLayer(ZLayer* layer)
{
    if (layer == nullptr || m_layerCount >= kMaxLayers)
        return false;
    if (m_layerCount == 0 && layer->GetType() != kLayerCamera)
    {
        ShowAppHooks().ShowMessage(u"First Layer must be a Camera Layer", kMessageError);
        return false;
    }
    // The new layer is evaluated at the camera's current time, so it agrees with the rest of the
    // list at once. The camera itself enters an empty list and starts at 0.
    const int time = m_layerCount > 0 ? m_layers[0]->GetTime() : 0;
    layer->SetShow(this);
    m_layers[m_layerCount++] = layer;
    layer->EvaluateAtTime(time);
    return true;
}

// The position must be valid; RemoveLayer makes sure of it. Closing the gap moves later layers
// down: deleting position 1 of A B C D leaves A C D. Positions read earlier and parent numbers are
// therefore stale until RestoreParentLinks has run.
void ZShow::DeleteLayerAt(int position)
{
    ZLayer* layer = m_layers[position];
    if (layer != nullptr)
    {
        layer->ReleaseResources();
        delete layer;
    }
    for (int i = position; i + 1 < m_layerCount; ++i)
        m_layers[i] = m_layers[i + 1];
    m_layers[m_layerCount - 1] = nullptr;
    --m_layerCount;
}

bool ZShow::RemoveLayer(int position)
{
    if (position < 0 || position >= m_layerCount || m_layers[position] == nullptr)
        return false;
    ZLayer* target = m_layers[position];
    SaveParentLinks();
    // Parent numbers come from files unchecked: collect the descendants once
    // (cycles included, the layer itself excluded) and delete each once.
    std::vector<ZLayer*> doomed;
    // Works on the saved links, since nothing is deleted until the list of doomed layers is
    // complete. For a target T with child C and grandchild G, depth 0 collects G, whose parent's
    // parent is T, and depth 1 collects C. T itself goes last.
    for (int depth = 0; depth < 2; ++depth)
    {
        // Grandchildren first, then children, as the list is walked.
        for (int i = 0; i < kMaxLayers; ++i)
        {
            ZLayer* l = m_snapshotLayers[i];
            if (l == nullptr || l == target)
                continue;
            ZLayer* parent = m_snapshotParents[i];
            bool match = false;
            if (depth == 0)
            {
                // parent's parent is the target
                const int pi = [&] {
                    for (int k = 0; k < kMaxLayers; ++k)
                        if (m_snapshotLayers[k] == parent && parent != nullptr)
                            return k;
                    return -1;
                }();
                match = pi >= 0 && m_snapshotParents[pi] == target;
            }
            else
            {
                match = parent == target;
            }
            if (match && std::find(doomed.begin(), doomed.end(), l) == doomed.end())
                doomed.push_back(l);
        }
    }
    for (ZLayer* l : doomed)
    {
        // Each deletion shifts the positions behind it, so the index is looked up afresh for every
        // layer.
        const int at = IndexOfLayer(l);
        if (at >= 0)
            DeleteLayerAt(at);
    }
    const int at = IndexOfLayer(target);
    if (at >= 0)
        DeleteLayerAt(at);
    RestoreParentLinks();
    return true;
}

// Must run before the list changes, while the parent numbers still match the positions. Unused
// slots are filled with null so that nothing from an earlier snapshot survives.
void ZShow::SaveParentLinks()
{
    for (int i = 0; i < kMaxLayers; ++i)
    {
        m_snapshotLayers[i] = i < m_layerCount ? m_layers[i] : nullptr;
        m_snapshotParents[i] =
            i < m_layerCount && m_layers[i] != nullptr ? m_layers[i]->GetParentLayer() : nullptr;
    }
}

// Use only after a matching SaveParentLinks. The snapshot may hold pointers to layers deleted
// since, so a pointer is first searched for in the live list and dereferenced only when found
// there.
void ZShow::RestoreParentLinks()
{
    for (int i = 0; i < kMaxLayers; ++i)
    {
        ZLayer* l = m_snapshotLayers[i];
        ZLayer* parent = m_snapshotParents[i];
        if (l == nullptr || parent == nullptr || IndexOfLayer(l) < 0)
            continue;
        const int at = IndexOfLayer(parent);
        // Parent numbers count from 1. If a parent at position 2 moves to position 1, its child's
        // number changes from 3 to 2.
        if (at >= 0)
            l->SetParentNumber(at + 1);
    }
}

// Orders the layers without a parent by kind, keeping their present order within a kind, and puts
// each one's children behind it, every child followed by its own children. The result is built in
// a separate list, so a failure leaves m_layers untouched.
void ZShow::SortLayers()
{
    std::vector<ZLayer*> order;
    auto childrenOf = [&](ZLayer* parent) {
        std::vector<ZLayer*> children;
        for (int i = 0; i < m_layerCount; ++i)
            if (m_layers[i] != nullptr && m_layers[i] != parent &&
                m_layers[i]->GetParentLayer() == parent)
                children.push_back(m_layers[i]);
        return children;
    };
    for (int kind = 0; kind < kLayerKindCount; ++kind)
    {
        for (int i = 0; i < m_layerCount; ++i)
        {
            ZLayer* l = m_layers[i];
            if (l == nullptr || l->GetType() != kind || l->GetParentLayer() != nullptr)
                continue;
            order.push_back(l);
            for (ZLayer* child : childrenOf(l))
            {
                order.push_back(child);
                for (ZLayer* grandchild : childrenOf(child))
                    order.push_back(grandchild);
            }
        }
    }
    // A layer deeper than a grandchild, a parent cycle or a layer reached twice
    // leaves the list as it was.
    bool valid = static_cast<int>(order.size()) == m_layerCount;
    // The right size and no duplicates together prove that the new order holds exactly the old
    // layers, so overwriting the slots below can neither lose a layer nor enter one twice.
    for (size_t i = 0; valid && i < order.size(); ++i)
        for (size_t k = i + 1; valid && k < order.size(); ++k)
            if (order[i] == order[k])
                valid = false;
    if (!valid)
    {
        ShowAppHooks().ShowMessage(u"Error in ZShow::SortLayers. Fix this!", kMessageError);
        return;
    }
    SaveParentLinks();
    for (int i = 0; i < m_layerCount; ++i)
        m_layers[i] = order[static_cast<size_t>(i)];
    RestoreParentLinks();
}

// Searches from the end for a text layer without a parent. When there is none the last position of
// the list is returned, so the result need not be a text layer; -1 means an empty show.
int ZShow::FindLastTextLayer() const
{
    if (m_layerCount == 0)
        return -1;
    for (int i = m_layerCount - 1; i >= 0; --i)
        if (m_layers[i] != nullptr && m_layers[i]->GetType() == kLayerText &&
            m_layers[i]->GetParentLayer() == nullptr)
            return i;
    return m_layerCount - 1;
}

void ZShow::ShowAllLayers()
{
    for (int i = 0; i < m_layerCount; ++i)
        if (m_layers[i] != nullptr)
            m_layers[i]->SetVisible(true);
}

// Returns the position of the nearest layer hit, or -1. A distance of zero or less counts as a
// miss: distances 5, 0, 3, 3 give position 3.
int ZShow::PickLayer(const float ray[6]) const
{
    int best = -1;
    float bestDistance = 0.0f;
    for (int i = 0; i < m_layerCount; ++i)
    {
        if (m_layers[i] == nullptr)
            continue;
        const float d = m_layers[i]->GetHitDistance(ray);
        // A later layer wins a tie.
        if (d > 0.0f && (best < 0 || d <= bestDistance))
        {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

void ZShow::ReplaceMissingFont(const ZString& fontName)
{
    for (int i = 0; i < m_layerCount; ++i)
        if (m_layers[i] != nullptr && m_layers[i]->GetFontName().isEqualNoCase(fontName))
            m_layers[i]->SetFont(u"Arial Black", kDefaultCharacterSet);
}

// The title is updated only when the flag goes from clear to set, but every call takes an undo
// snapshot. While loading, neither happens.
void ZShow::MarkModified()
{
    if (m_loading)
        return;
    if (!m_modified)
    {
        m_modified = 1;
        ShowAppHooks().UpdateTitle();
    }
    SaveUndoSnapshot();
}

bool ZShow::NewShowContents(const ZString& text, const ZString& mediaPath)
{
    DeleteAllLayers();
    ResetHeader();
    ResetUndo();
    // Keeps MarkModified from setting the flag or taking snapshots while the starting layers are
    // put in.
    m_loading = 1;
    ZLayerFactory* factory = GetLayerFactory();
    if (factory != nullptr)
    {
        auto add = [this](ZLayer* l) {
            if (!AddLayer(l))
                delete l;
        };
        // The camera has to come first, because AddLayer refuses any other kind in an empty list.
        // A refused layer is still ours and is deleted by the lambda.
        add(factory->MakeCamera(this));
        add(factory->MakeLight(this, 0, 0.0f, 0.0f, 0.0f));
        add(factory->MakeLight(this, 1, 1.0f, 1.0f, 1.0f));
        if (!text.isEmpty())
            add(factory->MakeText(this, text, 1.0f, 1.0f, 1.0f, u"Arial Black",
                                  kDefaultCharacterSet, -1, ZString()));
        if (!mediaPath.isEmpty())
            add(factory->MakeMedia(this, mediaPath));
    }
    m_loading = 0;
    m_path = ZString();
    // Called directly rather than through MarkModified, so the fresh show gets a snapshot but
    // stays unmodified.
    SaveUndoSnapshot();
    return ValidateShow();
}

// Repairs as well as checks: the length is brought into 1000 to 300000, keys are reduced and a
// lone key is moved to time 0. An empty show, an empty slot or a first layer other than a camera
// gives false.
bool ZShow::ValidateShow()
{
    if (m_layerCount == 0)
        return false;
    m_length = std::clamp(m_length, kMinShowLength, kMaxShowLength);
    for (int i = 0; i < m_layerCount; ++i)
    {
        ZLayer* l = m_layers[i];
        if (l == nullptr)
            return false;
        l->ReduceKeys();
        if (l->GetKeyCount() == 1)
            l->SetKeyTime(0, 0);
    }
    return m_layers[0]->GetType() == kLayerCamera;
}

// ---------------------------------------------------------------------------
// Time

int ZShow::GetShowTime() const
{
    return m_layerCount > 0 && m_layers[0] != nullptr ? m_layers[0]->GetTime() : 0;
}

void ZShow::SetShowTime(int t)
{
    if (t < 0)
        t = 0;
    if (t > m_length)
        t = m_length;
    for (int i = 0; i < m_layerCount; ++i)
        if (m_layers[i] != nullptr)
            m_layers[i]->EvaluateAtTime(t);
}

void ZShow::SetShowLength(int length, bool rescaleKeys, bool cutKeys)
{
    ChangeLength(length, rescaleKeys, cutKeys);
    // The snapshot is taken after the change, so Redo brings the new length back.
    MarkChangedWithSnapshot();
}

void ZShow::MarkChangedWithSnapshot()
{
    if (m_loading)
        return;
    if (!m_modified)
    {
        m_modified = 1;
        ShowAppHooks().UpdateTitle();
    }
    SaveUndoSnapshot();
}

// Changes length and keys without a snapshot, so that callers can take one when their whole edit
// is done. Rescaling takes precedence over cutting, and cutting uses the clamped length: a request
// for 500 cuts at 1000.
void ZShow::ChangeLength(int length, bool rescaleKeys, bool cutKeys)
{
    const int oldLength = m_length;
    m_length = std::clamp(length, kMinShowLength, kMaxShowLength);
    if (rescaleKeys)
    {
        // A length read from a file may be 0 or negative: then the times stay.
        const float ratio =
            oldLength > 0 ? static_cast<float>(m_length) / static_cast<float>(oldLength) : 1.0f;
        for (int i = 0; i < m_layerCount; ++i)
        {
            ZLayer* l = m_layers[i];
            if (l == nullptr)
                continue;
            int previous = 0;
            for (int k = 0; k < l->GetKeyCount(); ++k)
            {
                const float scaled = ratio * static_cast<float>(l->GetKeyTime(k));
                // Casting a float outside the int range is undefined, so the ends are handled
                // first; 2147483520 is the largest float below 2^31.
                int t = scaled >= 2147483520.0f   ? 2147483647
                        : scaled <= -2147483648.0f ? -2147483647 - 1
                                                   : static_cast<int>(scaled);
                // Truncation can put neighbouring keys on the same time. Going from 4000 to 1000,
                // keys at 1000 and 1001 both become 250, and the second is moved to 251.
                if (k > 0 && t == previous && t < 2147483647)
                    t += 1;
                l->SetKeyTime(k, t);
                previous = t;
            }
        }
    }
    else if (cutKeys && m_length < oldLength)
    {
        for (int i = 0; i < m_layerCount; ++i)
            if (m_layers[i] != nullptr)
                m_layers[i]->TruncateKeys(m_length);
    }
}

// A positive span inserts time after `time`, a negative one removes it. With time 1000 and span
// 500 a key at 1000 stays and one at 1200 moves to 1700. A zero span, or one that would leave no
// length, changes nothing and returns false.
bool ZShow::InsertOrDeleteTime(int time, int span)
{
    if (span == 0 || static_cast<long long>(m_length) + span <= 0)
        return false;
    ChangeLength(ClampToInt(static_cast<long long>(m_length) + span), false, false);
    for (int i = 0; i < m_layerCount; ++i)
    {
        ZLayer* l = m_layers[i];
        if (l == nullptr)
            continue;
        if (span < 0)
        {
            // Span is negative here, so this adds its size: time 1000 and span -500 delete the
            // keys from 1001 to 1500. A key at 1501 then moves to 1001, still behind `time`.
            const long long end = static_cast<long long>(time) - span;
            for (int k = l->GetKeyCount() - 1; k >= 0; --k)
            {
                const int kt = l->GetKeyTime(k);
                if (kt > time && kt <= end)
                {
                    const bool allLayers = l->GetAllLayers();
                    l->SetAllLayers(false);
                    // DeleteKey takes no argument, so the current values are set to the key's time
                    // first. The all-layers setting is off only during the call and gets its old
                    // value back.
                    l->CurrentValues().time = kt;
                    l->DeleteKey();
                    l->SetAllLayers(allLayers);
                    k = l->GetKeyCount();   // the array was reordered: look again
                }
            }
        }
        for (int k = 0; k < l->GetKeyCount(); ++k)
            if (l->GetKeyTime(k) > time)
                l->SetKeyTime(k, ClampToInt(static_cast<long long>(l->GetKeyTime(k)) + span));
    }
    // One snapshot for the whole operation, after the keys have moved.
    MarkChangedWithSnapshot();
    return true;
}

// ---------------------------------------------------------------------------
// Resources and playback

void ZShow::SetShowSize(int width, int height)
{
    m_width = width;
    m_height = height;
    for (int i = 0; i < m_layerCount; ++i)
        if (m_layers[i] != nullptr)
            m_layers[i]->LoadResources();
}

void ZShow::ReleaseAllResources()
{
    for (int i = 0; i < m_layerCount; ++i)
        if (m_layers[i] != nullptr)
            m_layers[i]->ReleaseResources();
}

// The pool indices are read before ResetAll, while they still show which layers had moved past the
// first item.
void ZShow::ResetForPlayback()
{
    for (int i = 0; i < m_layerCount; ++i)
        if (m_layers[i] != nullptr)
            m_layers[i]->OnPlaybackRestart();
    // Layers past their first pool item reload it after the reset.
    for (int i = 0; i < m_layerCount; ++i)
    {
        ZLayer* layer = m_layers[i];
        if (layer != nullptr && layer->GetMediaPool() != nullptr && layer->GetMediaPool()->GetIndex() != 0)
            layer->ReleaseTexture(0);
    }
    if (g_pPoolManager)
        g_pPoolManager->ResetAll();
}

void ZShow::AdvancePools()
{
    if (!g_pPoolManager || g_pPoolManager->GetCount() == 0)
        return;
    // Notes each layer's pool text before the step, by list position, so that afterwards only
    // layers whose text differs drop their texture.
    std::vector<ZString> before(static_cast<size_t>(m_layerCount));
    for (int i = 0; i < m_layerCount; ++i)
        if (m_layers[i] != nullptr && m_layers[i]->GetMediaPool() != nullptr)
            before[static_cast<size_t>(i)] = m_layers[i]->GetMediaPool()->GetText(false);
    g_pPoolManager->NextAll();
    for (int i = 0; i < m_layerCount; ++i)
    {
        ZLayer* layer = m_layers[i];
        if (layer != nullptr && layer->GetMediaPool() != nullptr &&
            !layer->GetMediaPool()->GetText(false).isEqual(before[static_cast<size_t>(i)]))
            layer->ReleaseTexture(0);
    }
}

// The undo ring stays with its own show, so reading a snapshot aside and swapping it in keeps the
// history.
void ZShow::SwapContents(ZShow& other)
{
    std::swap(m_layerCount, other.m_layerCount);
    std::swap(m_layers, other.m_layers);
    std::swap(m_length, other.m_length);
    std::swap(m_width, other.m_width);
    std::swap(m_height, other.m_height);
    std::swap(m_pixelAspect, other.m_pixelAspect);
    std::swap(m_background, other.m_background);
    std::swap(m_title, other.m_title);
    std::swap(m_info, other.m_info);
    std::swap(m_nextShow, other.m_nextShow);
    std::swap(m_path, other.m_path);
    std::swap(m_modified, other.m_modified);
    std::swap(m_loading, other.m_loading);
    // Layers point back to their show, so both lists need new owners. The counts are already
    // swapped, and each loop covers the layers its show now holds.
    for (int i = 0; i < m_layerCount; ++i)
        if (m_layers[i] != nullptr)
            m_layers[i]->SetShow(this);
    for (int i = 0; i < other.m_layerCount; ++i)
        if (other.m_layers[i] != nullptr)
            other.m_layers[i]->SetShow(&other);
}

// Bringing the tool window up to date after a change of the show or the
// current layer: the titles, the layer list, the curve list, the Delete all
// attached Layers command, the panel, the time slider, the time field and the
// key timeline.
#include "app/application.h"

#include "app/time_text.h"
#include "app/title_text.h"
#include "foundation/control_helpers.h"
#include "platform/win/controls.h"
#include "platform/win/dialogs.h"
#include "show/layer.h"
#include "show/show.h"

using namespace zplat;

namespace {

constexpr int kLayerListId = 1055;
constexpr int kCurveListId = 1067;
constexpr int kTimeSliderId = 1037;
constexpr int kTimeFieldId = 1224;
constexpr int kDeleteAttachedCommand = 40126;

}  // namespace

ZString ZApplication::LayerListEntryText(int index) const
{
    if (!m_show || index < 0 || index >= m_show->GetLayerCount())
        return ZString();
    const ZLayer* layer = m_show->GetLayer(index);
    if (!layer)
        return ZString();
    int parentNumber = 0, grandparentNumber = 0;
    if (const ZLayer* parent = layer->GetParentLayer()) {
        parentNumber = layer->GetParentNumber();
        if (parent->GetParentLayer())
            grandparentNumber = parent->GetParentNumber();
    }
    const ZString name = layer->GetName().isEmpty() ? layer->GetDisplayName() : layer->GetName();
    return titletext::LayerEntryText(index, parentNumber, grandparentNumber, name, layer->HasAnimation());
}

void ZApplication::FillLayerCombo()
{
    const WindowHandle tool = m_services->GetToolWindowDialog();
    const WindowHandle combo = tool ? GetDlgItem(tool, kLayerListId) : 0;
    if (!combo)
        return;
    ComboBoxResetContent(combo);
    const int count = m_show ? m_show->GetLayerCount() : 0;
    // Empty positions keep their (empty) entry, so list positions stay layer positions.
    for (int i = 0; i < count; ++i)
        ComboBoxAddString(combo, std::u16string(LayerListEntryText(i).View()));
    ComboBoxSetCurSel(combo, m_currentLayer);
}

void ZApplication::RefreshToolWindow(bool timeSlider, bool layerList)
{
    if (!IsWindowed() || !m_show)
        return;
    UpdateTitle();
    const WindowHandle tool = m_services->GetToolWindowDialog();
    if (!tool)
        return;
    if (layerList)
        FillLayerCombo();
    ZLayer* layer = GetCurrentLayer();
    // A border follows its parent's curve.
    if (m_state == Editing && layer)
        EnableDlgItem(tool, kCurveListId, !(layer->GetType() == kLayerText && layer->GetParentLayer()));
    bool hasChildren = false;
    for (int i = 0; layer && i < m_show->GetLayerCount() && !hasChildren; ++i)
        if (const ZLayer* other = m_show->GetLayer(i))
            hasChildren = other != layer && other->GetParentLayer() == layer;
    m_services->EnableCommand(kDeleteAttachedCommand, hasChildren);
    if (layer)
        layer->UpdatePanel();
    const int time = m_show->GetShowTime();
    if (timeSlider) {
        // Setting the slider must not seek: its notifications are off meanwhile.
        m_timeSliderNotifications = false;
        SetTrackbarRangeMax(tool, kTimeSliderId, m_show->GetLength());
        SetTrackbarPos(tool, kTimeSliderId, time);
        m_timeSliderNotifications = true;
    }
    // A time being typed is left alone while it already reads as the show time.
    if (ParseTimeText() != time)
        SetDlgItemTextIfChanged(tool, kTimeFieldId, timetext::FormatTimeText(time));
    m_services->DrawKeyTimeline(m_show.get(), layer);
}

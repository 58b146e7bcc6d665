// The property panel of the tool window as the current layer fills and
// updates it: choice lists, the property list, the three value sliders and
// edit boxes, the key check boxes, the curve and the visibility; the value
// setters behind the sliders and edit boxes, and the colour chooser.
#include "show/layer.h"

#include "foundation/control_helpers.h"
#include "show/panel_controls.h"
#include "show/show.h"
#include "show/show_hooks.h"

#include <cmath>

using zplat::WindowHandle;

namespace {

// The factors 10000 and 0.0001 in the conversions below, and in PickSelectedColour, are tied to
// this range and have to change with it.
constexpr int kSliderRange = 10000;
// Indexed by component, 0 to 2 for x, y and z, so the order in these tables matters.
constexpr int kSliderIds[3] = {kPanelSliderX, kPanelSliderY, kPanelSliderZ};
constexpr int kEditIds[3] = {kPanelEditX, kPanelEditY, kPanelEditZ};
constexpr int kChoiceIds[3] = {kPanelChoice1, kPanelChoice2, kPanelChoice3};

// The panel the last InitPropertyPanel was given: the one panel of the
// process when no application says where its tool window is.
WindowHandle g_initialisedPanel = 0;

// Truncation toward zero that a NaN or an out-of-range float cannot break.
int TruncateSlider(float p)
{
    if (std::isnan(p))
        return 0;
    // Converting a float of 2^31 or more to int is undefined. The limit is the largest float below
    // that.
    if (p >= 2147483520.0f)
        return 2147483647;
    if (p <= -2147483648.0f)
        return -2147483647 - 1;
    return static_cast<int>(p);
}

// Returns a reference, so callers can assign through it. Any c other than 0 or 1 means z.
float& Component(ZPropertyTriple& t, int c) { return c == 0 ? t.x : (c == 1 ? t.y : t.z); }

}  // namespace

// Maps min to max onto 0 to 10000: in a row from 0 to 2, the value 0.5 gives 2500. A value outside
// the row's limits gives a position outside the range.
int ZLayer::ValueToSlider(const ZPropertyDescription& row, float value)
{
    const float range = row.max - row.min;
    // A row whose limits are equal would divide by zero.
    if (range == 0.0f)
        return 0;
    return TruncateSlider((value - row.min) * 10000.0f / range);
}

// The way back from ValueToSlider. Positions are whole numbers, so a round trip can be off by up
// to a step; the exact value is therefore kept in m_current and not read back from the slider.
float ZLayer::SliderToValue(const ZPropertyDescription& row, int position)
{
    return row.min + static_cast<float>(position) * (row.max - row.min) * 0.0001f;
}

// Gives 0 unless this is the current layer and the window still exists. That lets the update
// methods be called on any layer without one drawing over another's panel.
WindowHandle ZLayer::PanelIfCurrent() const
{
    ZShowAppHooks& hooks = ShowAppHooks();
    if (hooks.GetCurrentLayer() != this)
        return 0;
    WindowHandle panel = static_cast<WindowHandle>(hooks.GetPanelWindow());
    if (panel == 0)
        panel = g_initialisedPanel;
    return panel != 0 && zplat::IsWindow(panel) ? panel : 0;
}

void ZLayer::ClearAndDisableTextBox(WindowHandle panel)
{
    SetDlgItemTextIfChanged(panel, kPanelText, ZString());
    EnableDlgItem(panel, kPanelText, false);
}

void ZLayer::InitPropertyPanel(WindowHandle panel)
{
    if (panel == 0)
        return;
    // Set before the lists are filled, because FillPropertyCombo takes no window and looks it up
    // through PanelIfCurrent.
    g_initialisedPanel = panel;
    for (int list = 0; list < 3; ++list)
        FillChoiceCombo(panel, list);
    DlgComboClear(panel, kPanelCurve);
    for (int i = 0; i < gCurveChoiceCount; ++i)
        DlgComboAddString(panel, kPanelCurve, gCurveChoices[i].name);
    // The first entry is only a start; UpdatePanel selects the layer's own curve and choices.
    DlgComboSetSelection(panel, kPanelCurve, 0);
    EnableDlgItem(panel, kPanelCurve, true);
    FillPropertyCombo();
    ResetKeyChecks();
    for (int id : kSliderIds)
        SetTrackbarRangeMax(panel, id, kSliderRange);
}

void ZLayer::FillChoiceCombo(WindowHandle panel, int list)
{
    if (list < 0 || list > 2)
        return;
    const int id = kChoiceIds[list];
    DlgComboClear(panel, id);
    for (int e = 0; e < m_choiceCount[list]; ++e)
        DlgComboAddString(panel, id, m_choiceList[list][e].name);
    DlgComboSetSelection(panel, id, 0);
    // A kind without entries for this list gets a disabled box.
    EnableDlgItem(panel, id, m_choiceCount[list] > 0);
}

// Selects in the lists but does not refill them, so they must have been filled for this layer
// before.
void ZLayer::UpdatePanel()
{
    const WindowHandle panel = PanelIfCurrent();
    if (panel == 0)
        return;
    // Compared with the line breaks the edit box gives back, so that showing
    // a text never reads as typing it.
    const ZString shown = GetDlgItemTextString(panel, kPanelText, 0);
    ZString text = m_text;
    text.ReplaceAll(u"\r\n", u"\n");
    ZString edited = shown;
    edited.ReplaceAll(u"\r\n", u"\n");
    if (!edited.isEqual(text))
        SetDlgItemTextIfChanged(panel, kPanelText, m_text);
    for (int list = 0; list < 3; ++list)
        DlgComboSetSelection(panel, kChoiceIds[list], m_choice[list]);
    SetDlgButtonCheck(panel, kPanelAllKeys, m_allKeys != 0);
    SetDlgButtonCheck(panel, kPanelAllLayers, m_allLayers != 0);
    ShowSelectedProperty();
    DlgComboSetSelection(panel, kPanelCurve, m_curve);
    SetDlgButtonCheck(panel, kPanelVisible, m_visible != 0);
}

// Rebuilds the list from the enabled rows and repairs m_selectedProperty when its row is no longer
// among them.
void ZLayer::FillPropertyCombo()
{
    const WindowHandle panel = PanelIfCurrent();
    if (panel == 0)
        return;
    DlgComboClear(panel, kPanelPropertyList);
    int added = 0;
    int selectedPosition = -1;
    for (int k = 0; k < m_propertyCount; ++k)
    {
        if (!IsPropertyEnabled(k))
            continue;
        ZString name = m_properties[k].name;
        // The mark is part of the entry's text, so SetSelectedComponent calls for a rebuild when a
        // property starts or stops being animated.
        if (IsPropertyAnimated(k))
            name.Append(u" +");
        DlgComboAddString(panel, kPanelPropertyList, name);
        // Position and row differ once a row is disabled: with row 0 left out, row 2 stands at
        // position 1.
        if (k == m_selectedProperty)
            selectedPosition = added;
        ++added;
    }
    // The selected row is no longer listed, so the first enabled one takes over and its values are
    // shown.
    if (added > 0 && selectedPosition < 0)
    {
        m_selectedProperty = GetEnabledPropertyAt(0);
        selectedPosition = 0;
        ShowSelectedProperty();
    }
    EnableDlgItem(panel, kPanelPropertyList, added > 0);
    // The index is valid here: with any row added, the selection was either found or replaced just
    // above.
    const int components = added > 0 ? m_properties[m_selectedProperty].components : 0;
    for (int c = 0; c < 3; ++c)
    {
        // A property with two components enables x and y and leaves z disabled.
        EnableDlgItem(panel, kSliderIds[c], components > c);
        EnableDlgItem(panel, kEditIds[c], components > c);
    }
    if (added == 0)
    {
        // With -1 ShowSelectedProperty empties the boxes, and the setters do nothing.
        m_selectedProperty = -1;
        ShowSelectedProperty();
    }
    else
    {
        DlgComboSetSelection(panel, kPanelPropertyList, selectedPosition);
    }
    ShowAppHooks().FillLayerCombo();
}

void ZLayer::ShowSelectedProperty()
{
    const WindowHandle panel = PanelIfCurrent();
    if (panel == 0)
        return;
    // Filling the controls sends the same messages as the user's hand. With the flags off they are
    // ignored; otherwise the shown number, which may be cut to an integer, would come back and
    // replace the exact value.
    m_sliderNotifications = 0;
    m_editNotifications = 0;
    if (m_selectedProperty < 0 || m_selectedProperty >= m_propertyCount)
    {
        for (int c = 0; c < 3; ++c)
        {
            SetDlgItemTextIfChanged(panel, kEditIds[c], ZString());
            SetTrackbarPos(panel, kSliderIds[c], 0);
        }
    }
    else
    {
        const ZPropertyDescription& row = m_properties[m_selectedProperty];
        // When editing is not allowed, the controls keep the enabled state they have.
        if (ShowAppHooks().IsEditable())
        {
            for (int c = 0; c < 3; ++c)
            {
                EnableDlgItem(panel, kSliderIds[c], row.components > c);
                EnableDlgItem(panel, kEditIds[c], row.components > c);
            }
        }
        ZPropertyTriple value = m_current.values[m_selectedProperty];
        for (int c = 0; c < 3; ++c)
        {
            const float v = Component(value, c);
            SetDlgItemFloatIfChanged(panel, kEditIds[c], row.ToDisplay(v));
            SetTrackbarPos(panel, kSliderIds[c], ValueToSlider(row, v));
        }
    }
    m_sliderNotifications = 1;
    m_editNotifications = 1;
}

// All-layers goes off each time, so an edit of the next property cannot spread unnoticed; all-keys
// starts from the selected row's own setting.
void ZLayer::ResetKeyChecks()
{
    m_allLayers = 0;
    m_allKeys = 0;
    if (m_selectedProperty >= 0 && m_selectedProperty < m_propertyCount &&
        m_properties[m_selectedProperty].allKeys)
        m_allKeys = 1;
    const WindowHandle panel = PanelIfCurrent();
    SetDlgButtonCheck(panel, kPanelAllLayers, false);
    SetDlgButtonCheck(panel, kPanelAllKeys, m_allKeys != 0);
}

// Turns a position in the property list into a row number. A position that matches nothing, such
// as -1 for no selection, gives row 0.
int ZLayer::GetEnabledPropertyAt(int n) const
{
    int seen = 0;
    for (int k = 0; k < m_propertyCount; ++k)
    {
        if (!IsPropertyEnabled(k))
            continue;
        if (seen == n)
            return k;
        ++seen;
    }
    return 0;
}

void ZLayer::SetSelectedX(float value, bool moveSlider, bool writeEdit)
{
    SetSelectedComponent(0, value, moveSlider, writeEdit);
}

void ZLayer::SetSelectedY(float value, bool moveSlider, bool writeEdit)
{
    SetSelectedComponent(1, value, moveSlider, writeEdit);
}

void ZLayer::SetSelectedZ(float value, bool moveSlider, bool writeEdit)
{
    SetSelectedComponent(2, value, moveSlider, writeEdit);
}

// Sliders, edit boxes, reset and colour chooser all end here. The two flags say which controls to
// update, and a caller leaves out the one the value came from. Marking the show as modified is
// left to the callers, so a whole drag can count as one change.
void ZLayer::SetSelectedComponent(int c, float value, bool moveSlider, bool writeEdit)
{
    const int p = m_selectedProperty;
    // A component the row does not have is ignored, which lets reset and the colour chooser set
    // all three without asking.
    if (p < 0 || p >= m_propertyCount || m_properties[p].components < c + 1 || !ShowAppHooks().IsEditable())
        return;
    const ZPropertyDescription& row = m_properties[p];
    // Taken before the change, for the comparison at the end.
    const bool wasAnimated = IsPropertyAnimated(p);
    const WindowHandle panel = PanelIfCurrent();
    if (moveSlider)
    {
        m_sliderNotifications = 0;
        SetTrackbarPos(panel, kSliderIds[c], ValueToSlider(row, value));
        m_sliderNotifications = 1;
    }
    if (writeEdit)
    {
        m_editNotifications = 0;
        SetDlgItemFloatIfChanged(panel, kEditIds[c], row.ToDisplay(value));
        m_editNotifications = 1;
    }
    // Comes after the controls are updated, so they are put right even when the value is the same;
    // an equal value stores no key.
    if (Component(m_current.values[p], c) == value)
        return;
    Component(m_current.values[p], c) = value;
    SetKey();
    ShowAppHooks().RefreshToolWindow(false, false);
    // Writes this one component into each key; the other components keep their animation.
    if (m_allKeys)
        for (auto& key : m_keys)
            Component(key.values[p], c) = value;
    if (m_allLayers && m_show != nullptr)
    {
        const int kind = GetType();
        const int time = m_current.time;
        const bool allKeys = m_allKeys != 0;
        for (int i = 0; i < m_show->GetLayerCount(); ++i)
        {
            ZLayer* other = m_show->GetLayer(i);
            // The row number p carries over because the other layer is of the same kind; the count
            // is checked all the same.
            if (other == nullptr || other == this || other->GetType() != kind || p >= other->m_propertyCount)
                continue;
            Component(other->m_current.values[p], c) = value;
            // Other layers get no new key. At time 2000 a key standing exactly there is changed,
            // or every key when all-keys is on.
            for (auto& key : other->m_keys)
                if (allKeys || key.time == time)
                    Component(key.values[p], c) = value;
        }
    }
    if (IsPropertyAnimated(p) != wasAnimated)
        FillPropertyCombo();
}

// Returns the row that was reset, or -1 when none is selected.
int ZLayer::ResetSelectedProperty()
{
    if (m_selectedProperty < 0 || m_selectedProperty >= m_propertyCount)
        return -1;
    const ZPropertyDescription& row = m_properties[m_selectedProperty];
    SetSelectedX(row.defaultValue[0], true, true);
    SetSelectedY(row.defaultValue[1], true, true);
    SetSelectedZ(row.defaultValue[2], true, true);
    return m_selectedProperty;
}

// Returns 1 when a colour was taken, 0 when cancelled or not possible here, and -1 when no
// property is selected.
int ZLayer::PickSelectedColour(WindowHandle panel)
{
    if (panel == 0 || !zplat::IsWindow(panel) || m_show == nullptr)
        return 0;
    if (m_selectedProperty < 0 || m_selectedProperty >= m_propertyCount)
        return -1;
    if (m_properties[m_selectedProperty].editorKind != 2)
        return 0;
    int channel[3];
    // Reads the colour from the slider positions: 10000 gives 255, and 5000 gives 127 because the
    // half is cut off.
    for (int c = 0; c < 3; ++c)
        channel[c] = TruncateSlider(static_cast<float>(GetTrackbarPos(panel, kSliderIds[c])) * 255.0f * 0.0001f);
    if (!PickColor(channel[0], channel[1], channel[2]))
        return 0;
    // Goes back to the scale from 0 to 1, so a channel of 51 is stored as 0.2.
    SetSelectedX(static_cast<float>(channel[0]) / 255.0f, true, true);
    SetSelectedY(static_cast<float>(channel[1]) / 255.0f, true, true);
    SetSelectedZ(static_cast<float>(channel[2]) / 255.0f, true, true);
    // The chosen colour is an edit like any other: it is saved and undoable.
    m_show->MarkModified();
    return 1;
}

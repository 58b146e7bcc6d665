// What the property panel's controls and the key buttons do to the current
// layer and its show.
#include "show/layer.h"

#include "foundation/control_helpers.h"
#include "platform/win/control_messages.h"
#include "platform/win/dialogs.h"
#include "platform/win/keyboard_state.h"
#include "show/panel_controls.h"
#include "show/show.h"
#include "show/show_hooks.h"

using zplat::WindowHandle;

namespace {

// The -1 tells HandlePanelMessage that the scroll message came from some other control.
int SliderComponent(int id)
{
    switch (id) {
    case kPanelSliderX: return 0;
    case kPanelSliderY: return 1;
    case kPanelSliderZ: return 2;
    default: return -1;
    }
}

// The -1 lets HandlePanelControl go on to its switch over the remaining ids.
int EditComponent(int id)
{
    switch (id) {
    case kPanelEditX: return 0;
    case kPanelEditY: return 1;
    case kPanelEditZ: return 2;
    default: return -1;
    }
}

// Works on its own copy, so the caller's text keeps its line breaks; the result serves for
// comparing, not for storing.
ZString WithUnixBreaks(ZString text)
{
    text.ReplaceAll(u"\r\n", u"\n");
    return text;
}

}  // namespace

// Tries the sliders, then the panel controls, then the layer's menu commands. True means the
// message is used up.
bool ZLayer::HandlePanelMessage(WindowHandle panel, unsigned message, zplat::WParam wParam, zplat::LParam lParam,
                                bool fromSkinButton)
{
    if (message == zplat::WM_HSCROLL)
    {
        // WM_HSCROLL carries the trackbar's window handle in lParam, so the component is found
        // through its control id.
        const int c = SliderComponent(zplat::GetDlgCtrlID(static_cast<WindowHandle>(lParam)));
        if (c < 0)
            return false;
        // The panel code clears this flag while it moves a slider itself. Such a message is
        // swallowed, or the coarser slider position would overwrite the exact value.
        if (!m_sliderNotifications)
            return true;
        if (m_selectedProperty >= 0 && m_selectedProperty < m_propertyCount)
        {
            // Adding c to the X id works because the three slider ids follow one another. With a
            // row from -10 to 10, position 7500 gives 5.
            const float v = SliderToValue(m_properties[m_selectedProperty],
                                          GetTrackbarPos(panel, kPanelSliderX + c));
            // The slider is where the value came from, so it is not moved again; the edit box
            // follows.
            SetSelectedComponent(c, v, false, true);
        }
        // The drag stored a key at every step; the show counts as changed
        // (one undo snapshot) only once, when the thumb is let go, after the
        // last value is in.
        if (zplat::LowWordW(wParam) == zplat::TB_ENDTRACK && m_show != nullptr)
            m_show->MarkModified();
        return true;
    }
    if (message != zplat::WM_COMMAND)
        return false;
    const int id = zplat::LowWordW(wParam);
    const int code = zplat::HighWordW(wParam);
    if (HandlePanelControl(panel, id, code))
        return true;
    // A non-zero lParam is the handle of a control, so a notification nobody took ends here. Menu
    // commands carry zero and go on to HandleLayerCommand.
    if (lParam != 0)
        return false;
    return HandleLayerCommand(panel, id, fromSkinButton);
}

// Edit boxes come first, then the controls with a case of their own, and a click on anything else
// goes to HandleKeyButton. A known control with a notification it does not use returns false.
bool ZLayer::HandlePanelControl(WindowHandle panel, int id, int code)
{
    const int editComponent = EditComponent(id);
    if (editComponent >= 0)
    {
        if (code != zplat::EN_CHANGE)
            return false;
        // EN_CHANGE also arrives when the program fills the box; the cleared flag keeps that from
        // being taken as typing.
        if (!m_editNotifications || m_selectedProperty < 0 || m_selectedProperty >= m_propertyCount)
            return true;
        const float scale = m_properties[m_selectedProperty].displayScale;
        const float typed = GetDlgItemFloatValue(panel, id);
        // The box shows the value times displayScale, so 50 typed at scale 100 is stored as 0.5. A
        // scale of zero cannot be divided by, and the number is taken as typed. The box itself is
        // not rewritten, which would disturb the typing.
        SetSelectedComponent(editComponent, scale != 0.0f ? typed / scale : typed, true, false);
        if (m_show != nullptr)
            m_show->MarkModified();
        return true;
    }
    switch (id) {
    case kPanelText: {
        if (code != zplat::EN_CHANGE)
            return false;
        const ZString text = GetDlgItemTextString(panel, kPanelText, kPanelTextLimit + 1);
        // The edit box uses CR LF while the stored text may use LF alone. Without the common form,
        // filling the box would look like an edit and mark the show.
        if (WithUnixBreaks(text).isEqual(WithUnixBreaks(m_text)))
            return true;
        TakeText(text);
        if (m_allLayers)
            ForOtherLayersOfMyKind([&text](ZLayer& other) {
                // A layer that already has exactly this text keeps its text pool.
                if (!other.m_text.isEqual(text))
                {
                    other.m_text = text;
                    other.ReleaseTextPool();
                }
            });
        return true;
    }
    case kPanelPropertyList: {
        if (code != zplat::CBN_SELCHANGE)
            return false;
        // The list holds enabled rows only, so a list position is not a row number: with row 0
        // disabled, position 1 is row 2.
        const int row = GetEnabledPropertyAt(DlgComboGetSelection(panel, kPanelPropertyList));
        if (row != m_selectedProperty)
            m_selectedProperty = row;
        // ResetKeyChecks has to come second: UpdatePanel writes the old check states, and the
        // all-keys default depends on the newly selected row.
        UpdatePanel();
        ResetKeyChecks();
        return true;
    }
    case kPanelChoice1:
    case kPanelChoice2:
    case kPanelChoice3:
    case kPanelCurve: {
        if (code != zplat::CBN_SELCHANGE)
            return false;
        const int index = DlgComboGetSelection(panel, id);
        // The curve list shares this case and gets -1, which leads to the else branch.
        const int list = id == kPanelChoice1 ? 0 : (id == kPanelChoice2 ? 1 : (id == kPanelChoice3 ? 2 : -1));
        if (list >= 0)
        {
            // No selection, or the entry already chosen, ends here without marking the show.
            if (index < 0 || index >= m_choiceCount[list] || index == m_choice[list])
                return true;
            m_choice[list] = index;
            // Runs after the new choice is stored, so the list shows the rows enabled under it and
            // the selection moves if its row dropped out.
            FillPropertyCombo();
            if (m_allLayers)
                ForOtherLayersOfMyKind([list, index](ZLayer& other) { other.m_choice[list] = index; });
        }
        else
        {
            if (index < 0 || index >= gCurveChoiceCount || index == m_curve)
                return true;
            m_curve = index;
            if (m_allLayers)
                ForOtherLayersOfMyKind([index](ZLayer& other) { other.m_curve = index; });
        }
        if (m_show != nullptr)
            m_show->MarkModified();
        return true;
    }
    case kPanelVisible: {
        if (code != zplat::BN_CLICKED)
            return false;
        // Brought to 0 or 1, so that it compares cleanly with m_visible.
        const uint8_t visible = GetDlgButtonCheck(panel, kPanelVisible) ? 1 : 0;
        if (visible != m_visible)
        {
            m_visible = visible;
            if (m_allLayers && m_show != nullptr)
                for (int i = 0; i < m_show->GetLayerCount(); ++i)
                {
                    ZLayer* other = m_show->GetLayer(i);
                    if (other != nullptr && other != this && other->GetType() == GetType())
                        other->m_visible = visible;
                }
        }
        if (m_show != nullptr)
            m_show->MarkModified();
        return true;
    }
    case kPanelAllLayers:
        if (code != zplat::BN_CLICKED)
            return false;
        // The check box sets a mode and copies nothing by itself; later edits look at it.
        // ResetKeyChecks clears it when another property is picked.
        m_allLayers = GetDlgButtonCheck(panel, kPanelAllLayers) ? 1 : 0;
        return true;
    case kPanelAllKeys:
        if (code != zplat::BN_CLICKED)
            return false;
        m_allKeys = GetDlgButtonCheck(panel, kPanelAllKeys) ? 1 : 0;
        return true;
    case kPanelReset:
        if (code != zplat::BN_CLICKED)
            return false;
        ResetSelectedProperty();
        if (m_show != nullptr)
            m_show->MarkModified();
        return true;
    default:
        break;
    }
    // BN_CLICKED is 0, which is also the code a menu command carries, so a menu item with a key
    // button's id gets through here too.
    if (code != zplat::BN_CLICKED)
        return false;
    return HandleKeyButton(panel, id);
}

bool ZLayer::HandleKeyButton(WindowHandle, int id)
{
    // This first switch only sorts out foreign ids. A key button must count as handled even when
    // nothing may be edited, while any other id has to stay free for HandleLayerCommand.
    switch (id) {
    case kPanelStoreKey:
    case kPanelDeleteKey:
    case kPanelCopyValues:
    case kPanelPasteValues:
    case kPanelPreviousKey:
    case kPanelNextKey:
    case kPanelFirstTime:
    case kPanelLastKey:
    case kPanelKeyLater:
    case kPanelKeyEarlier:
    case kPanelInsertTime:
    case kPanelDeleteTime:
        break;
    default:
        return false;
    }
    ZShowAppHooks& hooks = ShowAppHooks();
    if (!hooks.IsEditable() || m_show == nullptr)
        return true;
    ZShow& show = *m_show;
    switch (id) {
    case kPanelStoreKey:
        SetKey();
        hooks.RefreshToolWindow(false, false);
        show.MarkModified();
        break;
    case kPanelDeleteKey:
        if (zplat::IsKeyDown(zplat::VK_SHIFT))
            DeleteAllKeys();
        else
            DeleteKey();
        show.SetShowTime(show.GetShowTime());
        hooks.RefreshToolWindow(false, false);
        show.MarkModified();
        break;
    case kPanelCopyValues:
        CopyValues();
        break;
    case kPanelPasteValues:
        PasteValues();
        show.MarkModified();
        break;
    case kPanelPreviousKey:
    case kPanelNextKey:
    case kPanelFirstTime:
    case kPanelLastKey: {
        // Stays -1 when there is nowhere to go, such as the last key of a layer without keys; the
        // show time is then left alone. Taking back() as the last key relies on m_keys being in
        // time order.
        int t = -1;
        if (id == kPanelPreviousKey)
            t = GoToPreviousKey();
        else if (id == kPanelNextKey)
            t = GoToNextKey();
        else if (id == kPanelFirstTime)
            t = 0;
        else if (!m_keys.empty())
            t = m_keys.back().time;
        if (t >= 0)
        {
            show.SetShowTime(t);
            hooks.RefreshToolWindow(true, false);
            show.SetShowTime(t);
        }
        break;
    }
    case kPanelKeyLater:
    case kPanelKeyEarlier: {
        const int d = id == kPanelKeyLater ? 1 : -1;
        const int t = show.GetShowTime();
        // Decides between two meanings of the button. With a key exactly at time 500, "later"
        // moves it to 501 and the show time follows, so the next click finds the same key again.
        bool keyAtTime = false;
        for (const auto& key : m_keys)
            keyAtTime = keyAtTime || key.time == t;
        if (keyAtTime)
        {
            // When MoveKey refuses, the time stays put and the show is not marked.
            if (MoveKey(t, d))
            {
                show.SetShowTime(t + d);
                hooks.RefreshToolWindow(true, false);
                show.MarkModified();
            }
        }
        else if (d > 0 ? t < show.GetLength() : t > 0)
        {
            // No key here, so just the time steps, held between 0 and the show's length. That
            // changes nothing in the show, hence no mark.
            show.SetShowTime(t + d);
            hooks.RefreshToolWindow(true, false);
        }
        break;
    }
    case kPanelInsertTime:
    case kPanelDeleteTime:
        // One call serves both buttons and the sign decides: +100 inserts, -100 deletes. On false
        // nothing is refreshed or marked.
        if (show.InsertOrDeleteTime(show.GetShowTime(), id == kPanelInsertTime ? kPanelTimeStep : -kPanelTimeStep))
        {
            hooks.RefreshToolWindow(true, false);
            show.MarkModified();
        }
        break;
    default:
        break;
    }
    return true;
}

// Shared by the text box and the text command. It changes this layer alone; the text box passes
// the text on to other layers itself.
void ZLayer::TakeText(const ZString& text)
{
    m_text = text;
    ShowAppHooks().RefreshToolWindow(false, false);
    if (m_show != nullptr)
        m_show->MarkModified();
    // An "xml:" text is fetched again from its new source.
    ReleaseTextPool();
}

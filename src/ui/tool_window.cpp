/*
 * Builds the editor's tool window from a dialog template and replaces its plain buttons with two
 * rows of skin buttons. The constructor works in a fixed order: it clamps the stored position,
 * creates and places the dialog, scales it to a narrow screen, and only then builds the rows,
 * because they are measured from the controls' final rectangles. If the dialog can't be created,
 * m_dialog and m_toolbar stay null and later calls do nothing or return a failure value.
 */
#include "ui/tool_window.h"

#include "app/settings.h"
#include "foundation/control_helpers.h"
#include "foundation/message_box.h"
#include "locale/zlocale.h"
#include "platform/sys/debug_output.h"
#include "platform/win/dialogs.h"
#include "platform/win/gdi.h"
#include "resources/resources.h"
#include "show/layer.h"
#include "show/show.h"
#include "ui/key_timeline.h"
#include "ui/skin_toolbar.h"

#include <algorithm>
#include <vector>

using namespace zplat;

namespace {

constexpr int kLayerTextId = 1031;
constexpr int kTimeSliderId = 1037;
constexpr int kResetId = 1133;
constexpr int kTimeFieldId = 1224;
constexpr int kKeyCountId = 1061;
// The same 14 ids stand negated in row 2 of kSkinButtons, so the two lists have to be changed
// together.
constexpr int kDialogButtons[14] = {1038, 1039, 1040, 1041, 1042, 1043, 1044,
                                    1045, 1047, 1049, 1050, 1051, 1052, 1056};

ZString LocaleText(int list, int index)
{
    return g_pLocale ? g_pLocale->GetText(list, index) : ZString(u"?");
}

}  // namespace

// BuildSkinRows reads this table by position: entries 0 to 21 form row 1 and 22 to 35 row 2. Its
// gaps are tied to those positions too, so inserting or moving an entry shifts the groups.
const ZToolWindow::SkinButtonEntry ZToolWindow::kSkinButtons[36] = {
    // Row 1: menu commands.
    {40012, 0}, {40023, 1}, {40022, 2}, {40037, 6}, {40080, 7}, {40024, 3}, {40152, 4}, {40153, 5},
    {40017, 8}, {40041, 9}, {40105, 10}, {40107, 11}, {40124, 12}, {40117, 13}, {40217, 14}, {40126, 15},
    {40020, 16}, {40042, 17}, {40011, 18}, {40289, 19}, {40277, 20}, {40040, 21},
    // Row 2: the dialog's transport and key buttons.
    {-1049, 22}, {-1038, 24}, {-1039, 25}, {-1050, 23}, {-1040, 26}, {-1041, 27}, {-1042, 28}, {-1043, 29},
    {-1044, 30}, {-1045, 31}, {-1051, 32}, {-1047, 33}, {-1052, 35}, {-1056, 34},
};

const int ZToolWindow::kMovedControls[20] = {1031, 1048, 1053, 1054, 1075, 1036, 1035, 1032, 1033, 1034,
                                             1055, 1067, 1057, 1037, 1133, 1058, 1059, 1060, 1224, 1061};

// The pull back from the right edge follows the clamp to 0, and w never exceeds the screen width,
// so left can't end up negative. On a 1024 x 768 screen (100, 600) becomes (72, 588), since 100 +
// 952 passes 1024 and 600 + 180 passes 768.
void ZToolWindow::PlaceOnScreen(int& left, int& top, int screenWidth, int screenHeight)
{
    left = std::max(left, 0);
    top = std::max(top, 0);
    const int w = std::min(kWidth, screenWidth);
    if (left + w >= screenWidth)
        left = screenWidth - w;
    if (top + 180 >= screenHeight)
        top = screenHeight - 180;
}

double ZToolWindow::ScaleFactor(int windowWidth, int screenWidth)
{
    if (windowWidth <= screenWidth || windowWidth <= 0)
        return 1.0;
    return std::max(0.5, static_cast<double>(screenWidth) / windowWidth);
}

// The overlap tests are strict, so windows that share an edge coordinate count as overlapping. The
// right and bottom limits are strict as well: a render window ending exactly at the screen size is
// not clear.
bool ZToolWindow::IsRenderWindowClear(const Rect& r, const Rect& t, int screenWidth, int screenHeight)
{
    const bool onScreen = r.left >= 0 && r.top >= 0 && r.right < screenWidth && r.bottom < screenHeight;
    const bool apart = t.right < r.left || r.right < t.left || r.bottom < t.top || t.bottom < r.top;
    return onScreen && apart;
}

ZToolWindow::ZToolWindow(WindowHandle renderWindow, WindowProc dialogProc) : m_renderWindow(renderWindow)
{
    ZSettings* settings = GetSettings();
    int screenW = 0, screenH = 0;
    GetScreenSize(screenW, screenH);
    ZSettingsRect placement = settings ? settings->GetWindow2() : ZSettingsRect{15, 496, 0, 0};
    PlaceOnScreen(placement.left, placement.top, screenW, screenH);
    if (settings)
        settings->SetWindow2(placement);

    const DialogTemplate* dialog = FindDialogResource(IDD_TOOL_WINDOW);
    if (!dialog)
        return;
    m_dialog = CreateDialogFromTemplate(*dialog, renderWindow, std::move(dialogProc));
    if (!m_dialog)
        return;
    LimitDlgItemText(m_dialog, kLayerTextId, 500);
    for (int id : {1058, 1059, 1060})
        LimitDlgItemText(m_dialog, id, 8);

    // Only the corner comes from the setting; the size stays the one the template gave, and
    // placement.right and placement.bottom are not used.
    const Rect outer = GetWindowRect(m_dialog);
    MoveWindow(m_dialog, {placement.left, placement.top, placement.left + outer.Width(), placement.top + outer.Height()});
    PlaceWindowBehind(m_dialog, renderWindow);
    ShowWindow(m_dialog, true);

    ScaleToScreen();
    BuildSkinRows(settings ? settings->GetSkin() : ZString());
    Show();
}

// Defined here because unique_ptr needs the complete ZSkinToolbar, which the header only declares.
// The dialog itself is not destroyed; ZUiContainer does that.
ZToolWindow::~ZToolWindow() = default;

// Meant to run once per dialog: another run would move the controls down by kRowHeight again and
// enlarge the client area again. A new skin goes through ReloadSkin, which keeps the layout.
void ZToolWindow::BuildSkinRows(const ZString& skinPath)
{
    for (int id : kDialogButtons)
        SetDlgItemVisible(m_dialog, id, false);
    for (int id : kMovedControls)
        MoveDlgItemBy(m_dialog, id, 0, kRowHeight);
    // The client area grows by the row, whatever frame the window manager puts
    // around it (also when it frames the window only later).
    const Rect outer = GetWindowRect(m_dialog);
    const Rect client = GetClientRect(m_dialog);
    MoveWindowClient(m_dialog, outer.left, outer.top, client.Width(), client.Height() + kRowHeight);
    SetDlgItemTextIfChanged(m_dialog, kTimeFieldId, u"00:00.000");

    m_toolbar = std::make_unique<ZSkinToolbar>(m_dialog, skinPath);
    if (!m_toolbar)
        return;

    // Row 1: 22 menu commands in five groups spread from the text field's left
    // edge to the time slider's right edge.
    Rect text, slider, reset;
    GetDlgItemRect(m_dialog, kLayerTextId, text);
    GetDlgItemRect(m_dialog, kTimeSliderId, slider);
    GetDlgItemRect(m_dialog, kResetId, reset);
    const int x0 = text.left, x1 = slider.right;
    // Five gaps split the 22 buttons into runs of 1, 7, 4, 6, 3 and 1. With x0 = 10 and x1 = 914 a
    // gap is (904 - 704) / 5 = 40, and the last button starts at 10 + 21 * 32 + 5 * 40 = 882 and
    // ends at 914.
    const int gap1 = (x1 - x0 - 22 * ZSkinToolbar::kButtonSize) / 5;
    int x = x0;
    for (int i = 0; i < 22; ++i) {
        m_toolbar->AddButton(x, 2, kSkinButtons[i].command, kSkinButtons[i].icon);
        x += ZSkinToolbar::kButtonSize;
        if (i == 0 || i == 7 || i == 11 || i == 17 || i == 20)
            x += gap1;
    }
    // Row 2: 14 transport and key buttons in four groups along the time slider.
    const int gap2 = (slider.Width() - 14 * ZSkinToolbar::kButtonSize) / 3;
    x = slider.left;
    for (int i = 22; i < 36; ++i) {
        m_toolbar->AddButton(x, reset.top, kSkinButtons[i].command, kSkinButtons[i].icon);
        x += ZSkinToolbar::kButtonSize;
        const int k = i - 22;
        if (k == 3 || k == 5 || k == 9)
            x += gap2;
    }
    // Has to follow the last AddButton, since the buttons decide which icons are in use. The table
    // uses 0 to 35, so 36 to 41 can go.
    m_toolbar->FreeUnusedIcons();
}

void ZToolWindow::Show()
{
    if (!m_dialog)
        return;
    ShowWindow(m_dialog, true);
    InvalidateRect(m_dialog, nullptr);
    SetForegroundWindow(m_dialog);
}

void ZToolWindow::Hide()
{
    if (m_dialog)
        ShowWindow(m_dialog, false);
}

void ZToolWindow::ApplyLanguage()
{
    if (!m_dialog)
        return;
    SetDlgItemTextIfChanged(m_dialog, 1057, LocaleText(1, 8));
    SetDlgItemTextIfChanged(m_dialog, 1075, LocaleText(1, 9));
    SetDlgItemTextIfChanged(m_dialog, 1036, LocaleText(1, 10));
    SetDlgItemTextIfChanged(m_dialog, 1133, LocaleText(1, 19));
}

bool ZToolWindow::ReloadSkin(const ZString& path)
{
    if (!m_toolbar || !m_toolbar->LoadSkin(path))
        return false;
    // Show repaints the window with the new images, but it also brings back a window that was
    // hidden.
    Show();
    return true;
}

void ZToolWindow::UpdateHover()
{
    if (m_toolbar)
        m_toolbar->UpdateHover();
}

void ZToolWindow::PressButton()
{
    if (m_toolbar)
        m_toolbar->PressButton();
}

int ZToolWindow::TakeClickedCommand()
{
    return m_toolbar ? m_toolbar->TakeClickedCommand() : -1;
}

void ZToolWindow::EnableCommand(int command, bool enabled)
{
    if (m_toolbar)
        m_toolbar->EnableCommand(command, enabled);
}

void ZToolWindow::RedrawButtons()
{
    if (m_toolbar)
        m_toolbar->DrawAllButtons();
}

bool ZToolWindow::GetTimelineRect(Rect& out) const
{
    Rect slider;
    if (!m_dialog || !GetDlgItemRect(m_dialog, kTimeSliderId, slider))
        return false;
    out = keytimeline::RectFromSlider(slider);
    return true;
}

void ZToolWindow::DrawKeyTimeline(const ZShow* show, const ZLayer* layer)
{
    Rect strip;
    if (!m_dialog || !show || !layer || !GetTimelineRect(strip))
        return;
    const int count = layer->GetKeyCount();
    std::vector<int> times(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        times[static_cast<std::size_t>(i)] = layer->GetKeyTime(i);
    if (DcHandle dc = GetDC(m_dialog)) {
        keytimeline::Draw(dc, strip, show->GetLength(), show->GetShowTime(), times.data(), count);
        ReleaseDC(m_dialog, dc);
    }
    // Kept outside the device context block, so the count is updated even when nothing could be
    // drawn.
    SetDlgItemTextIfChanged(m_dialog, kKeyCountId, keytimeline::KeyCountText(count));
}

void ZToolWindow::WarnIfRenderWindowCovered()
{
    if (!m_dialog || !m_renderWindow)
        return;
    int screenW = 0, screenH = 0;
    GetScreenSize(screenW, screenH);
    const Rect r = GetWindowRect(m_renderWindow);
    const Rect t = GetWindowRect(m_dialog);
    if (IsRenderWindowClear(r, t, screenW, screenH))
        return;
    ShowMessage(u"WARNING: You have to keep the render window completely visible and on top of all other windows!",
                MESSAGE_WARNING);
    MoveWindow(m_renderWindow, {0, 0, r.Width(), r.Height()});
    // The extra pixel satisfies the strict test in IsRenderWindowClear: a render height of 300
    // puts the dialog at 301, and 300 < 301 holds.
    const int y = r.bottom - r.top + 1;
    MoveWindow(m_dialog, {t.left, y, t.left + t.Width(), y + t.Height()});
}

void ZToolWindow::KeepOnScreen()
{
    if (!m_dialog)
        return;
    int screenW = 0, screenH = 0;
    GetScreenSize(screenW, screenH);
    const Rect t = GetWindowRect(m_dialog);
    if (t.bottom > screenH) {
        const int up = t.bottom - screenH;
        MoveWindow(m_dialog, {t.left, t.top - up, t.right, t.bottom - up});
    }
}

void ZToolWindow::ScaleToScreen()
{
    if (!m_dialog)
        return;
    int screenW = 0, screenH = 0;
    GetScreenSize(screenW, screenH);
    const Rect t = GetWindowRect(m_dialog);
    if (t.Width() <= screenW)
        return;
    DebugOutput("Tool Window scaled\n");
    const double f = ScaleFactor(t.Width(), screenW);
    const int left = static_cast<int>(t.left * f);
    MoveWindow(m_dialog, {left, t.top, left + static_cast<int>(t.Width() * f), t.bottom});
    for (int id : kMovedControls) {
        Rect r;
        if (!GetDlgItemRect(m_dialog, id, r))
            continue;
        // Position and width are truncated separately: at a factor of 0.75, left 100 and width 50
        // become 75 and 37. Top and bottom stay as they are.
        const int x = static_cast<int>(r.left * f);
        const int w = static_cast<int>(r.Width() * f);
        MoveWindowNoRedraw(GetDlgItem(m_dialog, id), {x, r.top, x + w, r.bottom});
    }
}

/*
 * Builds and runs a browser-like bar around the render window: a row of skinned buttons, an
 * address box below it and a status line at the bottom. The constructor creates the parts and
 * measures the address box, and Layout places them from the current client size. Button clicks are
 * collected through TakeClickedCommand, while Enter in the address box goes straight to the host's
 * Navigate. Most calls do nothing unless the host is windowed.
 */
#include "ui/browser_bar.h"

#include "foundation/control_helpers.h"
#include "platform/win/child_controls.h"

#include <iterator>

using namespace zplat;

namespace {

// The address box and the status line carry no dialog ids of their own.
constexpr int kAddressBoxId = 1001;
constexpr int kStatusLineId = 1002;

struct BarButton {
    int x;  // from the left; the last one is kept at the right edge
    int command;
    int icon;
};
// The right-hand button must stay the last entry, because Layout moves the last button to the
// right edge whatever its command is. No command may be 0, which TakeClickedCommand returns for no
// click.
constexpr BarButton kButtons[] = {
    {0, 40301, 36},    // Back
    {32, 40302, 37},   // Forward
    {64, 40317, 40},   // Refresh
    {96, 40333, 38},   // Stop Loading
    {128, 40311, 39},  // Home
    {192, -1040, 26},  // Play (the tool window's play button)
    {224, -1041, 27},  // Stop
    {-32, 40012, 41},  // About, at client width - 32
};

}  // namespace

ZBrowserBar::ZBrowserBar(ZBrowserBarHost& host) : m_host(host), m_window(host.GetRenderWindow())
{
    const Rect client = GetClientRect(m_window);

    // The button face behind everything the bar does not cover.
    const ColorRef face = GetSysColor(COLOR_BTNFACE);
    m_backgroundBrush = CreateSolidBrush(face);
    SetWindowBackgroundColor(m_window, face);
    FillBand(0, 0, client.right, client.bottom);

    // Only the bar's own icons get images: making and blending all 42 only to
    // free most of them again costs start-up time.
    int icons[std::size(kButtons)];
    for (std::size_t i = 0; i < std::size(kButtons); ++i)
        icons[i] = kButtons[i].icon;
    m_toolbar = std::make_unique<ZSkinToolbar>(m_window, m_host.GetSkinPath(), icons);
    // A negative x counts from the right edge: -32 in a client 800 wide gives 768.
    for (const BarButton& b : kButtons)
        m_toolbar->AddButton(b.x < 0 ? client.right + b.x : b.x, 0, b.command, b.icon);

    const ControlTemplate address{ControlKind::ComboBox, kAddressBoxId, u"", 0, kButtonRowHeight,
                                  client.Width(), m_addressHeight, kControlEditable};
    m_addressBox = CreateChildControl(m_window, address);
    if (m_addressBox) {
        // Keys typed in a combo box go to its inner edit control, so that one is subclassed. The
        // handler captures this, so the box must not outlive the bar; the destructor destroys it.
        if (WindowHandle edit = GetComboEdit(m_addressBox))
            SubclassControl(edit, [this](const WindowMessage& m) { return EditMessage(m); });
        m_font = CreateControlFont(u"DejaVu Sans", 12, false, false);
        ::SetWindowFont(m_addressBox, m_font);
        // The height is read back after the font is set, since the font decides it. Layout and
        // GetRenderArea then work with the real height; a result of 0 keeps the former value.
        const Rect outer = GetWindowRect(m_addressBox);
        if (outer.Height() > 0)
            m_addressHeight = outer.Height();
    }

    const ControlTemplate status{ControlKind::Label, kStatusLineId, u"", 0, client.bottom - m_statusHeight,
                                 client.Width(), m_statusHeight, 0};
    m_statusLine = CreateChildControl(m_window, status);
    if (m_statusLine && m_font)
        ::SetWindowFont(m_statusLine, m_font);
    // The status line was created with the former height; the Layout call below gives it this one.
    // A measured box of 24 makes a line of 20.
    m_statusHeight = m_addressHeight - 4;

    Layout();
}

ZBrowserBar::~ZBrowserBar()
{
    // The controls go before the font they draw with.
    m_toolbar.reset();
    if (m_addressBox)
        DestroyWindow(m_addressBox);
    if (m_statusLine)
        DestroyWindow(m_statusLine);
    if (m_font)
        DeleteControlFont(m_font);
    if (m_backgroundBrush)
        DeleteObject(m_backgroundBrush);
}

void ZBrowserBar::FillBand(int left, int top, int right, int bottom)
{
    const DcHandle dc = GetDC(m_window);
    if (!dc)
        return;
    FillRect(dc, Rect{left, top, right, bottom}, m_backgroundBrush);
    ReleaseDC(m_window, dc);
}

void ZBrowserBar::Layout()
{
    if (!m_host.IsWindowed() || !IsWindow(m_window))
        return;
    const Rect client = GetClientRect(m_window);
    // The row is cleared before the buttons are drawn, otherwise the right-hand button would leave
    // its image at the old place after a resize.
    FillBand(0, 0, client.right, kButtonRowHeight);
    if (m_addressBox) {
        ShowWindow(m_addressBox, true);
        Rect r{0, kButtonRowHeight, 0, 0};
        // Only width and height are set anew; left and top are the ones the control already has.
        GetControlRect(m_addressBox, r);
        MoveWindowNoRedraw(m_addressBox, Rect{r.left, r.top, r.left + client.Width(), r.top + m_addressHeight});
    }
    if (m_statusLine) {
        ShowWindow(m_statusLine, true);
        MoveWindowNoRedraw(m_statusLine, Rect{0, client.bottom - m_statusHeight, client.Width(), client.bottom});
    }
    if (m_toolbar) {
        const int last = m_toolbar->GetButtonCount() - 1;
        if (last >= 0)
            m_toolbar->SetButtonPosition(last, client.right - ZSkinToolbar::kButtonSize, 0);
        m_toolbar->DrawAllButtons();
    }
}

void ZBrowserBar::Hide()
{
    // Only the two child controls are hidden, as the buttons are painted and have no window.
    // Layout shows both again.
    if (m_addressBox)
        ShowWindow(m_addressBox, false);
    if (m_statusLine)
        ShowWindow(m_statusLine, false);
}

Rect ZBrowserBar::GetRenderArea() const
{
    Rect area = GetClientRect(m_window);
    // With a button row of 32, a box of 24 and a status line of 20, a client 600 high leaves 56 to
    // 580. The bars are subtracted even while hidden.
    area.top = m_addressHeight + kButtonRowHeight;
    area.bottom -= m_statusHeight;
    return area;
}

void ZBrowserBar::SetAddressText(const ZString& address)
{
    if (!m_host.IsWindowed() || !m_addressBox)
        return;
    ComboClear(m_addressBox);
    int match = -1;
    int position = 0;
    for (int i = 0; i < 10; ++i) {
        const ZString entry = m_host.GetRecentShow(i);
        if (entry.isEmpty())
            continue;
        ComboAddString(m_addressBox, entry);
        if (match < 0 && entry == address)
            match = position;
        // Counts the entries added and not the loop index, because empty ones are skipped: with
        // "a", an empty entry and "b", the address "b" must select item 1, not 2.
        ++position;
    }
    if (match >= 0)
        ComboSetSelection(m_addressBox, match);
    else
        SetWindowTextIfChanged(GetComboEdit(m_addressBox), ZString());
}

bool ZBrowserBar::ReloadSkin(const ZString& path)
{
    if (!m_toolbar || !m_toolbar->LoadSkin(path))
        return false;
    // The layout pass redraws the buttons with the new images; after a failed load nothing is
    // redrawn.
    Layout();
    return true;
}

void ZBrowserBar::EnableCommand(int command, bool enabled)
{
    if (m_toolbar)
        m_toolbar->EnableCommand(command, enabled);
}

void ZBrowserBar::UpdateHover()
{
    if (m_toolbar && m_host.IsWindowed())
        m_toolbar->UpdateHover();
}

void ZBrowserBar::PressButton()
{
    if (m_toolbar && m_host.IsWindowed())
        m_toolbar->PressButton();
}

int ZBrowserBar::TakeClickedCommand()
{
    if (!m_toolbar || !m_host.IsWindowed())
        return 0;
    return m_toolbar->TakeClickedCommand();
}

LResult ZBrowserBar::EditMessage(const WindowMessage& message)
{
    // Acts on the Enter key alone and returns 0 for other messages. The window in the message is
    // the inner edit, so its text is the typed address.
    if (message.message != WM_KEYDOWN || message.wParam != VK_RETURN)
        return 0;
    // At most 256 characters of the typed address.
    const ZString address = GetWindowTextString(message.window, kAddressMaxChars + 1);
    m_host.Navigate(address);
    return 1;
}

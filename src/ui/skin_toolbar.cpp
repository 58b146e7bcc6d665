/*
 * Runs a toolbar of icon buttons whose pictures are cut from one skin bitmap. The constructor
 * creates an off-screen image per wanted icon and state, LoadSkin fills these with pixels blended
 * over the button face colour, and DrawButton copies a finished image to the parent window.
 * UpdateHoverAt sets the states and the hot button, from which TakeClickedCommand later takes the
 * command. State 0 is normal, 1 is hover and 2 is disabled, both in the images and in the buttons.
 */
#include "ui/skin_toolbar.h"

#include "foundation/files.h"
#include "foundation/message_box.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace zplat;

namespace {

// A function-local static is built on first use, so the handler is there whatever the order of
// static initialisation. All toolbars share it.
ZSkinToolbar::TooltipMaker& Maker()
{
    static ZSkinToolbar::TooltipMaker maker;
    return maker;
}

ZSkinToolbar::TooltipMover& Mover()
{
    static ZSkinToolbar::TooltipMover mover;
    return mover;
}

// The skin's layout: icon i starts at column 1 + 33 i; the normal image at
// row 1, the hover image at row 34 and the mask at row 67.
constexpr int kCellPitch = 33;
constexpr int kNormalRow = 1;
constexpr int kHoverRow = 34;
constexpr int kMaskRow = 67;

ZString ErrorText(const char16_t* prefix, const ZString& path)
{
    ZString text(prefix);
    text.Append(path);
    return text;
}

}  // namespace

void ZSkinToolbar::SetTooltipHandlers(TooltipMaker maker, TooltipMover mover)
{
    // AddButton asks the maker once per button, so handlers must be set before the buttons are
    // added; earlier buttons get no tooltip.
    Maker() = std::move(maker);
    Mover() = std::move(mover);
}

ColorRef ZSkinToolbar::ButtonFace(double factor)
{
    const ColorRef face = GetSysColor(COLOR_BTNFACE);
    if (factor == 1.0)
        return face;
    auto scale = [factor](int channel) {
        // The fraction is cut off and the result held within a byte: 212 at 0.9 is 190.8 and gives
        // 190, while 240 at 1.2 is 288 and gives 255.
        const double v = std::trunc(channel * factor);
        return v < 0 ? 0 : v > 255 ? 255 : static_cast<int>(v);
    };
    return MakeColorRef(scale(ColorRed(face)), scale(ColorGreen(face)), scale(ColorBlue(face)));
}

namespace {

constexpr std::array<int, ZSkinToolbar::kIconCount> AllIcons()
{
    std::array<int, ZSkinToolbar::kIconCount> icons{};
    for (int i = 0; i < ZSkinToolbar::kIconCount; ++i)
        icons[static_cast<std::size_t>(i)] = i;
    return icons;
}

// Has static lifetime, so the span that the first constructor passes on refers to storage that
// stays valid.
constexpr std::array<int, ZSkinToolbar::kIconCount> kAllIcons = AllIcons();

}  // namespace

ZSkinToolbar::ZSkinToolbar(WindowHandle parent, const ZString& skinPath)
    : ZSkinToolbar(parent, skinPath, kAllIcons)
{
}

ZSkinToolbar::ZSkinToolbar(WindowHandle parent, const ZString& skinPath, std::span<const int> icons)
    : m_parent(parent)
{
    const DcHandle parentDc = GetDC(parent);
    bool all = true;
    for (int icon : icons) {
        // Skips numbers out of range and duplicates: creating an icon a second time would
        // overwrite handles that are still in use and leak them.
        if (icon < 0 || icon >= kIconCount || m_images[icon][0].dc)
            continue;
        // CreateImage stands before the && so that it still runs for the remaining images after
        // one has failed.
        for (Image& image : m_images[icon])
            all = CreateImage(image, parentDc) && all;
    }
    if (parentDc)
        ReleaseDC(parent, parentDc);
    // With an image missing the skin is not loaded, and the images that exist keep their plain
    // fill.
    if (all)
        LoadSkin(skinPath);
}

ZSkinToolbar::~ZSkinToolbar()
{
    for (auto& icon : m_images)
        for (Image& image : icon)
            FreeImage(image);
}

bool ZSkinToolbar::CreateImage(Image& image, DcHandle parentDc)
{
    image.dc = CreateCompatibleDC(parentDc);
    // Made compatible with the parent's context, not the new memory context, which starts with a
    // monochrome bitmap and would yield a monochrome one.
    image.bitmap = image.dc ? CreateCompatibleBitmap(parentDc, kButtonSize, kButtonSize) : 0;
    if (!image.dc || !image.bitmap) {
        FreeImage(image);
        return false;
    }
    image.oldBitmap = SelectObject(image.dc, image.bitmap);
    // This plain fill is what a button shows if no skin gets loaded.
    const GdiObject brush = CreateSolidBrush(ButtonFace(0.95));
    const Rect all{0, 0, kButtonSize, kButtonSize};
    FillRect(image.dc, all, brush);
    DeleteObject(brush);
    return true;
}

void ZSkinToolbar::FreeImage(Image& image)
{
    // The context's original bitmap goes back first, since a bitmap cannot be deleted while it is
    // selected.
    if (image.dc && image.oldBitmap)
        SelectObject(image.dc, image.oldBitmap);
    if (image.bitmap)
        DeleteObject(image.bitmap);
    if (image.dc)
        DeleteDC(image.dc);
    // Clearing the handles makes a repeated call do nothing, so the destructor can follow
    // FreeIconImages. It also marks the image as absent for GetImage and LoadSkin.
    image = Image{};
}

DcHandle ZSkinToolbar::GetImage(int icon, int state) const
{
    if (icon < 0 || icon >= kIconCount || state < 0 || state >= kStateCount)
        return 0;
    return m_images[icon][state].dc;
}

// Returns a bitmap that the caller must delete, or 0 after the user has been told of the error.
GdiObject ZSkinToolbar::OpenSkinBitmap(const ZString& path)
{
    if (!FileExists(path)) {
        ShowMessage(ErrorText(u"Could not load skin ", path), MESSAGE_ERROR);
        return 0;
    }
    const GdiObject skin = LoadBitmapFromFile(path.ToUtf8());
    if (!skin) {
        ShowMessage(ErrorText(u"Could not load skin ", path), MESSAGE_ERROR);
        return 0;
    }
    BitmapInfo info;
    // The exact size matters because LoadSkin reads at fixed rows and columns; a smaller bitmap
    // would not hold all the cells.
    if (!GetBitmapInfo(skin, info) || info.width != kSkinWidth || info.height != kSkinHeight) {
        ZString text(u"Skin BMP must be ");
        text.Append(ZString::FromUtf8(std::to_string(kSkinWidth)));
        text.Append(u" x ");
        text.Append(ZString::FromUtf8(std::to_string(kSkinHeight)));
        text.Append(u" pixels!");
        ShowMessage(text, MESSAGE_ERROR);
        DeleteObject(skin);
        return 0;
    }
    return skin;
}

bool ZSkinToolbar::CheckSkin(const ZString& path)
{
    // Reports errors in the same message boxes as loading does, but leaves the toolbar's images
    // untouched.
    const GdiObject skin = OpenSkinBitmap(path);
    if (!skin)
        return false;
    DeleteObject(skin);
    return true;
}

bool ZSkinToolbar::LoadSkin(const ZString& path)
{
    const GdiObject skin = OpenSkinBitmap(path);
    if (!skin)
        return false;

    // All 100 rows as 24-bit top-down pixels: blue, green, red.
    const int rowBytes = DibRowBytes(kSkinWidth, 24);  // 4164
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(rowBytes) * kSkinHeight);
    const DcHandle screen = GetDC(0);
    const int rows = GetDIBits(screen, skin, 0, kSkinHeight, pixels.data(), 24, true);
    ReleaseDC(0, screen);
    DeleteObject(skin);
    // Every check that can reject the skin comes before the first image is changed, so a failure
    // keeps the previous look.
    if (rows != kSkinHeight) {
        ShowMessage(ErrorText(u"Could not load skin ", path), MESSAGE_ERROR);
        return false;
    }
    // Rows are padded to a multiple of four bytes, so y is multiplied by rowBytes, not by three
    // times the width.
    auto at = [&](int x, int y) { return pixels.data() + static_cast<std::size_t>(y) * rowBytes + x * 3; };

    const ColorRef face = ButtonFace(1.0);
    const int f[3] = {ColorRed(face), ColorGreen(face), ColorBlue(face)};
    const ColorRef disabled = ButtonFace(0.9);
    const int d[3] = {ColorRed(disabled), ColorGreen(disabled), ColorBlue(disabled)};
    // Each image's pixels are blended over the face colour into one 24-bit top-down
    // picture that covers the whole image, drawn in one go: a drawing call per pixel
    // would cost more than the whole blend.
    constexpr int kImageRowBytes = DibRowBytes(kButtonSize, 24);
    std::vector<std::uint8_t> image(static_cast<std::size_t>(kImageRowBytes) * kButtonSize);
    for (int icon = 0; icon < kIconCount; ++icon) {
        // Icon 2 starts at column 67, so its top left pixel is read at (67, 1) for normal, (67,
        // 34) for hover and (67, 67) for the mask.
        const int x0 = 1 + kCellPitch * icon;
        for (int state = 0; state < kStateCount; ++state) {
            const DcHandle dc = m_images[icon][state].dc;
            // Icons that were not asked for or have been freed have no context and are passed
            // over.
            if (!dc)
                continue;
            for (int py = 0; py < kButtonSize; ++py)
                for (int px = 0; px < kButtonSize; ++px) {
                    // Only the first byte of the mask pixel, its blue channel, is used as the
                    // blend weight.
                    const int a = at(x0 + px, kMaskRow + py)[0];
                    int c[3];
                    if (state == 2) {
                        // The disabled image takes no colours from the skin: it is the icon's mask
                        // shape in a darker face colour.
                        c[0] = d[0], c[1] = d[1], c[2] = d[2];
                    } else {
                        const std::uint8_t* s = at(x0 + px, (state == 0 ? kNormalRow : kHoverRow) + py);
                        // c, f and d are in red, green, blue order while the pixels are stored
                        // blue first, so the order is reversed here and again on output.
                        c[0] = s[2], c[1] = s[1], c[2] = s[0];
                    }
                    std::uint8_t* out = image.data() + static_cast<std::size_t>(py) * kImageRowBytes + px * 3;
                    out[0] = static_cast<std::uint8_t>(BlendChannel(f[2], c[2], a));
                    out[1] = static_cast<std::uint8_t>(BlendChannel(f[1], c[1], a));
                    out[2] = static_cast<std::uint8_t>(BlendChannel(f[0], c[0], a));
                }
            SetDIBitsToDevice(dc, 0, 0, kButtonSize, kButtonSize, image.data(), 24, true);
        }
    }
    return true;
}

int ZSkinToolbar::AddButton(int x, int y, int command, int icon)
{
    // The result is the number of buttons after the call, so the first button returns 1 and has
    // index 0. A bad icon returns 0, and a full toolbar returns its unchanged count.
    if (icon < 0 || icon >= kIconCount)
        return 0;
    if (m_buttonCount >= kMaxButtons)
        return m_buttonCount;
    ZSkinButton& b = m_buttons[m_buttonCount];
    b = ZSkinButton{};
    b.left = x;
    b.top = y;
    b.right = x + kButtonSize;
    b.bottom = y + kButtonSize;
    b.icon = icon;
    b.command = command;
    // The sign of a command is dropped for tooltips and in EnableCommand, but TakeClickedCommand
    // returns the command with its sign.
    if (Maker())
        b.tooltip = Maker()(m_parent, std::abs(command), Rect{b.left, b.top, b.right, b.bottom});
    return ++m_buttonCount;
}

void ZSkinToolbar::SetButtonPosition(int index, int x, int y)
{
    if (index < 0 || index >= m_buttonCount)
        return;
    ZSkinButton& b = m_buttons[index];
    b.left = x;
    b.top = y;
    b.right = x + kButtonSize;
    b.bottom = y + kButtonSize;
    // The button is not redrawn here; it appears at the new place with the next DrawButton.
    if (Mover() && b.tooltip)
        Mover()(b.tooltip, m_parent, std::abs(b.command), Rect{b.left, b.top, b.right, b.bottom});
}

void ZSkinToolbar::FreeIconImages(int icon)
{
    if (icon < 0 || icon >= kIconCount)
        return;
    for (Image& image : m_images[icon])
        FreeImage(image);
}

void ZSkinToolbar::FreeUnusedIcons()
{
    // Meant for after the last AddButton: a button added later with a freed icon would have no
    // image to draw.
    for (int icon = 0; icon < kIconCount; ++icon) {
        bool used = false;
        for (int i = 0; i < m_buttonCount && !used; ++i)
            used = m_buttons[i].icon == icon;
        if (!used)
            FreeIconImages(icon);
    }
}

void ZSkinToolbar::DrawButton(int index)
{
    if (index < 0 || index >= m_buttonCount)
        return;
    const ZSkinButton& b = m_buttons[index];
    const DcHandle image = GetImage(b.icon, b.shownState);
    if (!image)
        return;
    const DcHandle dc = GetDC(m_parent);
    if (!dc)
        return;
    BitBlt(dc, b.left, b.top, kButtonSize, kButtonSize, image, 0, 0, SRCCOPY);
    ReleaseDC(m_parent, dc);
}

void ZSkinToolbar::DrawAllButtons()
{
    for (int i = 0; i < m_buttonCount; ++i)
        DrawButton(i);
}

void ZSkinToolbar::UpdateHover()
{
    int x = 0, y = 0;
    // When the cursor position cannot be had, the states and the hot button stay as they were.
    if (GetCursorClientPos(m_parent, x, y))
        UpdateHoverAt(x, y);
}

void ZSkinToolbar::UpdateHoverAt(int x, int y)
{
    // Cleared first, so a cursor that has left all buttons leaves none hot.
    m_hotIndex = -1;
    for (int i = 0; i < m_buttonCount; ++i) {
        ZSkinButton& b = m_buttons[i];
        int state = 2;
        if (b.enabled) {
            // Both edges count as inside: left <= x <= right, top <= y <= bottom.
            const bool inside = b.left <= x && x <= b.right && b.top <= y && y <= b.bottom;
            // With both edges inside, a cursor on a line shared by two buttons lights both, and
            // the later one becomes hot. A disabled button keeps state 2 and cannot become hot.
            state = inside ? 1 : 0;
            if (inside)
                m_hotIndex = i;
        }
        // Drawn only on a change, so frequent calls with a resting cursor cost no painting.
        if (state != b.shownState) {
            b.shownState = state;
            DrawButton(i);
        }
    }
}

int ZSkinToolbar::TakeClickedCommand()
{
    // Returns -1 when no click is waiting, 0 for a click that hit no enabled button, and otherwise
    // the command. The flag is cleared, so each click is reported once. The hit rests on the last
    // hover update, not on a new look at the cursor.
    if (!m_clickPending)
        return -1;
    m_clickPending = false;
    if (m_hotIndex >= 0 && m_hotIndex < m_buttonCount && m_buttons[m_hotIndex].enabled)
        return m_buttons[m_hotIndex].command;
    return 0;
}

void ZSkinToolbar::EnableCommand(int command, bool enabled)
{
    // Stops at the first button with this command. Nothing is drawn here: the new state shows once
    // UpdateHoverAt runs again.
    for (int i = 0; i < m_buttonCount; ++i)
        if (std::abs(m_buttons[i].command) == std::abs(command)) {
            m_buttons[i].enabled = enabled;
            return;
        }
}

#pragma once
// ZSkinToolbar: up to 42 self-drawn 32 x 32 buttons on a parent window, their
// normal, hover and disabled images cut from the skin bitmap and laid over
// the button face through the skin's own opacity mask.
#include "foundation/zstring.h"
#include "platform/win/gdi.h"

#include <cstdint>
#include <functional>
#include <span>

struct ZSkinButton {
    int left = 0, top = 0, right = 0, bottom = 0;  // right = left + 32, bottom = top + 32
    bool enabled = true;
    int shownState = 0;  // 0 normal, 1 hover, 2 disabled
    int icon = 0;        // 0..41
    int command = 0;     // a menu command id, or a negated control id
    zplat::WindowHandle tooltip = 0;
};

class ZSkinToolbar
{
public:
    static constexpr int kIconCount = 42;
    static constexpr int kStateCount = 3;
    static constexpr int kMaxButtons = 42;
    static constexpr int kButtonSize = 32;
    static constexpr int kSkinWidth = 1387;
    static constexpr int kSkinHeight = 100;

    // The tooltip window of a new button (the owner answers the text request);
    // null when none could be made. Set by the window layer; tests leave it empty.
    using TooltipMaker = std::function<zplat::WindowHandle(zplat::WindowHandle owner, int toolId,
                                                           const zplat::Rect& rect)>;
    using TooltipMover = std::function<void(zplat::WindowHandle tooltip, zplat::WindowHandle owner, int toolId,
                                            const zplat::Rect& rect)>;
    static void SetTooltipHandlers(TooltipMaker maker, TooltipMover mover);

    ZSkinToolbar(zplat::WindowHandle parent, const ZString& skinPath);
    // Only the images of the given icons are made and loaded: a bar that knows
    // its buttons in advance skips the images FreeUnusedIcons would free.
    ZSkinToolbar(zplat::WindowHandle parent, const ZString& skinPath, std::span<const int> icons);
    ~ZSkinToolbar();
    ZSkinToolbar(const ZSkinToolbar&) = delete;
    ZSkinToolbar& operator=(const ZSkinToolbar&) = delete;

    bool LoadSkin(const ZString& path);
    // Whether the file is a skin that LoadSkin takes; a refused one is
    // reported with the same message LoadSkin gives.
    static bool CheckSkin(const ZString& path);
    // The new button count, or 0 when the icon is outside 0..41 or 42 buttons exist.
    int AddButton(int x, int y, int command, int icon);
    void SetButtonPosition(int index, int x, int y);
    void FreeIconImages(int icon);
    void FreeUnusedIcons();
    void DrawButton(int index);
    void DrawAllButtons();
    // Hover states from the cursor position in the parent's client area.
    void UpdateHover();
    void UpdateHoverAt(int x, int y);
    void PressButton() { m_clickPending = true; }
    // -1 without a pending click; else the hot enabled button's command, or 0.
    int TakeClickedCommand();
    void EnableCommand(int command, bool enabled);

    zplat::WindowHandle GetParent() const { return m_parent; }
    int GetButtonCount() const { return m_buttonCount; }
    const ZSkinButton& GetButton(int index) const { return m_buttons[index]; }
    int GetHotIndex() const { return m_hotIndex; }
    bool IsClickPending() const { return m_clickPending; }
    // The memory device context of an image, 0 when it is missing.
    zplat::DcHandle GetImage(int icon, int state) const;

    // One channel of an image pixel: the skin colour c laid over the face F
    // with opacity a, both terms divided as integers.
    static int BlendChannel(int face, int colour, int alpha) { return (255 - alpha) * face / 255 + alpha * colour / 255; }
    // The button face scaled per channel, truncated and clamped.
    static zplat::ColorRef ButtonFace(double factor);

private:
    struct Image {
        zplat::DcHandle dc = 0;
        zplat::GdiObject bitmap = 0;
        zplat::GdiObject oldBitmap = 0;
    };
    // The skin bitmap when the file holds one of the skin's size; 0 after
    // reporting why not.
    static zplat::GdiObject OpenSkinBitmap(const ZString& path);
    bool CreateImage(Image& image, zplat::DcHandle parentDc);
    void FreeImage(Image& image);

    zplat::WindowHandle m_parent = 0;
    Image m_images[kIconCount][kStateCount];
    int m_buttonCount = 0;
    ZSkinButton m_buttons[kMaxButtons];
    int m_hotIndex = -1;
    bool m_clickPending = false;
};

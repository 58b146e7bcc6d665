#pragma once
// The messages and notification codes of dialogs, controls, menus and
// tooltips, with the Win32 numbers, and the records some of them point to.
#include "platform/win/window_message.h"

#include <cstdint>

namespace zplat {

constexpr unsigned WM_NOTIFY = 0x004E;
constexpr unsigned WM_INITDIALOG = 0x0110;
constexpr unsigned WM_HSCROLL = 0x0114;
constexpr unsigned WM_VSCROLL = 0x0115;
constexpr unsigned WM_MENUCOMMAND = 0x0126;

// WM_COMMAND: wParam = MakeWParam(id, code), lParam = the control's handle
// (0 from a menu; code 1 from an accelerator).
constexpr WParam MakeWParam(int low, int high)
{
    return static_cast<WParam>(static_cast<std::uint32_t>((low & 0xFFFF) | ((high & 0xFFFF) << 16)));
}
constexpr int LowWordW(WParam value) { return static_cast<int>(value & 0xFFFF); }
constexpr int HighWordW(WParam value) { return static_cast<int>((value >> 16) & 0xFFFF); }

constexpr int BN_CLICKED = 0;
constexpr int EN_CHANGE = 0x0300;
constexpr int LBN_SELCHANGE = 1;
constexpr int LBN_DBLCLK = 2;
constexpr int CBN_SELCHANGE = 1;
constexpr int CBN_DBLCLK = 2;
constexpr int CBN_EDITCHANGE = 5;
constexpr int CBN_DROPDOWN = 7;
constexpr int CBN_CLOSEUP = 8;
constexpr int CBN_SELENDOK = 9;

// Scroll and track-bar codes of WM_HSCROLL / WM_VSCROLL (low word of wParam;
// the high word carries the position for the thumb codes).
constexpr int SB_LINEUP = 0, SB_LINEDOWN = 1, SB_PAGEUP = 2, SB_PAGEDOWN = 3, SB_THUMBPOSITION = 4,
              SB_THUMBTRACK = 5, SB_TOP = 6, SB_BOTTOM = 7, SB_ENDSCROLL = 8;
constexpr int TB_LINEUP = 0, TB_LINEDOWN = 1, TB_PAGEUP = 2, TB_PAGEDOWN = 3, TB_THUMBPOSITION = 4,
              TB_THUMBTRACK = 5, TB_TOP = 6, TB_BOTTOM = 7, TB_ENDTRACK = 8;

constexpr int BST_UNCHECKED = 0, BST_CHECKED = 1, BST_INDETERMINATE = 2;

// WM_NOTIFY: lParam points to a record that starts with NotifyHeader.
struct NotifyHeader {
    WindowHandle from = 0;
    std::uintptr_t id = 0;
    int code = 0;
};

constexpr int TTN_SHOW = -521;
constexpr int TTN_POP = -522;
constexpr int TTN_GETDISPINFOW = -530;
constexpr unsigned TTF_IDISHWND = 0x0001;

// The tooltip's text request: the owner answers by setting text (which must
// stay valid until the call returns) or by filling buffer; null text and an
// empty buffer show nothing.
struct ToolTipTextRequest {
    NotifyHeader header;
    const char16_t* text = nullptr;
    char16_t buffer[80] = {};
    unsigned flags = 0;
};

}  // namespace zplat

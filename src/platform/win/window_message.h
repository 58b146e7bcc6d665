/*
 * Shared vocabulary between the code that makes messages and the window procedures that read them.
 * A sender packs two 16-bit values into an lParam with MakeLParam, and the record goes through the
 * queue or straight to a procedure, which picks the words apart again. What wParam and lParam mean
 * depends on the message number, so both sides must agree on it.
 */
#pragma once
// Window messages as records with the Win32 numbers and packing, so window
// procedures can be written against them and driven by synthetic messages.
#include <cstdint>

namespace zplat {

using WindowHandle = std::uintptr_t;  // 0: no window
using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

// Field order matters, because senders fill the record by position as {window, message, wParam,
// lParam}. A zero window is valid: WM_QUIT is queued that way.
struct WindowMessage {
    WindowHandle window = 0;
    unsigned message = 0;
    WParam wParam = 0;
    LParam lParam = 0;
};

constexpr unsigned WM_NULL = 0x0000;
constexpr unsigned WM_CREATE = 0x0001;
constexpr unsigned WM_DESTROY = 0x0002;
constexpr unsigned WM_MOVE = 0x0003;
constexpr unsigned WM_SIZE = 0x0005;
constexpr unsigned WM_ACTIVATE = 0x0006;
constexpr unsigned WM_SETFOCUS = 0x0007;
constexpr unsigned WM_KILLFOCUS = 0x0008;
constexpr unsigned WM_PAINT = 0x000F;
constexpr unsigned WM_CLOSE = 0x0010;
constexpr unsigned WM_ERASEBKGND = 0x0014;
constexpr unsigned WM_NCPAINT = 0x0085;
constexpr unsigned WM_QUIT = 0x0012;
constexpr unsigned WM_ACTIVATEAPP = 0x001C;
constexpr unsigned WM_SETCURSOR = 0x0020;
constexpr unsigned WM_GETMINMAXINFO = 0x0024;
constexpr unsigned WM_NCHITTEST = 0x0084;
constexpr unsigned WM_KEYDOWN = 0x0100;
constexpr unsigned WM_KEYUP = 0x0101;
constexpr unsigned WM_CHAR = 0x0102;
constexpr unsigned WM_SYSKEYDOWN = 0x0104;
constexpr unsigned WM_SYSKEYUP = 0x0105;
constexpr unsigned WM_COMMAND = 0x0111;
constexpr unsigned WM_SYSCOMMAND = 0x0112;
constexpr unsigned WM_TIMER = 0x0113;
constexpr unsigned WM_MOUSEMOVE = 0x0200;
constexpr unsigned WM_LBUTTONDOWN = 0x0201;
constexpr unsigned WM_LBUTTONUP = 0x0202;
constexpr unsigned WM_LBUTTONDBLCLK = 0x0203;
constexpr unsigned WM_RBUTTONDOWN = 0x0204;
constexpr unsigned WM_RBUTTONUP = 0x0205;
constexpr unsigned WM_MBUTTONDOWN = 0x0207;
constexpr unsigned WM_MBUTTONUP = 0x0208;
// The wheel delta is the high word of wParam, above the MK_ flags, and needs a signed 16-bit read:
// -120 is stored as 0xFF88.
constexpr unsigned WM_MOUSEWHEEL = 0x020A;
constexpr unsigned WM_ENTERMENULOOP = 0x0211;
constexpr unsigned WM_EXITMENULOOP = 0x0212;
constexpr unsigned WM_POWERBROADCAST = 0x0218;
// The render window sends this with a zero lParam, so a procedure must not read a rectangle
// through it.
constexpr unsigned WM_SIZING = 0x0214;
constexpr unsigned WM_ENTERSIZEMOVE = 0x0231;
constexpr unsigned WM_EXITSIZEMOVE = 0x0232;
constexpr unsigned WM_DROPFILES = 0x0233;
constexpr unsigned WM_USER = 0x0400;
constexpr unsigned WM_APP = 0x8000;

constexpr WParam SIZE_RESTORED = 0;
constexpr WParam SIZE_MINIMIZED = 1;
constexpr WParam SIZE_MAXIMIZED = 2;

constexpr WParam WA_INACTIVE = 0;
constexpr WParam WA_ACTIVE = 1;

// Single bits that senders OR together: left button plus Shift is 0x0005, so test with & and not
// with ==.
constexpr WParam MK_LBUTTON = 0x0001;
constexpr WParam MK_RBUTTON = 0x0002;
constexpr WParam MK_SHIFT = 0x0004;
constexpr WParam MK_CONTROL = 0x0008;
constexpr WParam MK_MBUTTON = 0x0010;

constexpr WParam SC_SIZE = 0xF000;
constexpr WParam SC_MOVE = 0xF010;
constexpr WParam SC_MINIMIZE = 0xF020;
constexpr WParam SC_MAXIMIZE = 0xF030;
constexpr WParam SC_CLOSE = 0xF060;
constexpr WParam SC_KEYMENU = 0xF100;
constexpr WParam SC_RESTORE = 0xF120;
constexpr WParam SC_MONITORPOWER = 0xF170;

constexpr LResult HTCLIENT = 1;
constexpr WParam PBT_APMQUERYSUSPEND = 0x0000;
constexpr WParam PBT_APMRESUMESUSPEND = 0x0007;

// Virtual-key codes.
constexpr unsigned VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11,
                   VK_MENU = 0x12, VK_PAUSE = 0x13, VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21,
                   VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26,
                   VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_NUMPAD0 = 0x60,
                   VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SUBTRACT = 0x6D, VK_DECIMAL = 0x6E,
                   VK_DIVIDE = 0x6F, VK_F1 = 0x70;

constexpr LParam MakeLParam(int low, int high)
{
    // Masking keeps a negative value out of the other half: (-5, 10) gives 0x000AFFFB. Going
    // through an unsigned 32-bit value stops a set top bit from spreading into the upper half of a
    // 64-bit LParam.
    return static_cast<LParam>(static_cast<std::uint32_t>((low & 0xFFFF) | ((high & 0xFFFF) << 16)));
}
// Unsigned reading, 0 to 65535, which suits sizes; a packed -5 comes back as 65531.
constexpr int LowWord(LParam value) { return static_cast<int>(value & 0xFFFF); }
constexpr int HighWord(LParam value) { return static_cast<int>((value >> 16) & 0xFFFF); }
// Signed co-ordinates packed in an lParam (mouse positions may be negative).
constexpr int SignedLowWord(LParam value) { return static_cast<std::int16_t>(value & 0xFFFF); }
// Narrowing to 16 bits restores the sign, so a high word of 0xFFFB gives -5.
constexpr int SignedHighWord(LParam value) { return static_cast<std::int16_t>((value >> 16) & 0xFFFF); }

}  // namespace zplat

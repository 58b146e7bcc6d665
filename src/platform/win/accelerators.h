#pragma once
// Keyboard accelerators: a table of keys and command ids that works in every
// window of the program and posts WM_COMMAND (id, 1) to its target window. It
// stays silent while a modal dialog is open.
#include "platform/win/window_system.h"

#include <span>

namespace zplat {

constexpr unsigned kAccelControl = 0x08;  // FCONTROL
constexpr unsigned kAccelShift = 0x04;    // FSHIFT
constexpr unsigned kAccelAlt = 0x10;      // FALT

struct Accelerator {
    unsigned virtualKey;  // VK_* or 'A'..'Z', '0'..'9'
    unsigned modifiers;   // kAccel* bits, exactly these held
    int command;
};

struct AcceleratorTable {
    int id;  // the resource id
    std::span<const Accelerator> keys;
};

// Installs the table for the whole program; the commands go to the target
// window. A second call replaces the first; a null table removes it.
void InstallAccelerators(const AcceleratorTable* table, WindowHandle target);
void SetAcceleratorTarget(WindowHandle target);
// The command of a key with the modifiers (kAccel* bits); 0 when none.
int FindAccelerator(const AcceleratorTable& table, unsigned virtualKey, unsigned modifiers);

}  // namespace zplat

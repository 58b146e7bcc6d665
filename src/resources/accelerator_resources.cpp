// Accelerator table 162.
#include "resources/resources.h"

#include "platform/win/window_message.h"

using namespace zplat;

namespace {

// Entries pair a virtual key and modifier flags with the command id the menus use. Function keys
// have consecutive codes, so VK_F1 + 4 is F5; F5 and Alt+Return both give 40283, Play Fullscreen.
const Accelerator kKeys[] = {
    {VK_F1, 0, 40040},
    {VK_F1 + 1, 0, 40202},
    {VK_F1 + 2, 0, 40201},
    {VK_F1 + 3, 0, 40282},
    {VK_F1 + 4, 0, 40283},
    {VK_RETURN, kAccelAlt, 40283},
    {VK_F1 + 5, 0, 40011},
    {VK_F1 + 6, 0, 40200},
    {VK_F1 + 7, 0, 40289},
    {VK_F1 + 8, 0, 40277},
    {'N', kAccelControl, 40023},
    {'O', kAccelControl, 40022},
    {'S', kAccelControl, 40024},
    {'L', kAccelControl, 40037},
    {'R', kAccelControl, 40080},
    {'Z', kAccelControl, 40152},
    {'Y', kAccelControl, 40153},
};

const AcceleratorTable kTable{IDR_ACCELERATORS, kKeys};

}  // namespace

const AcceleratorTable* FindAcceleratorResource(int id)
{
    // The table has static storage, so the pointer needs no release.
    return id == IDR_ACCELERATORS ? &kTable : nullptr;
}

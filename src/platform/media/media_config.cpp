/*
 * Holds two process-wide settings: a device name guarded by a mutex, and a flag that is atomic and
 * needs no lock.
 */
#include "platform/media/media_config.h"

#include <atomic>
#include <mutex>

namespace zplat::ds {
namespace {
std::mutex g_lock;
std::string g_audioDevice = "default";
std::atomic<bool> g_freeRunning{false};
}  // namespace

void SetAudioDeviceName(const std::string& name)
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_audioDevice = name;
}

std::string GetAudioDeviceName()
{
    std::lock_guard<std::mutex> lock(g_lock);
    // The copy is made before the lock is released.
    return g_audioDevice;
}

void SetFreeRunning(bool on) { g_freeRunning = on; }
bool IsFreeRunning() { return g_freeRunning; }

}  // namespace zplat::ds

#pragma once
// Process-wide switches of the media layer, set before graphs are built.
#include <string>

namespace zplat::ds {

// The ALSA device sound plays on ("default" unless changed). When it cannot be
// opened, sound is consumed silently against the wall clock instead.
void SetAudioDeviceName(const std::string& name);
std::string GetAudioDeviceName();

// When on, sources deliver their frames as fast as they decode instead of at
// their presentation times (throughput measurements).
void SetFreeRunning(bool on);
bool IsFreeRunning();

}  // namespace zplat::ds

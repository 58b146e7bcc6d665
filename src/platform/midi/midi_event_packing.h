#pragma once
// Sequencer events to MIDI short messages (inside the MIDI platform layer only).
#include <alsa/asoundlib.h>

#include <cstdint>

namespace zplat {

// False for events that have no short-message form (system, timing, sysex).
bool RepackSequencerEvent(const snd_seq_event_t& event, std::uint32_t& message);

}  // namespace zplat

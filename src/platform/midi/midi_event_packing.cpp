#include "platform/midi/midi_event_packing.h"

#include "platform/midi/midi_input_port.h"

namespace zplat {

bool RepackSequencerEvent(const snd_seq_event_t& event, std::uint32_t& message)
{
    const snd_seq_ev_note_t& note = event.data.note;
    const snd_seq_ev_ctrl_t& ctrl = event.data.control;
    switch (event.type) {
    case SND_SEQ_EVENT_NOTEON:
        message = PackShortMessage(0x9, note.channel, note.note, note.velocity);
        return true;
    case SND_SEQ_EVENT_NOTEOFF:
        message = PackShortMessage(0x8, note.channel, note.note, note.velocity);
        return true;
    case SND_SEQ_EVENT_KEYPRESS:
        message = PackShortMessage(0xA, note.channel, note.note, note.velocity);
        return true;
    case SND_SEQ_EVENT_CONTROLLER:
        message = PackShortMessage(0xB, ctrl.channel, static_cast<int>(ctrl.param), ctrl.value);
        return true;
    case SND_SEQ_EVENT_PGMCHANGE:
        message = PackShortMessage(0xC, ctrl.channel, ctrl.value, 0);
        return true;
    case SND_SEQ_EVENT_CHANPRESS:
        message = PackShortMessage(0xD, ctrl.channel, ctrl.value, 0);
        return true;
    case SND_SEQ_EVENT_PITCHBEND: {
        // The sequencer centres the bend on 0 (-8192..8191); the wire form is 14 bits.
        // The value is a whole int from the device: clamped before the shift to the
        // wire's centre, so that no value overflows.
        const int bend = ctrl.value < -8192 ? -8192 : ctrl.value > 8191 ? 8191 : ctrl.value;
        const int v = bend + 8192;
        message = PackShortMessage(0xE, ctrl.channel, v & 0x7F, v >> 7);
        return true;
    }
    default:
        return false;
    }
}

}  // namespace zplat

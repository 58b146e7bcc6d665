// MIDI input: sequencer events as the device delivers them, repacked into short
// messages, then handled and read back as VJ playback reads them. Every field of
// an event and every byte of a message comes from the input, also values no
// keyboard sends (data bytes of 128 and more, any channel setting).
#include <alsa/asoundlib.h>

#include <cstring>

#include "export/midi_input.h"
#include "fuzz_support.h"
#include "platform/midi/midi_event_packing.h"

namespace {

int g_channelSetting = 1;

ZMidiInput& Input()
{
    // Opening finds no device here; messages are still handled.
    static ZMidiInput input([] { return g_channelSetting; });
    return input;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = (zmfuzz::SilenceOutput(), true);
    (void)ready;
    ZMidiInput& input = Input();
    if (size < 1)
        return 0;
    g_channelSetting = static_cast<std::int8_t>(data[0]);  // also outside 1..16
    std::size_t at = 1;
    // Each record: a kind byte; even kinds carry a raw short message (4 bytes), odd
    // ones a sequencer event (its type and the bytes of its data).
    while (at < size)
    {
        const std::uint8_t kind = data[at++];
        if (kind % 2 == 0)
        {
            std::uint32_t message = 0;
            const std::size_t n = std::min<std::size_t>(4, size - at);
            std::memcpy(&message, data + at, n);
            at += n;
            input.HandleShortMessage(nullptr, message);
        }
        else
        {
            snd_seq_event_t event;
            std::memset(&event, 0, sizeof event);
            if (at < size)
                event.type = data[at++];
            const std::size_t n = std::min<std::size_t>(sizeof event.data, size - at);
            std::memcpy(&event.data, data + at, n);
            at += n;
            std::uint32_t message = 0;
            if (zplat::RepackSequencerEvent(event, message))
                input.HandleShortMessage(nullptr, message);
        }
    }
    float sum = input.PitchBend();
    for (int i = -1; i <= 128; ++i)
        sum += static_cast<float>(input.NoteOnTime(i) + input.Velocity(i)) + input.ControllerValue(i);
    if (sum != sum && input.PitchBend() == input.PitchBend())
        __builtin_trap();  // a controller or note value that is not a number
    return 0;
}

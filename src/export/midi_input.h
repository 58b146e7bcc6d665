#pragma once
// ZMidiInput: the notes, controllers and pitch bend of a MIDI keyboard or
// controller during VJ playback. Per note it keeps the millisecond clock of the
// last note-on and its velocity, per controller a value from -1 to 1, and the
// pitch bend from -1 to 1; everything is filtered by the MIDI channel chosen in
// the settings. The application owns the one instance while VJ playback lasts
// and, on the main thread, calls DeliverPending once per frame, which forwards
// each short message that arrived to HandleShortMessage.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace zplat {
class MidiInputPort;
}

class ZMidiInput
{
public:
    // The VJ_MIDIChannel setting (1..16), read for every message; the settings
    // live with the application above this layer.
    using ChannelSource = std::function<int()>;

    // Opens the device; on failure the user is told "Could not init MIDI" with
    // the system's error text, and the object stays, closed.
    explicit ZMidiInput(ChannelSource channel);
    ~ZMidiInput();
    ZMidiInput(const ZMidiInput&) = delete;
    ZMidiInput& operator=(const ZMidiInput&) = delete;

    bool isOpen() const;
    // message: status in bits 0-7, first data byte in bits 8-15, second in 16-23.
    // handle is the device the message came from (unused: there is one device).
    void HandleShortMessage(const void* handle, std::uint32_t message);
    // Forwards every waiting message of the device; returns how many.
    int DeliverPending();
    void Close();

    // -1 when the note is off, else the millisecond clock of its note-on.
    std::int64_t NoteOnTime(int note) const;
    // -1 before any note, 0 after a note-off, else 0..127.
    int Velocity(int note) const;
    float ControllerValue(int controller) const;
    float PitchBend() const { return m_pitchBend; }

    // The channel used for a setting value: outside 1..16 it is clamped, so a
    // damaged settings file cannot silence the device for good.
    static int EffectiveChannel(int setting);

private:
    std::vector<std::uint8_t> m_header;  // zeroed receive buffer; exists while the object is usable
    std::unique_ptr<zplat::MidiInputPort> m_device;
    std::array<std::int64_t, 128> m_noteOnTime{};
    std::array<int, 128> m_velocity{};
    std::array<float, 128> m_controller{};
    float m_pitchBend = 0.0f;
    ChannelSource m_channel;
};

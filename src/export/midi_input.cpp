/*
 * Keeps the latest note, controller and pitch bend state of a MIDI device for polling.
 * DeliverPending drains the port into HandleShortMessage, which drops other channels and updates
 * the arrays that the getters read. Close ends delivery but leaves the last values readable.
 */
#include "export/midi_input.h"

#include <algorithm>
#include <string>

#include "foundation/message_box.h"
#include "platform/midi/midi_input_port.h"
#include "platform/sys/clock.h"

namespace {
constexpr std::size_t kBufferLength = 1024;
}

ZMidiInput::ZMidiInput(ChannelSource channel)
    : m_channel(std::move(channel))
{
    m_noteOnTime.fill(-1);
    m_velocity.fill(-1);
    m_header.assign(kBufferLength, 0);
    std::string error;
    m_device = zplat::MidiInputPort::Open(error);
    if (!m_device) {
        ShowMessage(ZString(u"Could not init MIDI\n\n") + ZString::FromUtf8(error), MESSAGE_ERROR);
        return;
    }
}

ZMidiInput::~ZMidiInput() { Close(); }

bool ZMidiInput::isOpen() const { return m_device != nullptr && !m_header.empty(); }

void ZMidiInput::Close()
{
    m_device.reset();
    m_header.clear();
    m_header.shrink_to_fit();
}

int ZMidiInput::EffectiveChannel(int setting) { return std::clamp(setting, 1, 16); }

void ZMidiInput::HandleShortMessage(const void* /*handle*/, std::uint32_t message)
{
    const int status = static_cast<int>(message & 0xFF);
    const int channel = status & 0x0F;
    // The message carries channels 0 to 15 and the setting 1 to 16, hence the + 1. Without a
    // channel source, channel 1 is used.
    if (channel + 1 != EffectiveChannel(m_channel ? m_channel() : 1))
        return;
    const int kind = status >> 4;
    const int n = static_cast<int>((message >> 8) & 0xFF);
    const int v = static_cast<int>((message >> 16) & 0xFF);
    // The data byte is masked to 8 bits, so it could reach 255 and must be checked before it
    // indexes the 128-entry arrays.
    if (n < 128) {
        if (kind == 9) {
            // A note-on with velocity 0 counts as a note-off, as MIDI defines it.
            m_noteOnTime[n] = v == 0 ? -1 : static_cast<std::int64_t>(zplat::MillisecondClock());
            m_velocity[n] = v;
        } else if (kind == 8) {
            m_noteOnTime[n] = -1;
            m_velocity[n] = 0;
        }
    }
    if (kind == 14) {
        // Two 7-bit halves form a value centred on 8192: 0 gives -1, 8192 gives 0 and 16383 just
        // under 1.
        m_pitchBend = static_cast<float>(((n | v << 7) - 8192) * 2) / 16384.0f;
    } else if (kind == 11 && n < 128) {
        // Maps 0 to -1 and 127 to 1; 64 gives about 0.008, so no step lands exactly on 0.
        m_controller[n] = static_cast<float>(v) * 2.0f / 127.0f - 1.0f;
    }
}

int ZMidiInput::DeliverPending()
{
    if (!m_device)
        return 0;
    zplat::MidiInputPort* device = m_device.get();
    return device->Poll([this, device](std::uint32_t message) { HandleShortMessage(device, message); });
}

std::int64_t ZMidiInput::NoteOnTime(int note) const
{
    return note >= 0 && note < 128 ? m_noteOnTime[static_cast<std::size_t>(note)] : -1;
}

int ZMidiInput::Velocity(int note) const
{
    return note >= 0 && note < 128 ? m_velocity[static_cast<std::size_t>(note)] : -1;
}

float ZMidiInput::ControllerValue(int controller) const
{
    return controller >= 0 && controller < 128 ? m_controller[static_cast<std::size_t>(controller)] : 0.0f;
}

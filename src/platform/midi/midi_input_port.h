#pragma once
// MIDI input over the ALSA sequencer. The port is a client of the sequencer with
// one writable port, connected to the first readable port of another client (a
// keyboard or controller, hardware or software). Incoming events are repacked as
// MIDI short messages (status in bits 0-7, first data byte in bits 8-15, second
// in bits 16-23) and handed out by Poll on the calling thread, which is the main
// thread: the sequencer is opened non-blocking and nothing runs in the background.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace zplat {

class MidiInputPort
{
public:
    // Opens the sequencer and the port; null with the system's error text in
    // error when the sequencer is missing or refuses the client.
    static std::unique_ptr<MidiInputPort> Open(std::string& error);
    ~MidiInputPort();
    MidiInputPort(const MidiInputPort&) = delete;
    MidiInputPort& operator=(const MidiInputPort&) = delete;

    // The sequencer address of our port (others may send to it directly).
    int Client() const { return m_client; }
    int Port() const { return m_port; }
    // The source connected at opening; -1 when no readable port was there.
    int SourceClient() const { return m_sourceClient; }
    int SourcePort() const { return m_sourcePort; }

    // Hands every waiting short message to deliver, in arrival order; returns
    // how many. Never blocks.
    int Poll(const std::function<void(std::uint32_t)>& deliver);

private:
    MidiInputPort() = default;
    void* m_seq = nullptr;  // snd_seq_t
    int m_client = -1;
    int m_port = -1;
    int m_sourceClient = -1;
    int m_sourcePort = -1;
};

// A short message from its status kind (0x8..0xF), channel (0..15) and data bytes.
inline std::uint32_t PackShortMessage(int kind, int channel, int data1, int data2)
{
    return static_cast<std::uint32_t>(((kind & 0x0F) << 4) | (channel & 0x0F)) |
           (static_cast<std::uint32_t>(data1 & 0x7F) << 8) | (static_cast<std::uint32_t>(data2 & 0x7F) << 16);
}

}  // namespace zplat

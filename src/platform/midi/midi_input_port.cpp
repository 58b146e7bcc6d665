#include "platform/midi/midi_input_port.h"

#include <alsa/asoundlib.h>

#include "platform/midi/midi_event_packing.h"

namespace zplat {

namespace {

snd_seq_t* Seq(void* p) { return static_cast<snd_seq_t*>(p); }

// The library's own diagnostics go to stderr; failures reach the user through
// the caller's message instead.
void QuietAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

// The first port of another client that can be read and subscribed to.
bool FindFirstReadablePort(snd_seq_t* seq, int& client, int& port)
{
    snd_seq_client_info_t* clientInfo = nullptr;
    snd_seq_port_info_t* portInfo = nullptr;
    snd_seq_client_info_alloca(&clientInfo);
    snd_seq_port_info_alloca(&portInfo);
    const int self = snd_seq_client_id(seq);
    const unsigned wanted = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
    snd_seq_client_info_set_client(clientInfo, -1);
    while (snd_seq_query_next_client(seq, clientInfo) >= 0) {
        const int c = snd_seq_client_info_get_client(clientInfo);
        // The system client only announces ports and timers.
        if (c == SND_SEQ_CLIENT_SYSTEM || c == self)
            continue;
        snd_seq_port_info_set_client(portInfo, c);
        snd_seq_port_info_set_port(portInfo, -1);
        while (snd_seq_query_next_port(seq, portInfo) >= 0) {
            const unsigned caps = snd_seq_port_info_get_capability(portInfo);
            if ((caps & wanted) == wanted && !(caps & SND_SEQ_PORT_CAP_NO_EXPORT)) {
                client = c;
                port = snd_seq_port_info_get_port(portInfo);
                return true;
            }
        }
    }
    return false;
}

}  // namespace

std::unique_ptr<MidiInputPort> MidiInputPort::Open(std::string& error)
{
    error.clear();
    snd_lib_error_set_handler(QuietAlsaErrors);
    snd_seq_t* seq = nullptr;
    int err = snd_seq_open(&seq, "default", SND_SEQ_OPEN_INPUT, SND_SEQ_NONBLOCK);
    if (err < 0) {
        error = snd_strerror(err);
        return nullptr;
    }
    std::unique_ptr<MidiInputPort> result(new MidiInputPort);
    result->m_seq = seq;
    snd_seq_set_client_name(seq, "ZanthMirova");
    err = snd_seq_create_simple_port(seq, "MIDI In", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                     SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (err < 0) {
        error = snd_strerror(err);
        return nullptr;
    }
    result->m_client = snd_seq_client_id(seq);
    result->m_port = err;
    int client = -1, port = -1;
    // No source yet is not a failure: a device connected later reaches the port.
    if (FindFirstReadablePort(seq, client, port) && snd_seq_connect_from(seq, result->m_port, client, port) >= 0) {
        result->m_sourceClient = client;
        result->m_sourcePort = port;
    }
    return result;
}

MidiInputPort::~MidiInputPort()
{
    if (m_seq)
        snd_seq_close(Seq(m_seq));
}

int MidiInputPort::Poll(const std::function<void(std::uint32_t)>& deliver)
{
    int count = 0;
    for (;;) {
        snd_seq_event_t* event = nullptr;
        const int err = snd_seq_event_input(Seq(m_seq), &event);
        if (err == -ENOSPC)
            continue;  // the input queue overran: events were lost, read on
        if (err < 0 || !event)
            break;
        std::uint32_t message = 0;
        if (RepackSequencerEvent(*event, message)) {
            deliver(message);
            ++count;
        }
    }
    return count;
}

}  // namespace zplat

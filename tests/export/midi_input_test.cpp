/*
 * Feeds packed MIDI messages to a ZMidiInput and checks the note, controller and pitch bend state
 * they leave behind. Further tests repack ALSA sequencer events into the same 32-bit form, with
 * the status in the low byte and the two data bytes above it. The last two tests look at the
 * device side: one needs /dev/snd/seq to be absent and the other needs it present, so a machine
 * skips one of them. Messages read from a port are passed to HandleShortMessage by hand, and that
 * is where the channel filter acts.
 */
#include <gtest/gtest.h>

#include <alsa/asoundlib.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <string>

#include "export/midi_input.h"
#include "foundation/message_box.h"
#include "platform/midi/midi_event_packing.h"
#include "platform/midi/midi_input_port.h"
#include "platform/sys/clock.h"

namespace {

using zplat::PackShortMessage;

// Tests existence only, not permission to open the device.
bool SequencerExists() { return access("/dev/snd/seq", F_OK) == 0; }

struct MidiFixture : ::testing::Test
{
    // Declared before midi, so it already captures when midi is constructed; a failed open reports
    // its message box from the constructor.
    MessageBoxCapture boxes;
    int channel = 1;
    // The callback reads the member through this, so a test can assign channel after construction
    // and the next message is judged by the new value.
    ZMidiInput midi{[this] { return channel; }};
};

TEST_F(MidiFixture, StartsWithNotesOffAndControllersCentred)
{
    for (int n : {0, 60, 127}) {
        // Both read -1 until a note is played. After a note-off the time returns to -1 but the
        // velocity becomes 0, so the two states can be told apart.
        EXPECT_EQ(midi.NoteOnTime(n), -1);
        EXPECT_EQ(midi.Velocity(n), -1);
        EXPECT_EQ(midi.ControllerValue(n), 0.0f);
    }
    EXPECT_EQ(midi.PitchBend(), 0.0f);
    EXPECT_EQ(midi.NoteOnTime(128), -1);  // out of range reads stay harmless
}

TEST_F(MidiFixture, ShortMessageTable)
{
    channel = 10;
    midi.HandleShortMessage(nullptr, PackShortMessage(0x9, 0, 60, 100));  // channel 1: ignored
    EXPECT_EQ(midi.NoteOnTime(60), -1);
    EXPECT_EQ(midi.Velocity(60), -1);

    const std::uint32_t before = zplat::MillisecondClock();
    // Written out by hand to pin the layout: 0x99 is kind 9 with channel nibble 9, which is
    // channel 10 in the one-based setting. Note 60 sits in bits 8 to 15 and velocity 100 in bits
    // 16 to 23.
    midi.HandleShortMessage(nullptr, 0x99 | (60u << 8) | (100u << 16));  // channel 10: taken
    EXPECT_EQ(midi.Velocity(60), 100);
    EXPECT_GE(midi.NoteOnTime(60), static_cast<std::int64_t>(before));

    midi.HandleShortMessage(nullptr, PackShortMessage(0x9, 9, 60, 0));  // velocity 0 is a note-off
    EXPECT_EQ(midi.NoteOnTime(60), -1);
    EXPECT_EQ(midi.Velocity(60), 0);

    midi.HandleShortMessage(nullptr, PackShortMessage(0x9, 9, 61, 90));
    // The release velocity of 64 is dropped; Velocity reads 0 after a note-off.
    midi.HandleShortMessage(nullptr, PackShortMessage(0x8, 9, 61, 64));  // note off
    EXPECT_EQ(midi.NoteOnTime(61), -1);
    EXPECT_EQ(midi.Velocity(61), 0);

    struct Bend { int lsb, msb; float expected; };
    // The two 7-bit halves form msb * 128 + lsb, which is centred on 8192 and divided by 8192.
    // 0x40,0 gives 8192 and so 0.0; 0x7F,0x7F gives 16383 and so 8191/8192, which means the bend
    // never quite reaches 1.0.
    for (const Bend& b : {Bend{0, 0, -1.0f}, Bend{0, 0x40, 0.0f}, Bend{0x7F, 0x7F, 8191.0f / 8192.0f}}) {
        midi.HandleShortMessage(nullptr, PackShortMessage(0xE, 9, b.lsb, b.msb));
        EXPECT_FLOAT_EQ(midi.PitchBend(), b.expected) << b.lsb << "," << b.msb;
    }

    struct Ctrl { int value; float expected; };
    // The value maps to value / 127 * 2 - 1. There is no exact middle: 64 gives 128/127 - 1, about
    // 0.00787.
    for (const Ctrl& c : {Ctrl{0, -1.0f}, Ctrl{64, 0.0078740157f}, Ctrl{127, 1.0f}}) {
        midi.HandleShortMessage(nullptr, PackShortMessage(0xB, 9, 7, c.value));
        EXPECT_NEAR(midi.ControllerValue(7), c.expected, 1e-7) << c.value;
    }

    // A first data byte of 128 and more is no note or controller; other kinds do nothing.
    midi.HandleShortMessage(nullptr, 0x99u | (200u << 8) | (5u << 16));
    midi.HandleShortMessage(nullptr, 0xB9u | (200u << 8) | (5u << 16));
    // Kinds 0xC and 0xA carry numbers that would show if they were misread: the first as
    // controller 5 at value 0 would read -1, the second as note 60 would leave velocity 5.
    midi.HandleShortMessage(nullptr, PackShortMessage(0xC, 9, 5, 0));
    midi.HandleShortMessage(nullptr, PackShortMessage(0xA, 9, 60, 5));
    EXPECT_EQ(midi.Velocity(60), 0);
    EXPECT_NEAR(midi.ControllerValue(7), 1.0f, 1e-7);
    EXPECT_NEAR(midi.ControllerValue(5), 0.0f, 1e-7);
}

TEST_F(MidiFixture, ChannelSettingOutsideTheRangeIsClamped)
{
    EXPECT_EQ(ZMidiInput::EffectiveChannel(0), 1);
    EXPECT_EQ(ZMidiInput::EffectiveChannel(256), 16);
    EXPECT_EQ(ZMidiInput::EffectiveChannel(-5), 1);
    channel = 256;  // a damaged settings file: channel 16 still plays
    // Nibble 15 is channel 16, the upper end to which 256 is clamped.
    midi.HandleShortMessage(nullptr, PackShortMessage(0x9, 15, 40, 33));
    EXPECT_EQ(midi.Velocity(40), 33);
    channel = 0;
    midi.HandleShortMessage(nullptr, PackShortMessage(0x9, 0, 41, 34));
    EXPECT_EQ(midi.Velocity(41), 34);
}

TEST(MidiEventPacking, SequencerEventsBecomeShortMessages)
{
    // One event is reused throughout; each ALSA macro overwrites the type and the data fields it
    // needs.
    snd_seq_event_t ev{};
    std::uint32_t message = 0;
    snd_seq_ev_set_noteon(&ev, 9, 60, 100);
    ASSERT_TRUE(zplat::RepackSequencerEvent(ev, message));
    EXPECT_EQ(message, 0x99u | (60u << 8) | (100u << 16));
    snd_seq_ev_set_noteoff(&ev, 2, 61, 0);
    ASSERT_TRUE(zplat::RepackSequencerEvent(ev, message));
    EXPECT_EQ(message, 0x82u | (61u << 8));
    snd_seq_ev_set_controller(&ev, 0, 64, 127);
    ASSERT_TRUE(zplat::RepackSequencerEvent(ev, message));
    EXPECT_EQ(message, 0xB0u | (64u << 8) | (127u << 16));
    struct Bend { int value; std::uint32_t wire; };
    // Values beyond the bend's range (any int a device sends) end at its ends.
    const std::uint32_t top = 0xE0u | (0x7Fu << 8) | (0x7Fu << 16);
    // ALSA bends are signed, -8192 to 8191, while the wire form is value + 8192 split into two
    // 7-bit bytes: 0 becomes 8192, so lsb 0 and msb 0x40. The clamp has to come before the offset,
    // since INT_MAX + 8192 would overflow.
    for (const Bend& b : {Bend{-8192, 0xE0u}, Bend{0, 0xE0u | (0x40u << 16)}, Bend{8191, top}, Bend{9000, top},
                          Bend{INT_MAX, top}, Bend{-9000, 0xE0u}, Bend{INT_MIN, 0xE0u}}) {
        snd_seq_ev_set_pitchbend(&ev, 0, b.value);
        ASSERT_TRUE(zplat::RepackSequencerEvent(ev, message));
        EXPECT_EQ(message, b.wire) << b.value;
    }
    ev.type = SND_SEQ_EVENT_CLOCK;
    EXPECT_FALSE(zplat::RepackSequencerEvent(ev, message));
}

TEST(MidiDevice, WithoutSequencerTheUserIsToldAndTheObjectStaysClosed)
{
    if (SequencerExists())
        GTEST_SKIP() << "/dev/snd/seq exists: the missing-sequencer message cannot be provoked here";
    MessageBoxCapture boxes;
    ZMidiInput midi([] { return 1; });
    EXPECT_FALSE(midi.isOpen());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    // The second part is ALSA's own text for the error, so the open must fail with exactly ENOENT.
    EXPECT_EQ(boxes.Shown()[0].text, ZString(u"Could not init MIDI\n\n") + ZString::FromUtf8(snd_strerror(-ENOENT)));
    EXPECT_EQ(boxes.Shown()[0].icon, MessageIcon::Error);
    EXPECT_EQ(midi.DeliverPending(), 0);
    midi.Close();  // closing a closed object is harmless
}

TEST(MidiDevice, NotesFromAnotherSequencerClientReachTheState)
{
    if (!SequencerExists())
        GTEST_SKIP() << "no /dev/snd/seq on this machine: only the missing-sequencer message is tested";
    MessageBoxCapture boxes;
    ZMidiInput midi([] { return 3; });
    ASSERT_TRUE(midi.isOpen()) << (boxes.Shown().empty() ? "" : boxes.Shown()[0].text.ToUtf8());

    // A port opened the same way, addressed directly (the object's own port
    // connects to whatever source comes first on the machine).
    std::string error;
    auto port = zplat::MidiInputPort::Open(error);
    ASSERT_TRUE(port) << error;

    snd_seq_t* sender = nullptr;
    ASSERT_GE(snd_seq_open(&sender, "default", SND_SEQ_OPEN_OUTPUT, 0), 0);
    const int out = snd_seq_create_simple_port(sender, "test out", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                               SND_SEQ_PORT_TYPE_APPLICATION);
    ASSERT_GE(out, 0);
    // Takes the event by value, so addressing the copy leaves the caller's event alone. Direct
    // output bypasses queue and buffer, hence no drain call.
    auto send = [&](snd_seq_event_t ev) {
        snd_seq_ev_set_source(&ev, out);
        snd_seq_ev_set_dest(&ev, port->Client(), port->Port());
        snd_seq_ev_set_direct(&ev);
        snd_seq_event_output_direct(sender, &ev);
    };
    snd_seq_event_t ev{};
    snd_seq_ev_set_noteon(&ev, 2, 64, 99);
    send(ev);
    snd_seq_ev_set_controller(&ev, 2, 1, 64);
    send(ev);
    snd_seq_ev_set_noteon(&ev, 0, 65, 99);  // another channel
    send(ev);

    std::vector<std::uint32_t> got;
    // Delivery is asynchronous: poll up to 100 times with 10 ms pauses, about one second, and stop
    // early once all three have arrived.
    for (int i = 0; i < 100 && got.size() < 3; ++i) {
        port->Poll([&](std::uint32_t m) { got.push_back(m); });
        zplat::SleepMs(10);
    }
    // Closed before the ASSERT below, which would return from the test and skip the close.
    snd_seq_close(sender);
    ASSERT_EQ(got.size(), 3u);
    for (std::uint32_t m : got)
        midi.HandleShortMessage(port.get(), m);
    EXPECT_EQ(midi.Velocity(64), 99);
    EXPECT_GE(midi.NoteOnTime(64), 0);
    EXPECT_NEAR(midi.ControllerValue(1), 0.0078740157f, 1e-7);
    // The port delivered this message too, as the count of 3 shows; it is ZMidiInput, set to
    // channel 3, that ignores channel 1.
    EXPECT_EQ(midi.Velocity(65), -1);
}

}  // namespace

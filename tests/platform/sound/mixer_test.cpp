/*
 * Checks the mixer on a simulated card and on a sound server. Master, wave and mute work on the
 * samples through a shared gain object, while line-in, bass and treble act on the card. Desk opens
 * a mixer and looks up its controls; the tests then compare three views: the value read back, the
 * state of the card and the samples heard. Other programs are played by changing the card directly
 * or by opening a second Desk.
 */
#include "platform/sound/mixer.h"

#include <gmock/gmock.h>
#include <poll.h>

#include "duplex.h"
#include "tests/rig/pulse_server.h"
#include "tests/rig/rig.h"
#include "tests/support/sandbox.h"

namespace sound {
namespace {

using rig::CardControls;
using support::Eventually;
using testing::ElementsAre;
using testing::IsEmpty;

/// The default device's mixer, with its controls found the way a program finds them.
struct Desk {
  explicit Desk(std::shared_ptr<OutputGain> shared = std::make_shared<OutputGain>())
      : gain(std::move(shared)) {}

  // Used by the initializers below, so the mixer must be declared before the control ids, and the
  // gain before the mixer.
  ControlId Own(ControlType type) const { return mixer->Destinations().at(0).Find(type)->id; }
  ControlId Source(LineType type) const {
    const std::vector<Line>& sources = mixer->Destinations().at(0).sources;
    return std::ranges::find(sources, type, &Line::type)->controls.at(0).id;
  }

  /// Takes the notifications as an event loop would, until there is one.
  std::vector<ControlId> NextChanges() {
    std::vector<ControlId> changes;
    EXPECT_TRUE(Eventually([&] {
      pollfd source{mixer->ChangeDescriptor(), POLLIN};
      // Changes are taken only when the descriptor is readable, so a change that fails to wake an
      // event loop fails the test too.
      if (::poll(&source, 1, 0) > 0) changes = mixer->TakeChanges();
      return !changes.empty();
    }));
    return changes;
  }

  std::shared_ptr<OutputGain> gain;
  std::unique_ptr<Mixer> mixer = OpenMixer("default", "default", gain);
  ControlId master = Own(ControlType::kVolume);
  ControlId mute = Own(ControlType::kMute);
  ControlId bass = Own(ControlType::kBass);
  ControlId treble = Own(ControlType::kTreble);
  ControlId wave = Source(LineType::kWaveOut);
  ControlId line_in = Source(LineType::kLineIn);
};

TEST(Mixer, MasterWaveAndMuteMultiplyTheSamplesEvenOnACardWithoutControls) {
  const rig::Rig rig({}, {.has_controls = false});
  Desk desk;
  EXPECT_EQ(desk.mixer->Get(desk.wave), 65535u);
  // 21845 is a third of 65535, so 30001 becomes 10000 and -32768 becomes -10923, rounded to the
  // nearest. Two thirds multiply to a ninth: 3333 and -3641. 99999 acts as full volume.
  const struct {
    std::uint32_t master, wave, mute;
    Frame heard;
  } cases[] = {
      {65535, 65535, 0, {-32768, 30001}},
      {21845, 65535, 0, {-10923, 10000}},
      {21845, 21845, 0, {-3641, 3333}},
      {0, 65535, 0, {0, 0}},
      {65535, 0, 0, {0, 0}},
      {65535, 65535, 1, {0, 0}},
      {99999, 65535, 0, {-32768, 30001}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(desk.mixer->Set(desk.master, c.master) && desk.mixer->Set(desk.wave, c.wave) &&
                desk.mixer->Set(desk.mute, c.mute));
    Frame frame{-32768, 30001};
    desk.gain->Apply({&frame, 1});
    EXPECT_EQ(frame, c.heard) << c.master << " x " << c.wave;
  }

  EXPECT_TRUE(desk.mixer->Set(desk.line_in, 123));
  // The value is kept and read back although this card has no control to carry it.
  EXPECT_EQ(desk.mixer->Get(desk.line_in), 123u);
  EXPECT_FALSE(desk.mixer->Set(9999, 1));
  EXPECT_EQ(desk.mixer->Get(9999), std::nullopt);
}

TEST(Mixer, TakesTheCardOverAndGivesItBackAsFound) {
  rig::Rig rig;
  // Capture starts switched off, which setting line-in has to change and closing has to put back.
  const CardControls found{.capture_on = false};
  rig.SetControls(found);
  {
    Desk desk;
    ASSERT_TRUE(desk.mixer->Set(desk.master, 0) && desk.mixer->Set(desk.line_in, 2 * 17760) &&
                desk.mixer->Set(desk.bass, 33161) && desk.mixer->Set(desk.treble, 65535));
    // The master is at 0, yet the card's playback stays at 0 centibels and on, because the master
    // works on the samples. Line-in at twice 17760 doubles the amplitude: 20 x log10(2) = 6.02 dB,
    // or 602 centibels.
    EXPECT_EQ(rig.Controls(), (CardControls{0, true, 602, true, 20, 40}));
    // The card holds this as step 20, but the mixer gives back the exact value that was set.
    EXPECT_EQ(desk.mixer->Get(desk.bass), 33161u);
    // The desk's own settings are not reported to it as changes.
    EXPECT_THAT(desk.mixer->TakeChanges(), IsEmpty());

    rig.SetPlayFault(rig::Fault::kFailed);
    EXPECT_FALSE(desk.mixer->Set(desk.master, 1));
    // Lifted before the desk closes, because closing has to write the found state back to the
    // card.
    rig.SetPlayFault(rig::Fault::kNone);
  }
  EXPECT_EQ(rig.Controls(), found);
}

TEST(Mixer, ReportsAnotherProgramsChangeAndUndoesItWhenSetAgain) {
  rig::Rig rig;
  Desk desk;
  const struct {
    ControlId control;
    std::uint32_t value;
    // The cases without a capture convert to a plain function pointer, so each can carry its own
    // change to the card.
    void (*meddle)(CardControls&);
  } cases[] = {
      {desk.master, 65535, [](CardControls& c) { c.playback_centibels = 300; }},
      {desk.master, 0, [](CardControls& c) { c.playback_centibels = -6000; }},
      {desk.mute, 0, [](CardControls& c) { c.playback_on = false; }},
      {desk.line_in, 17760, [](CardControls& c) { c.capture_centibels = -100; }},
      {desk.line_in, 17760, [](CardControls& c) { c.capture_on = false; }},
      {desk.bass, 33161, [](CardControls& c) { c.bass = 3; }},
      {desk.treble, 37355, [](CardControls& c) { c.treble = 3; }},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(desk.mixer->Set(c.control, c.value));
    const CardControls held = rig.Controls();
    // Nothing may be waiting here, or the check after the change could pick up an older
    // notification.
    EXPECT_THAT(desk.mixer->TakeChanges(), IsEmpty());
    CardControls meddled = held;
    c.meddle(meddled);
    rig.SetControls(meddled);

    EXPECT_THAT(desk.NextChanges(), ElementsAre(c.control));
    EXPECT_NE(desk.mixer->Get(c.control), c.value);
    // The same value as last time, so a mixer that skipped it as unchanged would leave the other
    // program's state on the card.
    ASSERT_TRUE(desk.mixer->Set(c.control, c.value));
    EXPECT_EQ(rig.Controls(), held);
    EXPECT_EQ(desk.mixer->Get(c.control), c.value);
  }
}

TEST(Mixer, WorksASoundServersVolumes) {
  const rig::PulseServer server(support::Sandbox() / "pulse");
  Duplex duplex;
  // A constant signal looks the same whatever the delay from output to input, so one captured
  // frame is enough to tell the volume.
  duplex.Stream([](std::int64_t) { return Frame{1000, -1000}; });
  const auto hears = [&](Frame frame) {
    return Eventually([&] { return duplex.Input(0.1).back() == frame; });
  };
  // Sharing the stream's gain puts this desk's master, wave and mute on the very samples being
  // played.
  Desk desk(duplex.gain);
  ASSERT_TRUE(desk.mixer->Set(desk.line_in, kUnityLineIn));
  EXPECT_TRUE(hears({1000, -1000}));
  {
    Desk other_program;
    ASSERT_TRUE(other_program.mixer->Set(other_program.line_in, 0));
    EXPECT_TRUE(hears({0, 0}));
    EXPECT_THAT(desk.NextChanges(), ElementsAre(desk.line_in));
  }
  // The first desk sets nothing here: closing the second one gave back the volume it had found.
  EXPECT_TRUE(hears({1000, -1000}));
}

}  // namespace
}  // namespace sound

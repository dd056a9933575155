/*
 * Plays a signal whose frames carry their own numbers and hears it again through the input, so
 * that a lost, repeated or late frame shows in the numbers. Unbroken, Silent and CursorError judge
 * what a Duplex hears, while NumbersIn judges what the rig's card has played. The parameterized
 * tests run the same demands on simulated cards and on a PulseAudio server; the fixtures built on
 * OnTheRig need a card whose faults and period they can set. Streaming goes on beside the test, so
 * most conditions are awaited with Eventually rather than checked once.
 */
#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <optional>
#include <set>
#include <utility>

#include "duplex.h"
#include "tests/rig/environment.h"
#include "tests/rig/pulse_server.h"
#include "tests/rig/rig.h"
#include "tests/support/sandbox.h"

namespace sound {
namespace {

using namespace std::chrono_literals;
using support::Eventually;
using testing::AllOf;
using testing::ElementsAre;
using testing::Field;
using testing::HasSubstr;
using testing::IsEmpty;

/// Whether the frames are every `stride`-th of one unbroken run of the numbered signal.
bool Unbroken(const std::vector<Frame>& frames, std::int64_t stride = 1) {
  // The run may start at any number, but the vector must not be empty, and a first frame with a
  // negative number fails. With a stride of 7, frames 3, 10, 17 pass. The lambda advances the
  // expected number, so it relies on the frames being visited in order.
  std::int64_t next = NumberOf(frames.front());
  return next >= 0 && std::ranges::all_of(frames, [&](Frame f) {
           return f == Numbered(std::exchange(next, next + stride));
         });
}

bool Silent(const std::vector<Frame>& frames) {
  // An empty vector counts as silent too.
  return std::ranges::count(frames, Frame{}) == std::ssize(frames);
}

/// The positions of the numbered frames that the card has played.
std::vector<std::int64_t> NumbersIn(const rig::Recording& recording) {
  std::vector<std::int64_t> numbers;
  for (std::size_t i = 0; i < recording.left.size(); ++i) {
    const Frame frame{static_cast<std::int16_t>(recording.left[i]),
                      static_cast<std::int16_t>(recording.right[i])};
    // Silence is skipped, which works because frame 0 of the numbered signal differs from a silent
    // frame. The result therefore says nothing about gaps in time.
    if (frame != Frame{}) numbers.push_back(NumberOf(frame));
  }
  return numbers;
}

bool EachPlayedOnceInOrder(const std::vector<std::int64_t>& numbers) {
  // Looks for a neighbour that is not larger than the one before: 3, 4, 9 passes although frames
  // are missing, while 3, 4, 4 or 4, 3 fails. No numbers at all is a failure, or a dead output
  // would pass.
  return !numbers.empty() &&
         std::ranges::adjacent_find(numbers, std::greater_equal()) == numbers.end();
}

/// How far the play cursor is from the frame that the input is hearing, in seconds.
double CursorError(const Duplex& duplex) {
  // The input must be hearing the numbered signal, since the comparison is between frame numbers.
  const std::int64_t played = duplex.Played();
  const CaptureCursors input = duplex.capture->Cursors();
  const std::size_t size = duplex.capture->Size();
  Frame newest;
  // The newest readable frame ends at the read cursor; adding the size first keeps the offset from
  // going below zero when that cursor stands at 0.
  EXPECT_TRUE(duplex.capture->Read((input.read + size - kFrameBytes) % size, {&newest, 1}));
  // Frames between the read and capture cursors have arrived but cannot be read yet. With 1000 as
  // the newest number, 441 frames under way and 1430 played, the error is 11 frames, or 0.25 ms at
  // 44100 Hz.
  const std::int64_t under_way = (input.capture + size - input.read) % size / kFrameBytes;
  return std::abs(static_cast<double>(NumberOf(newest) + under_way - played)) / duplex.rate;
}

/// Within 20 ms for most of a second. Not all of it: the test may be held up between two readings.
bool CursorsAreTrue(const Duplex& duplex) {
  constexpr int kReadings = 200;
  int close = 0;
  for (int i = 0; i < kReadings; ++i) {
    close += CursorError(duplex) < 0.02;
    std::this_thread::sleep_for(5ms);
  }
  // More than 150 of the 200 readings, taken over about a second, have to be close.
  return close > kReadings * 3 / 4;
}

/// Stops every thread of this process, as an overloaded machine might.
void HoldUp(std::chrono::milliseconds length) {
  const pid_t self = ::getpid();
  // A stopped process cannot wake itself, so a child does the timing and sends both signals.
  const pid_t child = ::fork();
  if (child == 0) {
    ::kill(self, SIGSTOP);
    // The child leaves through _exit, which skips the exit handlers and stream buffers it shares
    // by copy with the test process.
    std::this_thread::sleep_for(length);
    ::kill(self, SIGCONT);
    ::_exit(0);
  }
  ::waitpid(child, nullptr, 0);
}

struct Stream {
  const char* name;
  int rate;
  std::optional<rig::Card> card;  ///< Nothing is PulseAudio.
};

// Runs each test against either a simulated card with its output looped back to its input, or a
// sound server. Exactly one of the two members is set. A Duplex made in a test body is destroyed
// before the fixture, so the buffers go before the device they use.
class AnyDevice : public testing::TestWithParam<Stream> {
 protected:
  AnyDevice() {
    if (GetParam().card) {
      rig_.emplace(rig::Shaker{}, *GetParam().card).SetLoopBack();
    } else {
      server_.emplace(support::Sandbox() / "pulse");
    }
  }

  // A card needs the fault in both directions, since playing and capturing fail separately;
  // killing the server ends both at once.
  void Unplug() {
    if (server_) return server_->Kill();
    rig_->SetPlayFault(rig::Fault::kFailed);
    rig_->SetCaptureFault(rig::Fault::kFailed);
  }

  std::optional<rig::Rig> rig_;
  std::optional<rig::PulseServer> server_;
};

INSTANTIATE_TEST_SUITE_P(, AnyDevice,
                         testing::Values(Stream{"Card", 44100, rig::Card{}},
                                         Stream{"SlowRate", 8000, rig::Card{}},
                                         Stream{"OddPeriod", 44100, {{.period_frames = 941}}},
                                         Stream{"PulseAudio", 44100}),
                         [](const auto& test) { return test.param.name; });

TEST_P(AnyDevice, StreamsBitForBitLapAfterLapWithTheCursorOnWhatIsHeard) {
  Duplex duplex(GetParam().rate);
  duplex.Stream(Numbered);
  ASSERT_TRUE(Eventually([&] { return Unbroken(duplex.Input(2)); }));
  // Waits again rather than checking once, because a busy machine can spoil a whole second of
  // readings.
  EXPECT_TRUE(Eventually([&] { return CursorsAreTrue(duplex); }));

  // Every seventh frame of the latest two seconds, while those lie across the ring's wrap.
  ASSERT_TRUE(
      Eventually([&] { return duplex.capture->Cursors().read < duplex.capture->Size() / 4; }));
  EXPECT_TRUE(Unbroken(duplex.Input(2, 7), 7));

  // Back at full level the frames must match bit for bit again, so full level may not alter a
  // sample.
  duplex.gain->master = 0;
  EXPECT_TRUE(Eventually([&] { return Silent(duplex.Input(0.3)); }));
  duplex.gain->master = kFullLevel;
  EXPECT_TRUE(Eventually([&] { return Unbroken(duplex.Input(0.3)); }));

  // The ring still loops after its writer stops. Hearing silence shows that frames already played
  // are not sent again on the next lap.
  duplex.StopWriting();
  EXPECT_TRUE(Eventually([&] { return Silent(duplex.Input(1)); })) << "two laps of silence";
  EXPECT_TRUE(duplex.play->Playing());
}

// Like the sine engine's, a writer that keeps less ahead than the device queues leaves the ring
// nothing to send between its writes. When it stops, silence must still go out in time.
TEST_P(AnyDevice, AShortLeadAndThenNoneRunWithoutAGap) {
  Duplex duplex(GetParam().rate);
  duplex.Stream(Numbered, /*lead=*/5);
  ASSERT_TRUE(Eventually([&] { return Unbroken(duplex.Input(2)); }));
  duplex.StopWriting();
  EXPECT_TRUE(Eventually([&] { return Silent(duplex.Input(1)); }));
  EXPECT_TRUE(duplex.play->Playing());
  // Silence sent too late would also be heard as silence, so the count of underruns is what tells
  // the two apart.
  EXPECT_EQ(duplex.play->Underruns(), 0);
}

TEST_P(AnyDevice, PlaysOnceFromFirstFrameToLastAndEndsAtZero) {
  Duplex duplex(GetParam().rate);
  const auto arrived_whole = [&] {
    const std::vector<Frame> input = duplex.Input(1.5);
    const auto start = std::ranges::find(input, Numbered(0));
    const std::int64_t length = duplex.RingFrames();
    // If frame 0 is not found, start equals the end and the length test fails before the iterators
    // are moved. Being strictly longer, the input holds at least one frame after the pulse, which
    // must be silent.
    return input.end() - start > length && Unbroken({start, start + length}) &&
           Silent({start + length, input.end()});
  };
  // The second round shows that a buffer which ran to its end can be filled and played again from
  // the top.
  for (int pulse = 0; pulse < 2; ++pulse) {
    // Lets the previous pulse leave the 1.5 s window, or the search for frame 0 would find the old
    // one.
    ASSERT_TRUE(Eventually([&] { return Silent(duplex.Input(1.5)); }));
    ASSERT_TRUE(duplex.Write(Numbered, 0, duplex.RingFrames()));
    ASSERT_TRUE(duplex.play->Play(PlayMode::kOnce));
    ASSERT_EQ(duplex.play->WaitForEvent(), PlayEvent::kPosition);
    ASSERT_TRUE(Eventually([&] { return !duplex.play->Playing(); }));
    EXPECT_EQ(duplex.play->Cursors().play, 0u);
    // An underrun would split the pulse with a gap, so its arrival in one piece is only demanded
    // of an undisturbed run.
    if (duplex.play->Underruns() == 0) {
      EXPECT_TRUE(Eventually(arrived_whole));
    }
  }
}

TEST_P(AnyDevice, KeepsRealTimeThroughAHoldUpAndPlaysNoOldDrive) {
  Duplex duplex(GetParam().rate);
  duplex.Stream(Numbered);
  ASSERT_TRUE(Eventually([&] { return Unbroken(duplex.Input(0.3)); }));
  // The first runs the output dry, the second overruns the input as well.
  for (const auto length : {600ms, 1700ms}) {
    // Both counts should advance with real time, so their distance should survive the hold-up. An
    // output that resumed 600 ms behind would shift it by 26460 frames at 44100 Hz, far beyond the
    // 11025 allowed.
    const auto distance = [&] { return duplex.Captured() - duplex.Played(); };
    const std::int64_t before = distance();
    // Read before the hold-up, so that the wait below sees only underruns it causes.
    const int underruns = duplex.play->Underruns();
    HoldUp(length);
    ASSERT_TRUE(Eventually([&] { return duplex.play->Underruns() > underruns; }));
    EXPECT_TRUE(Eventually([&] { return CursorsAreTrue(duplex) && Unbroken(duplex.Input(0.5)); }));
    EXPECT_TRUE(Eventually([&] { return std::abs(distance() - before) < duplex.rate / 4; }));
  }
  // Only the simulated card can tell what was really played. Frames may be missing from it after a
  // hold-up, but a repeated or older one would be stale drive. The input must have been started
  // again after its overrun.
  if (rig_) {
    EXPECT_GE(rig_->CaptureStarts(), 2);
    EXPECT_TRUE(EachPlayedOnceInOrder(NumbersIn(rig_->Last(support::kPatience))));
  }
}

TEST_P(AnyDevice, ALostDeviceIsReportedAndGivesNoStaleInput) {
  Duplex duplex(GetParam().rate);
  ASSERT_TRUE(duplex.play->Play(PlayMode::kLooping));
  ASSERT_EQ(duplex.play->WaitForEvent(), PlayEvent::kPosition);
  Unplug();

  // Position events may still come before the failure, so events are drained until it appears.
  ASSERT_TRUE(Eventually([&] { return duplex.play->WaitForEvent() == PlayEvent::kFailed; }));
  EXPECT_THAT(duplex.play->Failure(), HasSubstr("Cannot play through \"default\""));
  EXPECT_FALSE(duplex.play->Playing());
  // After the failure the buffer refuses writes and a new start, instead of accepting drive that
  // nobody would hear.
  EXPECT_FALSE(duplex.Write(Numbered, 0, 1));
  EXPECT_FALSE(duplex.play->Play(PlayMode::kOnce));

  ASSERT_TRUE(Eventually([&] { return !duplex.capture->Failure().empty(); }));
  Frame frame;
  EXPECT_FALSE(duplex.capture->Read(0, {&frame, 1}));
  EXPECT_FALSE(duplex.capture->Start());
}

// Members are made in this order and destroyed in reverse: the start time comes before anything
// can sound, and the rig exists for as long as the buffers opened on it.
class OnTheRig : public testing::Test {
 protected:
  explicit OnTheRig(const rig::Card& card = {}) : rig_({}, card) { rig_.SetLoopBack(); }

  const rig::Instant start_ = std::chrono::steady_clock::now();
  rig::Rig rig_;
  Duplex duplex_;
};

TEST_F(OnTheRig, StopDropsWhatIsQueuedAndPlayStartsAtTheTop) {
  duplex_.Stream(Numbered);
  ASSERT_TRUE(rig_.WaitForSound());
  duplex_.StopWriting();
  duplex_.play->Stop();
  // Taken once Stop has returned, so any queued frame that still sounded would be later than this.
  const rig::Instant stopped = std::chrono::steady_clock::now();
  ASSERT_TRUE(rig_.WaitForSilence());
  EXPECT_LE(rig_.LastSound(), stopped);
  EXPECT_FALSE(rig_.Playing());

  duplex_.play->Clear();
  ASSERT_TRUE(duplex_.Write(Numbered, 0, 3));
  ASSERT_TRUE(duplex_.play->Play(PlayMode::kLooping));
  ASSERT_TRUE(Eventually([&] { return duplex_.Played() > 2 * duplex_.RingFrames(); }));
  // Two laps have passed, yet the three frames appear once each: playing began at offset 0, and
  // the ring was silenced behind the play cursor.
  EXPECT_THAT(NumbersIn(rig_.Since(stopped)), ElementsAre(0, 1, 2));
}

TEST_F(OnTheRig, FramesWrittenTooLateAreNotPlayedALapLater) {
  ASSERT_TRUE(duplex_.play->Play(PlayMode::kLooping));
  // Frozen, the cursors stay where the test saw them.
  rig_.SetPlayFault(rig::Fault::kFrozen);
  PlayCursors cursors;
  ASSERT_TRUE(Eventually([&] {
    // Two equal readings in a row, past zero, show that the cursors have come to rest.
    const PlayCursors before = std::exchange(cursors, duplex_.play->Cursors());
    return cursors.played > 0 && cursors.played == before.played;
  }));
  const std::int64_t heard = cursors.played / kFrameBytes;
  const std::size_t size = duplex_.play->Size();
  // The first frame that can still be written in time: the gap between the play and write cursors,
  // taken around the ring, added to what was heard. With 1000 heard and a gap of 800 frames it is
  // 1800.
  const std::int64_t open = heard + (cursors.write + size - cursors.play) % size / kFrameBytes;
  ASSERT_GT(open, heard);
  // Starts in the closed span on purpose. In that example frames 1000 to 1801 are offered, and
  // only 1800 and 1801 may sound.
  ASSERT_TRUE(duplex_.Write(Numbered, heard, open + 2));
  rig_.SetPlayFault(rig::Fault::kNone);

  // Two further laps give the late frames time to come round, if they had been stored.
  ASSERT_TRUE(Eventually([&] { return duplex_.Played() > open + 2 * duplex_.RingFrames(); }));
  EXPECT_THAT(NumbersIn(rig_.Since(start_)), ElementsAre(open, open + 1));
}

TEST_F(OnTheRig, AFrozenInputShowsInItsCursorsAndAFrozenOutputIsGivenUp) {
  duplex_.Stream(Numbered);
  rig_.SetCaptureFault(rig::Fault::kFrozen);
  rig_.SetPlayFault(rig::Fault::kFrozen);
  // Read after the freeze, so that this count has to stay the same until the input thaws.
  const std::int64_t captured = duplex_.Captured();
  ASSERT_TRUE(Eventually([&] { return !duplex_.play->Failure().empty(); }));
  EXPECT_FALSE(rig_.Playing());

  const std::size_t resting = duplex_.capture->Cursors().capture;
  duplex_.capture->Stop();
  ASSERT_TRUE(duplex_.capture->Start());
  // Stopping and starting a frozen input must neither reset nor advance its cursor, or the freeze
  // would look like progress.
  EXPECT_EQ(duplex_.capture->Cursors().capture, resting);
  EXPECT_EQ(duplex_.Captured(), captured);

  rig_.SetCaptureFault(rig::Fault::kNone);
  EXPECT_TRUE(Eventually([&] { return duplex_.Captured() > captured; }));
}

class OnACoarseCard : public OnTheRig {
 protected:
  static constexpr int kPeriod = 2048;
  OnACoarseCard() : OnTheRig({.period_frames = kPeriod}) {}
};

TEST_F(OnACoarseCard, EventsComeAfterTheirOffsetsAndCursorsMoveBetweenPeriods) {
  ASSERT_TRUE(duplex_.play->Play(PlayMode::kLooping));
  std::set<std::int64_t> play_phases, capture_phases;
  std::int64_t before = 0;
  for (int event = 1; event <= 2 * Duplex::kBlocks; ++event) {
    ASSERT_EQ(duplex_.play->WaitForEvent(), PlayEvent::kPosition);
    const std::int64_t played = duplex_.Played();
    // The event for block n may come late but not before n blocks have been played.
    EXPECT_GE(played, event * duplex_.block);
    EXPECT_GE(played, std::exchange(before, played));
    // A cursor that moved only in whole periods would give the same remainder at each event. More
    // than ten different ones show that it also moves in between.
    play_phases.insert(played % kPeriod);
    capture_phases.insert(duplex_.capture->Cursors().capture / kFrameBytes % kPeriod);
  }
  EXPECT_GT(play_phases.size(), 10u);
  EXPECT_GT(capture_phases.size(), 10u);
}

TEST(Devices, AreListedByNameAndSayWhyTheyDoNotOpen) {
  const PlaySettings settings{.device = "Studio Card", .rate = 8000, .bytes = 4096};
  {
    const rig::Rig rig({}, {.name = "Studio Card"});
    // Held open while the next line tries the same card, which has to be reported as busy.
    const Opened<PlayBuffer> first = OpenPlayBuffer(settings);
    EXPECT_TRUE(first.device) << first.failure;
    EXPECT_THAT(OpenPlayBuffer(settings).failure, HasSubstr("busy"));
    // Neither opens a card of the machine itself, nor goes through a sound server.
    const Device card{.name = "default", .card = "Rig: Studio Card; Rig"};
    EXPECT_THAT(ListDevices(Direction::kPlay),
                ElementsAre(card, Device{.name = "Studio Card", .card = card.card}));
    // A frame is two 16-bit samples, so 4097 bytes are not a whole number of frames.
    EXPECT_FALSE(OpenCaptureBuffer({.rate = 8000, .bytes = 4097}).device);
  }
  {
    const rig::PulseServer server(support::Sandbox() / "pulse");
    EXPECT_THAT(ListDevices(Direction::kPlay),
                ElementsAre(AllOf(Field(&Device::name, "default"), Field(&Device::shared, true),
                                  Field(&Device::direct, false))));
  }
  const rig::AlsaConfiguration no_devices("");
  EXPECT_THAT(ListDevices(Direction::kCapture), IsEmpty());
  EXPECT_THAT(OpenPlayBuffer(settings).failure, HasSubstr("\"Studio Card\""));
}

TEST(Devices, ThatMixOtherProgramsSoundIntoTheCardAreShared) {
  // Never opened: the cards that they name are not here.
  const rig::AlsaConfiguration configuration(R"(
    pcm.mixing { type dmix ipc_key 1024 slave.pcm "hw:0" }
    pcm.snooping { type dsnoop ipc_key 1025 slave.pcm "hw:0" }
    pcm.plugged { type plug slave.pcm "mixing" }
    pcm.inside { type plug slave.pcm { type softvol slave.pcm "mixing" control.name "Pre" } }
    pcm.sides { type asym playback.pcm "plugged" capture.pcm "hw:0" }
    pcm.snooped { type asym playback.pcm "hw:0" capture.pcm { type plug slave.pcm "snooping" } }
    pcm.server { type pulse }
    pcm.toserver { type plug slave.pcm "server" }
    pcm.card { type plug slave.pcm "hw:0" }
    pcm.circle { type plug slave.pcm "round" }
    pcm.round { type plug slave.pcm "circle" }
  )");
  // Sharing is found by following slave names through plug, softvol and asym, per direction: sides
  // reaches the dmix when playing but the bare card when capturing, and snooped the reverse. The
  // two definitions that name each other must end as not shared rather than loop.
  const struct {
    const char* name;
    bool play, capture;
  } cases[] = {
      {"mixing", true, true},   {"plugged", true, true},  {"inside", true, true},
      {"sides", true, false},   {"snooped", false, true}, {"server", true, true},
      {"toserver", true, true}, {"card", false, false},   {"circle", false, false},
      {"hw:0", false, false},   {"absent", false, false},
  };
  for (const auto& [name, play, capture] : cases) {
    EXPECT_EQ(Shared(name, Direction::kPlay), play) << name;
    EXPECT_EQ(Shared(name, Direction::kCapture), capture) << name;
  }
}

}  // namespace
}  // namespace sound

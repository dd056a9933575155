/*
 * Drives MixerControl on table mixers laid out like several card families, and checks what it
 * writes, what it repairs and what it gives back. A Card prepares its mixer on construction;
 * Request then puts levels and flags into the shared Stats and lets SetMixer act on them. Levels
 * stay in Stats, so a later Request without any repeats the last ones. Expected values are keyed
 * by the control ids of the layouts, and an untouched control n still holds 1000 + n, which keeps
 * it out of Changed.
 */
#include "engine/host/mixer_control.h"

#include <gmock/gmock.h>

#include <cmath>

#include "library/stats.h"
#include "table_mixer.h"

namespace dravek {
namespace {

using namespace brantle;
using enum sound::ControlType;
using enum sound::LineType;
using Lines = std::vector<sound::Line>;
using Change = MixerControl::Change;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

constexpr uint32_t kFirst = sound::kFirstDestinationId;

/// Playback with monitoring paths, and a recording destination with a source selector.
Lines TwoDestinationCard() {
  // Ids run from 1 to 13 across both destinations, so a map of expected values can name a control
  // without its line.
  return {{"Play",
           kSpeakers,
           kFirst,
           {{1, kVolume}, {2, kMute}, {3, kBass}, {4, kTreble}},
           {{"Wave", kWaveOut, 0, {{5, kVolume}, {6, kMute}}},
            {"Line", kLineIn, 1, {{7, kVolume}, {8, kMute}, {9, kOnOff}}},
            {"CD", kOther, 2, {{10, kVolume}, {11, kMute}}}}},
          {"Record",
           kOther,
           kFirst + 1,
           {{12, kMux, {"Microphone", "CD", "Line-In"}}},
           {{"Line", kLineIn, 3, {{13, kVolume}}}}}};
}

// The two recording destinations share a name. The tests expect the volume of the first, 24, to be
// used and 25 to stay untouched.
Lines RealtekCard() {
  return {{"Speakers / Headphones (Realtek)",
           kSpeakers,
           kFirst,
           {{21, kVolume}, {22, kMute}, {23, kBass}}},
          {"Recording Control", kOther, kFirst + 3, {{24, kVolume}}},
          {"Recording Control", kOther, kFirst + 4, {{25, kVolume}}}};
}

// The second destination repeats its control types, so type alone does not identify a control: of
// the volumes 5, 7 and 9, preparation sets 5 to 29926 and 7 to 0, and leaves 9.
Lines RealtekHdCard() {
  return {{"Speakers",
           kSpeakers,
           kFirst,
           {{1, kVolume}, {2, kMute}},
           {{"Mic", kOther, 0, {{3, kVolume}, {4, kMute}}}}},
          {"Mic",
           kOther,
           kFirst + 1,
           {{5, kVolume}, {6, kMute}, {7, kVolume}, {8, kMute}, {9, kVolume}}}};
}

/// A card that the engine has taken over.
struct Card {
  // The callback captures this, so a Card has to stay where it was constructed. Preparation waits
  // for the body, when reports already has its initial 0.
  explicit Card(Lines lines = PlainCard(), const char* name = "default", HostSystem system = {})
      : mixer(std::move(lines)),
        control(mixer, CardFamilyOf(name), system, [this](const std::string&) { ++reports; }) {
    EXPECT_TRUE(control.PrepareMixer());
  }

  // Clearing writes drops those of the preparation and of earlier requests, so that a test sees
  // what this request wrote and nothing else.
  bool Request(unsigned flags, std::initializer_list<std::pair<Word, float>> levels) {
    for (const auto& [word, level] : levels) Stats(word) = level;
    Stats(MixerFlags) = flags;
    mixer.writes.clear();
    return control.SetMixer();
  }

  TableMixer mixer;
  MixerControl control;
  int reports = 0;
};

Values With(Values values, const Values& changes) {
  for (const auto& [control, value] : changes) values[control] = value;
  return values;
}

TEST(CardFamily, FollowsFromTheCardsOwnWords) {
  const struct {
    const char* name;
    CardFamily family;
    bool hd_audio;
  } cases[] = {
      {"realtek audigy", {}, false},
      {"SB Audigy 2", {.AudigyCard = true}, false},
      {"Sound Blaster Audigy", {.AudigyCard = true, .SbAudigyCard = true}, false},
      {"Line (High Definition Audio)", {.HdAudioCard = true}, true},
      {"Realtek AC97", {.RealtekCard = true}, true},
      {"Line (Realtek High Defini", {.RealtekHdCard = true}, true},
      {"Realtek High Definition Audio", {.HdAudioCard = true, .RealtekHdCard = true}, true},
      // As ALSA describes cards: driver, long name, codec.
      {"HDA-Intel: HDA Intel PCH at 0xf7f10000 irq 32; Realtek ALC892",
       {.HdAudioCard = true, .RealtekHdCard = true},
       true},
      {"HDA-Intel: HDA ATI SB at 0xfeb00000 irq 16; Conexant CX20590", {.HdAudioCard = true}, true},
      {"USB-Audio: USB Audio CODEC at usb-0000:00:14.0-2, full speed; USB Mixer", {}, false},
      {"plughw:CARD=PCH,DEV=0", {}, false},
  };
  // HdAudio() follows from any of HdAudioCard, RealtekCard and RealtekHdCard, and not from the
  // Audigy flags. Matching minds the case: "realtek audigy" belongs to no family.
  for (const auto& [name, family, hd_audio] : cases) {
    EXPECT_EQ(CardFamilyOf(name), family) << name;
    EXPECT_EQ(CardFamilyOf(name).HdAudio(), hd_audio) << name;
  }
}

TEST(MixerControl, EachFamilyReachesMeasurementStateAndIsLeftAsFound) {
  const Values plain = {{1, 0}, {2, 0}, {3, 33161}, {4, 37355}, {5, 65535}, {6, 65535}};
  // Playback of the line (8) and the CD (11) is muted, and 0b100 picks the third source of the
  // selector, "Line-In". The cases below vary this: a layer leaves the wave line muted (6), and an
  // Audigy opens the line (8, 9) and starts its recording level at 17760.
  const Values generic = {{1, 0}, {2, 0}, {3, 33161}, {4, 37355},  {5, 65535},
                          {6, 0}, {8, 1}, {11, 1},    {12, 0b100}, {13, 65535}};
  const struct {
    const char* name;
    Lines lines;
    HostSystem system;
    Values prepared;
    // The control that takes the LineIn2 level, or 0 where the card has none.
    sound::ControlId line_in;
  } cases[] = {
      {"default", PlainCard(), {}, plain, 6},
      {"SB Live!", TwoDestinationCard(), {}, generic, 13},
      {"SB Live! under a layer",
       TwoDestinationCard(),
       {.layer = "WINXPSP3"},
       With(generic, {{6, 1}}),
       13},
      {"Audigy", TwoDestinationCard(), {}, With(generic, {{8, 0}, {9, 1}, {13, 17760}}), 13},
      {"High Definition Audio",
       TwoDestinationCard(),
       {},
       {{1, 0}, {2, 0}, {5, 65535}, {7, 65535}, {12, 0b100}, {13, 65535}},
       13},
      {"Realtek", RealtekCard(), {}, {{21, 0}, {22, 0}, {24, 65535}}, 24},
      {"Realtek High Defini",
       RealtekHdCard(),
       {},
       {{1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 29926}, {6, 0}, {7, 0}, {8, 0}},
       0},
      {"Audigy with the plain layout", PlainCard(), {}, plain, 6},
      {"Realtek with the plain layout", PlainCard(), {}, plain, 6},
      {"Realtek High Defini with the plain layout", PlainCard(), {}, plain, 6},
  };
  for (const auto& [name, lines, system, prepared, line_in] : cases) {
    SCOPED_TRACE(name);
    Card card(lines, name, system);
    EXPECT_EQ(card.mixer.Changed(), prepared);
    // The map is sorted and the master volume has the lowest id in each layout, so the first key
    // is the master: 21 for "Realtek", otherwise 1.
    const sound::ControlId master = prepared.begin()->first;
    // The master is silenced before anything else is touched, and given back last below, so that
    // the steps between are not heard.
    EXPECT_THAT(card.mixer.writes.front(), Pair(master, 0));

    EXPECT_TRUE(card.Request(MASTER_VOL | LINE_IN_2, {{MasterVol, 50000}, {LineIn2, 21959}}));
    Values running = With(prepared, {{master, 50000}});
    // Without such a control the request still succeeds, and nothing is reported.
    if (line_in) running[line_in] = 21959;
    EXPECT_EQ(card.mixer.Changed(), running);

    card.control.RestoreMixer(card.control.Found());
    EXPECT_THAT(card.mixer.Changed(), IsEmpty());
    EXPECT_EQ(card.mixer.writes.back().first, master);
    EXPECT_EQ(card.reports, 0);
  }
}

TEST(MixerControl, ASoundBlasterAudigyIsSwitchedToLineInByWayOfTheMicrophone) {
  Card card(TwoDestinationCard(), "Sound Blaster Audigy");
  // Keeps the writes to the selector alone, in their order: bit 0 is "Microphone" and bit 2 is
  // "Line-In".
  std::erase_if(card.mixer.writes, [](const auto& write) { return write.first != 12; });
  EXPECT_THAT(card.mixer.writes, ElementsAre(Pair(12, 0b001), Pair(12, 0b100)));
}

TEST(MixerControl, ARequestSetsWhatItsFlagsSelectAndClearsTheAppliedBits) {
  // 387 is 256 + 128 + 2 + 1. The first step cuts 100.9 to 100, writes four levels and clears 2
  // and 1, which leaves 384. The second finds the levels already set, writes nothing and clears
  // just 1, which leaves 386. Further down, 1e9 is limited to 65535, NaN and -1 become 0, and a
  // level without its flag is ignored.
  const struct {
    unsigned flags;
    float level;
    Values written;
    float flags_after;
  } steps[] = {
      {387, 100.9f, {{kMaster, 100}, {kWave, 100}, {kBassTone, 100}, {kTrebleTone, 100}}, 384},
      {387, 100, {}, 386},
      {MASTER_VOL | LINE_IN_1, 100, {{kLineInLevel, 100}}, 0},
      {0, 200, {}, 0},
      {INPUT_GAIN_L, 200, {}, INPUT_GAIN_L},
      {MASTER_VOL, 1e9, {{kMaster, 65535}}, 0},
      {MASTER_VOL, NAN, {{kMaster, 0}}, 0},
      {WAVE_VOL, -1, {{kWave, 0}}, 0},
  };
  Card card;
  Stats(EngAck) = AckPending;
  for (const auto& [flags, level, written, flags_after] : steps) {
    SCOPED_TRACE(testing::Message() << flags << " with " << level);
    EXPECT_TRUE(card.Request(flags, {{MasterVol, level},
                                     {WaveVol, level},
                                     {LineIn1, level},
                                     {BassLevel, level},
                                     {TrebleLevel, level}}));
    // Going through a map drops the order of the writes, so this checks the values and not their
    // sequence.
    EXPECT_EQ(Values(card.mixer.writes.begin(), card.mixer.writes.end()), written);
    EXPECT_EQ(Stats(MixerFlags), flags_after);
  }
  // SetMixer leaves the acknowledgement to its caller.
  EXPECT_EQ(Stats(EngAck), AckPending);

  Card layered(PlainCard(), "default", {.layer = "WINXPSP3"});
  EXPECT_TRUE(layered.Request(WAVE_VOL, {{WaveVol, 5}}));
  EXPECT_THAT(layered.mixer.writes, IsEmpty());
}

TEST(MixerControl, FlagsWrittenDuringARequestSurviveIt) {
  TableMixer mixer(PlainCard());
  // The report of an unimplemented bit comes in the middle of the request.
  MixerControl control(mixer, {}, {}, [](const std::string&) { Stats(MixerFlags) = LINE_IN_2; });
  ASSERT_TRUE(control.PrepareMixer());
  Stats(MixerFlags) = MASTER_VOL | OUT_GAIN_R;
  EXPECT_TRUE(control.SetMixer());
  // Storing the flags read at the start, less the applied ones, would lose LINE_IN_2 and bring
  // OUT_GAIN_R back.
  EXPECT_EQ(Stats(MixerFlags), static_cast<float>(LINE_IN_2));
}

TEST(MixerControl, OnlyTheMasterFailingIsFatal) {
  Card card;
  card.mixer.broken = {kLineInLevel};
  EXPECT_TRUE(card.Request(LINE_IN_2, {{LineIn2, 17760}}));
  EXPECT_EQ(card.reports, 1);

  card.mixer.broken = {kMaster};
  // Assigning broken has made the line work again, and Stats still holds 17760. The level must be
  // written now, although the same one was asked for before.
  EXPECT_TRUE(card.Request(LINE_IN_2, {}));
  EXPECT_EQ(card.mixer.values[kLineInLevel], 17760u) << "A failed level was taken as set";
  EXPECT_FALSE(card.Request(MASTER_VOL, {{MasterVol, 300}}));
  EXPECT_EQ(card.control.MasterFailureText(), "Failed to set Master volume to 300 mmr=1!");
  EXPECT_FALSE(card.control.SetMasterVolume(0));
  card.mixer.UserSets(kMaster, 65535);
  EXPECT_EQ(card.control.RepairMixer(false), Change::kMasterFailed);

  // A mixer without destinations has no master to silence, so preparation fails.
  TableMixer without_controls({});
  EXPECT_FALSE(MixerControl(without_controls, {}, {}, {}).PrepareMixer());
}

TEST(MixerControl, TheSetterOnlySilencesARealtekHdCardAndTheNextRequestBringsItBack) {
  Card card(RealtekHdCard(), "Realtek High Defini");
  EXPECT_TRUE(card.Request(MASTER_VOL, {{MasterVol, 30000}}));
  EXPECT_TRUE(card.control.SetMasterVolume(30000));
  EXPECT_EQ(card.mixer.values[1], 0u);
  // The level asked for is still 30000. It is written again because the setter has put the master
  // to 0 since.
  EXPECT_TRUE(card.Request(MASTER_VOL, {}));
  EXPECT_EQ(card.mixer.values[1], 30000u);
}

TEST(MixerControl, WhatAUserChangesDuringARunIsSetBack) {
  const struct {
    const char* name;
    Lines lines;
    std::vector<sound::ControlId> guarded;
    sound::ControlId left_alone;
  } cases[] = {
      {"Audigy", TwoDestinationCard(), {1, 2, 3, 4, 5, 6, 8, 9, 11, 12, 13}, 10},
      {"Realtek", RealtekCard(), {21, 22, 24}, 23},
      {"Realtek High Defini", RealtekHdCard(), {1, 2, 3, 4, 5, 6, 7, 8}, 9},
  };
  for (const auto& [name, lines, guarded, left_alone] : cases) {
    SCOPED_TRACE(name);
    Card card(lines, name);
    EXPECT_TRUE(card.Request(MASTER_VOL, {{MasterVol, 20000}}));
    const Values running = card.mixer.values;

    // No guarded control has the value 2 during a run, so each of them needs a write to get back.
    for (const sound::ControlId control : guarded) card.mixer.UserSets(control, 2);
    card.mixer.UserSets(left_alone, 2);
    EXPECT_EQ(card.control.RepairMixer(false), Change::kRepaired);
    EXPECT_EQ(card.mixer.values, With(running, {{left_alone, 2}}));
    EXPECT_EQ(card.control.RepairMixer(false), Change::kNone);
  }
}

TEST(MixerControl, NothingIsSetBackWhenChangesAreIgnoredOrTheRunIsOver) {
  Card card(TwoDestinationCard());
  card.mixer.UserSets(1, 9);
  EXPECT_EQ(card.control.RepairMixer(true), Change::kNone);
  EXPECT_EQ(card.mixer.values[1], 9u);

  card.mixer.UserSets(12, 0b010);
  EXPECT_EQ(card.control.RepairMixer(false), Change::kRepaired);
  card.control.RestoreMixer(card.control.Found());
  card.mixer.UserSets(3, 9);
  EXPECT_EQ(card.control.RepairMixer(false), Change::kNone);
  // Restoring leaves the selector on the source the user chose during the run, although the repair
  // had set it back. The master's 9 is not kept in this way: control 1 is back at 1001 and so
  // missing here.
  EXPECT_EQ(card.mixer.Changed(), (Values{{3, 9}, {12, 0b010}})) << "The user chose the CD last";
}

}  // namespace
}  // namespace dravek

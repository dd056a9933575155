/*
 * Pins down the text protocol of the interface unit. ParseFrame takes a string that must be
 * exactly one frame, FrameAssembler joins pieces that arrive cut anywhere and hands out the newest
 * whole frame, and ParseIdentification reads the identification line.
 */
#include "operator/common/interface_unit.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

const std::string kRunning = "SLHWLLHL\r";
const std::string kEmergency = "SLHWLLLH\r";

TEST(UnitFrame, EachLetterHasItsOwnMeaning) {
  // Starting from SLLLLHHH, which is the default status, each further row changes one letter and
  // one field, so two fields read from swapped places would show up.
  const std::pair<const char*, UnitStatus> cases[] = {
      {"SLLLLHHH", {}},
      {"SHLLLHHH", {.AlarmOut = true}},
      {"SLHLLHHH", {.OutEnable = true}},
      {"SLLHLHHH", {.FilterSel = InputFilter::kH}},
      {"SLLWLHHH", {.FilterSel = InputFilter::kW}},
      {"SLLLHHHH", {.PcWatch = true}},
      {"SLLLLLHH", {.ExtRun = false}},
      {"SLLLLHLH", {.EStopOk = false}},
      {"SLLLLHHL", {.OutCut = false}},
  };
  for (const auto& [letters, status] : cases) {
    EXPECT_EQ(ParseFrame(std::string(letters) + "\r"), status) << letters;
    EXPECT_EQ(status.Letters(), letters);
  }
}

TEST(UnitFrame, AReadThatIsNotExactlyOneSoundFrameIsAMiss) {
  for (const std::string read : {"", "\r", "**", "SLLLLHHH", "SLLLLHH\r", "SLLLLHHHH", "SLLLLHWH\r",
                                 "SLLLLH?H\r", "SLLLLHHH\rSLLLLHHH\r"}) {
    EXPECT_FALSE(ParseFrame(read)) << read;
  }
}

TEST(UnitFrame, PiecesAreJoinedWhereverTheyAreCutAndTheNewestFrameCounts) {
  // At cut 0 the first piece is just "xS", so an S that begins no frame must give way to the next
  // one. The empty Add afterwards shows that a frame is handed out once.
  for (size_t cut = 0; cut < kRunning.size(); ++cut) {
    FrameAssembler assembler;
    EXPECT_FALSE(assembler.Add("xS" + kRunning.substr(0, cut)));
    EXPECT_EQ(assembler.Add(kRunning.substr(cut)).value().Letters(), "SLHWLLHL");
    EXPECT_FALSE(assembler.Add(""));
  }
  EXPECT_FALSE(FrameAssembler().Add(kRunning + kEmergency + "SL").value().EStopOk);
}

TEST(UnitFrame, DamageYieldsNoStatusAndDoesNotHideTheEmergencyStopBehindIt) {
  for (size_t at = 0; at < kRunning.size(); ++at) {
    std::vector<std::string> damaged = {kRunning.substr(0, at), std::string(kRunning).erase(at, 1)};
    for (const char noise : {'\0', '\r', 'S', 'h', '\xff'}) {
      // Noise equal to the letter it replaces would leave the frame sound, and a status would then
      // be right.
      if (noise != kRunning[at]) damaged.push_back(std::string(kRunning).replace(at, 1, 1, noise));
    }
    for (const std::string& frame : damaged) {
      FrameAssembler assembler;
      EXPECT_FALSE(assembler.Add(frame)) << frame;
      EXPECT_EQ(assembler.Add(kEmergency), ParseFrame(kEmergency)) << frame;
    }
  }
}

TEST(UnitIdentification, IsTheWholeLineWithoutItsFirstCharacter) {
  EXPECT_EQ(ParseIdentification("MUnit 2.1\r"), "Unit 2.1");
  EXPECT_EQ(ParseIdentification("MUn\377it\n\r"), "Unit");
  for (const char* unfinished : {"", "\r", "M", "MUnit 2.1"}) {
    EXPECT_FALSE(ParseIdentification(unfinished)) << unfinished;
  }
}

}  // namespace
}  // namespace quorvel

/*
 * Runs LastTestWriter on ten sandbox files. A Write made while a Pacing object lives is queued and
 * reaches the disk as the forms' loop runs, an unpaced Write is on the disk when it returns, and
 * Finish writes out what is still queued. A failure is told through the callback, counted in
 * told_.
 */
#include "operator/common/last_test_writer.h"

#include <gmock/gmock.h>

#include "platform/forms/driver/driver.h"
#include "platform/host/files.h"
#include "tests/support/sandbox.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kSets = 10;

class RunScreen : public forms::Form {
 public:
  RunScreen() : Form({.name = "RunScreen", .width = 3000, .height = 3000}) {}
};

class LastTestFiles : public testing::Test {
 protected:
  fs::path Set(int slot) const { return folder_ / ("LastData " + std::to_string(slot)); }

  std::vector<FileContents> Sets(std::string_view contents) const {
    std::vector<FileContents> files;
    for (int slot = 0; slot < kSets; ++slot) files.push_back({Set(slot), std::string(contents)});
    return files;
  }

  /// How many of the sets hold `contents`.
  int SetsHolding(std::string_view contents) const {
    int count = 0;
    for (int slot = 0; slot < kSets; ++slot) count += host::ReadFile(Set(slot)) == contents;
    return count;
  }

  // The pacing ends as this returns, so a Write that a test makes afterwards is not queued.
  void QueueSets(std::string_view contents) {
    const LastTestWriter::Pacing paced(writer_);
    EXPECT_TRUE(writer_.Write(Sets(contents)));
  }

  forms::Driver driver_;
  RunScreen screen_;
  const fs::path folder_ = support::Sandbox() / "LastTest";
  int told_ = 0;
  // Declared last because it refers to screen_ and told_: it is destroyed first, while both still
  // exist.
  LastTestWriter writer_{screen_, [] { return false; }, [this] { ++told_; }};
};

TEST_F(LastTestFiles, AStartsRecordGoesToTheDiskBitByBitOrAtOnceWhenTheDriveIsDue) {
  QueueSets("cleared");
  EXPECT_EQ(SetsHolding("cleared"), 0) << "Written in the start's own tick.";
  EXPECT_TRUE(forms::WaitUntil([&] { return SetsHolding("cleared") == kSets; }, 10s));

  QueueSets("next start");
  ASSERT_TRUE(writer_.Finish());
  EXPECT_EQ(SetsHolding("next start"), kSets);
  EXPECT_EQ(told_, 0);
}

TEST_F(LastTestFiles, WhatIsWrittenLaterIsNotUndoneByTheQueue) {
  QueueSets("cleared");
  {
    const LastTestWriter::Pacing paced(writer_);
    writer_.Write({{Set(9), "the start's log line"}});
  }
  // Set 4 still has "cleared" waiting in the queue, which must not overwrite this newer text when
  // Finish runs.
  ASSERT_TRUE(writer_.Write({{Set(4), "stored"}}));
  EXPECT_EQ(host::ReadFile(Set(4)), "stored");

  ASSERT_TRUE(writer_.Finish());
  EXPECT_EQ(host::ReadFile(Set(4)), "stored");
  EXPECT_EQ(host::ReadFile(Set(9)), "the start's log line");
  // Sets 4 and 9 hold later text, which leaves eight of the ten.
  EXPECT_EQ(SetsHolding("cleared"), kSets - 2);
}

TEST_F(LastTestFiles, AFullDiskIsToldOnceWhileTheQueueGoesOnAndFinishSaysSo) {
  // Gives the sets a known empty state while the disk still has room, for the last check to
  // compare with.
  ASSERT_TRUE(writer_.Write(Sets("")));
  const support::FullDisk full;
  QueueSets("cleared");
  EXPECT_TRUE(forms::WaitUntil([&] { return told_ > 0; }, 10s));
  EXPECT_FALSE(writer_.Finish());
  EXPECT_EQ(told_, 1);
  EXPECT_EQ(SetsHolding(""), kSets) << "A file was left half written.";
}

}  // namespace
}  // namespace quorvel

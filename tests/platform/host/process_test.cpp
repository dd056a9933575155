/*
 * Checks the pieces that tie a program to its helper processes: starting and ending a child, the
 * message channel, adopting inherited descriptors, and turning termination signals into something
 * an event loop can watch. Small shell commands stand for the child, and their results are read
 * back from sandbox files.
 */
#include "platform/host/process.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

#include "platform/host/channel.h"
#include "platform/host/files.h"
#include "platform/host/shared_memory.h"
#include "platform/host/termination.h"
#include "tests/support/eventually.h"
#include "tests/support/sandbox.h"

namespace {

using namespace std::chrono_literals;
using host::ChildProcess;
using support::Eventually;

TEST(ChildProcess, GetsTheDescriptorsHandedOverInOrderAndNoOther) {
  // Opened first and handed over last, so that each sits on the number the other is to take.
  const auto create = [](const char* name) {
    return host::Descriptor(::open((support::Sandbox() / name).c_str(), O_WRONLY | O_CREAT, 0600));
  };
  // With 3 and 4 free, second gets 3 and first gets 4, but the child wants first on 3 and second
  // on 4. Copying 4 onto 3 straight away would destroy second before it is moved.
  const host::Descriptor second = create("second"), first = create("first"),
                         stray = create("stray");
  // The argument after the script becomes $0. Its space, semicolon and dollar sign must arrive
  // unchanged, which shows that no shell reads it on the way.
  const std::string script = "echo -n \"$0\" >&3; [ -e /proc/self/fd/" +
                             std::to_string(stray.Get()) + " ] || echo -n alone >&4";

  const auto child =
      ChildProcess::Start("/bin/sh", {"-c", script, "a b;$HOME"}, {first.Get(), second.Get()});
  ASSERT_TRUE(child && child->WaitForEnd(20s));
  EXPECT_EQ(host::ReadFile(support::Sandbox() / "first"), "a b;$HOME");
  EXPECT_EQ(host::ReadFile(support::Sandbox() / "second"), "alone");
}

TEST(ChildProcess, ItsEndIsToldAndLeavesNoZombie) {
  EXPECT_FALSE(ChildProcess::Start("/nonexistent", {}));

  std::atomic<bool> ended = false;
  const auto child = ChildProcess::Start("/bin/sleep", {"60"}, {}, [&] { ended = true; });
  ASSERT_TRUE(child);
  EXPECT_FALSE(child->WaitForEnd(10ms));
  EXPECT_FALSE(ended);

  child->Kill();
  ASSERT_TRUE(Eventually([&] { return ended.load(); }));
  EXPECT_FALSE(child->Running());
  // Signal 0 still succeeds on a zombie, so its failure proves that the child was also reaped.
  EXPECT_NE(::kill(child->Id(), 0), 0);
}

TEST(Channel, NeverBlocksOnAPeerThatIsStuckOrGone) {
  auto [near, far] = host::Channel::Create().value();
  EXPECT_FALSE(far.Take());
  uint32_t posted = 0;
  while (near.Post(posted)) ++posted;
  // The loop above ends because a full channel refuses a message; if Post blocked, it would hang.
  // What was accepted must then come out complete and in order.
  ASSERT_GT(posted, 1u);
  for (uint32_t i = 0; i < posted; ++i) ASSERT_EQ(far.Take(), i);

  EXPECT_FALSE(near.PeerGone());
  far = {};
  EXPECT_TRUE(near.PeerGone());
  EXPECT_FALSE(near.Post(1));
}

TEST(Inheritance, AForeignDescriptorIsLeftAlone) {
  const auto file = support::Sandbox() / "file";
  ASSERT_FALSE(host::ReplaceFile(file, "data"));
  // The file has the 4 bytes asked for below, so it must be turned down for its kind and not for
  // its size.
  const host::Descriptor foreign(::open(file.c_str(), O_RDWR));
  EXPECT_FALSE(host::SharedMemory::Adopt(foreign.Get(), 4));
  EXPECT_EQ(host::Channel::Adopt(foreign.Get()).DescriptorNumber(), -1);
  // Zero means still open and with close-on-exec unset, so neither attempt closed or altered it.
  EXPECT_EQ(::fcntl(foreign.Get(), F_GETFD), 0);

  const auto of_another_size = host::SharedMemory::Create(8);
  EXPECT_FALSE(host::SharedMemory::Adopt(of_another_size->DescriptorNumber(), 4));
}

TEST(TerminationDeathTest, SignalsBecomeAnEvent) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    // Runs in a process of its own, which keeps the handlers out of the other tests. Code 1 means
    // the event showed too early or not at all; an uncaught signal would kill the process and fail
    // the check as well.
    const auto catch_it = [signal] {
      const int descriptor = host::CatchTerminationSignals();
      if (support::Readable(descriptor) || host::TerminationRequested()) ::_exit(1);
      std::raise(signal);
      ::_exit(support::Readable(descriptor) && host::TerminationRequested() ? 0 : 1);
    };
    EXPECT_EXIT(catch_it(), testing::ExitedWithCode(0), "");
  }
}

}  // namespace

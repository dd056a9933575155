/*
 * Sends standard error to a file in the sandbox while a test runs, and checks what an engine
 * leaves behind once it has exited. The fixture declares the log first, so it is destroyed last
 * and its check also covers what is written while the rig and the operator go.
 */
#include "tests/engine/engine_fixture.h"

#include <fcntl.h>

#include <iostream>

#include "platform/host/files.h"
#include "platform/host/settings.h"
#include "tests/support/sandbox.h"

namespace dravek {

EngineLog::EngineLog() : real_stderr_(::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0)) {
  const host::Descriptor file(
      ::open((support::Sandbox() / "log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600));
  ::dup2(file.Get(), STDERR_FILENO);
}

// Standard error comes back first, so that the log printed for a failed test reaches the real one
// and is not appended to the log itself.
EngineLog::~EngineLog() {
  ::dup2(real_stderr_.Get(), STDERR_FILENO);
  EXPECT_THAT(Text(), testing::Not(testing::ContainsRegex("Sanitizer|runtime error|Assertion")));
  if (testing::Test::HasFailure()) std::cerr << Text();
}

std::string EngineLog::Text() const {
  return host::ReadFile(support::Sandbox() / "log").value_or("");
}

bool EngineOnRig::PlaySine(const std::filesystem::path& program) {
  return screen_.Launch("Sine", program) && screen_.StartSine(100, 1000) && rig_.WaitForSound();
}

void EngineOnRig::ExpectAllGivenBack() {
  EXPECT_TRUE(screen_.WaitForEngineExit());
  EXPECT_TRUE(rig_.WaitForSilence());
  EXPECT_EQ(rig_.Controls(), rig::CardControls{});
  EXPECT_NE(host::ReadSettings().Number(R"(HKEY_LOCAL_MACHINE\Software\Tolvane, Inc.\systemState)",
                                        "running"),
            1u);
}

void EngineOnRig::ExpectEngineGone() {
  ExpectAllGivenBack();
  EXPECT_EQ(Stats(brantle::EngAck), brantle::AckEngineGone);
  EXPECT_EQ(brantle::EngineStatus(), 0);
}

}  // namespace dravek

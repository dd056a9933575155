#include <gmock/gmock.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/host/files.h"
#include "tests/support/eventually.h"
#include "tests/support/sandbox.h"
#include "tests/support/virtual_desktop.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

std::string Contents(const fs::path& file) {
  std::ifstream stream(file);
  std::stringstream contents;
  contents << stream.rdbuf();
  return contents.str();
}

/// The files that a process has mapped, one a line.
std::string MapsOf(int process) { return Contents("/proc/" + std::to_string(process) + "/maps"); }

/// The id of a child of `parent` that runs `program`, or 0.
int ChildRunning(int parent, const fs::path& program) {
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
    const std::string stat = Contents(entry.path() / "stat");
    // The name in brackets may hold blanks; the parent's id is the second field after it.
    std::istringstream after_name(stat.substr(stat.rfind(')') + 1));
    std::string state;
    int its_parent = 0;
    if (!(after_name >> state >> its_parent) || its_parent != parent) continue;
    std::error_code gone;
    if (fs::read_symlink(entry.path() / "exe", gone) == program) {
      return std::stoi(entry.path().filename());
    }
  }
  return 0;
}

/// A tree installed as an administrator would, into a prefix of the test's own.
class InstalledTree : public testing::Test {
 protected:
  void SetUp() override {
    const fs::path log = support::Sandbox() / "install.log";
    const std::string command = std::string(CMAKE) + " --install '" + BUILD_FOLDER +
                                "' --prefix '" + prefix.string() + "' >'" + log.string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << Contents(log);
  }

  const fs::path prefix = support::Sandbox() / "usr";
  const fs::path library = prefix / "lib" / "libBrantle.so";
  const fs::path data = prefix / "share" / "quorvel";
  const fs::path home = support::Sandbox() / "home";
  support::VirtualDesktop desktop;
};

TEST_F(InstalledTree, QuorvelFillsANewHomeFromItsOwnDataAndStartsItsOwnEngine) {
  // Where the build tree has nothing of the kind, so that a program that read the build tree's
  // data would be caught.
  ASSERT_FALSE(host::ReplaceFile(data / "QVUtil" / "Installed", "only here\r\n"));
  const host::ChildProcess& quorvel = desktop.Start(prefix / "bin" / "Quorvel");
  desktop.AwaitWindow("Quorvel");

  for (const fs::directory_entry& file : fs::directory_iterator(data / "QVUtil")) {
    EXPECT_EQ(Contents(home / "QVUtil" / file.path().filename()), Contents(file.path()))
        << file.path().filename();
  }
  EXPECT_THAT(MapsOf(quorvel.Id()), HasSubstr(library.string()));
  EXPECT_THAT(MapsOf(quorvel.Id()), Not(HasSubstr(BUILD_FOLDER)));

  // The shock screen starts the engine as it opens. The button is enabled once the search for the
  // interface unit has found no port.
  int engine = 0;
  ASSERT_TRUE(support::Eventually([&] {
    desktop.Click(512, 218);  // The middle of Shock, in pixels
    return support::Eventually(
        [&] { return (engine = ChildRunning(quorvel.Id(), prefix / "bin" / "Dravek")) != 0; },
        std::chrono::seconds(2));
  }));
  EXPECT_THAT(MapsOf(engine), HasSubstr(library.string()));
  EXPECT_THAT(MapsOf(engine), Not(HasSubstr(BUILD_FOLDER)));
}

TEST_F(InstalledTree, TansolvOpensItsWindow) {
  desktop.Start(prefix / "bin" / "Tansolv");
  desktop.AwaitWindow("Tansolv 5.1");
}

}  // namespace

// From the start of Quorvel to its main menu on the screen, under an X server of its own.
//
// The time ends when the menu's pixels are there: the banner in its blue and the ground beside it,
// read back from the server. That is later than the window's mapping, which is reported as well,
// and later than anything the program could say of itself.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>
#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "operator/common/panel_style.h"
#include "tests/support/virtual_desktop.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kPatience = 20s;

/// Points of the main menu, in pixels from its corner, and the colour each has once it is drawn.
struct Probe {
  int x, y;
  forms::Color color;
};
constexpr Probe kBanner{20, 20, quorvel::style::kTitleBlue};
constexpr Probe kGround{10, 110, forms::Rgb(242, 242, 242)};  // Between the banner and the panels

class Screen {
 public:
  explicit Screen(const std::string& name) : display_(XOpenDisplay(name.c_str())) {
    if (!display_) throw std::runtime_error("No X server at " + name);
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    XSync(display_, False);
  }
  ~Screen() { XCloseDisplay(display_); }
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  /// The next top-level window of that title to be mapped.
  std::optional<Window> AwaitMapped(const std::string& title, Clock::time_point until) {
    while (Clock::now() < until) {
      if (!XPending(display_)) {
        pollfd connection{.fd = ConnectionNumber(display_), .events = POLLIN};
        ::poll(&connection, 1, 10);
        continue;
      }
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type != MapNotify) continue;
      char* name = nullptr;
      const bool titled = XFetchName(display_, event.xmap.window, &name) && name == title;
      if (name) XFree(name);
      if (titled) return event.xmap.window;
    }
    return std::nullopt;
  }

  bool Shows(Window window, const Probe& probe) {
    XImage* image = XGetImage(display_, window, probe.x, probe.y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return false;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return forms::Rgb((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF) == probe.color;
  }

 private:
  Display* display_;
};

support::VirtualDesktop& Desktop() {
  static support::VirtualDesktop desktop;
  return desktop;
}

/// One start, in its application folder: the time to the mapping and to the drawn menu.
void StartOnce(benchmark::State& state, const fs::path& home) {
  ::setenv("QUORVEL_HOME", home.c_str(), 1);
  // No port to search: the menu offers demonstration at once.
  for (const char* port : {"QUORVEL_COM1", "QUORVEL_COM2"}) ::setenv(port, "/nonexistent", 1);
  Screen screen(Desktop().DisplayName());
  const Clock::time_point start = Clock::now();
  host::ChildProcess& quorvel = Desktop().Start(QUORVEL);
  const Clock::time_point until = start + kPatience;
  const std::optional<Window> window = screen.AwaitMapped("Quorvel", until);
  const Clock::time_point mapped = Clock::now();
  bool drawn = false;
  while (window && !(drawn = screen.Shows(*window, kBanner) && screen.Shows(*window, kGround)) &&
         Clock::now() < until) {
    ::poll(nullptr, 0, 1);
  }
  const Clock::time_point shown = Clock::now();
  quorvel.Kill();
  quorvel.WaitForEnd(kPatience);
  if (!drawn) return state.SkipWithError("the main menu was not shown");
  state.SetIterationTime(std::chrono::duration<double>(shown - start).count());
  state.counters["mapped_ms"] = std::chrono::duration<double, std::milli>(mapped - start).count();
}

const fs::path& Folders() {
  static const fs::path folders = fs::path(std::getenv("QUORVEL_HOME"));
  return folders;
}

// A start with the folder that an earlier start filled, as on every day but the first.
void MainMenu(benchmark::State& state) {
  const fs::path home = Folders() / "used";
  for (auto _ : state) StartOnce(state, home);
}

// The first start, which creates the folder and copies the default files into it.
void MainMenuOfAFirstStart(benchmark::State& state) {
  static int count = 0;
  for (auto _ : state) StartOnce(state, Folders() / ("first" + std::to_string(++count)));
}

void Median(benchmark::internal::Benchmark* benchmark) {
  benchmark->UseManualTime()->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true)->Unit(
      benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(MainMenuOfAFirstStart)->Apply(Median);
BENCHMARK(MainMenu)->Apply(Median);

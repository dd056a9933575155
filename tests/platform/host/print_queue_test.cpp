#include "platform/host/print_queue.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <future>

#include "platform/host/clock.h"
#include "platform/host/descriptor.h"
#include "tests/support/sandbox.h"

namespace host {
namespace {

using namespace std::literals;

/// A print service on a socket of the test's own. It accepts calls, but answers only when told to.
class PrintService {
 public:
  PrintService() : listener_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
    const std::string path = support::Sandbox() / "cups";
    sockaddr_un address{.sun_family = AF_UNIX};
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(listener_.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::listen(listener_.Get(), 1);
    ::setenv("CUPS_SERVER", path.c_str(), 1);
  }

  /// Answers one call with a list of that many jobs, and returns what was asked.
  std::string Answer(int jobs) const {
    if (!listener_.WaitReadable(10s)) return "";
    const Descriptor caller(::accept(listener_.Get(), nullptr, nullptr));
    std::string request;
    while (!request.ends_with(kEndOfAttributes)) {
      std::array<char, 4096> block;
      const ssize_t count = ::read(caller.Get(), block.data(), block.size());
      if (count <= 0) return "";
      request.append(block.data(), count);
    }

    std::string list = "\2\0\0\0\0\0\0\1"s;  // IPP 2.0, success, request 1.
    for (int id = 1; id <= jobs; ++id) {
      list += "\2\x21\0\6job-id\0\4\0\0\0"s + static_cast<char>(id) +
              "\x45\0\17job-printer-uri\0\11ipp:/Lab1"s;
    }
    list += kEndOfAttributes;
    const std::string reply =
        "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\n"
        "Content-Length: " +
        std::to_string(list.size()) + "\r\n\r\n" + list;
    ::send(caller.Get(), reply.data(), reply.size(), MSG_NOSIGNAL);
    caller.WaitReadable(10s);
    return request;
  }

 private:
  static constexpr char kEndOfAttributes = '\3';
  Descriptor listener_;
};

TEST(PrintQueue, CountsTheJobsOfTheNamedPrinter) {
  const PrintService service;
  for (const auto& [queued, counted] : {std::pair(0, 0), {3, 3}, {130, 127}}) {
    auto count = std::async(std::launch::async, PrinterJobCount, "Lab1");
    EXPECT_NE(service.Answer(queued).find("/printers/Lab1"), std::string::npos);
    EXPECT_EQ(count.get(), counted);
  }
}

TEST(PrintQueue, AnAbsentOrSilentServiceNeverHoldsUpATest) {
  const Instant start = Now();
  ::setenv("CUPS_SERVER", (support::Sandbox() / "nobody").c_str(), 1);
  EXPECT_EQ(PrinterJobCount("Lab1"), 0);

  const PrintService silent;
  EXPECT_EQ(PrinterJobCount("Lab1"), 0);
  EXPECT_LT(SecondsSince(start), 10);
}

}  // namespace
}  // namespace host

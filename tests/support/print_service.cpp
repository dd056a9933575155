/*
 * Answers printing queries over a Unix socket, so that a test chooses the printers and the queue.
 * The constructor binds the socket, points CUPS_SERVER at it and starts a thread that accepts
 * callers and gives each a thread of its own. There, Serve collects bytes until a request is
 * whole, and Answer builds the body of the reply from the printer names and the current job count.
 */
#include "tests/support/print_service.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>

#include "tests/support/sandbox.h"

namespace support {
namespace {

using namespace std::literals;

constexpr auto kPoll = 10ms;

// From the Internet Printing Protocol.
constexpr std::string_view kGetJobs = "\x00\x0a"sv;
// The sv suffix keeps the NUL bytes, at which a conversion from a plain literal would stop.
constexpr std::string_view kVersionAndSuccess = "\2\0\0\0"sv;
constexpr char kJobGroup = 2;
constexpr char kEndOfAttributes = 3;
constexpr char kPrinterGroup = 4;
constexpr char kInteger = 0x21;
constexpr char kName = 0x42;
constexpr char kUri = 0x45;

// A type byte, then name and value, each behind a two-byte big-endian length. The high byte is
// fixed at zero, so a text must stay below 256 bytes: "job-id" becomes 0, 6 and its six letters.
std::string Attribute(char type, const std::string& name, const std::string& value) {
  const auto counted = [](const std::string& text) {
    return std::string{0, static_cast<char>(text.size())} + text;
  };
  return type + counted(name) + counted(value);
}

}  // namespace

PrintService::PrintService(std::vector<std::string> printers)
    : printers_(std::move(printers)), listener_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
  const std::string path = Sandbox() / "cups";
  sockaddr_un address{.sun_family = AF_UNIX};
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  EXPECT_EQ(::bind(listener_.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::listen(listener_.Get(), SOMAXCONN);
  ::setenv("CUPS_SERVER", path.c_str(), 1);

  // This member is declared last and so destroyed first: it stops and joins while the listener and
  // the names still exist. Each call watches this thread's stop token, and is joined when `calls`
  // goes.
  thread_ = std::jthread([this](std::stop_token stop) {
    std::vector<std::jthread> calls;
    while (!stop.stop_requested()) {
      if (!listener_.WaitReadable(kPoll)) continue;
      calls.emplace_back([this, stop](host::Descriptor caller) { Serve(stop, caller); },
                         host::Descriptor(::accept(listener_.Get(), nullptr, nullptr)));
    }
  });
}

void PrintService::Serve(std::stop_token stop, const host::Descriptor& caller) const {
  std::string request;
  while (!stop.stop_requested()) {
    if (!caller.WaitReadable(kPoll)) continue;
    std::array<char, 4096> block;
    const ssize_t count = ::read(caller.Get(), block.data(), block.size());
    if (count <= 0) return;
    request.append(block.data(), count);

    // Anything but a POST asks for a printer's description file.
    const bool posted = request.starts_with("POST");
    if (silent || !request.ends_with(posted ? kEndOfAttributes : '\n')) continue;
    const std::string body = posted ? Answer(request.substr(request.find("\r\n\r\n") + 4)) : "";
    const std::string reply = "HTTP/1.1 "s + (posted ? "200 OK" : "404 Not Found") +
                              "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
                              body;
    ::send(caller.Get(), reply.data(), reply.size(), MSG_NOSIGNAL);
    request.clear();
  }
}

std::string PrintService::Answer(const std::string& request) const {
  // An IPP request opens with two bytes of version, two of operation and four of request id, which
  // the reply repeats.
  const std::string_view operation = std::string_view(request).substr(2, 2);
  const std::string request_id = request.substr(4, 4);
  const bool names_a_printer = request.find("/printers/") != request.npos;

  std::string answer = std::string(kVersionAndSuccess) + request_id;
  for (const std::string& printer : printers_) {
    const std::string path = "/printers/" + printer;
    if (names_a_printer && request.find(path) == request.npos) continue;
    if (operation != kGetJobs) {
      answer += kPrinterGroup + Attribute(kName, "printer-name", printer);
      continue;
    }
    // The id fills the last of four big-endian bytes: with two jobs, the first printer lists 0 0 0
    // 1 and 0 0 0 2.
    for (int id = 1; id <= jobs && printer == printers_.front(); ++id) {
      answer += kJobGroup + Attribute(kInteger, "job-id", {0, 0, 0, static_cast<char>(id)}) +
                Attribute(kUri, "job-printer-uri", "ipp://localhost" + path);
    }
  }
  return answer + kEndOfAttributes;
}

}  // namespace support

#include "platform/host/print_queue.h"

#include <cups/cups.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace host {
namespace {

constexpr std::chrono::milliseconds kPatience{1000};
constexpr int kMostJobs = 127;

int AskPrintService(const std::string& printer) {
  // By default the library would ask for a password on the terminal.
  cupsSetPasswordCB([](const char*) -> const char* { return nullptr; });

  const std::unique_ptr<http_t, decltype(&httpClose)> connection(
      httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), /*blocking=*/1,
                   kPatience.count(), nullptr),
      httpClose);
  if (!connection) return 0;
  httpSetTimeout(connection.get(), std::chrono::duration<double>(kPatience).count(), nullptr,
                 nullptr);

  cups_job_t* jobs = nullptr;
  const int count =
      cupsGetJobs2(connection.get(), &jobs, printer.c_str(), /*myjobs=*/0, CUPS_WHICHJOBS_ACTIVE);
  cupsFreeJobs(count, jobs);
  return std::clamp(count, 0, kMostJobs);
}

}  // namespace

int PrinterJobCount(const std::string& printer) {
  if (printer.empty()) return 0;
  // The library's own time limits cover neither name look-ups nor its retries.
  std::packaged_task<int()> question([printer] { return AskPrintService(printer); });
  std::future<int> answer = question.get_future();
  std::thread(std::move(question)).detach();
  return answer.wait_for(kPatience) == std::future_status::ready ? answer.get() : 0;
}

}  // namespace host

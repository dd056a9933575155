#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/host/descriptor.h"

namespace serial {

/// The device behind COM1 or COM2: `$QUORVEL_COM1` or `$QUORVEL_COM2`, by default `/dev/ttyS0` or
/// `/dev/ttyS1`. Empty for any other number.
std::filesystem::path PortPath(int number);

/// A serial line at 1200 baud, 8 data bits, no parity and one stop bit, with DTR asserted and no
/// flow control. For one thread; no call waits for the other end.
///
/// A port that is unplugged stays open and behaves like a silent line: reads are empty and writes
/// fail, until it is opened again.
class Port {
 public:
  Port();

  /// Opens COM `number`, with nothing waiting to be read, after closing whatever was open. Fails
  /// while another `Port`, in any process, has it open.
  [[nodiscard]] std::error_code Open(int number);

  /// What has been written still goes out.
  void Close();

  bool IsOpen() const { return static_cast<bool>(line_); }

  /// Sends `text` as it is. False when the port is closed or did not take all of it.
  bool Write(std::string_view text);

  /// Everything received since the last read.
  std::string Read();

  /// For the event loop, and the same for this object's whole life, open or closed. When it turns
  /// readable, call `TakeReceiveEvent`.
  int EventDescriptor() const { return events_.Get(); }

  /// Whether characters have arrived since the last call and wait to be read. The descriptor is
  /// then quiet until more arrive, whether or not these are read.
  bool TakeReceiveEvent();

 private:
  host::Descriptor events_;
  host::Descriptor line_;
};

}  // namespace serial

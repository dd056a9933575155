#pragma once

#include <string>
#include <string_view>

#include "operator/common/test_record.h"

namespace quorvel {

enum class SinLogKind {
  kMeasurement,
  kEvent,  ///< Zeros stand for the measured values.
  kDate,
  kCalibrationHeader,
  kCalibrationPoint,
};

/// All that a line may show.
struct SineLogEntry {
  std::string time;  ///< Of day.
  std::string date;  ///< "mm/dd/yy"
  std::string comment;
  std::chrono::seconds full_test_time{0};
  Units units = Units::kEnglish;

  float frequency = 0;  ///< Hz
  float control = 0;    ///< g peak
  float channel1 = 0;
  float channel2 = 0;

  std::string device;     ///< The sensor under calibration.
  float sensitivity = 0;  ///< Its mV/g.
};

/// A sensitivity that would be shown as the next power of ten becomes it.
float SensitivityAsLogged(float sensitivity);

/// What stands above the log on the screen.
std::string ShownLogHeading(bool calibration, Units units);

/// The printable log as it goes on paper, under the run's header: program, memo and vibration
/// system. The log itself keeps the header only until its second line, and is stored so.
std::string SineLogForPaper(std::string_view header, std::string_view printable);

/// The log of a sine test.
class SineLog {
 public:
  SineLog() = default;
  /// Nothing but the run's header, and in the printable log the column heading.
  SineLog(const std::string& header, bool calibration);
  /// A stored log, to be continued.
  explicit SineLog(TestLog stored);

  /// A date or a calibration header reaches the printable log with the line after it.
  void Add(SinLogKind kind, const SineLogEntry& entry);

  const TestLog& Texts() const { return texts_; }

 private:
  void AddMeasurement(const SineLogEntry& entry, bool measured);
  void AddDate(const SineLogEntry& entry);
  void AddCalibrationHeader(const SineLogEntry& entry);
  void AddCalibrationPoint(const SineLogEntry& entry);

  TestLog texts_;
  // The two parts of the printable log.
  std::string LogColHdr;
  std::string LogBody;
};

}  // namespace quorvel

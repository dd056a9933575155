#pragma once

#include <optional>
#include <string>
#include <string_view>

// What the PC and the interface unit say to each other.

namespace quorvel {

/// The COM port on which the unit answered at start-up.
inline int UnitPort = 2;

inline constexpr char kUnknownUnit[] = "Unknown";
inline std::string UnitIdent = kUnknownUnit;

/// Each goes out in one write, with no terminator. The unit answers `kIdentify` with its
/// identification line, and every other with one frame that shows its state after the command.
namespace unit_command {
inline constexpr std::string_view kStatus = "S";
inline constexpr std::string_view kIdentify = "M";
inline constexpr std::string_view kWatchPc = "VL";  ///< Also clears a watch that has tripped.
inline constexpr std::string_view kPauseWatch = "VO";
inline constexpr std::string_view kOutputOn = "PH";
inline constexpr std::string_view kOutputOff = "PL";
inline constexpr std::string_view kFilterL = "FL";
inline constexpr std::string_view kFilterH = "FH";
inline constexpr std::string_view kFilterW = "FW";
inline constexpr std::string_view kAlarmOn = "AH";
inline constexpr std::string_view kAlarmOff = "AL";
}  // namespace unit_command

/// Random runs with L, shock with H and sine with W.
enum class InputFilter : char { kL = 'L', kH = 'H', kW = 'W' };

/// One frame, in the order of its letters. True is "H". As made, it is a unit at rest.
struct UnitStatus {
  bool AlarmOut = false;
  bool OutEnable = false;
  InputFilter FilterSel = InputFilter::kL;
  bool PcWatch = false;  ///< Tripped: the unit has missed the PC.
  bool ExtRun = true;    ///< The external run input says stop; see `ExternalRunAsked`.
  bool EStopOk = true;
  bool OutCut = true;  ///< Follows `OutEnable` once the relay has moved.

  bool ExternalRunAsked() const { return !ExtRun; }

  /// "S" and the seven letters, as `UnitReply` keeps them.
  std::string Letters() const;

  bool operator==(const UnitStatus&) const = default;
};

/// The reverse of `Letters`. A letter that its place does not allow gives nothing: a garbled
/// interlock must never be taken for a safe one.
std::optional<UnitStatus> ParseStatus(std::string_view letters);

/// The status, when `read` is exactly one frame with its carriage return.
std::optional<UnitStatus> ParseFrame(std::string_view read);

/// Finds the frames in what arrives piece by piece. Noise and damaged frames are passed over, and
/// cost no whole frame that follows them.
class FrameAssembler {
 public:
  /// The newest frame that `received` completes.
  std::optional<UnitStatus> Add(std::string_view received);
  void Clear() { latest_.clear(); }

 private:
  std::string latest_;  ///< A frame's length at most.
};

/// The identification, once `received` holds a whole answer to `kIdentify`. Characters that cannot
/// be shown are left out.
std::optional<std::string> ParseIdentification(std::string_view received);

}  // namespace quorvel

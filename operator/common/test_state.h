#pragma once

#include <filesystem>
#include <string>

#include "operator/common/test_program.h"

// The one test that Quorvel holds. Program screens edit it in place and run screens read it; no
// file lies between them. All of it belongs to the user-interface thread.

namespace quorvel {

inline TestProgram Program;

// Its tables, by the names the screens use.
inline auto& BkptTbl = Program.break_points;
inline auto& GphTbl = Program.graphs;
inline auto& ChanTbl = Program.channels;
inline auto& CtlChan = Program.control;
inline auto& PgmTbl = Program.settings;
inline auto& PgmParm = Program.parameters;
inline auto& Vsys = Program.system;
inline auto& Pulse = Program.pulse;
inline auto& PgmName = Program.name;
inline auto& PgmDate = Program.date;
inline auto& PgmMemo = Program.memo;
inline auto& RanForceCtl = Program.random_force.on;
inline auto& RanForceLim = Program.random_force.limit;
inline auto& SinForceCtl = Program.sine_force.on;
inline auto& SinForceLim = Program.sine_force.limit;

inline float SinForceScale() { return ForceScale(SinForceLim); }

/// The row of the last sine break point; 0 also when there is none.
inline int SinBkptLast = 0;

/// The row that the sine editor marks on its graph.
inline constexpr int kNoBreakPointSelected = kSavedBreakPoints;
inline int SinBkptSel = 0;

/// The sine editor's Reset Up and Reset Down boxes.
inline bool SinResetUp = false;
inline bool SinResetDn = false;

/// The program file to read or write next.
inline std::filesystem::path PgmPath;

/// The heading of a run: program name, memo and vibration system.
inline std::string HdrText;

/// What a dialog or screen leaves for the activation of the next screen.
enum class ReturnCode {
  kNone,  ///< A fresh showing.
  kDialogClosed,
  kCalibrationPanel,
  kDemoOn,  ///< Also the shock screen's first activation.
  kGraphPanel,
  kAccessOrDemoOff,
  kAverageDialog,
  kPrinterDialog,
};
inline ReturnCode RetCode = ReturnCode::kNone;

/// No interface unit and no shaker drive.
inline bool DemoMode = false;

/// "D" when no interface unit answered at start-up; that holds until the program ends.
inline std::string ModelCode;
inline bool NoUnitFound() { return ModelCode == "D"; }

inline bool InDemonstration() { return DemoMode || NoUnitFound(); }

}  // namespace quorvel

#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "operator/common/test_program.h"

// Loading and saving the shared test state, at `PgmPath`.

namespace quorvel {

/// The program that entering a mode, and its editor's New, load.
std::filesystem::path PreferenceFile(TestKind kind);

/// Makes it the shared test state, with all that follows from it.
void AdoptProgram(TestKind kind, TestProgram program);

/// "Problem reading the Random program file", naming the file and why, in a box with Help.
void ProgramReadingMsg(TestKind kind, const std::filesystem::path& file,
                       const std::optional<std::string>& why = std::nullopt);

/// Why a program read from a file holds what a kind's own editor would not take; nothing when it
/// may.
using EntryCheck = std::optional<std::string> (*)(const TestProgram& program);

/// Hands a kind's own check to the readers of its files, which apply it after their own.
void SetEntryCheck(TestKind kind, EntryCheck check);

/// Offers to upgrade a file whose notes span lines. A file that cannot be read, or that holds what
/// a run must not take on trust, gives a message and false, and leaves the state exactly as it was.
bool ReadPgm(TestKind kind);

/// The shared test state, with what the editor keeps beside it put back in.
TestProgram ProgramToSave(TestKind kind);

/// A failure leaves the old file whole and gives false. Sine and shock also show a message; the
/// callers of a random save have their own.
[[nodiscard]] bool WritePgm(TestKind kind);
/// The same, silent, telling why it failed.
[[nodiscard]] std::error_code SavePgm(TestKind kind);

/// What the operator can do about a file that could not be written for that reason.
std::string WriteFailureText(std::error_code error);

inline bool ReadRanPgm() { return ReadPgm(TestKind::kRandom); }
inline bool ReadSinPgm() { return ReadPgm(TestKind::kSine); }
inline bool ReadShokPgm() { return ReadPgm(TestKind::kShock); }

[[nodiscard]] inline bool WriteRanPgm() { return WritePgm(TestKind::kRandom); }
[[nodiscard]] inline bool WriteSinPgm() { return WritePgm(TestKind::kSine); }
[[nodiscard]] inline bool WriteShokPgm() { return WritePgm(TestKind::kShock); }

}  // namespace quorvel

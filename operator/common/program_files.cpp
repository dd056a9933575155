#include "operator/common/program_files.h"

#include <array>

#include "operator/common/messages.h"
#include "operator/common/notes.h"
#include "operator/common/program_checks.h"
#include "operator/common/program_format.h"
#include "operator/common/test_state.h"
#include "platform/forms/dialogs.h"
#include "platform/host/files.h"
#include "platform/host/paths.h"
#include "platform/text/strings.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

struct KindNames {
  std::string_view preference_file;
  std::string_view in_messages;
};

KindNames NamesOf(TestKind kind) {
  constexpr std::array<KindNames, 3> kNames{
      {{"RanPref", "Random"}, {"SinPref", "sine"}, {"ShokPref", "shock"}}};
  return kNames[static_cast<size_t>(kind)];
}

constexpr int kProgramFileMessage = 2030;

/// What the rooms of the kinds have handed over.
std::array<EntryCheck, 3> EntryChecks{};

void ReportProblem(const std::string& doing, TestKind kind, const fs::path& file,
                   const std::optional<std::string>& why) {
  std::string problem = "Problem " + doing + " the " + std::string(NamesOf(kind).in_messages) +
                        " program file" + text::kCrLf + file.string();
  if (why) problem += std::string(text::kCrLf) + text::kCrLf + *why;
  HelpMsgBox(kProgramFileMessage, problem);
}

bool Agreed(const std::string& question, forms::Icon icon) {
  return forms::MsgBox({.text = question, .buttons = forms::Buttons::kOkCancel, .icon = icon}) ==
         forms::Answer::kOk;
}

/// False when the operator asked for the upgrade and it could not be written.
bool OfferUpgrade(const fs::path& file, std::string_view contents, std::string_view joined) {
  const std::string backup = file.string() + ".old";
  const bool wanted =
      Agreed("The program file comes from an older version of Quorvel. Upgrade the program file " +
                 file.string() + " to the latest format?",
             forms::Icon::kQuestion) &&
      Agreed("The original program file will be backed up as " + backup, forms::Icon::kNone);
  return !wanted || (!host::ReplaceFile(backup, contents) && !host::ReplaceFile(file, joined));
}

/// No program when the contents hold none; a reason beside one that holds what no run may take.
struct Reading {
  std::optional<TestProgram> program;
  std::optional<std::string> fault;

  bool Fit() const { return program && !fault; }
};

Reading Read(TestKind kind, std::string_view contents) {
  Reading reading;
  std::string misfit;
  reading.program = ParseProgram(kind, contents, Program, &misfit);
  if (reading.program) {
    reading.fault = ProgramFault(kind, *reading.program);
    const EntryCheck own = EntryChecks[static_cast<size_t>(kind)];
    if (!reading.fault && own) reading.fault = own(*reading.program);
  } else if (!misfit.empty()) {
    reading.fault = misfit;
  }
  return reading;
}

/// By value: a timer may change `PgmPath` while a box is open.
Reading Load(TestKind kind, fs::path file) {
  const std::optional<std::string> contents = host::ReadFile(file);
  if (!contents) return {};
  // A file that would be refused anyway is not worth rewriting.
  if (MultiLineChk(*contents) && Read(kind, *contents).Fit() &&
      !OfferUpgrade(file, *contents, JoinLines(*contents).value())) {
    return {};
  }
  return Read(kind, *contents);
}

}  // namespace

void SetEntryCheck(TestKind kind, EntryCheck check) {
  EntryChecks[static_cast<size_t>(kind)] = check;
}

void ProgramReadingMsg(TestKind kind, const fs::path& file, const std::optional<std::string>& why) {
  ReportProblem("reading", kind, file, why);
}

fs::path PreferenceFile(TestKind kind) {
  return host::PathOf(host::Folder::kQVUtil) / NamesOf(kind).preference_file;
}

void AdoptProgram(TestKind kind, TestProgram program) {
  Program = std::move(program);
  if (kind != TestKind::kSine) return;
  for (int row = 0; row < kSavedBreakPoints; ++row) {
    if (BkptTbl[row].frequency != 0) SinBkptLast = row;
  }
  SinResetUp = Vsys.sine_reset == SineReset::kUp;
  SinResetDn = Vsys.sine_reset == SineReset::kDown;
}

bool ReadPgm(TestKind kind) {
  const fs::path file = PgmPath;
  Reading loaded = Load(kind, file);
  if (!loaded.Fit()) {
    ProgramReadingMsg(kind, file, loaded.fault);
    return false;
  }
  AdoptProgram(kind, *std::move(loaded.program));
  return true;
}

TestProgram ProgramToSave(TestKind kind) {
  TestProgram program = Program;
  if (kind == TestKind::kSine) {
    program.system.sine_reset = SinResetDn   ? SineReset::kDown
                                : SinResetUp ? SineReset::kUp
                                             : SineReset::kNone;
  }
  return program;
}

std::error_code SavePgm(TestKind kind) {
  Program = ProgramToSave(kind);
  return host::ReplaceFile(PgmPath, FormatProgram(kind, Program));
}

bool WritePgm(TestKind kind) {
  const std::error_code error = SavePgm(kind);
  if (error && kind != TestKind::kRandom) {
    ReportProblem("writing", kind, PgmPath, WriteFailureText(error));
  }
  return !error;
}

std::string WriteFailureText(std::error_code error) {
  using enum std::errc;
  const std::error_condition cause = error.default_error_condition();
  if (cause == no_space_on_device || cause == file_too_large) {
    return "The disk is full. Make room on it, or save onto another disk.";
  }
  if (cause == read_only_file_system || cause == permission_denied ||
      cause == operation_not_permitted) {
    return "The disk or folder cannot be written. Save into another folder.";
  }
  return "May need a program file name. (" + error.message() + ")";
}

}  // namespace quorvel

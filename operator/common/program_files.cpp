#include "operator/common/program_files.h"

#include <array>

#include "operator/common/notes.h"
#include "operator/common/program_format.h"
#include "operator/common/test_state.h"
#include "platform/forms/dialogs.h"
#include "platform/host/files.h"
#include "platform/host/paths.h"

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

void ReportProblem(const std::string& doing, TestKind kind) {
  forms::MsgBox({.text = "Problem " + doing + " the " + std::string(NamesOf(kind).in_messages) +
                         " program file"});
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

/// By value: a timer may change `PgmPath` while a box is open.
std::optional<TestProgram> Load(TestKind kind, fs::path file) {
  const std::optional<std::string> contents = host::ReadFile(file);
  if (!contents) return std::nullopt;
  // A file that would be refused anyway is not worth rewriting.
  if (MultiLineChk(*contents) && ParseProgram(kind, *contents, Program) &&
      !OfferUpgrade(file, *contents, JoinLines(*contents).value())) {
    return std::nullopt;
  }
  return ParseProgram(kind, *contents, Program);
}

}  // namespace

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
  std::optional<TestProgram> loaded = Load(kind, PgmPath);
  if (!loaded) {
    ReportProblem("reading", kind);
    return false;
  }
  AdoptProgram(kind, *std::move(loaded));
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

bool WritePgm(TestKind kind) {
  Program = ProgramToSave(kind);
  const std::error_code error = host::ReplaceFile(PgmPath, FormatProgram(kind, Program));
  if (error && kind != TestKind::kRandom) ReportProblem("writing", kind);
  return !error;
}

}  // namespace quorvel

#include "operator/menu/mode_entry.h"

#include "built_in_programs.h"
#include "operator/common/program_files.h"
#include "operator/common/program_format.h"
#include "operator/common/test_state.h"
#include "operator/graphs/contract.h"
#include "operator/menu/access_form.h"

namespace quorvel {
namespace {

void UseBuiltInSineGraphs() {
  for (const Graph graph : {kSineBigGraph, kSineUpperGraph, kSineLowerGraph}) {
    GraphSettings& settings = GphTbl[graph];
    settings.x_from = 5;
    settings.plotted_to = 100;
    settings.level_from = 0.001;
    settings.show_alarm_or_velocity = settings.show_abort_or_displacement = true;
  }
}

void LoadBuiltInProgram(TestKind kind) {
  const std::string_view contents = kBuiltInPrograms[static_cast<size_t>(kind)];
  AdoptProgram(kind, ParseProgram(kind, contents, Program).value());
  if (kind == TestKind::kSine) UseBuiltInSineGraphs();
}

}  // namespace

void PrepareMode(TestKind kind) {
  SetUpGraphs(kind);  // First, because a sine program may bring its own plot sizes.
  PgmPath = PreferenceFile(kind);
  if (!ReadPgm(kind)) LoadBuiltInProgram(kind);

  // A level opened for one test is not left open for whoever comes to the menu next.
  AcsLevel = AccessLevel::kAll;
  AccessForm::LoadTable();
  RetCode = ReturnCode::kNone;
}

}  // namespace quorvel

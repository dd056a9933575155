#include "operator/common/vsys_file.h"

#include <algorithm>

#include "operator/common/program_checks.h"
#include "operator/common/program_format.h"
#include "operator/common/program_layout.h"
#include "platform/host/files.h"
#include "platform/text/items.h"
#include "platform/text/strings.h"

namespace quorvel {

bool ReadVsysFile(const std::filesystem::path& file, TestKind kind, VibrationSystem& system,
                  std::string* why) {
  const std::string contents = host::ReadFile(file).value_or("");
  text::ItemReader reader{std::string(text::Trim(contents))};
  const size_t wanted = kind == TestKind::kShock ? kPolarityItem + 1 : kSystemItems;
  Items items = ItemsOf(system);
  size_t count = 0;
  while (count < wanted && !reader.AtEnd()) {
    // Plain words would read as ratings of 0, and a rating of 0 limits nothing.
    const std::optional<std::string> item = reader.NextQuoted();
    if (!item) return false;
    items[count++] = *item;
  }
  // The oldest files end before the shock rating. One that ends sooner has been cut, and would
  // leave the ratings of the shaker it replaces in force.
  if (count < kShockForceItem) return false;

  if (count < wanted) {
    const Items defaults = ItemsOf(VibrationSystem());
    std::copy(defaults.begin() + kPolarityItem, defaults.end(), items.begin() + kPolarityItem);
  }

  // Any other polarity would be taken for the normal one, and a shock test fired upside down.
  if (const text::Value& polarity = items[kPolarityItem]; polarity != "N" && polarity != "I") {
    if (why) *why = "Its system polarity \"" + polarity.Text() + "\" is neither \"N\" nor \"I\".";
    return false;
  }
  std::optional<text::Value> misfit;
  const std::optional<VibrationSystem> read = SystemOf(std::move(items), &misfit);
  const std::optional<std::string> fault = read     ? SystemFault(*read)
                                           : misfit ? std::optional(MisfitText(*misfit))
                                                    : std::nullopt;
  if (fault && why) *why = *fault;
  if (!read || fault) return false;
  system = *read;
  return true;
}

std::error_code WriteVsysFile(const std::filesystem::path& file, const VibrationSystem& system) {
  return host::ReplaceFile(file, text::Record(ItemsOf(system)));
}

}  // namespace quorvel

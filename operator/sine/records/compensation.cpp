#include "operator/sine/records/compensation.h"

#include "platform/text/items.h"
#include "platform/text/rounding.h"

namespace quorvel {

std::string FormatCompensation(const CompensationFactors& factors) {
  std::string contents;
  for (const float factor : factors) contents += text::Record({factor});
  return contents;
}

std::optional<CompensationFactors> ParseCompensation(std::string contents) {
  text::ItemReader reader(std::move(contents));
  CompensationFactors factors;
  for (float& factor : factors) {
    const text::Value item = reader.Next();
    if (!item.IsNumber()) return std::nullopt;
    factor = text::ToSingle(item.Number());
  }
  return factors;
}

}  // namespace quorvel

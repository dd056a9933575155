/*
 * Writes the compensation factors as text, one record each, and reads them back. Reading fills a
 * local array that is returned only when all places have passed, so a damaged file gives no
 * partial set.
 */
#include "operator/sine/records/compensation.h"

#include "platform/text/items.h"
#include "platform/text/rounding.h"

namespace quorvel {

bool IsPlausibleCompensation(float factor) {
  // NaN fails both comparisons and so is not plausible.
  return factor >= kLeastCompensation && factor <= kMostCompensation;
}

std::string FormatCompensation(const CompensationFactors& factors) {
  std::string contents;
  for (const float factor : factors) contents += text::Record({factor});
  return contents;
}

std::optional<CompensationFactors> ParseCompensation(std::string contents) {
  text::ItemReader reader(std::move(contents));
  CompensationFactors factors;
  for (size_t place = 0; place < factors.size(); ++place) {
    const text::Value item = reader.Next();
    if (!item.IsNumber()) return std::nullopt;
    const float factor = text::ToSingle(item.Number());
    if (place < kCompensationRows && !IsPlausibleCompensation(factor)) return std::nullopt;
    factors[place] = factor;
  }
  return factors;
}

}  // namespace quorvel

#pragma once

#include <optional>
#include <span>

#include "platform/text/value.h"

// For this room's file formats. A layout is written down once, as a function that binds each item
// of a file to a field; the same function then serves for reading and for writing.

namespace quorvel {

/// How a field stands in a file.
template <class Field>
struct Codec {
  /// Nothing when the item cannot be this field, which shows a damaged or foreign file.
  std::optional<Field> (*decode)(const text::Value& item);
  text::Value (*encode)(const Field& field);
};

/// A run of items, and the way the data flow.
class ItemBinding {
 public:
  enum class Flow { kItemsToFields, kFieldsToItems };

  /// `fits` is cleared when an item does not fit its field; `misfit`, when given, then gets the
  /// first such item.
  ItemBinding(std::span<text::Value> items, Flow flow, bool& fits,
              std::optional<text::Value>* misfit = nullptr)
      : items_(items), flow_(flow), fits_(fits), misfit_(misfit) {}

  /// Splits off the first `count` items.
  ItemBinding Take(size_t count) {
    const ItemBinding front(items_.first(count), flow_, fits_, misfit_);
    items_ = items_.subspan(count);
    return front;
  }

  /// An item that already says what its field says keeps its form.
  template <class Field>
  void operator()(size_t index, Field& field, const Codec<Field>& codec) const {
    std::optional<Field> decoded = codec.decode(items_[index]);
    if (flow_ == Flow::kFieldsToItems) {
      if (decoded != field) items_[index] = codec.encode(field);
    } else if (decoded) {
      field = *std::move(decoded);
    } else {
      if (fits_ && misfit_) *misfit_ = items_[index];
      fits_ = false;
    }
  }

  /// An item that no field holds, but which must be of the codec's kind.
  template <class Field>
  void Spare(size_t index, const Codec<Field>& codec) const {
    Field field = codec.decode(items_[index]).value_or(Field());
    (*this)(index, field, codec);
  }

 private:
  std::span<text::Value> items_;
  Flow flow_;
  bool& fits_;
  std::optional<text::Value>* misfit_;
};

}  // namespace quorvel

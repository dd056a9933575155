#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "library/stats.h"

namespace brantle {

/// Elements in each shock view: a frame of samples, or of (real, imaginary) pairs.
inline constexpr size_t kShockViewElements = 131072;
inline constexpr size_t kInputSpectrumElements = 32768;
inline constexpr size_t kMultTableElements = 32769;

/// The elements of the last two views that the random mode uses, one per spectral line.
inline constexpr size_t kRandomLines = 1036;

/// An array of the operator program's that `callEngine` can point at shared memory and back. It
/// starts as zeros in storage of its own, which is set aside while it is attached. It may be
/// destroyed while attached. For the operator program's one thread.
class ArrayDescriptor {
 public:
  ArrayDescriptor(const ArrayDescriptor&) = delete;
  ArrayDescriptor& operator=(const ArrayDescriptor&) = delete;

 protected:
  explicit ArrayDescriptor(size_t size) : own_(size), data_(own_) {}
  ~ArrayDescriptor();

  std::span<float> Data() const { return data_; }

 private:
  friend class AttachRecord;
  friend void StoreFirstElement(ArrayDescriptor& array, float value);

  std::vector<float> own_;
  std::span<float> data_;
};

/// For a view: `SharedArray MultTbl{kRandomLines}`. It is a range of floats, so it converts to a
/// `std::span`; a span taken before an attach or detach goes on showing the old place. Attached to
/// a view that is shorter than itself, it has the view's size.
class SharedArray : public ArrayDescriptor {
 public:
  explicit SharedArray(size_t elements) : ArrayDescriptor(elements) {}

  size_t size() const { return Data().size(); }
  float& operator[](size_t index) { return Data()[index]; }
  float operator[](size_t index) const { return Data()[index]; }
  float* begin() { return Data().data(); }
  float* end() { return begin() + size(); }
  const float* begin() const { return Data().data(); }
  const float* end() const { return begin() + size(); }
};

/// For the status block: `StatsView[EngAck] = AckPending`.
class StatsArray : public ArrayDescriptor {
 public:
  StatsArray() : ArrayDescriptor(kStatsWords) {}

  WordRef operator[](Word word) { return WordRef(Data()[word]); }
  float operator[](Word word) const { return WordRef(Data()[word]); }
};

}  // namespace brantle

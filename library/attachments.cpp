/*
 * Points the operator program's arrays at shared memory and back. ActOnArray finds the record that
 * serves a code, and the record swaps the array's span and remembers the old one for the detach.
 * Each record remembers one array, the latest.
 */
#include "library/attachments.h"

#include <algorithm>
#include <optional>

#include "library/memory.h"

namespace brantle {

/// The latest attach to one block of shared memory.
class AttachRecord {
 public:
  /// Without a view, the block is `Stats`, whose words travel with the array.
  constexpr AttachRecord(ViewCode attach, ViewCode detach, std::optional<View> view)
      : attach_(attach), detach_(detach), view_(view) {}

  bool Serves(ViewCode code) const { return code == attach_ || code == detach_; }

  int32_t Serve(ViewCode code, ArrayDescriptor* array) {
    const std::span<float> block = view_ ? Elements(*view_) : Status().Stats;
    // Without shared memory nothing is swapped, and the count stays as it was.
    if (block.empty()) return attachCount;
    if (code == detach_) {
      // The array passed in plays no part in a detach; the remembered one is set back.
      Detach(block);
    } else if (array) {
      Attach(*array, block);
    }
    return attachCount;
  }

  void Forget(const ArrayDescriptor& array) {
    // The count stays, so a later detach still lowers it but no longer touches the destroyed
    // array.
    if (savedArray == &array) savedArray = nullptr;
  }

 private:
  void Attach(ArrayDescriptor& array, std::span<float> block) {
    savedArray = &array;
    savedData = array.data_;
    // Measured by own_, since data_ may be cut short by an earlier attach. An array of 1036
    // elements on the view of 32769 shows its first 1036.
    array.data_ = block.first(std::min(block.size(), array.own_.size()));
    // Copying the block onto itself could undo a word that the engine stores meanwhile.
    if (!view_ && savedData.data() != block.data()) CopyWords(savedData, block);
    ++attachCount;
  }

  void Detach(std::span<float> block) {
    if (savedArray) {
      savedArray->data_ = savedData;
      if (!view_ && savedData.data() != block.data()) CopyWords(block, savedData);
    }
    --attachCount;
  }

  ViewCode attach_;
  ViewCode detach_;
  std::optional<View> view_;

  ArrayDescriptor* savedArray = nullptr;
  std::span<float> savedData;
  int32_t attachCount = 0;
};

namespace {

using enum ViewCode;
using enum View;

// Constant initialization makes the records usable before any constructor runs, and they need no
// destruction, so static arrays can still be forgotten at exit.
constinit AttachRecord records[] = {
    {AttachStats, DetachStats, std::nullopt},
    {AttachMultTable, DetachMultTable, map_dllMultTable},
    {AttachInputSpectrum, DetachInputSpectrum, map_dllInputSpectrum},
    {AttachTgtTs, DetachTgtTs, map_dllTgtTs},
    {AttachTgtSp, DetachTgtSp, map_dllTgtSp},
    {AttachRcvTs1, DetachRcvTs1, map_dllRcvTs1},
    {AttachRcvTs2, DetachRcvTs2, map_dllRcvTs2},
    {AttachRcvSp1, DetachRcvSp1, map_dllRcvSp1},
    {AttachRcvSp2, DetachRcvSp2, map_dllRcvSp2},
    {AttachOutTs, DetachOutTs, map_dllOutTs},
    {AttachOutSp, DetachOutSp, map_dllOutSp},
    {AttachEq, DetachEq, map_dllEq},
};

}  // namespace

ArrayDescriptor::~ArrayDescriptor() {
  for (AttachRecord& record : records) record.Forget(*this);
}

void StoreFirstElement(ArrayDescriptor& array, float value) { CopyWords({&value, 1}, array.data_); }

int32_t ActOnArray(ViewCode code, ArrayDescriptor* array) {
  // No record serves this code, so the search below finds nothing and the result is 0.
  if (code == ReadEngineStatus && array) {
    StoreFirstElement(*array, static_cast<float>(Status().EngineStatus));
  }
  for (AttachRecord& record : records) {
    if (record.Serves(code)) return record.Serve(code, array);
  }
  return 0;
}

}  // namespace brantle

#pragma once

#include <functional>
#include <string>

#include "operator/graphs/contract.h"

namespace quorvel {

/// "123.5 Hz"
std::string FrequencyReadOut(double hertz);
/// About four significant digits after a blank, cut off and not rounded: " .01234", " 123.4".
std::string LevelReadOut(double level);

struct RunGraphDesign {
  Graph graph;
  forms::Picture& picture;
  std::string label_names;  ///< What those of the cursor's two labels begin with.
  /// Where the read-outs stand, in plot coordinates.
  forms::Rect level_box;
  forms::Rect frequency_box;
};

/// The cursor of a run graph. It shows while a button is held, and stays once it is fixed. It also
/// hands its graph over to the graph routines.
class GraphCursor {
 public:
  /// The picture must be placed and scaled. `unit` follows every level but a transfer function's.
  /// `hooks` is what the screen hands over beside the picture and the cursor.
  GraphCursor(const RunGraphDesign& design, std::string unit, GraphPane hooks);

  Graph Number() const { return design_.graph; }
  forms::Picture& Picture() const { return design_.picture; }

  void Press(forms::Point at);
  /// The read-outs follow the pointer; the cursor stays where the button went down.
  void ReadOut(forms::Point at);
  void Release();

  // These take effect at the next redraw.
  void Fix();
  void Remove();

 private:
  GraphPane Completed(GraphPane hooks);
  void ShowLevel();
  void ShowLabels(bool shown);
  void Stamp();

  RunGraphDesign design_;
  std::string unit_;
  std::string level_digits_;
  forms::Label frequency_, level_;
  GraphRegistration registration_;
};

}  // namespace quorvel

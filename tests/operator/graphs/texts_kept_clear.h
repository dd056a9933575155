#pragma once

// Whether what is drawn after a graph's texts leaves them to the texts. The same drawing on a
// `Recorder` at the picture's scale tells where the texts stand; lines over the whole picture, in
// both its layers, stand for anything drawn afterwards.

#include <gtest/gtest.h>

#include <span>

#include "platform/forms/driver/snapshot.h"
#include "platform/forms/picture.h"
#include "tests/operator/graphs/recorder.h"

namespace quorvel {

inline constexpr forms::Color kAnythingElse = forms::Rgb(255, 0, 255);

/// Puts `page` at the scale of `picture`, whose units are then `page`'s twips; returns the size of
/// one of them in the picture's twips.
inline forms::Point ScaleLike(const forms::Picture& picture, Recorder& page) {
  const forms::Point one = picture.ToTwips({1, 1});
  const forms::Point origin = picture.ToTwips({0, 0});
  const forms::Point unit{one.x - origin.x, one.y - origin.y};
  page.SetScale({0, 0, 10000 / unit.x, 10000 / unit.y});
  return unit;
}

/// Slanting lines over all of a picture `width` by `height` in its units, in both layers.
inline void DrawOverEverything(forms::Picture& picture, double width, double height) {
  for (const bool persistent : {true, false}) {
    picture.SetPersistent(persistent);
    for (double x = -height; x < width; x += 90) {
      picture.DrawLine({x, 0}, {x + height, height}, kAnythingElse);
    }
  }
  picture.SetPersistent(false);
}

/// Each text's letters hold nothing but its colour in `shown`: the band of a line that every
/// letter fills, from the top of an x to the baseline, and the whole run but a pixel at each end.
inline void ExpectTextsClear(const forms::Snapshot& shown, std::span<const forms::TextMark> texts,
                             Recorder& page, forms::Point unit) {
  for (const forms::TextMark& text : texts) {
    page.SetTextFont(text.font);
    const forms::Point corner = page.FromTwips(text.corner);
    const double inset = 1.5 * forms::kTwipsPerPixel / unit.x;
    const forms::Rect letters{corner.x + inset, corner.y + 0.4 * page.TextHeight(),
                              page.TextWidth(text.text) - 2 * inset, 0.35 * page.TextHeight()};
    EXPECT_TRUE(shown.HoldsOnly(text.color, letters)) << text.text;
  }
}

}  // namespace quorvel

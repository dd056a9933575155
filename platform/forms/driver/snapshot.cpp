/*
 * Copies an image into rows of colours and answers questions about them in the caller's
 * coordinates instead of pixels. Column and Row turn a place into an index. Shows hands a small
 * rectangle to Count, which judges pixels with the strict Resembles, while HoldsOnly uses Blends,
 * which takes any coverage.
 */
#include "platform/forms/driver/snapshot.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>

#include "platform/forms/detail/qt.h"

namespace forms {
namespace {

/// A line one pixel wide covers at least half of one of the two pixels that it runs between.
constexpr double kLeastCoverage = 0.45;
constexpr double kTolerance = 12;
constexpr int kReach = 2;

// Ink is how far each channel lies from white. The strongest channel gives the coverage, and every
// channel must then fit the wanted ink at that coverage. Against black, a grey of 128 has ink 127,
// covers 0.498 and matches; a grey of 160 covers 0.37 and does not.
bool Resembles(Color pixel, Color color) {
  // White has no ink to divide by, so it matches only itself.
  if (pixel == color || color == kWhite) return pixel == color;
  const auto ink = [](Color of) { return std::array{255 - of.red, 255 - of.green, 255 - of.blue}; };
  const std::array wanted = ink(color);
  const std::array found = ink(pixel);
  const double coverage = std::min(1.0, 1.0 * std::ranges::max(found) / std::ranges::max(wanted));
  return coverage >= kLeastCoverage && std::ranges::equal(found, wanted, [&](int is, int full) {
           return std::abs(is - coverage * full) <= kTolerance;
         });
}

/// A blend of `color` over white, at any coverage.
bool Blends(Color pixel, Color color) {
  const auto ink = [](Color of) { return std::array{255 - of.red, 255 - of.green, 255 - of.blue}; };
  const std::array wanted = ink(color);
  const std::array found = ink(pixel);
  // The 1 keeps a white `color` from dividing by zero.
  const double coverage =
      std::clamp(1.0 * std::ranges::max(found) / std::max(1, std::ranges::max(wanted)), 0.0, 1.0);
  return std::ranges::equal(found, wanted, [&](int is, int full) {
    return std::abs(is - coverage * full) <= kTolerance;
  });
}

}  // namespace

Snapshot::Snapshot(const QImage& image, const Rect& edges)
    : width_(image.width()), height_(image.height()), edges_(edges) {
  for (int row = 0; row < height_; ++row) {
    for (int column = 0; column < width_; ++column) {
      const QRgb pixel = image.pixel(column, row);
      pixels_.push_back(Rgb(qRed(pixel), qGreen(pixel), qBlue(pixel)));
    }
  }
}

// A place outside the image counts as its nearest edge. With 100 units over 10 columns from 0, 25
// gives column 2 and 100 gives 9 instead of 10.
int Snapshot::Column(double x) const {
  return std::clamp(std::floor((x - edges_.left) / edges_.width * width_), 0.0, width_ - 1.0);
}

int Snapshot::Row(double y) const {
  return std::clamp(std::floor((y - edges_.top) / edges_.height * height_), 0.0, height_ - 1.0);
}

Color Snapshot::At(Point at) const {
  return Empty() ? kTransparent : pixels_[Row(at.y) * width_ + Column(at.x)];
}

int Snapshot::Count(Color color, const Rect& area) const {
  if (Empty()) return 0;
  int count = 0;
  // The far end is included, so an area that ends on a pixel boundary takes in the next row too.
  for (int row = Row(area.top); row <= Row(area.top + area.height); ++row) {
    for (int column = Column(area.left); column <= Column(area.left + area.width); ++column) {
      count += Resembles(pixels_[row * width_ + column], color);
    }
  }
  return count;
}

bool Snapshot::HoldsOnly(Color ink, const Rect& area) const {
  for (int row = Row(area.top); row <= Row(area.top + area.height); ++row) {
    for (int column = Column(area.left); column <= Column(area.left + area.width); ++column) {
      if (!Blends(pixels_[row * width_ + column], ink)) return false;
    }
  }
  return true;
}

bool Snapshot::Shows(Color color, Point near) const {
  if (Empty()) return false;
  const double across = kReach * edges_.width / width_;
  const double down = kReach * edges_.height / height_;
  return Count(color, {near.x - across, near.y - down, 2 * across, 2 * down}) > 0;
}

void Snapshot::Save(const std::filesystem::path& png) const {
  QImage image(width_, height_, QImage::Format_RGB32);
  for (int index = 0; index < width_ * height_; ++index) {
    image.setPixelColor(index % width_, index / width_, ToQt(pixels_[index]));
  }
  // A failed write fails the running test without stopping it.
  EXPECT_TRUE(image.save(ToQt(png.string()))) << png;
}

}  // namespace forms

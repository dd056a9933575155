#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace forms {

/// 1/1440 inch: the unit of every position and size on a form.
using Twips = double;
inline constexpr Twips kTwipsPerPixel = 15;

struct Point {
  double x = 0;
  double y = 0;
  bool operator==(const Point&) const = default;
};

struct Rect {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
  bool operator==(const Rect&) const = default;
};

struct Color {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 255;
  bool operator==(const Color&) const = default;
};

constexpr Color Rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return {red, green, blue};
}

/// A colour packed as 0xBBGGRR.
constexpr Color Bgr(std::uint32_t packed) {
  return Rgb(packed & 0xFF, (packed >> 8) & 0xFF, (packed >> 16) & 0xFF);
}

inline constexpr Color kTransparent{0, 0, 0, 0};
inline constexpr Color kBlack = Rgb(0, 0, 0);
inline constexpr Color kWhite = Rgb(255, 255, 255);
inline constexpr Color kRed = Rgb(255, 0, 0);
inline constexpr Color kGreen = Rgb(0, 255, 0);
inline constexpr Color kBlue = Rgb(0, 0, 255);
inline constexpr Color kYellow = Rgb(255, 255, 0);
inline constexpr Color kButtonFace = Rgb(232, 232, 232);
inline constexpr Color kInactiveBorder = Rgb(192, 192, 192);

/// A family that is not installed is replaced by the Liberation font of its kind.
struct Font {
  std::string name = "Arial";
  double size = 8.25;  ///< Points.
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool operator==(const Font&) const = default;
};

class Canvas;

/// A small picture, drawn anew whenever it is needed. In its canvas's scale the largest square in
/// the middle runs from 0 to `kDrawingSide` both ways.
using Drawing = std::function<void(Canvas&)>;
inline constexpr double kDrawingSide = 100;

enum class Align { kLeft, kCenter, kRight };
enum class Border { kNone, kSingle };
enum class Pointer { kDefault, kArrow, kHourglass, kCross, kSizeAll, kSizeWestEast };

struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool operator==(const Modifiers&) const = default;
};
inline constexpr Modifiers kShift{.shift = true};
inline constexpr Modifiers kCtrl{.ctrl = true};
inline constexpr Modifiers kAlt{.alt = true};

enum class MouseButton { kNone, kLeft, kRight, kMiddle };

struct MouseEvent {
  MouseButton button = MouseButton::kNone;  ///< In a move, the button that is being held.
  Modifiers modifiers;
  Point at;  ///< Twips from the control's corner; on a picture, in its user scale.
};

/// A key as KeyDown and KeyUp see it. Letters and digits are `KeyOf('A')` and `KeyOf('0')`.
enum class Key {
  kNone = 0,  ///< What a handler leaves to swallow the key.
  kSpace = ' ',
  kOther = 256,
  kBackspace,
  kTab,
  kEnter,
  kEscape,
  kDelete,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kLeft,
  kUp,
  kRight,
  kDown,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
};

constexpr Key KeyOf(char capital_or_digit) { return static_cast<Key>(capital_or_digit); }

/// Characters as KeyPress sees them.
inline constexpr char32_t kNoCharacter = 0;  ///< What a handler leaves to swallow the character.
inline constexpr char32_t kBackspaceCharacter = U'\b';
inline constexpr char32_t kEnterCharacter = U'\r';

}  // namespace forms

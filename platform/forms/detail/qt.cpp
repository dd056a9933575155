/*
 * Converts text, colours, fonts, keys, modifiers and lengths between the layer's types and Qt's.
 * Both directions of the key conversion search one table first and then fall back on arithmetic
 * with the key codes. Fonts get their family through a cache that lasts as long as the process, so
 * a font installed later is not noticed for a name already looked up.
 */
#include "platform/forms/detail/qt.h"

#include <QFontDatabase>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace forms {
namespace {

// The order matters where a key of ours appears twice: ToQt takes the first match, so kTab becomes
// Key_Tab and kEnter becomes Key_Return, while KeyFromQt accepts either of the two.
constexpr std::array<std::pair<Key, Qt::Key>, 15> kNamedKeys = {{
    {Key::kBackspace, Qt::Key_Backspace},
    {Key::kTab, Qt::Key_Tab},
    {Key::kTab, Qt::Key_Backtab},
    {Key::kEnter, Qt::Key_Return},
    {Key::kEnter, Qt::Key_Enter},
    {Key::kEscape, Qt::Key_Escape},
    {Key::kDelete, Qt::Key_Delete},
    {Key::kHome, Qt::Key_Home},
    {Key::kEnd, Qt::Key_End},
    {Key::kPageUp, Qt::Key_PageUp},
    {Key::kPageDown, Qt::Key_PageDown},
    {Key::kLeft, Qt::Key_Left},
    {Key::kUp, Qt::Key_Up},
    {Key::kRight, Qt::Key_Right},
    {Key::kDown, Qt::Key_Down},
}};

constexpr int kFunctionKeyOffset = Qt::Key_F1 - static_cast<int>(Key::kF1);

QString StandIn(const QString& family) {
  if (family.contains("Courier") || family.contains("Mono")) return "Liberation Mono";
  if (family.contains("Bookman") || family.contains("Times")) return "Liberation Serif";
  return "Liberation Sans";
}

const QString& InstalledFamily(const std::string& name) {
  static std::map<std::string, QString> families;
  // Only a new name is checked against the installed fonts, which is a slow search. A map does not
  // move its entries, so the reference returned stays good when other names are added.
  auto [entry, is_new] = families.try_emplace(name, ToQt(name));
  if (is_new && !QFontDatabase::families().contains(entry->second)) {
    entry->second = StandIn(entry->second);
  }
  return entry->second;
}

}  // namespace

QString ToQt(std::string_view text) { return QString::fromUtf8(text.data(), text.size()); }

QColor ToQt(Color color) { return {color.red, color.green, color.blue, color.alpha}; }

QFont ToQt(const Font& font) {
  QFont result(InstalledFamily(font.name));
  // Qt refuses a point size of zero or less.
  result.setPointSizeF(font.size >= 1 ? font.size : 1);
  result.setBold(font.bold);
  result.setItalic(font.italic);
  result.setUnderline(font.underline);
  return result;
}

Qt::Alignment ToQt(Align align) {
  if (align == Align::kCenter) return Qt::AlignHCenter;
  return align == Align::kRight ? Qt::AlignRight : Qt::AlignLeft;
}

Qt::Key ToQt(Key key) {
  for (const auto& [ours, theirs] : kNamedKeys) {
    if (ours == key) return theirs;
  }
  const int code = static_cast<int>(key);
  if (key >= Key::kF1) return static_cast<Qt::Key>(code + kFunctionKeyOffset);
  return key < Key::kOther ? static_cast<Qt::Key>(code) : Qt::Key_unknown;
}

Key KeyFromQt(int key) {
  for (const auto& [ours, theirs] : kNamedKeys) {
    if (theirs == key) return ours;
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return static_cast<Key>(key - kFunctionKeyOffset);
  // Printable ASCII keeps its code; F13 and letters beyond ASCII end up as kOther.
  return key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde ? static_cast<Key>(key) : Key::kOther;
}

Qt::KeyboardModifiers ToQt(Modifiers modifiers) {
  Qt::KeyboardModifiers result;
  result.setFlag(Qt::ShiftModifier, modifiers.shift);
  result.setFlag(Qt::ControlModifier, modifiers.ctrl);
  result.setFlag(Qt::AltModifier, modifiers.alt);
  return result;
}

Modifiers FromQt(Qt::KeyboardModifiers modifiers) {
  return {modifiers.testFlag(Qt::ShiftModifier), modifiers.testFlag(Qt::ControlModifier),
          modifiers.testFlag(Qt::AltModifier)};
}

int ToPixels(Twips twips) {
  constexpr double kFarthest = 16000;
  // A NaN would pass through the clamp, and rounding it gives no defined number.
  if (std::isnan(twips)) return 0;
  return std::lround(std::clamp(twips / kTwipsPerPixel, -kFarthest, kFarthest));
}

QPoint ToPixels(Point twips) { return {ToPixels(twips.x), ToPixels(twips.y)}; }

QRect ToPixels(const Rect& twips) {
  // Rounding the edges, not the size, keeps neighbours flush.
  const QPoint corner = ToPixels(Point{twips.left, twips.top});
  // With the left edge at 0.4 pixels and a width of 10.4, the edges round to 0 and 11, so the
  // width is 11, not 10. A negative size becomes empty below.
  const QPoint beyond = ToPixels(Point{twips.left + twips.width, twips.top + twips.height});
  return {corner, QSize(beyond.x() - corner.x(), beyond.y() - corner.y()).expandedTo({0, 0})};
}

Point ToTwips(QPointF pixels) { return {pixels.x() * kTwipsPerPixel, pixels.y() * kTwipsPerPixel}; }

QString PlainCaption(std::string_view caption) {
  QString plain = ToQt(caption);
  // After a removal the search skips the character that moved into the gap, so a doubled mark
  // leaves one: "A && B" reads "A & B", and "&Save" reads "Save".
  for (qsizetype at = plain.indexOf('&'); at >= 0; at = plain.indexOf('&', at + 1)) {
    plain.remove(at, 1);
  }
  return plain;
}

QChar MnemonicOf(std::string_view caption) {
  // Doubled marks stand for a written "&" and must go first, or the second of them would be taken
  // for a letter: "A && &b" gives B. A mark at the very end gives null.
  const QString text = ToQt(caption).remove("&&");
  const qsizetype mark = text.indexOf('&');
  return mark >= 0 && mark + 1 < text.size() ? text[mark + 1].toUpper() : QChar();
}

}  // namespace forms

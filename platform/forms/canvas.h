#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "platform/forms/marks.h"

namespace forms {

/// Something to draw on: a picture, the printer, a button's face. Places and lengths are in its
/// user scale, which is twips until one is set. A call with a number that is not finite draws
/// nothing and leaves the drawing position alone; what lies outside the surface, however far, is
/// cut off.
class Canvas {
 public:
  virtual ~Canvas() = default;

  /// The surface's edges in the user scale.
  Rect Scale() const;
  /// An empty or non-finite scale is ignored. A negative width or height turns that axis round.
  void SetScale(const Rect& edges);
  /// Goes back to twips, with (0, 0) this far from the surface's corner.
  void SetOrigin(Point twips);
  /// Between the user scale and twips from the corner. On a picture these are the twips in which
  /// the controls that lie on it are placed.
  Point ToTwips(Point user) const;
  Point FromTwips(Point twips) const;

  /// Only a picture has two layers. What is drawn while this is on survives a Clear while it is
  /// off.
  bool Persistent() const { return persistent_; }
  void SetPersistent(bool on) { persistent_ = on; }
  /// While this is on, each text written is a label: lines, outlines and unfilled figures drawn
  /// after it leave its box blank, until a Clear removes it (on paper, until its page ends). A
  /// filled figure still covers it, as a surface to write on.
  bool Labelling() const { return labelling_; }
  void SetLabelling(bool on) { labelling_ = on; }
  /// Erases the transient drawing, or all of it while persistent drawing is on, and moves to (0,
  /// 0). Nothing is erased from paper.
  void Clear();
  /// A backdrop is persistent drawing that comes back unchanged, such as the grid and labels of a
  /// graph. Begin clears both layers and turns persistent drawing on; End turns it off. A picture
  /// keeps an image of the last backdrop, and when the same drawing comes again it shows that image
  /// instead of drawing it anew. Elsewhere these are only a Clear and the persistent switch.
  void BeginBackdrop();
  void EndBackdrop();

  /// In dots: logical pixels on the screen, 1/600 inch on paper.
  int DrawWidth() const { return width_; }
  void SetDrawWidth(int dots);
  void SetDrawStyle(LineStyle style) { style_ = style; }
  /// Lines without smoothing, on a picture, for a trace that is drawn anew many times a second:
  /// sharp, and quicker to draw. Outlines, texts and paper are smooth whatever this is.
  void SetCrisp(bool on) { crisp_ = on; }
  /// The inside of boxes, circles and polygons; at first `kTransparent`.
  void SetFillColor(Color color) { fill_ = color; }
  Color TextColor() const { return text_color_; }
  void SetTextColor(Color color) { text_color_ = color; }
  const Font& TextFont() const { return text_font_; }
  void SetTextFont(const Font& font) { text_font_ = font; }
  void SetTextSize(double points) { text_font_.size = points; }
  /// From one tab stop to the next; at first half an inch.
  void SetTabWidth(Twips width) { tab_width_ = width; }

  /// Where LineTo starts, and the upper left corner of the next text.
  Point Position() const { return position_; }
  void MoveTo(Point to);

  /// Each of these leaves the position at the last point it was given.
  void LineTo(Point to, Color color) { DrawLine(position_, to, color); }
  void DrawLine(Point from, Point to, Color color);
  void DrawBox(Point corner, Point opposite, Color outline);
  /// Round whatever the scale; the radius is in units of x.
  void DrawCircle(Point centre, double radius, Color outline);
  void DrawPolygon(std::span<const Point> corners, Color outline);

  /// Writes the text and moves to x = 0 of the next line. So does each line break (CR LF, CR or LF)
  /// in it; a tab moves on to the next tab stop.
  void Print(std::string_view text);
  /// The same, but stays just after the text.
  void PrintOn(std::string_view text);
  void PrintAt(Point corner, std::string_view text);
  /// Of the widest line, and of all lines, in the current font.
  double TextWidth(std::string_view text) const;
  double TextHeight(std::string_view text = {}) const;

 protected:
  explicit Canvas(Twips dot = kTwipsPerPixel) : dot_(dot) {}

  /// Back to the scale, position, pen and font of a new canvas.
  void Reset();

  /// What the user scale is laid over, in twips from the corner.
  virtual Rect Surface() const = 0;
  virtual void Put(const Mark& mark) = 0;
  virtual void Erase() {}
  virtual void MarkBackdrop(bool /*begins*/) {}
  /// Called before a text is written whose line would end at `bottom`, in twips.
  virtual void MakeRoomForLine(Twips /*bottom*/) {}

 private:
  static constexpr Twips kUsualTabWidth = 720;

  /// These take the surface, which a line asks for once for both its ends.
  Rect ScaleOn(const Rect& surface) const;
  Point TwipsPerUnit(const Rect& surface) const;
  Point ToTwips(Point user, const Rect& surface) const;
  Point TwipsPerUnit() const { return TwipsPerUnit(Surface()); }
  Pen PenOf(Color color) const { return {color, width_, style_, crisp_}; }
  void PutFigure(FigureMark::Kind kind, std::vector<Point> corners, Color outline);
  void PrintLine(std::string_view line);
  /// Twips from x = 0 after writing `line` from `start`; `write` is given each run between tabs.
  template <class Write>
  Twips LayOut(std::string_view line, Twips start, Write write) const;
  void NextLine();

  Twips dot_;
  std::optional<Rect> scale_;
  Point origin_;
  Point position_;
  int width_ = 1;
  LineStyle style_ = LineStyle::kSolid;
  bool crisp_ = false;
  Color fill_ = kTransparent;
  Color text_color_ = kBlack;
  Font text_font_;
  Twips tab_width_ = kUsualTabWidth;
  bool persistent_ = false;
  bool labelling_ = false;
};

}  // namespace forms

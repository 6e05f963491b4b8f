// WrappedLabel: a multi-line label that wraps its lines at word boundaries
// and sets them at a fixed pitch.
//
// The help texts of the window are placed for a 12-pixel face with 12-pixel
// lines; the CJK fonts found on a desktop are taller than that, and a QLabel
// would cut the end of the text off. Lines given by "\n" are kept; an empty
// line takes one pitch; spaces are kept as they are.
#pragma once

#include <QString>
#include <QWidget>

namespace wirekit {

class WrappedLabel : public QWidget {
 public:
  explicit WrappedLabel(int line_pitch, QWidget* parent = nullptr);

  void setText(const QString& text);
  const QString& text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int line_pitch_;
  QString text_;
};

}  // namespace wirekit

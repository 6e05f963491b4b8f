// StatusLine: the protobuf page's status line, one line laid over the bottom
// of the tree view's rows.
//
// It is shown only while it has text, lets every mouse event through to the
// rows under it, and draws its text elided when the text is wider than the
// line; then the full text is its tool tip (shown by whoever receives the
// mouse there, see QtWindow). text() is always the full text.
#pragma once

#include <QLabel>

namespace wirekit {

class StatusLine : public QLabel {
 public:
  explicit StatusLine(QWidget* parent = nullptr);

  // Sets the text, shows the line when it has text and hides it when not.
  void SetStatus(const QString& text);
  // Whether the text is wider than the line (and drawn elided).
  bool elided() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void UpdateToolTip();
  int TextWidth() const;
};

}  // namespace wirekit

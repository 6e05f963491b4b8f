#include "qt/status_line.h"

#include <QPainter>

namespace wirekit {
namespace {

constexpr int kMargin = 3;

}  // namespace

StatusLine::StatusLine(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // The rows under the line stay readable around it; the line itself is
  // drawn on the tool tip's colours so it reads as a note, not as a row.
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::ToolTipBase);
  setForegroundRole(QPalette::ToolTipText);
  hide();
}

void StatusLine::SetStatus(const QString& text) {
  setText(text);
  UpdateToolTip();
  setVisible(!text.isEmpty());
  update();
}

int StatusLine::TextWidth() const { return width() - 2 * kMargin; }

bool StatusLine::elided() const { return fontMetrics().horizontalAdvance(text()) > TextWidth(); }

void StatusLine::UpdateToolTip() { setToolTip(elided() ? text() : QString()); }

void StatusLine::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  UpdateToolTip();
}

void StatusLine::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawLine(0, 0, width() - 1, 0);
  painter.setPen(palette().color(foregroundRole()));
  const QRect room = rect().adjusted(kMargin, 1, -kMargin, 0);
  const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, TextWidth());
  painter.drawText(room, Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine, shown);
}

}  // namespace wirekit

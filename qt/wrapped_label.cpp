#include "qt/wrapped_label.h"

#include <QPainter>
#include <QTextLayout>

namespace wirekit {

WrappedLabel::WrappedLabel(int line_pitch, QWidget* parent) : QWidget(parent), line_pitch_(line_pitch) {}

void WrappedLabel::setText(const QString& text) {
  text_ = text;
  update();
}

void WrappedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  qreal y = 0;
  for (const QString& paragraph : text_.split(QLatin1Char('\n'))) {
    if (y >= height()) break;
    if (paragraph.isEmpty()) {
      y += line_pitch_;
      continue;
    }
    QTextLayout layout(paragraph, font());
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(width());
      // Lines sit on a fixed pitch; the glyphs of the face keep their own
      // ascent above the baseline.
      line.setPosition(QPointF(0, y - (line.height() - line_pitch_) / 2));
      y += line_pitch_;
    }
    layout.endLayout();
    layout.draw(&painter, QPointF(0, 0));
  }
}

}  // namespace wirekit

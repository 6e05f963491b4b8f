#include "qt/value_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>

namespace wirekit {

ValueDialog::ValueDialog(const QString& caption, const QString& value, QWidget* parent) : QDialog(parent) {
  setWindowTitle(caption);
  auto* layout = new QVBoxLayout(this);
  line_ = new QLineEdit(value, this);
  line_->setObjectName(QStringLiteral("value"));
  line_->setMinimumWidth(360);
  // A value is as long as its field: a line's usual limit (32767 characters)
  // would cut a pasted value short.
  line_->setMaxLength(std::numeric_limits<int>::max());
  line_->selectAll();
  error_ = new QLabel(this);
  error_->setObjectName(QStringLiteral("error"));
  error_->setTextFormat(Qt::PlainText);
  error_->setWordWrap(true);
  error_->setStyleSheet(QStringLiteral("color: #b00000"));
  error_->hide();
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8("确定"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("取消"));
  layout->addWidget(line_);
  layout->addWidget(error_);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { TryAccept(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString ValueDialog::value() const { return line_->text(); }

QString ValueDialog::error() const { return error_->text(); }

void ValueDialog::TryAccept() {
  const QString why = check_ ? check_(line_->text()) : QString();
  if (why.isEmpty()) {
    accept();
    return;
  }
  error_->setText(why);
  error_->show();
  line_->setFocus();
}

}  // namespace wirekit

// ValueDialog: the small dialog of 修改值…, one line holding a value as a
// protoscope token, 确定 and 取消.
//
// On 确定 the check the window gives is asked about the line's text: an
// empty answer accepts the dialog, any other is shown under the line (the
// reason and where it lies) and the dialog stays open with the text as it is.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QLineEdit;

namespace wirekit {

class ValueDialog : public QDialog {
 public:
  ValueDialog(const QString& caption, const QString& value, QWidget* parent = nullptr);

  void set_check(std::function<QString(const QString&)> check) { check_ = std::move(check); }
  QString value() const;
  // The reason last shown (empty: none).
  QString error() const;
  // As 确定 does.
  void TryAccept();

 private:
  QLineEdit* line_ = nullptr;
  QLabel* error_ = nullptr;
  std::function<QString(const QString&)> check_;
};

}  // namespace wirekit

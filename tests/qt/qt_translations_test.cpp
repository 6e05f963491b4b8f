// Qt's own texts (standard buttons, edit boxes' context menus, the file
// dialog) speak Chinese whatever the system's language.
#include "qt/qt_translations.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <memory>

#include "tests/qt/qt_application.h"

namespace wirekit {
namespace {

// Collects the menu's action texts, skipping separators, dropping mnemonic ampersands and cutting
// off any shortcut after a tab, so they compare with bare captions.
QStringList MenuTexts(QMenu* menu) {
  QStringList texts;
  for (QAction* action : menu->actions()) {
    if (!action->isSeparator()) texts << action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
  }
  return texts;
}

TEST(QtTranslations, QtsOwnTextsAreChineseForEverySystemLanguage) {
  TestApplication();
  // Chinese and other system locales must all end with the same Chinese texts.
  for (const char* system : {"en_US", "C", "zh_CN", "de_DE"}) {
    SCOPED_TRACE(system);
    QTranslator* translator = InstallQtTranslations(QLocale(QString::fromLatin1(system)));
    ASSERT_NE(translator, nullptr) << "qt6-translations-l10n is not installed (scripts/setup.sh)";

    QMessageBox box(QMessageBox::NoIcon, QString(), QString(), QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("取消"));

    QLineEdit edit;
    // createStandardContextMenu hands the menu to the caller, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    EXPECT_EQ(MenuTexts(menu.get()), (QStringList{QStringLiteral("撤消(U)"), QStringLiteral("重做(R)"),
                                                  QStringLiteral("剪切(T)"), QStringLiteral("复制(C)"),
                                                  QStringLiteral("粘贴(P)"), QStringLiteral("删除"),
                                                  QStringLiteral("全选")}));

    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    EXPECT_EQ(dialog.labelText(QFileDialog::FileType), QStringLiteral("文件类型："));

    // Removing and deleting the translator before the next locale keeps one pass from seeing the
    // last pass's translations.
    QCoreApplication::removeTranslator(translator);
    delete translator;
  }
}

}  // namespace
}  // namespace wirekit

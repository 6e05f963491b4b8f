/*
 * Loads Qt's own "qtbase" translation from Qt's translations folder and installs it on the running
 * application, parented to it so the application owns it.
 */
#include "qt/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace wirekit {

QTranslator* InstallQtTranslations(const QLocale& system) {
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  const QLocale simplified(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
  auto* translator = new QTranslator(QCoreApplication::instance());
  // A Chinese system locale is tried first; any other language, or a failed load, falls back to
  // simplified Chinese.
  const bool loaded = (system.language() == QLocale::Chinese &&
                       translator->load(system, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) ||
                      translator->load(simplified, QStringLiteral("qtbase"), QStringLiteral("_"), folder);
  if (!loaded || !QCoreApplication::installTranslator(translator)) {
    // Nothing loaded or not installed: the translator is freed, so callers get either an installed
    // one or nullptr.
    delete translator;
    return nullptr;
  }
  return translator;
}

}  // namespace wirekit

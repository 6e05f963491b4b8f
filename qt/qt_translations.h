// Qt's own texts in Chinese: the file dialog, the standard buttons of message
// boxes and the context menus of edit boxes come from Qt, not from the window
// description, and speak the language of the translation loaded for them.
//
// The window itself is Chinese whatever the system's language, so Qt's texts
// are too: the system's own Chinese (zh_TW, zh_HK, ...) when it is a Chinese
// locale with a translation installed, else simplified Chinese. Translations
// are Qt's (Debian's qt6-translations-l10n), from Qt's translations folder.
#pragma once

#include <QLocale>

class QTranslator;

namespace wirekit {

// Installs the translation of Qt's texts for `system` on the running
// application and answers it (owned by the application), or nullptr when
// none is installed on the machine.
QTranslator* InstallQtTranslations(const QLocale& system = QLocale::system());

}  // namespace wirekit

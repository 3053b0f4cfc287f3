#pragma once

// Qt's own Japanese texts for the dialogs it draws (file dialog, print dialog, message box
// buttons), loaded whatever the locale, since every text of the program itself is Japanese.

#include <QString>
#include <QTranslator>

// Installs qtbase_ja from the folder into the application; the translator belongs to the
// application. Returns nullptr, and changes nothing, when the folder holds no such file: the
// dialogs then stay in English, and nothing is shown about it.
QTranslator* InstallQtTranslation(const QString& folder);

// The same from Qt's own translations folder.
QTranslator* InstallQtTranslation();

#pragma once

// Qt's own Japanese texts for the dialogs it draws (file dialog, print dialog, message box
// buttons), loaded whatever the locale, since every text of the program itself is Japanese.
// Qt's catalogue lacks some of those texts (the print dialog's page range and two-sided choices,
// the file dialog's "Folder"...); the program brings them in a catalogue of its own, built into
// it, searched before Qt's.

#include <QString>
#include <QTranslator>

// Makes Japanese the default locale, installs qtbase_ja from the folder into the application,
// then the program's own catalogue
// (once per application); both translators belong to the application. Returns qtbase_ja's
// translator, or nullptr when the folder holds no such file: Qt's dialogs then stay in English
// but for the program's own texts, and nothing is shown about it.
QTranslator* InstallQtTranslation(const QString& folder);

// The same from Qt's own translations folder.
QTranslator* InstallQtTranslation();

// The program's own catalogue alone, installed once per application; nullptr if it cannot be
// read (it is built into the program, so only a broken build lacks it).
QTranslator* InstallProgramQtTranslation();

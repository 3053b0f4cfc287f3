#include "QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <memory>

namespace {
// Built from translations/nubireka_qt_ja.ts into the program's resources.
const QString ProgramCatalogue = QStringLiteral(":/nubireka/translations/nubireka_qt_ja.qm");
} // namespace

QTranslator* InstallProgramQtTranslation() {
    static QPointer<QTranslator> installed;
    if (installed)
        return installed;
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    if (!translator->load(ProgramCatalogue))
        return nullptr;
    QCoreApplication::installTranslator(translator.get());
    installed = translator.release();
    return installed;
}

QTranslator* InstallQtTranslation(const QString& folder) {
    // The names Qt takes from the system's data by the default locale (the file types the save
    // dialog lists) in Japanese as well.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    const bool loaded = translator->load(QStringLiteral("qtbase_ja"), folder);
    if (loaded)
        QCoreApplication::installTranslator(translator.get());
    // Searched first, since installed last; it holds only what Qt's lacks.
    InstallProgramQtTranslation();
    return loaded ? translator.release() : nullptr;
}

QTranslator* InstallQtTranslation() {
    return InstallQtTranslation(QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

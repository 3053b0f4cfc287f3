/*
 * Installs Qt's Japanese translation, taken from a given folder or from Qt's own translations
 * folder.
 */
#include "QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <memory>

QTranslator* InstallQtTranslation(const QString& folder) {
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    // When loading fails, the unique_ptr deletes the translator, so nothing is left under the
    // application.
    if (!translator->load(QStringLiteral("qtbase_ja"), folder))
        return nullptr;
    QCoreApplication::installTranslator(translator.get());
    return translator.release();
}

QTranslator* InstallQtTranslation() {
    return InstallQtTranslation(QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

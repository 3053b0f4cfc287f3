/*
 * Turns the running program's file name into a title, computed on the first call and cached for
 * every later one.
 */
#include "ApplicationTitle.h"

#include <QCoreApplication>
#include <QFileInfo>

QString ApplicationTitleFromFileName(const QString& programFile) {
    QString name = QFileInfo(programFile).fileName();
    // Cut at the first dot, or kept whole if there is none.
    name.truncate(name.indexOf(u'.') < 0 ? name.size() : name.indexOf(u'.'));
    if (name.isEmpty())
        return name;
    return name.left(1) + name.mid(1).toLower();
}

QString ApplicationTitle() {
    static const QString title =
        ApplicationTitleFromFileName(QCoreApplication::applicationFilePath());
    return title;
}

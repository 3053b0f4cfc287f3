/*
 * Splits the filter into pairs of description and pattern, and turns each pattern into its globs.
 */
#include "FileDialogFilter.h"

namespace {

QStringList GlobsOf(const QString& pattern) {
    QStringList globs;
    for (const QString& glob : pattern.split(u';', Qt::SkipEmptyParts))
        globs << (glob == QStringLiteral("*.*") ? QStringLiteral("*") : glob);
    return globs;
}

} // namespace

QList<FileDialogFilterEntry> ParseFileDialogFilter(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QList<FileDialogFilterEntry> entries;
    // Parts are taken in pairs, and a last part without a pattern is dropped: "a|b|c" gives one
    // entry.
    for (qsizetype index = 0; index + 1 < parts.size(); index += 2)
        entries.append({parts[index], GlobsOf(parts[index + 1])});
    return entries;
}

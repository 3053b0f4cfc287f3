#pragma once

// The filter of a file dialog as the program writes it: "description|pattern|description|
// pattern...", each pattern one or more globs separated by ";".

#include <QList>
#include <QString>
#include <QStringList>

struct FileDialogFilterEntry {
    QString Description;
    // The globs that match what the pattern matches on Windows: there "*.*" takes every name,
    // here it would take only names with a dot, so it becomes "*".
    QStringList Globs;
};

QList<FileDialogFilterEntry> ParseFileDialogFilter(const QString& filter);

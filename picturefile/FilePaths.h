#pragma once

// Paths of files as the kernel reads them: bytes in the locale's encoding, used whole however
// long they are.

#include <QByteArray>
#include <QString>

// The folder that holds the file at the path: "." for a bare name, "/" for a name at the root.
QByteArray FolderOf(const QByteArray& path);

// The file a path finally names, through any symbolic links, also when the last one points to a
// file that does not exist yet. Raises EFCreateError with the path as given when a link cannot
// be read or the links go round in a circle.
QByteArray FollowSymbolicLinks(QByteArray path, const QString& pathAsGiven);

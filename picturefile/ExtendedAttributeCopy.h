#pragma once

// Gives a file exactly the extended attributes of another, its access control lists among them.

#include <QByteArray>

// Copies every extended attribute of the file at the path onto the open file and removes those it
// has beyond them (a folder's default access control list that it inherited); false when one
// cannot be read or set. A file system without extended attributes has none to copy.
bool CopyExtendedAttributes(const QByteArray& from, int to);

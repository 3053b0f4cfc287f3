#pragma once

#include <QString>

// The program file's name without its folder and without everything from its first "." on,
// every character but the first in lower case: "ABC.DEF.EXE" gives "Abc".
QString ApplicationTitleFromFileName(const QString& programFile);

// The title of this program, from the file it was started from; the caption of failure boxes.
QString ApplicationTitle();

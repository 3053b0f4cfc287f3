#pragma once

// Lets GoogleTest show a QString as its text in a failure message.

#include <QString>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

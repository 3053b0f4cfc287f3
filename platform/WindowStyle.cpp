#include "WindowStyle.h"

#include <QApplication>
#include <QStyleFactory>

void UseWindowStyle() {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
}

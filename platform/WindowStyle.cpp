/*
 * Installs a proxy over Qt's Windows style. While any TextCursorsLeftOut object lives, as tracked
 * by a shared counter, the proxy reports a text cursor width of zero.
 */
#include "WindowStyle.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>

namespace {
int cursorsLeftOut = 0;

class WindowStyle : public QProxyStyle {
public:
    WindowStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Windows"))) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        // The counter lets the objects nest: with two alive, ending one still leaves the cursors
        // out.
        if (metric == PM_TextCursorWidth && cursorsLeftOut > 0)
            return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};
} // namespace

void UseWindowStyle() {
    QApplication::setStyle(new WindowStyle);
}

TextCursorsLeftOut::TextCursorsLeftOut() {
    ++cursorsLeftOut;
}

TextCursorsLeftOut::~TextCursorsLeftOut() {
    --cursorsLeftOut;
}

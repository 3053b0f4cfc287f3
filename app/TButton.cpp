/*
 * Makes a button that is never the default and whose access key clicks it at once, leaving the
 * focus where it is.
 */
#include "TButton.h"

#include <QEvent>

TButton::TButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
    setAutoDefault(false);
    setDefault(false);
}

QChar TButton::AccessKey() const {
    const qsizetype ampersand = text().indexOf(u'&');
    if (ampersand < 0 || ampersand + 1 >= text().size())
        return {};
    return text().at(ampersand + 1).toUpper();
}

bool TButton::event(QEvent* event) {
    // Handled here instead of by QPushButton, which would focus the button and animate the click.
    if (event->type() == QEvent::Shortcut) {
        click();
        return true;
    }
    return QPushButton::event(event);
}

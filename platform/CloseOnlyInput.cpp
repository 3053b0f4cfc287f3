/*
 * Installs itself as an application-wide event filter for as long as it lives. Each key, mouse,
 * wheel, tablet, touch or context-menu event sent to a widget is dropped unless it would press the
 * close button; any other event passes.
 */
#include "CloseOnlyInput.h"

#include <QCoreApplication>
#include <QKeyEvent>

CloseOnlyInput::CloseOnlyInput(const QAbstractButton& closeButton)
    : closeButton_(closeButton), accessKey_(QKeySequence::mnemonic(closeButton.text())) {
    QCoreApplication::instance()->installEventFilter(this);
}

CloseOnlyInput::~CloseOnlyInput() {
    QCoreApplication::instance()->removeEventFilter(this);
}

bool CloseOnlyInput::eventFilter(QObject* watched, QEvent* event) {
    // The windows hand their input on to the widgets, where it is judged.
    if (!watched->isWidgetType())
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
        return !PressesCloseButton(watched, static_cast<const QKeyEvent&>(*event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    // Qt's own access keys reach their button as a shortcut.
    case QEvent::Shortcut:
        // Clicks and shortcuts pass only when sent to the close button itself; returning true
        // drops the event.
        return watched != &closeButton_;
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TabletPress:
    case QEvent::TouchBegin:
        return true;
    default:
        return false;
    }
}

bool CloseOnlyInput::IsAccessKey(const QKeyEvent& key) const {
    return !accessKey_.isEmpty() && key.key() == accessKey_[0].key();
}

bool CloseOnlyInput::PressesCloseButton(QObject* watched, const QKeyEvent& key) const {
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    // Alt, with or without Shift, lets a key through on any widget, but only the button's access
    // key.
    if ((modifiers & ~Qt::ShiftModifier) == Qt::AltModifier)
        return IsAccessKey(key);
    // Other keys count only on the close button with no modifier but Shift: Space, Return, Enter,
    // or the access key's letter.
    if (watched != &closeButton_ || (modifiers & ~Qt::ShiftModifier))
        return false;
    switch (key.key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    default:
        return IsAccessKey(key);
    }
}

#pragma once

// While it lives, the application's keys and clicks are dropped but those that press the close
// button (its access key, mouse or keys on it); the window's close box still closes.

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QObject>

class CloseOnlyInput : public QObject {
public:
    explicit CloseOnlyInput(const QAbstractButton& closeButton)
        : closeButton_(closeButton), accessKey_(QKeySequence::mnemonic(closeButton.text())) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~CloseOnlyInput() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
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

private:
    bool IsAccessKey(const QKeyEvent& key) const {
        return !accessKey_.isEmpty() && key.key() == accessKey_[0].key();
    }

    bool PressesCloseButton(QObject* watched, const QKeyEvent& key) const {
        const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
        if ((modifiers & ~Qt::ShiftModifier) == Qt::AltModifier)
            return IsAccessKey(key);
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

    const QAbstractButton& closeButton_;
    QKeySequence accessKey_;
};


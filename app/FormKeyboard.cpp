/*
 * Routes key events of the form's focusable controls through one event filter. Alt with a letter
 * presses the button with that access key. On a focused button, plain keys press it, move the
 * focus around the tab order with wrap-around, or press another button by its letter. The
 * constructor links the controls' tab order and installs the filter on each, so only the controls
 * passed in are watched.
 */
#include "FormKeyboard.h"

#include <QKeyEvent>
#include <algorithm>

namespace {
// Alt, with or without Shift, and nothing else.
bool IsAccessKeyChord(const QKeyEvent& key) {
    // The keypad flag is masked out so that it cannot spoil the equality tests below.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return modifiers == Qt::AltModifier || modifiers == (Qt::AltModifier | Qt::ShiftModifier);
}

bool HasNoCommandModifier(const QKeyEvent& key) {
    return !(key.modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier));
}
} // namespace

FormKeyboard::FormKeyboard(std::vector<QWidget*> tabOrder, std::vector<TButton*> buttons,
                           QObject* parent)
    : QObject(parent), tabOrder_(std::move(tabOrder)), buttons_(std::move(buttons)) {
    // Written as index + 1 < size so that an empty list takes no steps instead of underflowing the
    // unsigned size.
    for (size_t index = 0; index + 1 < tabOrder_.size(); ++index)
        QWidget::setTabOrder(tabOrder_[index], tabOrder_[index + 1]);
    for (QWidget* control : tabOrder_)
        control->installEventFilter(this);
}

TButton* FormKeyboard::ButtonWithAccessKey(int key) const {
    if (key < Qt::Key_A || key > Qt::Key_Z)
        return nullptr;
    // Qt's letter keys are consecutive codes that do not depend on Shift, so Key_C, with or
    // without Shift, gives 'C'.
    const QChar letter(u'A' + (key - Qt::Key_A));
    for (TButton* button : buttons_)
        if (button->AccessKey() == letter)
            return button;
    return nullptr;
}

void FormKeyboard::MoveFocus(QWidget* from, int direction) {
    const auto position = std::find(tabOrder_.begin(), tabOrder_.end(), from);
    if (position == tabOrder_.end())
        return;
    const auto count = static_cast<long>(tabOrder_.size());
    // Adding count before the modulo keeps the index non-negative: with 4 controls, stepping back
    // from index 0 gives (0 - 1 + 4) % 4 = 3, the last control.
    const long index = ((position - tabOrder_.begin()) + direction + count) % count;
    tabOrder_[static_cast<size_t>(index)]->setFocus(direction > 0 ? Qt::TabFocusReason
                                                                  : Qt::BacktabFocusReason);
}

bool FormKeyboard::ButtonKey(TButton* focused, const QKeyEvent& key) {
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        focused->click();
        return true;
    case Qt::Key_Right:
    case Qt::Key_Down:
        MoveFocus(focused, +1);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Up:
        MoveFocus(focused, -1);
        return true;
    default:
        break;
    }
    if (TButton* target = ButtonWithAccessKey(key.key())) {
        target->click();
        return true;
    }
    return false;
}

bool FormKeyboard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    auto& key = static_cast<QKeyEvent&>(*event);
    if (IsAccessKeyChord(key)) {
        TButton* target = ButtonWithAccessKey(key.key());
        if (!target)
            return false;
        // Claimed here rather than left to Qt's mnemonic shortcut, which would move the focus
        // and knows nothing of Alt+Shift.
        if (event->type() == QEvent::ShortcutOverride)
            event->accept();
        else
            target->click();
        return true;
    }
    const auto button = std::find(buttons_.begin(), buttons_.end(), watched);
    // Only key presses on a watched button without Alt, Ctrl or Meta reach the button handling;
    // Shift alone is allowed.
    if (event->type() == QEvent::KeyPress && button != buttons_.end() && HasNoCommandModifier(key))
        return ButtonKey(*button, key);
    return false;
}

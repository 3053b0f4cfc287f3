#include "FormKeyboard.h"

#include <QKeyEvent>
#include <algorithm>

FormKeyboard::FormKeyboard(std::vector<QWidget*> tabOrder, std::vector<TButton*> buttons,
                           QObject* parent)
    : QObject(parent), tabOrder_(std::move(tabOrder)), buttons_(std::move(buttons)) {
    for (size_t index = 0; index + 1 < tabOrder_.size(); ++index)
        QWidget::setTabOrder(tabOrder_[index], tabOrder_[index + 1]);
    for (TButton* button : buttons_)
        button->installEventFilter(this);
}

TButton* FormKeyboard::ButtonForKey(int key) const {
    if (key < Qt::Key_A || key > Qt::Key_Z)
        return nullptr;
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
    const long index = ((position - tabOrder_.begin()) + direction + count) % count;
    tabOrder_[static_cast<size_t>(index)]->setFocus(direction > 0 ? Qt::TabFocusReason
                                                                  : Qt::BacktabFocusReason);
}

bool FormKeyboard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* button = static_cast<TButton*>(watched);
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (modifiers & ~Qt::ShiftModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        button->click();
        return true;
    case Qt::Key_Right:
    case Qt::Key_Down:
        MoveFocus(button, +1);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Up:
        MoveFocus(button, -1);
        return true;
    default:
        break;
    }
    if (TButton* target = ButtonForKey(key->key())) {
        target->click();
        return true;
    }
    return false;
}

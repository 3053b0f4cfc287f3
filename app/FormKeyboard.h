#pragma once

// The window's keys beyond what Qt's widgets do themselves. Alt with a button's access key, in
// either case, presses that button wherever the focus is, without moving the focus. On a
// focused button, Enter presses it, the arrow keys move the focus in tab order and a letter
// alone presses the button whose access key it is; in the pattern box a letter is typed.

#include "TButton.h"

#include <QObject>
#include <QWidget>
#include <vector>

class QKeyEvent;

class FormKeyboard : public QObject {
public:
    // The controls that take the focus, in tab order, and the buttons among them.
    FormKeyboard(std::vector<QWidget*> tabOrder, std::vector<TButton*> buttons, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool ButtonKey(TButton* focused, const QKeyEvent& key);
    void MoveFocus(QWidget* from, int direction);
    TButton* ButtonWithAccessKey(int key) const;

    std::vector<QWidget*> tabOrder_;
    std::vector<TButton*> buttons_;
};

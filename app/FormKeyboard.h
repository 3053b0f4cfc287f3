#pragma once

// The window's keys beyond what Qt's widgets do themselves: on a focused button, Enter presses
// it, the arrow keys move the focus in tab order and a letter alone presses the button whose
// access key it is. Alt with a letter presses its button wherever the focus is, without moving
// the focus; the buttons themselves see to that.

#include "TButton.h"

#include <QObject>
#include <QWidget>
#include <vector>

class FormKeyboard : public QObject {
public:
    // The controls that take the focus, in tab order; the buttons among them.
    FormKeyboard(std::vector<QWidget*> tabOrder, std::vector<TButton*> buttons, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MoveFocus(QWidget* from, int direction);
    TButton* ButtonForKey(int key) const;

    std::vector<QWidget*> tabOrder_;
    std::vector<TButton*> buttons_;
};

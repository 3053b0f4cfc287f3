#pragma once

// A push button whose access key presses it at once, leaving the focus where it is.

#include <QPushButton>

class TButton : public QPushButton {
public:
    TButton(const QString& caption, QWidget* parent);

    // The character after the first "&" of the caption, in upper case; null when there is none.
    QChar AccessKey() const;

protected:
    bool event(QEvent* event) override;
};

#pragma once

// The window's progress bar: segments and no percentage text. A drawing run sets its position
// 4000 times; Qt decides at each whether to repaint from a style option that carries the
// percentage text, formatted through the locale every time. Without its text shown the bar
// needs none, and a position costs a fraction of that.

#include <QProgressBar>

class TProgressBar : public QProgressBar {
public:
    explicit TProgressBar(QWidget* parent);

    // The percentage text while it is shown; empty while it is not.
    QString text() const override;
};

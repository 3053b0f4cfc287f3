#pragma once

// The window's progress bar: segments and no percentage text. A drawing run sets its position
// 4000 times, and at each Qt decides whether the bar must repaint from a style option filled as
// for a painting (palette, font metrics, the percentage text formatted through the locale). This
// bar gives that decision only what it reads, and paints with Qt's own option.

#include <QProgressBar>

class TProgressBar : public QProgressBar {
public:
    explicit TProgressBar(QWidget* parent);

    // The percentage text while it is shown; empty while it is not.
    QString text() const override;

protected:
    void initStyleOption(QStyleOptionProgressBar* option) const override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FillGeometryOption(QStyleOptionProgressBar* option) const;
    void CheckGeometryOption();

    bool painting_ = false;
    bool geometryOptionAgrees_ = false;
};

#include "TProgressBar.h"

#include <QEvent>
#include <QStyle>
#include <QStyleOptionProgressBar>

TProgressBar::TProgressBar(QWidget* parent) : QProgressBar(parent) {
    setTextVisible(false);
    CheckGeometryOption();
}

QString TProgressBar::text() const {
    return isTextVisible() ? QProgressBar::text() : QString();
}

// Outside a painting, Qt 6.4.2 asks for the option only in its repaint decision after a new
// position, and reads of it the groove's rectangle and the chunk width. Those depend on the bar's
// rectangle, direction and range alone, as long as no text is shown. The shorter option is used
// only while it gives the style the same groove and chunk width as Qt's own (checked whenever the
// size, style, font or direction change), so where another Qt or style reads more, the bar falls
// back to Qt's option and decides as Qt does.
void TProgressBar::initStyleOption(QStyleOptionProgressBar* option) const {
    if (painting_ || isTextVisible() || !geometryOptionAgrees_) {
        QProgressBar::initStyleOption(option);
        return;
    }
    FillGeometryOption(option);
}

void TProgressBar::FillGeometryOption(QStyleOptionProgressBar* option) const {
    option->rect = rect();
    option->direction = layoutDirection();
    option->state = orientation() == Qt::Horizontal ? QStyle::State_Horizontal : QStyle::State_None;
    option->minimum = minimum();
    option->maximum = maximum();
    option->progress = value();
    option->textVisible = false;
    option->invertedAppearance = invertedAppearance();
}

void TProgressBar::CheckGeometryOption() {
    QStyleOptionProgressBar full;
    QProgressBar::initStyleOption(&full);
    QStyleOptionProgressBar geometry;
    FillGeometryOption(&geometry);
    const QStyle* barStyle = style();
    geometryOptionAgrees_ =
        barStyle->subElementRect(QStyle::SE_ProgressBarGroove, &full, this) ==
            barStyle->subElementRect(QStyle::SE_ProgressBarGroove, &geometry, this) &&
        barStyle->pixelMetric(QStyle::PM_ProgressBarChunkWidth, &full, this) ==
            barStyle->pixelMetric(QStyle::PM_ProgressBarChunkWidth, &geometry, this);
}

void TProgressBar::paintEvent(QPaintEvent* event) {
    painting_ = true;
    QProgressBar::paintEvent(event);
    painting_ = false;
}

void TProgressBar::resizeEvent(QResizeEvent* event) {
    QProgressBar::resizeEvent(event);
    CheckGeometryOption();
}

void TProgressBar::changeEvent(QEvent* event) {
    QProgressBar::changeEvent(event);
    switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::LayoutDirectionChange:
        CheckGeometryOption();
        break;
    default:
        break;
    }
}

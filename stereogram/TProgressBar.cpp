/*
 * Keeps a QProgressBar's position rules and decides, from cached style measurements, whether a new
 * position needs an immediate repaint. setValue checks the range, tells listeners and
 * accessibility, then asks RepaintRequired. That check compares the distance moved since
 * lastPaintedValue_, which paintEvent records. The groove length and chunk width are measured
 * lazily and dropped on polish, resize and change events, so the next check measures again.
 */
#include "TProgressBar.h"

#include <QAccessible>
#include <QEvent>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <QStylePainter>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

ProgressRepaintRule ProgressRepaintRuleOfQt(std::string_view qtVersion) {
    // Read from Debian 12's Qt 6.4.2 and Debian 13's Qt 6.8.2, each bar set through 4000
    // positions beside the program's in three styles.
    if (qtVersion == "6.4.2")
        return ProgressRepaintRule::BySegment;
    if (qtVersion == "6.8.2")
        return ProgressRepaintRule::ByPixel;
    return ProgressRepaintRule::EveryPosition;
}

TProgressBar::TProgressBar(QWidget* parent)
    : TProgressBar(parent, ProgressRepaintRuleOfQt(qVersion())) {}

TProgressBar::TProgressBar(QWidget* parent, ProgressRepaintRule rule)
    : QWidget(parent), rule_(rule) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TProgressBar::setRange(int minimum, int maximum) {
    if (minimum == minimum_ && maximum == maximum_)
        return;
    minimum_ = minimum;
    maximum_ = std::max(minimum, maximum);
    // One below the minimum marks an unset position and is kept; 64 bits keep minimum_ - 1 from
    // overflowing at INT_MIN.
    if (std::int64_t{value_} < std::int64_t{minimum_} - 1 || value_ > maximum_)
        Reset();
    else
        update();
}

void TProgressBar::setMaximum(int maximum) {
    setRange(std::min(minimum_, maximum), maximum);
}

void TProgressBar::setValue(int value) {
    // When both ends are 0, out-of-range values are still taken.
    if (value == value_ || ((value > maximum_ || value < minimum_) && (maximum_ || minimum_)))
        return;
    value_ = value;
    emit valueChanged(value);
    if (QAccessible::isActive() && isVisible()) {
        QAccessibleValueChangeEvent changed(this, value);
        QAccessible::updateAccessibility(&changed);
    }
    if (RepaintRequired())
        repaint();
}

void TProgressBar::Reset() {
    // At INT_MIN there is nothing below, so the minimum itself marks unset.
    value_ = minimum_ == std::numeric_limits<int>::min() ? minimum_ : minimum_ - 1;
    repaint();
}

// A new position repaints when it is the first or the last, or as the rule says.
bool TProgressBar::RepaintRequired() {
    if (value_ == lastPaintedValue_)
        return false;
    if (value_ == minimum_ || value_ == maximum_ || rule_ == ProgressRepaintRule::EveryPosition)
        return true;
    if (!segmentsMeasured_) {
        QStyleOptionProgressBar option;
        FillStyleOption(&option);
        grooveLength_ =
            style()->subElementRect(QStyle::SE_ProgressBarGroove, &option, this).width();
        segmentWidth_ = style()->pixelMetric(QStyle::PM_ProgressBarChunkWidth, &option, this);
        segmentsMeasured_ = true;
    }
    // Example: groove 400, range 0 to 4000, segment 10: BySegment repaints once the position moved
    // more than 100, since 101 × 400 > 10 × 4000; ByPixel repaints after more than 10.
    const std::int64_t moved = std::llabs(std::int64_t{value_} - lastPaintedValue_);
    const std::int64_t totalSteps = std::int64_t{maximum_} - minimum_;
    const std::int64_t step = rule_ == ProgressRepaintRule::BySegment ? segmentWidth_ : 1;
    return moved * grooveLength_ > step * totalSteps;
}

void TProgressBar::FillStyleOption(QStyleOptionProgressBar* option) const {
    option->initFrom(this);
    option->state |= QStyle::State_Horizontal;
    option->minimum = minimum_;
    option->maximum = maximum_;
    option->progress = value_;
    option->textAlignment = Qt::AlignLeft;
    option->textVisible = false;
    option->invertedAppearance = false;
    option->bottomToTop = false;
}

bool TProgressBar::event(QEvent* event) {
    // The style may change the palette or the font when it polishes the bar.
    if (event->type() == QEvent::Polish)
        segmentsMeasured_ = false;
    return QWidget::event(event);
}

void TProgressBar::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionProgressBar option;
    FillStyleOption(&option);
    painter.drawControl(QStyle::CE_ProgressBar, option);
    // Recorded at paint time, so any repaint, such as an expose, also restarts the distance
    // counted.
    lastPaintedValue_ = value_;
}

void TProgressBar::resizeEvent(QResizeEvent* event) {
    segmentsMeasured_ = false;
    QWidget::resizeEvent(event);
}

// Style, font, palette, direction, enabled state: any of them may move the groove or change the
// segment's width.
void TProgressBar::changeEvent(QEvent* event) {
    segmentsMeasured_ = false;
    QWidget::changeEvent(event);
}

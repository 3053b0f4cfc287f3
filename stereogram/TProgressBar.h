#pragma once

// The progress bar of a drawing run: horizontal, in segments, no text. Its position is set 4000
// times a run, and the bar repaints itself at the positions where Qt's QProgressBar would. That
// decision is made here from the groove's length and the segment's width, measured once per size
// and style: a QProgressBar fills a whole style option (palette, font metrics, the percentage
// text) at every position to make it, which cost a run more than its dots. The bar is painted by
// the style as a QProgressBar with hidden text.

#include <QWidget>
#include <string_view>

class QStyleOptionProgressBar;

// When a QProgressBar with hidden text repaints at a new position, as read from the Qt versions
// named in ProgressRepaintRuleOfQt. Besides, each rule repaints at the first and the last
// position.
enum class ProgressRepaintRule {
    // When the bar's end has moved by more than one segment's width since the last painting.
    BySegment,
    // When the bar's end has moved by more than one pixel since the last painting.
    ByPixel,
    // At every new position: slower, but never behind what the bar should show.
    EveryPosition,
};

// The rule of that Qt version's QProgressBar; EveryPosition for a version not read.
ProgressRepaintRule ProgressRepaintRuleOfQt(std::string_view qtVersion);

class TProgressBar : public QWidget {
    Q_OBJECT

public:
    // With the rule of the Qt the program runs on.
    explicit TProgressBar(QWidget* parent);
    TProgressBar(QWidget* parent, ProgressRepaintRule rule);

    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    // One below the minimum until a position is set.
    int value() const { return value_; }

    // As a QProgressBar: the maximum is at least the minimum, and a position outside the new
    // range is reset.
    void setRange(int minimum, int maximum);
    void setMaximum(int maximum);
    // A position outside the range is ignored.
    void setValue(int value);

signals:
    void valueChanged(int value);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FillStyleOption(QStyleOptionProgressBar* option) const;
    bool RepaintRequired();
    void Reset();

    ProgressRepaintRule rule_;
    int minimum_ = 0;
    int maximum_ = 100;
    int value_ = -1;
    int lastPaintedValue_ = -1;
    // The groove's length and the segment's width in the current size and style; measured again
    // after any change of either.
    bool segmentsMeasured_ = false;
    int grooveLength_ = 0;
    int segmentWidth_ = 0;
};

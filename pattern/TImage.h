#pragma once

// An image control: shows its surface unscaled at its top-left corner. The surface is made on
// the first access to the canvas, at the control's size, white. Drawing and showing or hiding
// take effect on the screen only when the event loop next runs, so the screen shows a surface as
// a command left it, never half drawn.

#include "TBitmap.h"
#include "TCanvas.h"

#include <QWidget>
#include <memory>

class TImage : public QWidget {
public:
    explicit TImage(QWidget* parent = nullptr);
    ~TImage() override;

    // The drawing state and operations of the surface, made now if there is none yet.
    TCanvas& Canvas();

    // The surface, or null before the first access to the canvas.
    const TBitmap* Picture() const { return bitmap_.get(); }

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);

    // Brings the screen up to date at once instead of at the next turn of the event loop.
    void ApplyPendingDisplay();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ScheduleDisplay();

    std::unique_ptr<TBitmap> bitmap_;
    std::unique_ptr<TCanvas> canvas_;
    bool visible_ = true;
    bool displayScheduled_ = false;
};

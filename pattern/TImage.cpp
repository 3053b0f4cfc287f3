/*
 * Shows a surface made on the first access to the canvas, and defers each visible change to one
 * posted event. Drawing and SetVisible both call ScheduleDisplay, which posts a single custom
 * event until event() handles it by applying the stored visibility and asking for a repaint.
 * ApplyPendingDisplay delivers that event at once.
 */
#include "TImage.h"

#include "ScreenMetrics.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>

namespace {
const QEvent::Type DisplayEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
}

TImage::TImage(QWidget* parent) : QWidget(parent) {
    // Without a surface the control paints nothing and what lies beneath shows through.
}

TImage::~TImage() = default;

TCanvas& TImage::Canvas() {
    if (!canvas_) {
        auto bitmap = std::make_unique<TBitmap>(width(), height(), ScreenColourDepth());
        auto canvas = std::make_unique<TCanvas>(*bitmap);
        canvas->OnChange = [this] { ScheduleDisplay(); };
        bitmap_ = std::move(bitmap);
        canvas_ = std::move(canvas);
        setAttribute(Qt::WA_OpaquePaintEvent);
        ScheduleDisplay();
    }
    return *canvas_;
}

void TImage::SetVisible(bool visible) {
    visible_ = visible;
    ScheduleDisplay();
}

void TImage::ScheduleDisplay() {
    // However many operations run before the loop turns, only one event is posted.
    if (displayScheduled_)
        return;
    displayScheduled_ = true;
    QCoreApplication::postEvent(this, new QEvent(DisplayEvent));
}

void TImage::ApplyPendingDisplay() {
    if (displayScheduled_)
        QCoreApplication::sendPostedEvents(this, DisplayEvent);
}

bool TImage::event(QEvent* event) {
    if (event->type() == DisplayEvent) {
        // Cleared first, so a change made after this schedules a fresh event.
        displayScheduled_ = false;
        QWidget::setVisible(visible_);
        update();
        return true;
    }
    return QWidget::event(event);
}

void TImage::paintEvent(QPaintEvent*) {
    if (!bitmap_)
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, std::as_const(*bitmap_).ImageOverPixels());
}

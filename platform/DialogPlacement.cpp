/*
 * Opens each dialog on its owner's monitor, or on the primary one when there is no owner. A filter
 * owned by the dialog watches its Show events and moves it to the spot computed from the monitor's
 * geometry and the dialog's frame size.
 */
#include "DialogPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

QPoint DialogPositionOnMonitor(const QRect& monitor, const QSize& dialog) {
    // For a 1920x1080 monitor at the origin and a 400x300 dialog: ((1920-400)/2, (1080-300)/3) =
    // (760, 260).
    return {monitor.left() + (monitor.width() - dialog.width()) / 2,
            monitor.top() + (monitor.height() - dialog.height()) / 3};
}

namespace {
class PlacementOnShow : public QObject {
public:
    PlacementOnShow(QWidget& dialog, const QWidget* owner) : QObject(&dialog), owner_(owner) {
        dialog.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The Show event comes once the dialog has laid itself out and before it is mapped.
        if (event->type() == QEvent::Show) {
            auto* dialog = static_cast<QWidget*>(watched);
            const QScreen* screen = owner_ ? owner_->screen() : QGuiApplication::primaryScreen();
            if (screen)
                dialog->move(
                    DialogPositionOnMonitor(screen->geometry(), dialog->frameGeometry().size()));
        }
        // Returning false lets the Show event go on to the dialog as usual.
        return false;
    }

private:
    const QWidget* owner_;
};
} // namespace

void PlaceOnOwnersMonitor(QWidget& dialog, const QWidget* owner) {
    new PlacementOnShow(dialog, owner);
}

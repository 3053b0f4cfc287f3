#include "OwnedDialog.h"

#include "DialogPlacement.h"

#include <QEvent>
#include <QWindow>

namespace {
class PlaceOnShow : public QObject {
public:
    PlaceOnShow(QDialog& dialog, const QRect& monitor) : QObject(&dialog), monitor_(monitor) {
        dialog.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The Show event comes once the dialog has laid itself out and before it is mapped.
        if (event->type() == QEvent::Show && !monitor_.isNull()) {
            auto* dialog = static_cast<QWidget*>(watched);
            dialog->move(DialogPositionOnMonitor(monitor_, dialog->frameGeometry().size()));
        }
        return false;
    }

private:
    QRect monitor_;
};
} // namespace

void OwnDialog(QDialog& dialog, quint64 ownerWindow, const QRect& monitor) {
    new PlaceOnShow(dialog, monitor);
    if (ownerWindow == 0)
        return;
    // The foreign window stands for the main window; it belongs to the dialog, whose life it
    // outlasts by nothing.
    QWindow* owner = QWindow::fromWinId(WId(ownerWindow));
    if (!owner)
        return;
    owner->setParent(nullptr);
    dialog.winId();
    if (QWindow* window = dialog.windowHandle()) {
        window->setTransientParent(owner);
        QObject::connect(&dialog, &QObject::destroyed, owner, [owner] { delete owner; });
    }
}

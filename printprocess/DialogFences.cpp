/*
 * Changes Qt's print dialog by finding its private controls by object name and installing event
 * filters on them; each filter is a child of the dialog, so it ends with it. AllPagesOnly checks
 * printAll and disables the range controls, and its filter disables again any of them that Qt
 * enables. EnterConfirms filters only the combo boxes present when it is called, so a list made
 * later gets no filter. PrintDialogFencesChecked is true only for the two exact version strings.
 */
#include "DialogFences.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QStringList>
#include <QTimer>
#include <cstring>

namespace {
// Names are matched exactly: a name no control has is passed over, and every control with a given
// name is disabled.
const QStringList RangeControls{
    QStringLiteral("printRange"),
    QStringLiteral("from"),
    QStringLiteral("to"),
    QStringLiteral("pagesRadioButton"),
    QStringLiteral("pagesLineEdit"),
    QStringLiteral("printCurrentPage"),
    QStringLiteral("printSelection"),
};

class KeepDisabled : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::EnabledChange) {
            // The cast holds because this filter is installed only on widgets.
            auto* control = static_cast<QWidget*>(watched);
            // Not inside Qt's own change of the state: after it.
            if (control->isEnabled())
                QTimer::singleShot(0, control, [control] { control->setEnabled(false); });
        }
        // Always false, so the control still gets the event.
        return false;
    }
};

class EnterOnList : public QObject {
public:
    explicit EnterOnList(QPrintDialog& dialog) : QObject(&dialog), dialog_(dialog) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto& key = static_cast<const QKeyEvent&>(*event);
        // The keypad's Enter carries KeypadModifier, which is allowed. Ctrl+Return or Shift+Enter
        // goes on to the list.
        if ((key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter) ||
            (key.modifiers() & ~Qt::KeypadModifier))
            return false;
        const auto* list = static_cast<QComboBox*>(watched);
        // With the popup open, Enter picks an item, so the key is left to the list.
        if (list->view() && list->view()->isVisible())
            return false;
        dialog_.accept();
        // Taking the key stops the combo box from opening its list.
        return true;
    }

private:
    QPrintDialog& dialog_;
};
} // namespace

bool PrintDialogFencesChecked(const char* qtVersion) {
    // qtVersion must not be null. A near version such as "6.4.3" gives false.
    return std::strcmp(qtVersion, "6.4.2") == 0 || std::strcmp(qtVersion, "6.8.2") == 0;
}

void AllPagesOnly(QPrintDialog& dialog) {
    if (auto* all = dialog.findChild<QAbstractButton*>(QStringLiteral("printAll")))
        all->setChecked(true);
    auto* keeper = new KeepDisabled(&dialog);
    for (const QString& name : RangeControls)
        for (QWidget* control : dialog.findChildren<QWidget*>(name)) {
            control->setEnabled(false);
            control->installEventFilter(keeper);
        }
}

void EnterConfirms(QPrintDialog& dialog) {
    auto* enter = new EnterOnList(dialog);
    for (QComboBox* list : dialog.findChildren<QComboBox*>())
        list->installEventFilter(enter);
}

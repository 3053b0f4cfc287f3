#include "PrintDialogMemory.h"

#include "PrinterCopy.h"

#include <QAbstractButton>
#include <QChildEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimeEdit>

namespace {
// The options that the main part of the dialog writes; the printer properties write the rest.
const QStringList MainPartOptions{QStringLiteral("page-set"), QStringLiteral("page-ranges")};

// Qt's window of printer properties, made by the print dialog when it is first needed, known by
// its class name.
bool IsPropertiesDialog(const QObject& object, const char* propertiesClass) {
    return qstrcmp(object.metaObject()->className(), propertiesClass) == 0;
}

// The dialog chooses these from the printer itself.
bool SetFromPrinter(const QWidget& control) {
    return control.objectName() == QStringLiteral("printers") ||
           control.objectName() == QStringLiteral("filename");
}

// A control's place below the dialog: the names on the way down, and for an unnamed one its class
// and its number among the unnamed siblings of that class.
QString PlaceOf(const QObject& control, const QObject& dialog) {
    QStringList parts;
    for (const QObject* at = &control; at != &dialog; at = at->parent()) {
        QString part = at->objectName();
        if (part.isEmpty()) {
            const char* className = at->metaObject()->className();
            int number = 0;
            for (const QObject* sibling : at->parent()->children()) {
                if (sibling == at)
                    break;
                if (sibling->objectName().isEmpty() &&
                    qstrcmp(sibling->metaObject()->className(), className) == 0)
                    ++number;
            }
            part = QStringLiteral("%1#%2").arg(QLatin1StringView(className)).arg(number);
        }
        parts.prepend(part);
    }
    return parts.join(u'/');
}

// What the user chose in a control; nothing for a control without a choice, or one that is a part
// of another (the text field of a spin box or a combo box).
QVariant StateOf(const QWidget& control) {
    if (const auto* combo = qobject_cast<const QComboBox*>(&control))
        return combo->currentIndex();
    if (const auto* spinBox = qobject_cast<const QSpinBox*>(&control))
        return spinBox->value();
    if (const auto* time = qobject_cast<const QTimeEdit*>(&control))
        return time->time();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control))
        return button->isCheckable() ? QVariant(button->isChecked()) : QVariant();
    if (const auto* field = qobject_cast<const QLineEdit*>(&control)) {
        const QObject* holder = field->parent();
        if (qobject_cast<const QAbstractSpinBox*>(holder) || qobject_cast<const QComboBox*>(holder))
            return {};
        return field->text();
    }
    return {};
}

// Chooses as the user would, so that the dialog follows the change.
void SetState(QWidget& control, const QVariant& state) {
    if (auto* combo = qobject_cast<QComboBox*>(&control)) {
        if (state.toInt() < combo->count())
            combo->setCurrentIndex(state.toInt());
    } else if (auto* spinBox = qobject_cast<QSpinBox*>(&control))
        spinBox->setValue(state.toInt());
    else if (auto* time = qobject_cast<QTimeEdit*>(&control))
        time->setTime(state.toTime());
    else if (auto* button = qobject_cast<QAbstractButton*>(&control))
        button->setChecked(state.toBool());
    else if (auto* field = qobject_cast<QLineEdit*>(&control))
        field->setText(state.toString());
}

// The controls of the part: the dialog without its printer properties, or the printer properties.
QList<QWidget*> ControlsOf(QWidget& part, const char* propertiesClass) {
    QList<QWidget*> controls;
    for (QWidget* control : part.findChildren<QWidget*>()) {
        bool inOtherPart = false;
        for (QObject* at = control; at != &part; at = at->parent())
            inOtherPart = inOtherPart || IsPropertiesDialog(*at, propertiesClass);
        if (!inOtherPart && !SetFromPrinter(*control) && StateOf(*control).isValid())
            controls << control;
    }
    return controls;
}

void RestoreControls(QWidget& part, const QWidget& dialog, const QMap<QString, QVariant>& states,
                     const char* propertiesClass) {
    for (QWidget* control : ControlsOf(part, propertiesClass)) {
        const auto state = states.constFind(PlaceOf(*control, dialog));
        if (state != states.constEnd())
            SetState(*control, *state);
    }
}

void RememberControls(QWidget& part, const QWidget& dialog, QMap<QString, QVariant>& states,
                      const char* propertiesClass) {
    for (QWidget* control : ControlsOf(part, propertiesClass))
        states.insert(PlaceOf(*control, dialog), StateOf(*control));
}

// The print dialog's printer, as chosen there now.
QString ChosenPrinter(const QWidget& dialog) {
    const auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
    return printers ? printers->currentText() : QString();
}

// Shows the remembered printer properties once their window is made and about to show: the
// dialog makes it only when the user opens it or the dialog is confirmed.
class PropertiesWatcher : public QObject {
public:
    PropertiesWatcher(QWidget& dialog, const QString& printer,
                      const QMap<QString, QVariant>& states, bool& shown,
                      const char* propertiesClass)
        : QObject(&dialog), dialog_(dialog), printer_(printer), states_(states), shown_(shown),
          propertiesClass_(propertiesClass) {
        dialog.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &dialog_ && event->type() == QEvent::ChildPolished) {
            auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child());
            if (child && IsPropertiesDialog(*child, propertiesClass_)) {
                shown_ = true;
                if (ChosenPrinter(dialog_) == printer_)
                    RestoreControls(*child, dialog_, states_, propertiesClass_);
            }
        }
        return false;
    }

private:
    QWidget& dialog_;
    const QString& printer_;
    const QMap<QString, QVariant>& states_;
    bool& shown_;
    const char* propertiesClass_;
};

QWidget* PropertiesDialogOf(QWidget& dialog, const char* propertiesClass) {
    for (QObject* child : dialog.children())
        if (IsPropertiesDialog(*child, propertiesClass))
            return qobject_cast<QWidget*>(child);
    return nullptr;
}
} // namespace

PrintDialogMemory::PrintDialogMemory(const char* propertiesDialogClass)
    : propertiesDialogClass_(propertiesDialogClass) {}

void PrintDialogMemory::Restore(QPrintDialog& dialog, const QPrinter& printer) {
    printerNameBefore_ = printer.printerName();
    optionsBefore_ = printer.printEngine()->property(PPK_CupsOptions).toStringList();
    colorModeBefore_ = printer.colorMode();
    propertiesShown_ = false;
    if (printerNameBefore_ == printerName_)
        RestoreControls(dialog, dialog, controls_, propertiesDialogClass_);
    new PropertiesWatcher(dialog, printerName_, controls_, propertiesShown_,
                          propertiesDialogClass_);
}

void PrintDialogMemory::Remember(QPrintDialog& dialog, QPrinter& printer) {
    QWidget* properties = PropertiesDialogOf(dialog, propertiesDialogClass_);
    if (!properties) {
        // Not the dialog this was written for: nothing is set back now or later.
        controls_.clear();
        printerName_.clear();
        return;
    }
    QMap<QString, QVariant> remembered;
    if (!propertiesShown_ && printer.printerName() == printerNameBefore_) {
        // The dialog wrote the defaults of the properties it never showed: the options confirmed
        // before stand, beside those of the main part.
        const QStringList chosen = printer.printEngine()->property(PPK_CupsOptions).toStringList();
        QStringList options;
        for (qsizetype index = 0; index + 1 < optionsBefore_.size(); index += 2)
            if (!MainPartOptions.contains(optionsBefore_[index]))
                options << optionsBefore_[index] << optionsBefore_[index + 1];
        for (qsizetype index = 0; index + 1 < chosen.size(); index += 2)
            if (MainPartOptions.contains(chosen[index]))
                options << chosen[index] << chosen[index + 1];
        printer.printEngine()->setProperty(PPK_CupsOptions, options);
        printer.setColorMode(colorModeBefore_);
        for (auto place = controls_.cbegin(); place != controls_.cend(); ++place)
            if (place.key().startsWith(QLatin1StringView(propertiesDialogClass_)))
                remembered.insert(place.key(), place.value());
    } else {
        RememberControls(*properties, dialog, remembered, propertiesDialogClass_);
    }
    RememberControls(dialog, dialog, remembered, propertiesDialogClass_);
    controls_ = remembered;
    printerName_ = printer.printerName();
}

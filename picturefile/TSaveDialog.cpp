#include "TSaveDialog.h"

#include "FileDialogFilter.h"

#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QScreen>

namespace {

// Once the dialog has its size, just before it first appears, moves it onto the monitor of the
// main window, centred across and one third down.
class PlacedOnOwnersMonitor : public QObject {
public:
    PlacedOnOwnersMonitor(QWidget& dialog, const QWidget* owner)
        : QObject(&dialog), dialog_(dialog), owner_(owner) {
        dialog.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &dialog_ && event->type() == QEvent::Show && !placed_) {
            placed_ = true;
            Place();
        }
        return false;
    }

private:
    void Place() {
        const QScreen* screen = owner_ ? owner_->screen() : dialog_.screen();
        if (!screen)
            return;
        const QRect monitor = screen->geometry();
        const QSize size = dialog_.frameGeometry().size();
        dialog_.move(monitor.left() + (monitor.width() - size.width()) / 2,
                     monitor.top() + (monitor.height() - size.height()) / 3);
    }

    QWidget& dialog_;
    const QWidget* owner_;
    bool placed_ = false;
};

} // namespace

TSaveDialog::TSaveDialog(QWidget* owner)
    : FileName(QStringLiteral("立体視.bmp")),
      Filter(QStringLiteral("ビットマップ  (*.bmp)|*.bmp|全てのファイル  (*.*)|*.*")),
      FilterIndex(1), owner_(owner) {}

bool TSaveDialog::Execute() {
    const QList<FileDialogFilterEntry> entries = ParseFileDialogFilter(Filter);
    QFileDialog dialog(owner_);
    // Qt's own dialog on every desktop, so that it behaves the same everywhere: no overwrite
    // question, no extension added, resizable. Title and folder are left to it.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QString());
    dialog.setSizeGripEnabled(true);

    QStringList descriptions;
    for (const FileDialogFilterEntry& entry : entries)
        descriptions << entry.Description;
    dialog.setNameFilters(descriptions);

    // The list of entries and the file list as Qt's own dialog names them; should a later Qt
    // build its dialog differently, it works on without the two mends below.
    auto* fileTypes = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    auto* files = dialog.findChild<QFileSystemModel*>();
    const auto useEntry = [&entries, files](int index) {
        if (files && index >= 0 && index < entries.size())
            files->setNameFilters(entries[index].Globs);
    };
    const bool known = FilterIndex >= 1 && FilterIndex <= descriptions.size();
    dialog.selectNameFilter(descriptions.value(known ? FilterIndex - 1 : 0).simplified());
    if (fileTypes) {
        // Qt collapses the spaces of a description; the entries are shown as they are written.
        for (qsizetype index = 0; index < entries.size() && index < fileTypes->count(); ++index)
            fileTypes->setItemText(static_cast<int>(index), entries[index].Description);
        fileTypes->setCurrentIndex(known ? FilterIndex - 1 : 0);
        // Qt would take the globs from the description's parentheses and change the typed
        // name's extension to the entry's; the entry's own globs are used and the name is left
        // as typed.
        QObject::disconnect(fileTypes, &QComboBox::activated, &dialog, nullptr);
        QObject::connect(fileTypes, &QComboBox::activated, &dialog, useEntry);
    }
    const auto chosenEntry = [&] {
        if (fileTypes)
            return fileTypes->currentIndex();
        return static_cast<int>(dialog.nameFilters().indexOf(dialog.selectedNameFilter()));
    };
    useEntry(chosenEntry());

    dialog.selectFile(FileName);
    new PlacedOnOwnersMonitor(dialog, owner_);

    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return false;
    FileName = chosen.constFirst();
    FilterIndex = chosenEntry() + 1;
    return true;
}

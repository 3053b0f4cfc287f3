#include "TSaveDialog.h"

#include "FileDialogFilter.h"

#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QScreen>
#include <cassert>
#include <functional>

namespace {

// Once the dialog has its size, just before it first appears: moves it onto the monitor of the
// main window, centred across and one third down, and runs whatever else must wait for the
// dialog's own set-up.
class OnFirstShow : public QObject {
public:
    OnFirstShow(QWidget& dialog, const QWidget* owner, std::function<void()> afterSetUp)
        : QObject(&dialog), dialog_(dialog), owner_(owner), afterSetUp_(std::move(afterSetUp)) {
        dialog.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &dialog_ && event->type() == QEvent::Show && !shown_) {
            shown_ = true;
            PlaceOnOwnersMonitor();
            afterSetUp_();
        }
        return false;
    }

private:
    void PlaceOnOwnersMonitor() {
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
    std::function<void()> afterSetUp_;
    bool shown_ = false;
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

    auto* fileTypes = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    auto* files = dialog.findChild<QFileSystemModel*>();
    assert(fileTypes && files);
    // Qt collapses the spaces of a description; the entries are shown as they are written.
    for (qsizetype index = 0; index < entries.size() && index < fileTypes->count(); ++index)
        fileTypes->setItemText(static_cast<int>(index), entries[index].Description);
    // Qt would take the globs from the description's parentheses and change the typed name's
    // extension to the entry's; the entry's own globs are used and the name is left as typed.
    QObject::disconnect(fileTypes, &QComboBox::activated, &dialog, nullptr);
    const auto useEntry = [&entries, files](int index) {
        if (index >= 0 && index < entries.size())
            files->setNameFilters(entries[index].Globs);
    };
    QObject::connect(fileTypes, &QComboBox::activated, &dialog, useEntry);
    const bool known = FilterIndex >= 1 && FilterIndex <= entries.size();
    fileTypes->setCurrentIndex(known ? FilterIndex - 1 : 0);
    useEntry(fileTypes->currentIndex());

    dialog.selectFile(FileName);
    new OnFirstShow(dialog, owner_, [&] { useEntry(fileTypes->currentIndex()); });

    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return false;
    FileName = chosen.constFirst();
    FilterIndex = fileTypes->currentIndex() + 1;
    return true;
}

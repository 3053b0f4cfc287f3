#include "TSaveDialog.h"

#include "DialogPlacement.h"
#include "FileDialogFilter.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>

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
    PlaceOnOwnersMonitor(dialog, owner_);

    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return false;
    FileName = chosen.constFirst();
    FilterIndex = chosenEntry() + 1;
    return true;
}

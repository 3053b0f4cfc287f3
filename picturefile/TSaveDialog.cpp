/*
 * Shows Qt's save dialog with the entries parsed from Filter, preselects the remembered name and
 * entry, and on acceptance stores the first chosen path and the chosen entry, turned back to
 * one-based.
 */
#include "TSaveDialog.h"

#include "DesktopFont.h"
#include "DialogPlacement.h"
#include "FileDialogFilter.h"
#include "FileTypeListMend.h"

#include <QFileDialog>

TSaveDialog::TSaveDialog(QWidget* owner)
    : FileName(QStringLiteral("立体視.bmp")),
      Filter(QStringLiteral("ビットマップ  (*.bmp)|*.bmp|全てのファイル  (*.*)|*.*")),
      FilterIndex(1), owner_(owner) {}

bool TSaveDialog::Execute() {
    const QList<FileDialogFilterEntry> entries = ParseFileDialogFilter(Filter);
    FollowDesktopFont();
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
    FileTypeListMend fileTypes(dialog, entries);
    // FilterIndex is one-based; an index outside the list, such as 0, or 3 with the two default
    // entries, falls back to the first entry.
    const bool known = FilterIndex >= 1 && FilterIndex <= descriptions.size();
    fileTypes.Choose(known ? FilterIndex - 1 : 0);

    dialog.selectFile(FileName);
    PlaceOnOwnersMonitor(dialog, owner_);

    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    // An accepted dialog with no selected file counts as cancelled and leaves FileName and
    // FilterIndex as they were.
    if (chosen.isEmpty())
        return false;
    FileName = chosen.constFirst();
    FilterIndex = fileTypes.Chosen() + 1;
    return true;
}

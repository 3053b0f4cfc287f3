/*
 * Finds the dialog's list of file types and its file model once. Each method acts on them only
 * when both were found, and otherwise falls back on the dialog's own name filters.
 */
#include "FileTypeListMend.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>

FileTypeListMend::FileTypeListMend(QFileDialog& dialog, const QList<FileDialogFilterEntry>& entries)
    : dialog_(dialog), entries_(entries),
      fileTypes_(dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))),
      files_(dialog.findChild<QFileSystemModel*>()) {
    if (!InForce())
        return;
    for (qsizetype index = 0; index < entries_.size() && index < fileTypes_->count(); ++index)
        fileTypes_->setItemText(static_cast<int>(index), entries_[index].Description);
    // Every connection from the list's activated signal to the dialog is cut, so Qt's own handling
    // of a choice no longer runs. The new handler only sets the chosen entry's globs.
    QObject::disconnect(fileTypes_, &QComboBox::activated, &dialog_, nullptr);
    QObject::connect(fileTypes_, &QComboBox::activated, &dialog_,
                     [files = files_, entries = entries_](int entry) {
                         if (entry >= 0 && entry < entries.size())
                             files->setNameFilters(entries[entry].Globs);
                     });
}

void FileTypeListMend::Choose(int entry) {
    if (entry < 0 || entry >= entries_.size())
        return;
    // Qt knows its name filters with their spaces collapsed.
    dialog_.selectNameFilter(dialog_.nameFilters().value(entry).simplified());
    if (!InForce())
        return;
    fileTypes_->setCurrentIndex(entry);
    files_->setNameFilters(entries_[entry].Globs);
}

int FileTypeListMend::Chosen() const {
    if (InForce())
        return fileTypes_->currentIndex();
    // This is -1 when the selected filter is none of the dialog's filters.
    return static_cast<int>(dialog_.nameFilters().indexOf(dialog_.selectedNameFilter()));
}

#pragma once

// Makes the list of file types in Qt's own save dialog behave as the program's filter says: each
// entry shown as it is written (Qt collapses its double spaces), the files listed by the entry's
// own globs ("*" for "*.*", where Qt would take the globs from the description's parentheses),
// and the typed name left as it is when another entry is chosen (Qt changes its extension).
//
// Written against Qt 6.4.2: the mend knows the dialog's list of file types by its object name
// ("fileTypeCombo"), the dialog's file list by its model (the one QFileSystemModel below the
// dialog), and that the dialog reacts to a choice through the list's activated signal, which it
// takes over. It fails safe: when the list or the model is not found, it does nothing at all,
// and the dialog behaves as Qt made it.

#include "FileDialogFilter.h"

#include <QList>

class QComboBox;
class QFileDialog;
class QFileSystemModel;

class FileTypeListMend {
public:
    // Looks for the dialog's insides and, when they are found, shows the entries as written and
    // takes over the list's choices. The dialog's name filters are the entries' descriptions.
    FileTypeListMend(QFileDialog& dialog, const QList<FileDialogFilterEntry>& entries);

    // Whether the insides were found and the mend is in force.
    bool InForce() const { return fileTypes_ && files_; }

    // Chooses the entry (counting from 0), in the list and in the dialog.
    void Choose(int entry);

    // The entry chosen now, counting from 0.
    int Chosen() const;

private:
    QFileDialog& dialog_;
    QList<FileDialogFilterEntry> entries_;
    QComboBox* fileTypes_;
    QFileSystemModel* files_;
};

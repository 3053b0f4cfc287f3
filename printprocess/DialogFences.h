#pragma once

// What the program changes inside Qt's print dialog, whose controls are private: only "all
// pages" can be chosen, and Enter prints also where the desktop's theme lets the focused printer
// list take it (Qt's GNOME theme, picked for GNOME and XFCE, opens the list instead).
//
// Written against the dialogs of Qt 6.4.2 (Debian 12) and 6.8.2 (Debian 13), found by their
// controls' object names, the same in both: printAll, printRange, from, to, pagesRadioButton,
// pagesLineEdit, printCurrentPage, printSelection. On any other version nothing is changed:
// the dialog stays as Qt makes it, and the print is one page whatever range it shows.

#include <QPrintDialog>

bool PrintDialogFencesChecked(const char* qtVersion);

// The dialog's page range choices disabled, and kept so whenever Qt enables them again (on a
// change of printer, when the options part opens), with "all pages" chosen.
void AllPagesOnly(QPrintDialog& dialog);

// Enter (or Return) without modifiers on the dialog's closed lists confirms the dialog, as its
// print button does.
void EnterConfirms(QPrintDialog& dialog);

#include "TPrintDialog.h"

#include "DialogPlacement.h"

#include <QPrintDialog>

TPrintDialog::TPrintDialog(QWidget* owner) : owner_(owner), printer_(owner) {}

bool TPrintDialog::Execute() {
    if (!printer_.HasPrinter())
        printer_.TakeSystemDefault();
    // The dialog works on a copy, so that a cancelled dialog leaves the current printer as it was.
    std::unique_ptr<QPrinter> choice = printer_.CopyForDialog();
    QPrintDialog dialog(choice.get(), owner_);
    // All pages; no page range, selection or current page; no printing to a file; no collation.
    // The printer's own properties (paper, orientation) stay reachable.
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize);
    dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    dialog.setWindowModality(Qt::ApplicationModal);
    PlaceOnOwnersMonitor(dialog, owner_);
    memory_.Restore(dialog, *choice);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // A dialog confirmed while printing changes nothing.
    if (!printer_.Printing())
        memory_.Remember(dialog, *choice);
    printer_.Replace(std::move(choice));
    return true;
}

#include "TPrintDialog.h"

TPrintDialog::TPrintDialog(QWidget* owner) : owner_(owner) {}

bool TPrintDialog::Execute() {
    // FIXME: the dialog itself is still to be built.
    return false;
}

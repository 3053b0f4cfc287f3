#include "TSaveDialog.h"

TSaveDialog::TSaveDialog(QWidget* owner)
    : FileName(QStringLiteral("立体視.bmp")),
      Filter(QStringLiteral("ビットマップ  (*.bmp)|*.bmp|全てのファイル  (*.*)|*.*")),
      FilterIndex(1), owner_(owner) {}

bool TSaveDialog::Execute() {
    // FIXME: the dialog itself is still to be built.
    return false;
}

/*
 * Acts only once a picture is drawn; the box is emptied before the dialog opens, so cancelling
 * still leaves it emptied.
 */
#include "PrintCommand.h"

#include "StereogramRun.h"
#include "TForm1.h"

void PrintCommand(QLineEdit& Edit1, TPrintDialog& PrintDialog1, TForm1& Form1) {
    if (!PictureDrawn)
        return;
    Edit1.setText(QStringLiteral("    "));
    if (!PrintDialog1.Execute())
        return;
    Form1.PrintWindowImage();
}

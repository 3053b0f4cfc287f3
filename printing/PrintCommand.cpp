/*
 * Does nothing before a drawing run; otherwise sets Edit1 to four spaces and runs the print dialog
 * with capture.
 */
#include "PrintCommand.h"

#include "StereogramRun.h"

void PrintCommand(QLineEdit& Edit1, const QAbstractButton& closeButton, TPrintDialog& PrintDialog1,
                  const std::function<QImage()>& capture) {
    if (!PictureDrawn)
        return;
    Edit1.setText(QStringLiteral("    "));
    PrintDialog1.Print(closeButton, capture);
}

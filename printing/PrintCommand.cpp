#include "PrintCommand.h"

#include "PrintServerWait.h"
#include "StereogramRun.h"

void PrintCommand(QLineEdit& Edit1, const QAbstractButton& closeButton, TPrintDialog& PrintDialog1,
                  const std::function<void()>& PrintWindowImage) {
    if (!PictureDrawn)
        return;
    Edit1.setText(QStringLiteral("    "));
    WaitForPrintServer(closeButton);
    if (!PrintDialog1.Execute())
        return;
    PrintWindowImage();
}

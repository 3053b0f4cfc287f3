#include "PrintCommand.h"

#include "StereogramRun.h"

void PrintCommand(QLineEdit& Edit1, TPrintDialog& PrintDialog1,
                  const std::function<void()>& PrintWindowImage) {
    if (!PictureDrawn)
        return;
    Edit1.setText(QStringLiteral("    "));
    if (!PrintDialog1.Execute())
        return;
    PrintWindowImage();
}

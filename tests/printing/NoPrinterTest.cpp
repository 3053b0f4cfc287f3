// The print command on a print system without any printer.

#include "PrintDialogAnswers.h"
#include "PrintTestWindow.h"
#include "SystemMessages.h"

#include <gtest/gtest.h>

TEST(NoPrinterTest, PrintShowsTheMissingDefaultPrinterWithoutDialog) {
    PrintTestWindow window;
    window.DrawPicture();
    QString failure;
    // The only answer copies the message box's text into failure and closes the box, so PressPrint
    // returns.
    ModalScript answers({CloseMessageBox(failure)});
    window.PressPrint();
    // Exactly one modal window was met, so no print dialog opened before or after the message.
    EXPECT_EQ(answers.Met(), QStringList{QStringLiteral("QMessageBox")});
    EXPECT_EQ(failure, SystemMessages::NoDefaultPrinter + u'.');
    EXPECT_EQ(window.form->Edit1->text(), QStringLiteral("    "));
}

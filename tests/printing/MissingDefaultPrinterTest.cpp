// The print command when the system's default printer names no installed printer: on a print
// system without any printer, or with LPDEST naming one that is not installed
// (NUBIREKA_DEFAULT_PRINTER, empty for none); one body for both, the case named by
// NUBIREKA_MISSING_DEFAULT_CASE.

#include "ModalScript.h"
#include "PrintTestWindow.h"
#include "SystemMessages.h"

#include <gtest/gtest.h>

// The print fails without a dialog and leaves the spaces.
TEST(MissingDefaultPrinterTest, NUBIREKA_MISSING_DEFAULT_CASE) {
    if (*NUBIREKA_DEFAULT_PRINTER)
        qputenv("LPDEST", NUBIREKA_DEFAULT_PRINTER);
    PrintTestWindow window;
    window.DrawPicture();
    ModalScript answers; // no answers: a dialog that opens fails the test
    EXPECT_EQ(window.PressPrint(), SystemMessages::NoDefaultPrinter);
    EXPECT_EQ(window.Edit1->text(), QStringLiteral("    "));
    qunsetenv("LPDEST");
}

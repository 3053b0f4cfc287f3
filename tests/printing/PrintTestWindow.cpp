/*
 * Builds the test window and runs the program's drawing and printing code against it. The
 * constructor lays out the controls, sizes the window to PrintedClientSize and waits until it is
 * exposed, and a size that differs fails the test. DrawPicture fills the pattern box and runs a
 * drawing. PressPrint runs the print command with PrintWindowImage as its print step and turns an
 * Exception into its message.
 */
#include "PrintTestWindow.h"

#include "Exception.h"
#include "PatternCheck.h"
#include "PrintCommand.h"
#include "StereogramRun.h"

#include <QTest>
#include <gtest/gtest.h>

PrintTestWindow::PrintTestWindow()
    : Edit1(new QLineEdit(&window)), Label1(new QLabel(QStringLiteral("立体視"), &window)),
      Button3(new QPushButton(QStringLiteral("印　刷 (&P)"), &window)),
      Button4(new QPushButton(QStringLiteral("閉じる (&C)"), &window)), Image1(new TImage(&window)),
      Image2(new TImage(&window)), ProgressBar1(new TProgressBar(&window)) {
    Edit1->setGeometry(8, 8, 137, 25);
    Label1->setGeometry(160, 12, 60, 17);
    Button3->setGeometry(232, 8, 81, 25);
    Button4->setGeometry(320, 8, 81, 25);
    Image1->setGeometry(8, 42, 737, 457);
    Image2->setGeometry(8, 42, 737, 457);
    ProgressBar1->setGeometry(8, 42, 737, 17);
    // The bar lies over the top of the image area, so it starts hidden.
    ProgressBar1->hide();
    window.resize(PrintedClientSize);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The tests compare printed pixels against this exact size, so a size the window system
    // changed fails here first.
    EXPECT_EQ(window.size(), PrintedClientSize);
}

void PrintTestWindow::DrawPicture() {
    Edit1->setText(QStringLiteral("あい"));
    CheckPattern(Edit1->text(), *Image1, *Image2);
    DrawCommand({*Image1, *Image2, *ProgressBar1});
}

QRect PrintTestWindow::InClientArea(const QWidget& control) const {
    // The control's corner in window coordinates, the same coordinates the printed window image
    // uses.
    return {control.mapTo(&window, QPoint(0, 0)), control.size()};
}

PrintedWindow PrintTestWindow::Printed() {
    return {window, window.palette().color(QPalette::Button), {Image1, Image2}};
}

void PrintTestWindow::PrintWindowImage() {
    PrintWindowImageOn(PrintDialog1.Printer(), Printed());
}

QString PrintTestWindow::PressPrint() {
    try {
        // An Exception raised inside the command ends up as the returned message; any other
        // exception passes up to the test.
        PrintCommand(*Edit1, *Button4, PrintDialog1, [this] { PrintWindowImage(); });
    } catch (const Exception& failure) {
        return failure.Message();
    }
    return {};
}

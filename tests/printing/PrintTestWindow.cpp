#include "PrintTestWindow.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

PrintTestWindow::PrintTestWindow() : form(new TForm1(qApp)) {
    form->show();
    form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // The headless platform draws no frame, so the window's size is its client area.
    form->resize(PrintedClientSize);
    QTest::qWait(20);
    EXPECT_EQ(form->viewport()->size(), PrintedClientSize);
}

void PrintTestWindow::DrawPicture() {
    form->Edit1->setText(QStringLiteral("あい"));
    form->Button1->click();
    form->Button2->click();
    // A click moves the focus onto the button, as the print button's click will.
    form->Button3->setFocus(Qt::MouseFocusReason);
    QTest::qWait(20);
}

QRect PrintTestWindow::InClientArea(const QWidget& control) const {
    return {control.mapTo(form->viewport(), QPoint(0, 0)), control.size()};
}

void PrintTestWindow::PressPrint() {
    form->Button3->click();
    QTest::qWait(20);
}

#include "WindowStyle.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

QImage Painted(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    widget.render(&image);
    return image;
}

// A text box with the focus in an active window, painted into an image as the window image is
// painted: with the cursors left out it looks as it does without the focus, and only then.
TEST(TextCursors, AreLeftOutOfAnImageOfTheWindowWhileAskedFor) {
    UseWindowStyle();
    // The cursor stays shown instead of blinking, so that the focused box paints it every time.
    QApplication::setCursorFlashTime(0);
    QWidget window;
    window.resize(200, 60);
    auto* box = new QLineEdit(&window);
    box->setGeometry(10, 10, 180, 30);
    box->setText(QStringLiteral("    "));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }));
    box->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }));

    const QImage focused = Painted(*box);
    QImage leftOut;
    {
        const TextCursorsLeftOut noCursors;
        leftOut = Painted(*box);
    }
    const QImage focusedAgain = Painted(*box);
    box->clearFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !box->hasFocus(); }));
    const QImage unfocused = Painted(*box);

    EXPECT_NE(focused, unfocused) << "the focused box paints its cursor";
    EXPECT_EQ(leftOut, unfocused);
    EXPECT_EQ(focusedAgain, focused) << "the cursor comes back once the image is made";
}

} // namespace

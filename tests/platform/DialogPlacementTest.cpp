// Where the save and print dialogs open: on the main window's monitor, centred across and at one
// third of the height, each division truncating toward zero. The oracle here divides in floating
// point and truncates, independently of the integer division it checks.

#include "DialogPlacement.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace {

QPoint ExpectedPosition(const QRect& monitor, const QSize& dialog) {
    const double across = static_cast<double>(monitor.width() - dialog.width()) / 2.0;
    const double down = static_cast<double>(monitor.height() - dialog.height()) / 3.0;
    return {monitor.left() + static_cast<int>(std::trunc(across)),
            monitor.top() + static_cast<int>(std::trunc(down))};
}

struct PlacementCase {
    const char* name;
    QRect monitor;
    QSize dialog;
};

void PrintTo(const PlacementCase& test, std::ostream* out) {
    *out << test.name;
}

class DialogOnAMonitor : public testing::TestWithParam<PlacementCase> {};

TEST_P(DialogOnAMonitor, StandsCentredAcrossAndAtOneThirdDown) {
    const PlacementCase& test = GetParam();
    const QPoint expected = ExpectedPosition(test.monitor, test.dialog);
    EXPECT_EQ(DialogPositionOnMonitor(test.monitor, test.dialog), expected)
        << "expected (" << expected.x() << ", " << expected.y() << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Monitors, DialogOnAMonitor,
    testing::Values(
        // The save dialog's and the print dialog's usual sizes on a common monitor.
        PlacementCase{"SaveDialogOnFullHd", QRect(0, 0, 1920, 1080), QSize(770, 451)},
        PlacementCase{"PrintDialogOnFullHd", QRect(0, 0, 1920, 1080), QSize(499, 416)},
        // Odd differences: both divisions leave a remainder.
        PlacementCase{"OddDifferences", QRect(0, 0, 1281, 1025), QSize(300, 201)},
        // A second monitor to the left of and above the first: negative origins.
        PlacementCase{"MonitorLeftOfThePrimary", QRect(-1280, -200, 1280, 1024), QSize(641, 433)},
        PlacementCase{"MonitorRightOfThePrimary", QRect(1920, 0, 2560, 1440), QSize(770, 451)},
        // A dialog larger than its monitor: the differences are negative and truncate toward
        // zero, not downwards.
        PlacementCase{"DialogLargerThanTheMonitor", QRect(0, 0, 640, 480), QSize(771, 562)},
        PlacementCase{"DialogSizeOfTheMonitor", QRect(100, 50, 800, 600), QSize(800, 600)}),
    [](const auto& info) { return std::string(info.param.name); });

// A dialog placed on its owner's monitor is moved there each time it is shown, once its size is
// settled, and on the primary monitor when it has no owner.
TEST(PlacedDialog, IsMovedOntoTheMonitorWheneverItIsShown) {
    QWidget owner;
    owner.resize(300, 200);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    QDialog owned(&owner);
    QDialog ownerless;
    PlaceOnOwnersMonitor(owned, &owner);
    PlaceOnOwnersMonitor(ownerless, nullptr);
    for (QDialog* dialog : {&owned, &ownerless}) {
        const QScreen* screen =
            dialog == &owned ? owner.screen() : QGuiApplication::primaryScreen();
        ASSERT_NE(screen, nullptr);
        for (const QSize size : {QSize(401, 251), QSize(233, 117)}) {
            dialog->resize(size);
            dialog->move(0, 0);
            dialog->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
            EXPECT_EQ(dialog->frameGeometry().topLeft(),
                      ExpectedPosition(screen->geometry(), dialog->frameGeometry().size()));
            dialog->hide();
        }
    }
}

} // namespace

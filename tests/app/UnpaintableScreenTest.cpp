// The 8-bit decline acts on the Qt versions whose painting was tried at 8 bits, and on no other
// version or depth. The decline itself, on a real 8-bit X screen, is tested end to end.

#include "UnpaintableScreen.h"

#include <gtest/gtest.h>
#include <string_view>

namespace {

struct ScreenCase {
    std::string_view qtVersion;
    int depth;
    bool paintsNoWidget;
};

TEST(UnpaintableScreen, DeclinesEightBitsOnTheQtVersionsTriedThereAlone) {
    const ScreenCase cases[] = {
        {"6.4.2", 8, true},   {"6.8.2", 8, true},  {"6.4.2", 16, false},  {"6.8.2", 24, false},
        {"6.8.2", 32, false}, {"6.4.2", 1, false}, {"6.4.3", 8, false},   {"6.8.1", 8, false},
        {"6.9.0", 8, false},  {"6.8", 8, false},   {"6.8.2.1", 8, false}, {"", 8, false},
    };
    for (const ScreenCase& screen : cases) {
        EXPECT_EQ(QtPaintsNoWidgetAtDepth(screen.qtVersion, screen.depth), screen.paintsNoWidget)
            << "Qt " << screen.qtVersion << " at " << screen.depth << " bits";
    }
}

} // namespace

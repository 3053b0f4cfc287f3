#include "UnpaintableScreen.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <xcb/xcb.h>

namespace {

// Read from Debian 12's Qt 6.4.2 and Debian 13's Qt 6.8.2, whose xcb backend finds a
// backing-store format at depth 8 only for a GrayScale visual, or for any with native painting,
// a feature Debian builds it without; tried on Xvfb at depth 8 (each of the six visual classes
// on 6.4.2, PseudoColor and GrayScale on 6.8.2), no widget painted (GrayScale included) and the
// program crashed. Another Qt may paint there, so with another version nothing is declined.
constexpr std::string_view QtVersionsReadUnpaintable[] = {"6.4.2", "6.8.2"};
constexpr int UnpaintableDepth = 8;

struct RootVisual {
    uint8_t depth;
    uint8_t visualClass;
};

// The root visual of the screen the connection was opened on (DISPLAY's screen, as Qt opens
// it), from the set-up data the server sent when the connection was made.
std::optional<RootVisual> ScreenRootVisual(xcb_connection_t* connection) {
    char* host = nullptr;
    int displayNumber = 0;
    int screenNumber = 0;
    if (!xcb_parse_display(nullptr, &host, &displayNumber, &screenNumber))
        return std::nullopt;
    std::free(host);
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (; screens.rem > 0 && screenNumber > 0; --screenNumber)
        xcb_screen_next(&screens);
    if (screens.rem == 0)
        return std::nullopt;
    const xcb_screen_t* screen = screens.data;
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem > 0;
         xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem > 0;
             xcb_visualtype_next(&visuals)) {
            if (visuals.data->visual_id == screen->root_visual)
                return RootVisual{screen->root_depth, visuals.data->_class};
        }
    }
    return std::nullopt;
}

const char* VisualClassName(uint8_t visualClass) {
    switch (visualClass) {
    case XCB_VISUAL_CLASS_STATIC_GRAY:
        return "StaticGray";
    case XCB_VISUAL_CLASS_GRAY_SCALE:
        return "GrayScale";
    case XCB_VISUAL_CLASS_STATIC_COLOR:
        return "StaticColor";
    case XCB_VISUAL_CLASS_PSEUDO_COLOR:
        return "PseudoColor";
    case XCB_VISUAL_CLASS_TRUE_COLOR:
        return "TrueColor";
    case XCB_VISUAL_CLASS_DIRECT_COLOR:
        return "DirectColor";
    default:
        return "?";
    }
}

} // namespace

bool QtPaintsNoWidgetAtDepth(std::string_view qtVersion, int depth) {
    return depth == UnpaintableDepth &&
           std::find(std::begin(QtVersionsReadUnpaintable), std::end(QtVersionsReadUnpaintable),
                     qtVersion) != std::end(QtVersionsReadUnpaintable);
}

std::optional<int> DeclineUnpaintableScreen() {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return std::nullopt;
    const auto visual = ScreenRootVisual(x11->connection());
    if (!visual || !QtPaintsNoWidgetAtDepth(qVersion(), visual->depth))
        return std::nullopt;
    const std::string line =
        QCoreApplication::applicationName().toStdString() + ": 画面の色深度が " +
        std::to_string(visual->depth) + " ビット (" + VisualClassName(visual->visualClass) +
        ") のため、ウィンドウを表示できません。16 ビット以上の画面で起動してください。\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    return ScreenDeclinedExitCode;
}

// The window's progress bar repaints at exactly the positions where Qt's own bar repaints, in
// the program's style, in another, and in a style whose groove depends on what the shorter
// option leaves out, where the bar must fall back to Qt's option.

#include "TProgressBar.h"

#include <QApplication>
#include <QEvent>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// A groove that narrows by the red of the bar's window colour.
class PaletteGrooveStyle : public QProxyStyle {
public:
    // The proxy wraps a Windows style made by the factory, and QProxyStyle takes ownership of that
    // base style, so the base style is deleted with this object.
    PaletteGrooveStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Windows"))) {}
    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget) const override {
        QRect rect = QProxyStyle::subElementRect(element, option, widget);
        // Only the groove is narrowed; every other sub-element passes through unchanged. The test
        // sets a window red of 200 on both bars' palettes, so each groove comes out 200 pixels
        // narrower than the base style makes it.
        if (element == SE_ProgressBarGroove)
            rect.setWidth(rect.width() - option->palette.color(QPalette::Window).red());
        return rect;
    }
};

// The position a bar shows at each of its paintings.
class PaintedPositions : public QObject {
public:
    explicit PaintedPositions(QProgressBar* bar) : bar_(bar) { bar->installEventFilter(this); }
    std::vector<int> positions;

protected:
    // Records the bar's value at the moment of each paint and returns false, so the bar still
    // paints. The loop that sets the values runs no event loop, so only paints delivered while
    // setValue runs are recorded.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == bar_ && event->type() == QEvent::Paint)
            positions.push_back(bar_->value());
        return false;
    }

private:
    QProgressBar* bar_;
};

struct StyleCase {
    const char* name;
    // A plain function pointer, which each captureless lambda below converts to.
    std::unique_ptr<QStyle> (*make)();
};

void PrintTo(const StyleCase& style, std::ostream* out) {
    *out << style.name;
}

class TProgressBarTest : public testing::TestWithParam<StyleCase> {};

TEST_P(TProgressBarTest, RepaintsWhereQtsOwnBarRepaints) {
    // Declared before the window, so the style is destroyed after the bars that use it.
    const std::unique_ptr<QStyle> style = GetParam().make();
    QWidget window;
    auto* ours = new TProgressBar(&window);
    auto* qts = new QProgressBar(&window);
    qts->setTextVisible(false);
    int top = 0;
    // Both bars get the same style, a palette with window red 200, a 737 by 17 geometry and the
    // range 0 to 4000. The running top puts ours at y 20 and Qt's at y 40.
    for (QProgressBar* bar : {static_cast<QProgressBar*>(ours), qts}) {
        bar->setStyle(style.get());
        QPalette palette = bar->palette();
        palette.setColor(QPalette::Window, QColor(200, 0, 0));
        bar->setPalette(palette);
        bar->setGeometry(16, top += 20, 737, 17);
        bar->setRange(0, 4000);
    }
    window.resize(800, 80);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Paints caused by showing the window are flushed before the recorders attach, so each list
    // starts with the first setValue.
    QApplication::processEvents();
    PaintedPositions oursPainted(ours);
    PaintedPositions qtsPainted(qts);
    for (int position = 0; position < 4000; ++position) {
        ours->setValue(position);
        qts->setValue(position);
    }
    EXPECT_EQ(oursPainted.positions, qtsPainted.positions);
    // More than ten paints shows that the bar moved visibly. Fewer than 4000 shows that it does
    // not repaint for every one of the values 0 to 3999.
    EXPECT_GT(qtsPainted.positions.size(), size_t{10});
    EXPECT_LT(qtsPainted.positions.size(), size_t{4000}) << "a bar that repaints at every position";
}

INSTANTIATE_TEST_SUITE_P(
    Styles, TProgressBarTest,
    testing::Values(StyleCase{"Windows",
                              [] {
                                  return std::unique_ptr<QStyle>(
                                      QStyleFactory::create(QStringLiteral("Windows")));
                              }},
                    StyleCase{"Fusion",
                              [] {
                                  return std::unique_ptr<QStyle>(
                                      QStyleFactory::create(QStringLiteral("Fusion")));
                              }},
                    StyleCase{"PaletteGroove",
                              [] { return std::unique_ptr<QStyle>(new PaletteGrooveStyle); }}),
    [](const testing::TestParamInfo<StyleCase>& info) { return std::string(info.param.name); });

} // namespace

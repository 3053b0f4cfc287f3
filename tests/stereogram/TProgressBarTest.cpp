// The run's progress bar repaints at exactly the positions where Qt's own bar (its text hidden)
// repaints, on each Qt whose rule was read, and at every position on another; it shows the same
// pixels as Qt's bar, in the program's style, in another, and in a style whose groove depends on
// the palette.

#include "TProgressBar.h"

#include <QApplication>
#include <QEvent>
#include <QProgressBar>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <numeric>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// A groove that narrows by the red of the bar's window colour.
class PaletteGrooveStyle : public QProxyStyle {
public:
    PaletteGrooveStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Windows"))) {}
    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget) const override {
        QRect rect = QProxyStyle::subElementRect(element, option, widget);
        if (element == SE_ProgressBarGroove)
            rect.setWidth(rect.width() - option->palette.color(QPalette::Window).red());
        return rect;
    }
};

// The position a bar shows at each of its paintings.
class PaintedPositions : public QObject {
public:
    PaintedPositions(QWidget* bar, std::function<int()> position)
        : bar_(bar), position_(std::move(position)) {
        bar->installEventFilter(this);
    }
    std::vector<int> positions;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == bar_ && event->type() == QEvent::Paint)
            positions.push_back(position_());
        return false;
    }

private:
    QWidget* bar_;
    std::function<int()> position_;
};

void SetWindowRed(QWidget* bar, int red) {
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, QColor(red, 0, 0));
    bar->setPalette(palette);
}

// Both bars in one style and palette, one above the other.
void PlaceBar(QWidget* bar, QStyle* style, int top) {
    bar->setStyle(style);
    SetWindowRed(bar, 200);
    bar->setGeometry(16, top, 737, 17);
}

struct StyleCase {
    const char* name;
    std::unique_ptr<QStyle> (*make)();
};

void PrintTo(const StyleCase& style, std::ostream* out) {
    *out << style.name;
}

class TProgressBarTest : public testing::TestWithParam<StyleCase> {
protected:
    // Both bars set through a run's 4000 positions; the positions at which each painted.
    void Run(ProgressRepaintRule rule) {
        const std::unique_ptr<QStyle> style = GetParam().make();
        QWidget window;
        auto* ours = new TProgressBar(&window, rule);
        auto* qts = new QProgressBar(&window);
        qts->setTextVisible(false);
        PlaceBar(ours, style.get(), 20);
        PlaceBar(qts, style.get(), 40);
        ours->setRange(0, 4000);
        qts->setRange(0, 4000);
        window.resize(800, 80);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::processEvents();
        PaintedPositions oursPainted(ours, [ours] { return ours->value(); });
        PaintedPositions qtsPainted(qts, [qts] { return qts->value(); });
        for (int position = 0; position < 4000; ++position) {
            ours->setValue(position);
            qts->setValue(position);
            // Halfway, a palette that widens the third style's groove; both bars repaint with it.
            if (position == 2000) {
                SetWindowRed(ours, 20);
                SetWindowRed(qts, 20);
                QApplication::processEvents();
            }
            if (position % 500 == 250) {
                ASSERT_EQ(ours->grab().toImage(), qts->grab().toImage()) << "at " << position;
            }
        }
        oursPaintedAt = oursPainted.positions;
        qtsPaintedAt = qtsPainted.positions;
    }

    // Whether ours painted every position, in order (a position may paint more than once:
    // grabbed, or repainted with a new palette).
    bool OursPaintedEveryPosition() const {
        std::vector<int> distinct = oursPaintedAt;
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        std::vector<int> every(4000);
        std::iota(every.begin(), every.end(), 0);
        return std::is_sorted(oursPaintedAt.begin(), oursPaintedAt.end()) && distinct == every;
    }

    std::vector<int> oursPaintedAt;
    std::vector<int> qtsPaintedAt;
};

TEST_P(TProgressBarTest, RepaintsWhereQtsOwnBarRepaintsAndLooksTheSame) {
    const ProgressRepaintRule rule = ProgressRepaintRuleOfQt(qVersion());
    Run(rule);
    EXPECT_GT(qtsPaintedAt.size(), size_t{10});
    EXPECT_LT(qtsPaintedAt.size(), size_t{4000}) << "a bar that repaints at every position";
    if (rule == ProgressRepaintRule::EveryPosition)
        EXPECT_TRUE(OursPaintedEveryPosition()) << "Qt " << qVersion() << ", not read";
    else
        EXPECT_EQ(oursPaintedAt, qtsPaintedAt) << "Qt " << qVersion();
}

// On a Qt whose rule was not read, every position is painted, in order, and the bar looks as
// Qt's own.
TEST_P(TProgressBarTest, RepaintsAtEveryPositionOnAQtNotRead) {
    Run(ProgressRepaintRule::EveryPosition);
    EXPECT_TRUE(OursPaintedEveryPosition());
}

TEST(TProgressBar, TakesTheRepaintRuleOfTheQtVersionsReadAlone) {
    const std::pair<std::string_view, ProgressRepaintRule> versions[] = {
        {"6.4.2", ProgressRepaintRule::BySegment},
        {"6.8.2", ProgressRepaintRule::ByPixel},
        {"6.4.3", ProgressRepaintRule::EveryPosition},
        {"6.8.1", ProgressRepaintRule::EveryPosition},
        {"6.9.0", ProgressRepaintRule::EveryPosition},
        {"6.8", ProgressRepaintRule::EveryPosition},
        {"", ProgressRepaintRule::EveryPosition},
    };
    for (const auto& [version, rule] : versions)
        EXPECT_EQ(ProgressRepaintRuleOfQt(version), rule) << "Qt " << version;
}

// As a QProgressBar: a new range resets a position outside it, a position outside the range is
// ignored, and each accepted position is reported once.
TEST(TProgressBar, KeepsItsPositionWithinItsRange) {
    TProgressBar bar(nullptr);
    std::vector<int> reported;
    QObject::connect(&bar, &TProgressBar::valueChanged,
                     [&reported](int value) { reported.push_back(value); });
    EXPECT_EQ(bar.value(), -1);
    bar.setRange(0, 100);
    bar.setValue(100);
    bar.setValue(100);
    bar.setValue(101);
    bar.setValue(-1);
    EXPECT_EQ(bar.value(), 100);
    bar.setMaximum(4000);
    EXPECT_EQ(bar.value(), 100);
    bar.setRange(200, 300);
    EXPECT_EQ(bar.value(), 199);
    bar.setMaximum(50);
    EXPECT_EQ(bar.minimum(), 50);
    EXPECT_EQ(bar.maximum(), 50);
    EXPECT_EQ(bar.value(), 49);
    EXPECT_EQ(reported, (std::vector<int>{100}));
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

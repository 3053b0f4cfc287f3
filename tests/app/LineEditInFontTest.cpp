#include "LineEditInFont.h"

#include <QApplication>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

struct FenceCase {
    const char* version;
    bool acts;
};

class LineEditFence : public testing::TestWithParam<FenceCase> {};

TEST_P(LineEditFence, ActsOnTheCheckedVersionsAlone) {
    EXPECT_EQ(LaysOutNewLineEditInApplicationFont(GetParam().version), GetParam().acts);
}

INSTANTIATE_TEST_SUITE_P(Versions, LineEditFence,
                         testing::Values(FenceCase{"6.4.2", true}, FenceCase{"6.8.2", true},
                                         FenceCase{"6.4.3", false}, FenceCase{"6.8.1", false},
                                         FenceCase{"6.9.0", false}, FenceCase{"7.0.0", false},
                                         FenceCase{"", false}),
                         [](const auto& info) {
                             const std::string version = info.param.version;
                             std::string name = version.empty() ? "None" : "Qt" + version;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

// The families Qt's font matching is asked for while a test runs, read from Qt's own log of it.
class FamiliesAskedFor {
public:
    FamiliesAskedFor() {
        Current = this;
        QLoggingCategory::setFilterRules(QStringLiteral("qt.text.font.match.debug=true"));
        previous_ = qInstallMessageHandler(&Record);
    }
    ~FamiliesAskedFor() {
        qInstallMessageHandler(previous_);
        QLoggingCategory::setFilterRules(QString());
        Current = nullptr;
    }
    FamiliesAskedFor(const FamiliesAskedFor&) = delete;
    FamiliesAskedFor& operator=(const FamiliesAskedFor&) = delete;

    bool Includes(const QString& family) const {
        return log_.contains(QStringLiteral("family: ") + family + u' ', Qt::CaseInsensitive);
    }

private:
    static void Record(QtMsgType, const QMessageLogContext& context, const QString& message) {
        if (Current &&
            QLatin1StringView(context.category) == QLatin1StringView("qt.text.font.match"))
            Current->log_ += message + u'\n';
    }

    static inline FamiliesAskedFor* Current = nullptr;
    QtMessageHandler previous_ = nullptr;
    QString log_;
};

QFont BoxFont() {
    QFont font(QStringLiteral("IPAGothic"));
    font.setPixelSize(15);
    return font;
}

struct BuildingCase {
    const char* name;
    const char* version;
    // Whether the application's face is looked up while the box is built.
    bool applicationFaceAskedFor;
};

class LineEditBuilding : public testing::TestWithParam<BuildingCase> {};

// Each case runs in a process of its own, so that no face is in Qt's cache beforehand. On this
// Qt, the plain construction shows why the fence is there: the application's face is looked up
// for a line no one sees.
TEST_P(LineEditBuilding, GivesTheBoxItsFontAndLeavesTheApplicationsAsItWas) {
    const QFont before = QApplication::font();
    ASSERT_FALSE(before.families().contains(BoxFont().family()));
    QWidget parent;
    parent.setFont(BoxFont());
    std::unique_ptr<QLineEdit> box;
    bool asked = false;
    {
        const FamiliesAskedFor asking;
        box.reset(NewLineEditInFont(BoxFont(), &parent, GetParam().version));
        asked = asking.Includes(before.family());
    }
    EXPECT_EQ(asked, GetParam().applicationFaceAskedFor);
    EXPECT_EQ(box->parentWidget(), &parent);
    EXPECT_EQ(box->font(), BoxFont());
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_EQ(QApplication::font(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, LineEditBuilding,
    testing::Values(BuildingCase{"InTheBoxsFont", qVersion(),
                                 !LaysOutNewLineEditInApplicationFont(qVersion())},
                    BuildingCase{"Plainly", "0.0.0", true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

#include "FailureGuard.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct EndingCase {
    const char* name;
    QString message;
    QString shown;
};

class FailureEnding : public testing::TestWithParam<EndingCase> {};

TEST_P(FailureEnding, AddsAFullStopOnlyAfterCharactersAboveIt) {
    EXPECT_EQ(FailureText(GetParam().message), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, FailureEnding,
    testing::Values(EndingCase{"Japanese", QStringLiteral("デフォルト プリンタが存在しません"),
                               QStringLiteral("デフォルト プリンタが存在しません.")},
                    EndingCase{"HalfWidthKatakana", QStringLiteral("ｴﾗｰ"), QStringLiteral("ｴﾗｰ.")},
                    EndingCase{"Letter", QStringLiteral("Error"), QStringLiteral("Error.")},
                    EndingCase{"Digit", QStringLiteral("コード : 5"),
                               QStringLiteral("コード : 5.")},
                    EndingCase{"FullStop", QStringLiteral("終わり."), QStringLiteral("終わり.")},
                    EndingCase{"Exclamation", QStringLiteral("注意!"), QStringLiteral("注意!")},
                    EndingCase{"Parenthesis", QStringLiteral("(a)"), QStringLiteral("(a)")},
                    EndingCase{"LineBreak", QStringLiteral("一行\n"), QStringLiteral("一行\n")},
                    EndingCase{"Space", QStringLiteral("空白 "), QStringLiteral("空白 ")},
                    EndingCase{"Slash", QStringLiteral("a/"), QStringLiteral("a/.")},
                    EndingCase{"Empty", QString(), QString()}),
    [](const auto& info) { return std::string(info.param.name); });

// What the failure box showed, read while it was up.
struct ShownBox {
    bool shown = false;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    Qt::TextFormat format = Qt::AutoText;
};

TEST(FailureGuard, ShowsAnEscapingFailureOnceAndLetsTheProgramGoOn) {
    auto shown = std::make_shared<ShownBox>();
    QTimer::singleShot(50, [shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        *shown = {true,
                  box->windowTitle(),
                  box->text(),
                  box->icon(),
                  static_cast<int>(box->buttons().size()),
                  box->textFormat()};
        box->button(QMessageBox::Ok)->click();
    });
    bool before = false, after = false;
    Guarded([&] {
        before = true;
        throw EFCreateError(SystemMessages::CannotCreateFile(QStringLiteral("/x/<b>y</b>.bmp")));
        after = true;
    })();
    EXPECT_TRUE(before);
    EXPECT_FALSE(after);
    ASSERT_TRUE(shown->shown);
    EXPECT_EQ(shown->text, QStringLiteral("ファイル /x/<b>y</b>.bmp を作成できません."));
    EXPECT_EQ(shown->title, QStringLiteral("app_tests")) << "the program file's own name";
    EXPECT_EQ(shown->icon, QMessageBox::Critical);
    EXPECT_EQ(shown->buttons, 1);
    EXPECT_EQ(shown->format, Qt::PlainText);
}

TEST(FailureGuard, NeverShowsTheSilentAbort) {
    auto boxSeen = std::make_shared<bool>(false);
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [boxSeen] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            *boxSeen = true;
            box->close();
        }
    });
    timer.start(10);
    Guarded([] { throw EAbort(QStringLiteral("中止")); })();
    QApplication::processEvents();
    EXPECT_FALSE(*boxSeen);
}

TEST(FailureGuard, ShowsRunningOutOfMemoryInJapanese) {
    auto text = std::make_shared<QString>();
    QTimer::singleShot(50, [text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        *text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    Guarded([] { throw std::bad_alloc(); })();
    EXPECT_EQ(*text, QStringLiteral("メモリが足りません."));
}

} // namespace

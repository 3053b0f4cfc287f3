#include "FailureGuard.h"
#include "ModalScript.h"
#include "SystemMessages.h"

#include <QApplication>
#include <QMessageBox>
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

TEST(FailureGuard, ShowsAnEscapingFailureOnceAndLetsTheProgramGoOn) {
    ShownMessageBox shown;
    // A second box would be an unexpected modal window: the script fails the test and closes it.
    ModalScript answers({ConfirmMessageBox(shown)});
    bool before = false;
    Guarded([&] {
        before = true;
        throw EFCreateError(SystemMessages::CannotCreateFile(QStringLiteral("/x/<b>y</b>.bmp")));
    })();
    // What the handler did before the failure stays done.
    EXPECT_TRUE(before);
    ASSERT_TRUE(shown.shown);
    EXPECT_EQ(shown.text, QStringLiteral("ファイル /x/<b>y</b>.bmp を作成できません."));
    EXPECT_EQ(shown.title, QStringLiteral("app_tests")) << "the program file's own name";
    EXPECT_EQ(shown.icon, QMessageBox::Critical);
    EXPECT_EQ(shown.buttons, 1);
    EXPECT_EQ(shown.format, Qt::PlainText);
}

TEST(FailureGuard, NeverShowsTheSilentAbort) {
    // No answers: any box is a failure of the test.
    ModalScript answers;
    Guarded([] { throw EAbort(QStringLiteral("中止")); })();
    QApplication::processEvents();
    EXPECT_TRUE(answers.Met().isEmpty());
}

TEST(FailureGuard, ShowsRunningOutOfMemoryInJapanese) {
    ShownMessageBox shown;
    ModalScript answers({ConfirmMessageBox(shown)});
    Guarded([] { throw std::bad_alloc(); })();
    ASSERT_TRUE(shown.shown);
    EXPECT_EQ(shown.text, QStringLiteral("メモリが足りません."));
}

} // namespace

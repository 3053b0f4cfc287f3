#include "ApplicationFontAside.h"
#include "DescriptorLimit.h"
#include "FailingAllocations.h"
#include "FailureGuard.h"
#include "ModalScript.h"
#include "SystemMessages.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>
#include <thread>
#include <unistd.h>

namespace {
// While true, every allocation with new fails, as when memory has run out.
std::atomic<bool> memoryRunOut{false};
} // namespace

bool AllocationFails() {
    return memoryRunOut.load();
}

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

// The rule needs no conversion to code page 932: it holds also where the C library cannot load
// its converters, on a thread that has none open yet.
TEST(FailureEndingWithoutConverters, StillAddsTheFullStopByTheSameRule) {
    QString japanese, exclamation;
    std::thread([&] {
        const NoFreeDescriptors limit;
        japanese = FailureText(QStringLiteral("デフォルト プリンタが存在しません"));
        exclamation = FailureText(QStringLiteral("注意!"));
    }).join();
    EXPECT_EQ(japanese, QStringLiteral("デフォルト プリンタが存在しません."));
    EXPECT_EQ(exclamation, QStringLiteral("注意!"));
}

// What the program writes to standard error while the function runs.
QByteArray StandardErrorOf(const std::function<void()>& run) {
    // In the tests' own folders of the build tree (set by the tests' main).
    const QString file = qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/standard-error");
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    {
        QFile output(file);
        EXPECT_TRUE(output.open(QIODevice::WriteOnly | QIODevice::Truncate));
        dup2(output.handle(), STDERR_FILENO);
        run();
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
    }
    close(saved);
    QFile written(file);
    EXPECT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    written.remove();
    return text;
}

TEST(FailureWithoutMemory, GoesToStandardErrorWithItsFullStopWhenNoBoxCanBeBuilt) {
    // No answers: a box that opens fails the test.
    ModalScript answers;
    const EFCreateError failure(SystemMessages::CannotCreateFile(QStringLiteral("/x/y.bmp")));
    const EOutOfMemory exclaimed(QStringLiteral("注意!"));
    const QByteArray written = StandardErrorOf([&] {
        memoryRunOut = true;
        ShowFailure(failure);
        ShowFailure(exclaimed);
        memoryRunOut = false;
    });
    EXPECT_EQ(QString::fromUtf8(written),
              QStringLiteral("ファイル /x/y.bmp を作成できません.\n注意!\n"));
    EXPECT_TRUE(answers.Met().isEmpty());
}

// Memory has run out before the guard is reached: the guard shows the lack without needing any.
TEST(FailureWithoutMemory, TheGuardTellsOfTheLackOfMemoryItself) {
    ModalScript answers;
    const QByteArray written = StandardErrorOf([] {
        Guarded([] {
            memoryRunOut = true;
            throw std::bad_alloc();
        })();
        memoryRunOut = false;
    });
    EXPECT_EQ(QString::fromUtf8(written), QStringLiteral("メモリが足りません.\n"));
}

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

// Once the program has set the application's font, Qt no longer gives new windows the
// desktop's: the box still comes in it.
TEST(FailureBox, ComesInTheDesktopsFontWhateverTheApplicationsFontHasBeen) {
    const ApplicationFontAside aside;
    ASSERT_TRUE(ApplicationFontAside::Aside());
    QFont shown;
    ModalScript answers({[&](QWidget& box) {
        shown = box.font();
        Cancel(box);
    }});
    ShowFailure(EFCreateError(SystemMessages::CannotCreateFile(QStringLiteral("/x/y.bmp"))));
    EXPECT_TRUE(answers.AllAnswered());
    EXPECT_EQ(shown, ApplicationFontAside::Desktop());
    EXPECT_FALSE(ApplicationFontAside::Aside());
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

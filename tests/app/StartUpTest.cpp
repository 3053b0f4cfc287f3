#include "StartUp.h"

#include "Exception.h"
#include "ModalScript.h"
#include "SystemMessages.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>
#include <new>

namespace {

struct FailedStartCase {
    const char* name;
    std::function<void()> fail;
    QString shown;
};

void PrintTo(const FailedStartCase& failedStart, std::ostream* out) {
    *out << failedStart.name;
}

class FailedStart : public testing::TestWithParam<FailedStartCase> {};

// The window's constructor fails: the failure is shown once, with its text as the failure box
// shows every failure, and the program ends with a code that tells of the failure.
TEST_P(FailedStart, ShowsTheFailureAndEndsWithOne) {
    ShownMessageBox shown;
    ModalScript answers({ConfirmMessageBox(shown)});
    const int exitCode = RunMainWindow([&]() -> std::unique_ptr<TForm1> {
        GetParam().fail();
        return nullptr;
    });
    EXPECT_EQ(exitCode, 1);
    EXPECT_TRUE(answers.AllAnswered()) << "no failure box was shown";
    EXPECT_EQ(shown.text, GetParam().shown);
    EXPECT_EQ(shown.title, QStringLiteral("app_tests"));
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FailedStart,
    testing::Values(FailedStartCase{"OutOfResources",
                                    [] { throw EOutOfResources(SystemMessages::OutOfResources); },
                                    QStringLiteral("システム リソースが足りません.")},
                    FailedStartCase{"OutOfMemory", [] { throw std::bad_alloc(); },
                                    QStringLiteral("メモリが足りません.")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StartUp, EndsWithZeroOnceTheWindowIsClosed) {
    // Any modal window would be a failure box: the script fails the test and closes it.
    ModalScript answers;
    bool windowShown = false, stuck = false;
    // Should closing not end the message loop, this ends it, so that the test fails, not hangs.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&stuck] {
        stuck = true;
        QApplication::exit();
    });
    watchdog.start(10000);
    const int exitCode = RunMainWindow([&] {
        auto form = std::make_unique<TForm1>(qApp);
        TForm1* window = form.get();
        QTimer::singleShot(0, window, [&windowShown, window] {
            windowShown = window->isVisible();
            window->Button4->click();
        });
        return form;
    });
    EXPECT_FALSE(stuck) << "closing the window did not end the message loop";
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(windowShown);
    EXPECT_EQ(Form1, nullptr);
}

} // namespace

// The window's side of a print with print processes of the tests' own (FakePrintProcess.cpp):
// the window paints and takes nothing but the close button until the dialog is confirmed; one
// deadline before the dialog and one for the job; a process that says nothing in time, or dies,
// is ended and gives one failure; closing the window ends the wait before the job at once and
// after the job's end during it; the process's folder is gone afterwards, whatever happened.

#include "Exception.h"
#include "SystemErrorDescription.h"
#include "SystemMessages.h"
#include "TPrintDialog.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cerrno>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

// A window with a pattern box, a print button and the close button.
struct WaitingWindow {
    QWidget window;
    QLineEdit* Edit1 = new QLineEdit(QStringLiteral("    "), &window);
    QPushButton* Button3 = new QPushButton(QStringLiteral("印　刷 (&P)"), &window);
    QPushButton* Button4 = new QPushButton(QStringLiteral("閉じる (&C)"), &window);

    WaitingWindow() {
        Edit1->setGeometry(8, 8, 137, 25);
        Button3->setGeometry(150, 8, 81, 25);
        Button4->setGeometry(240, 8, 81, 25);
        window.resize(400, 100);
        window.show();
        window.activateWindow();
        // The access keys work in the active window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        Edit1->setFocus();
    }
};

// The fake print process of the test, behaving as told, and what it reported.
class FakeProcess {
public:
    explicit FakeProcess(const QByteArray& behaviour) {
        qputenv("NUBIREKA_FAKE_PRINT", behaviour);
        qputenv("NUBIREKA_FAKE_REPORT", Report().toLocal8Bit());
    }
    ~FakeProcess() {
        qunsetenv("NUBIREKA_FAKE_PRINT");
        qunsetenv("NUBIREKA_FAKE_REPORT");
    }
    QString Report() const { return folder_.filePath(QStringLiteral("report")); }
    QStringList Lines() const {
        QFile report(Report());
        if (!report.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLocal8Bit(report.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    // The process's id and folder, from its first line.
    pid_t Id() const { return Lines().value(0).section(' ', 0, 0).toInt(); }
    QString Folder() const { return Lines().value(0).section(' ', 1); }

private:
    QTemporaryDir folder_;
};

struct PrintResult {
    std::optional<QString> failure;
    bool aborted = false;
    qint64 milliseconds = 0;
    int captures = 0;
};

PrintResult Print(TPrintDialog& dialog, const QAbstractButton& closeButton) {
    PrintResult result;
    QElapsedTimer clock;
    clock.start();
    try {
        dialog.Print(closeButton, [&] {
            ++result.captures;
            QImage image(300, 200, QImage::Format_RGB32);
            image.fill(Qt::white);
            return image;
        });
    } catch (const EAbort&) {
        result.aborted = true;
    } catch (const Exception& failure) {
        result.failure = failure.Message();
    }
    result.milliseconds = clock.elapsed();
    return result;
}

// Nothing is left of the process: it no longer runs, its folder is gone.
void ExpectGone(const FakeProcess& fake) {
    ASSERT_GT(fake.Id(), 0);
    EXPECT_EQ(kill(fake.Id(), 0), -1);
    EXPECT_FALSE(fake.Folder().isEmpty());
    EXPECT_FALSE(QDir(fake.Folder()).exists()) << fake.Folder().toStdString();
}

QString SystemFailure(int error) {
    return SystemMessages::SystemError(error, SystemErrorDescription(error));
}

TEST(PrintProcessWaitTest, AConfirmedPrintKeepsTheChosenPrinterAndSendsThePageOnce) {
    const FakeProcess fake("prints");
    WaitingWindow window;
    TPrintDialog dialog(&window.window, NUBIREKA_FAKE_PRINT_PROCESS);
    const PrintResult result = Print(dialog, *window.Button4);
    EXPECT_FALSE(result.failure.has_value()) << result.failure->toStdString();
    EXPECT_EQ(result.captures, 1);
    ASSERT_TRUE(dialog.Current().has_value());
    EXPECT_EQ(dialog.Current()->printerName, QStringLiteral("fake"));
    EXPECT_EQ(dialog.Current()->copies, 2);
    EXPECT_FALSE(dialog.Printing());
    EXPECT_TRUE(fake.Lines().contains(QStringLiteral("page 300x200")));
    ExpectGone(fake);
}

struct Ending {
    const char* name;
    QByteArray behaviour;
    // The failure, empty for none.
    std::function<QString()> failure;
    int captures;
    qint64 withinMilliseconds;
};

void PrintTo(const Ending& ending, std::ostream* out) {
    *out << ending.name;
}

class EndingTest : public testing::TestWithParam<Ending> {};

TEST_P(EndingTest, EndsWithOneFailureOrNoneWhileTheWindowPaints) {
    const Ending& ending = GetParam();
    const FakeProcess fake(ending.behaviour);
    WaitingWindow window;
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(100);
    TPrintDialog dialog(&window.window, NUBIREKA_FAKE_PRINT_PROCESS);
    const PrintResult result = Print(dialog, *window.Button4);
    const QString failure = ending.failure();
    if (failure.isEmpty())
        EXPECT_FALSE(result.failure.has_value()) << result.failure->toStdString();
    else
        EXPECT_EQ(result.failure.value_or(QString()), failure);
    EXPECT_FALSE(result.aborted);
    EXPECT_EQ(result.captures, ending.captures);
    EXPECT_LT(result.milliseconds, ending.withinMilliseconds);
    // The window's event loop ran throughout.
    EXPECT_GE(ticks, result.milliseconds / 100 / 2);
    ExpectGone(fake);
}

INSTANTIATE_TEST_SUITE_P(
    Processes, EndingTest,
    testing::Values(
        Ending{"Cancelled", "cancels", [] { return QString(); }, 0, 5000},
        Ending{"NoDefaultPrinter", "no-default", [] { return SystemMessages::NoDefaultPrinter; }, 0,
               5000},
        // A process that dies is told with the system's error: its stream broke.
        Ending{"DiesBeforeTheDialog", "dies", [] { return SystemFailure(EPIPE); }, 0, 5000},
        // No dialog within the bound: the print server did not answer in time.
        Ending{"SilentBeforeTheDialog", "silent", [] { return SystemFailure(ETIMEDOUT); }, 0,
               DialogBound.count() + 1500},
        Ending{"SilentDuringTheJob", "job-silent", [] { return SystemMessages::PrinterNotValid; },
               1, JobBound.count() + 2500}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrintProcessWaitTest, BeforeTheDialogOnlyTheCloseButtonTakesInput) {
    const FakeProcess fake("silent");
    WaitingWindow window;
    bool printPressed = false;
    QObject::connect(window.Button3, &QPushButton::clicked, [&] { printPressed = true; });
    QObject::connect(window.Button4, &QPushButton::clicked, [] { QCoreApplication::exit(0); });
    QTimer::singleShot(300, [&] {
        QTest::keyClicks(window.Edit1, QStringLiteral("ab"));
        QTest::mouseClick(window.Button3, Qt::LeftButton);
        QTest::keyClick(window.Edit1, Qt::Key_P, Qt::AltModifier);
    });
    QTimer::singleShot(800, [&] { QTest::keyClick(window.Edit1, Qt::Key_C, Qt::AltModifier); });
    TPrintDialog dialog(&window.window, NUBIREKA_FAKE_PRINT_PROCESS);
    const PrintResult result = Print(dialog, *window.Button4);
    EXPECT_TRUE(result.aborted);
    EXPECT_LT(result.milliseconds, 1800);
    EXPECT_EQ(window.Edit1->text(), QStringLiteral("    "));
    EXPECT_FALSE(printPressed);
    ExpectGone(fake);
}

// How the user closes the window during the wait.
struct Closing {
    const char* name;
    std::function<void(WaitingWindow&)> press;
};

void PrintTo(const Closing& closing, std::ostream* out) {
    *out << closing.name;
}

class ClosingTest : public testing::TestWithParam<Closing> {};

TEST_P(ClosingTest, BeforeTheDialogEndsThePrintAtOnceAndTheProcessWithIt) {
    const FakeProcess fake("silent");
    WaitingWindow window;
    QObject::connect(window.Button4, &QPushButton::clicked, [] { QCoreApplication::exit(0); });
    QTimer::singleShot(300, [&] { GetParam().press(window); });
    TPrintDialog dialog(&window.window, NUBIREKA_FAKE_PRINT_PROCESS);
    const PrintResult result = Print(dialog, *window.Button4);
    EXPECT_TRUE(result.aborted);
    EXPECT_FALSE(result.failure.has_value());
    EXPECT_LT(result.milliseconds, 1300) << "the wait outlasted the closing by a second";
    ExpectGone(fake);
}

// During the job, closing lets the job end first.
TEST_P(ClosingTest, DuringTheJobEndsThePrintOnceTheJobHasEnded) {
    const FakeProcess fake("job-slow");
    WaitingWindow window;
    QObject::connect(window.Button4, &QPushButton::clicked, [] { QCoreApplication::exit(0); });
    QTimer::singleShot(500, [&] { GetParam().press(window); });
    TPrintDialog dialog(&window.window, NUBIREKA_FAKE_PRINT_PROCESS);
    const PrintResult result = Print(dialog, *window.Button4);
    EXPECT_TRUE(result.aborted);
    EXPECT_GE(result.milliseconds, 2000);
    EXPECT_LT(result.milliseconds, JobBound.count());
    EXPECT_TRUE(fake.Lines().contains(QStringLiteral("page 300x200")));
    ExpectGone(fake);
}

INSTANTIATE_TEST_SUITE_P(Presses, ClosingTest,
                         testing::Values(Closing{"AccessKey",
                                                 [](WaitingWindow& window) {
                                                     QTest::keyClick(window.Edit1, Qt::Key_C,
                                                                     Qt::AltModifier);
                                                 }},
                                         Closing{"Click",
                                                 [](WaitingWindow& window) {
                                                     QTest::mouseClick(window.Button4,
                                                                       Qt::LeftButton);
                                                 }}),
                         [](const auto& info) { return std::string(info.param.name); });

// A second print confirmed while the first one's job runs prints nothing and says so; the
// current printer stays the first one's.
TEST(PrintProcessWaitTest, ASecondPrintDuringAJobIsRefused) {
    const FakeProcess fake("job-slow");
    WaitingWindow window;
    TPrintDialog dialog(&window.window, NUBIREKA_FAKE_PRINT_PROCESS);
    std::optional<PrintResult> second;
    QTimer::singleShot(500, [&] { second = Print(dialog, *window.Button4); });
    const PrintResult first = Print(dialog, *window.Button4);
    EXPECT_FALSE(first.failure.has_value());
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->failure.value_or(QString()), SystemMessages::Printing);
    EXPECT_EQ(second->captures, 0);
}

TEST(PrintProcessWaitTest, AProgramThatCannotBeStartedIsOneFailure) {
    WaitingWindow window;
    TPrintDialog dialog(&window.window, QStringLiteral("/nonexistent/nubireka-print"));
    const PrintResult result = Print(dialog, *window.Button4);
    EXPECT_EQ(result.failure.value_or(QString()), SystemFailure(ENOENT));
}

} // namespace

#include "TerminationSignals.h"

#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// A mark left in a file, so that the test's own process sees what a dying one did.
void LeaveMark(const std::string& path, const char* mark) {
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (file < 0)
        return;
    [[maybe_unused]] const ssize_t written = write(file, mark, strlen(mark));
    close(file);
}

std::string ReadMarks(const std::string& path) {
    std::string marks;
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    char buffer[64];
    for (ssize_t got; file >= 0 && (got = read(file, buffer, sizeof buffer)) > 0;)
        marks.append(buffer, static_cast<size_t>(got));
    if (file >= 0)
        close(file);
    return marks;
}

// Sends the signal from within and serves the event loop until the program ends.
void SignalWhileWaiting(int signalNumber, const std::string& marks) {
    InstallTerminationSignals();
    const TerminationCleanup older([&marks] { LeaveMark(marks, "older "); });
    {
        const TerminationCleanup ended([&marks] { LeaveMark(marks, "ended "); });
    }
    const TerminationCleanup newer([&marks] { LeaveMark(marks, "newer "); });
    kill(getpid(), signalNumber);
    QEventLoop waiting;
    QTimer::singleShot(10000, &waiting, &QEventLoop::quit);
    waiting.exec();
    std::exit(0); // never reached while the signal ends the program
}

// A file of the test's own home, which the dying program (the test program run again from the
// start, without the parent's state) names the same way.
std::string FileOfHome(const std::string& name) {
    const std::string path = QDir::homePath().toStdString() + "/termination-" + name;
    unlink(path.c_str());
    return path;
}

class TerminationSignalsTest : public testing::TestWithParam<int> {};

TEST_P(TerminationSignalsTest, LiveCleanupsRunNewestFirstThenTheSignalEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string marks = FileOfHome("marks-" + std::to_string(GetParam()));
    EXPECT_EXIT(SignalWhileWaiting(GetParam(), marks), testing::KilledBySignal(GetParam()), "");
    EXPECT_EQ(ReadMarks(marks), "newer older ");
    unlink(marks.c_str());
}

INSTANTIATE_TEST_SUITE_P(EachTerminationSignal, TerminationSignalsTest,
                         testing::Values(SIGTERM, SIGHUP, SIGINT));

// Beyond the file size limit a write fails, and the program goes on.
void WritePastSizeLimit(const std::string& path) {
    InstallTerminationSignals();
    const rlimit limit{4, 4};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        std::exit(2);
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const char bytes[8] = {};
    const ssize_t written = write(file, bytes, sizeof bytes);
    const ssize_t beyond = write(file, bytes, sizeof bytes);
    std::exit(written == 4 && beyond == -1 && errno == EFBIG ? 7 : 3);
}

TEST(FileSizeLimitTest, AWriteBeyondTheLimitFailsWithoutEndingTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string path = FileOfHome("limited");
    EXPECT_EXIT(WritePastSizeLimit(path), testing::ExitedWithCode(7), "");
    unlink(path.c_str());
}

} // namespace

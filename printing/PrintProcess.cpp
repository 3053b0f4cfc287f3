/*
 * Starts the helper program with posix_spawn, handing it one end of a Unix socket pair on
 * descriptor 3 and an environment whose TMPDIR is a folder made for it alone, while the other end
 * goes into the message socket. End, reached from the destructor and from the termination cleanup,
 * kills and reaps the process and removes the folder. Once the process has started, process_ goes
 * back to -1 only in Reap, so Kill, WaitForEnd and End can follow each other in any order and more
 * than once.
 */
#include "PrintProcess.h"

#include "Exception.h"
#include "PrintProcessFolder.h"
#include "SystemErrorDescription.h"
#include "SystemMessages.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// The program's own environment, copied into the child's by EnvironmentWith.
extern char** environ;

namespace {
// The child's argv[0], and the file name LocatePrintProcess looks for.
constexpr const char* ProgramName = "nubireka-print";
// The descriptor the print process finds its socket on.
constexpr int ChildSocket = 3;

[[noreturn]] void FailWithSystemError(int error) {
    throw EPrinter(SystemMessages::SystemError(error, SystemErrorDescription(error)));
}

QString MakeTemporaryFolder() {
    const QByteArray folder = MakePrintProcessFolder(QDir::tempPath().toLocal8Bit());
    // MakePrintProcessFolder leaves errno set on failure, and nothing runs between it and this
    // read.
    if (folder.isEmpty())
        FailWithSystemError(errno);
    return QString::fromLocal8Bit(folder);
}

// The environment of the program with TMPDIR set to the process's own folder.
std::vector<QByteArray> EnvironmentWith(const QString& folder) {
    std::vector<QByteArray> environment;
    // Every TMPDIR entry already there is dropped (7 is the length of "TMPDIR="), so the child
    // sees exactly one: its folder.
    for (char** entry = environ; *entry; ++entry)
        if (qstrncmp(*entry, "TMPDIR=", 7) != 0)
            environment.emplace_back(*entry);
    environment.push_back("TMPDIR=" + folder.toLocal8Bit());
    return environment;
}
} // namespace

QString LocatePrintProcess() {
    const QString programFolder = QCoreApplication::applicationDirPath();
    const QString installed =
        programFolder + QStringLiteral("/../libexec/nubireka/") + QLatin1String(ProgramName);
    // The installed layout is bin/../libexec/nubireka/nubireka-print; cleanPath folds the ".."
    // away.
    if (QFileInfo(installed).isExecutable())
        return QDir::cleanPath(installed);
    return programFolder + QLatin1Char('/') + QLatin1String(ProgramName);
}

PrintProcess::PrintProcess(const QString& program) {
    folder_ = MakeTemporaryFolder();
    int ends[2];
    // The folder already exists here, so each failure from now on removes it before throwing.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        // Saved before removeRecursively can change errno.
        const int error = errno;
        QDir(folder_).removeRecursively();
        FailWithSystemError(error);
    }
    socket_ = std::make_unique<MessageSocket>(ends[0]);
    const std::vector<QByteArray> environment = EnvironmentWith(folder_);
    // These point into environment, which has to outlive the posix_spawn call below.
    std::vector<char*> environmentPointers;
    for (const QByteArray& entry : environment)
        environmentPointers.push_back(const_cast<char*>(entry.constData()));
    environmentPointers.push_back(nullptr);
    const QByteArray path = program.toLocal8Bit();
    char* arguments[] = {const_cast<char*>(ProgramName), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 clears close-on-exec on the copy only.
    posix_spawn_file_actions_adddup2(&actions, ends[1], ChildSocket);
    // posix_spawn returns its error rather than setting errno.
    const int error = posix_spawn(&process_, path.constData(), &actions, nullptr, arguments,
                                  environmentPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its copy of the child's end whether or not the spawn worked, so the only
    // copy left open is the child's.
    close(ends[1]);
    if (error != 0) {
        // No process to kill or reap for Kill, Reap or End.
        process_ = -1;
        socket_.reset();
        QDir(folder_).removeRecursively();
        FailWithSystemError(error);
    }
    // Made last, once the process runs, so the cleanup never acts on a half-made object.
    onTermination_ = std::make_unique<TerminationCleanup>([this] { End(); });
}

PrintProcess::~PrintProcess() {
    // Removed first, so End is not run again from a signal while the object is being destroyed.
    onTermination_.reset();
    End();
    socket_.reset();
}

void PrintProcess::End() {
    Kill();
    QDir(folder_).removeRecursively();
}

void PrintProcess::Reap(int options) {
    if (process_ < 0)
        return;
    // options is 0 to wait, or WNOHANG only to look; EINTR is retried, and ECHILD (no such child
    // to wait for) counts as ended.
    pid_t answer;
    do
        answer = waitpid(process_, &status_, options);
    while (answer < 0 && errno == EINTR);
    if (answer == process_ || (answer < 0 && errno == ECHILD))
        process_ = -1;
}

void PrintProcess::Kill() {
    if (process_ < 0)
        return;
    // SIGKILL cannot be caught, so the blocking Reap that follows returns promptly.
    kill(process_, SIGKILL);
    Reap(0);
}

int PrintProcess::WaitForEnd(int milliseconds) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    // Looks every 10 ms until the deadline; with 0 or fewer milliseconds it looks once, and Kill
    // then ends a process still running.
    Reap(WNOHANG);
    while (process_ >= 0 && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        Reap(WNOHANG);
    }
    Kill();
    // status_ holds the last status waitpid gave: after the SIGKILL it reads as -SIGKILL; when
    // waitpid never gave one, its initial 0 reads as exit status 0.
    if (WIFSIGNALED(status_))
        return -WTERMSIG(status_);
    return WEXITSTATUS(status_);
}

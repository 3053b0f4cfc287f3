#include "TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {
constexpr int TerminationSignalNumbers[] = {SIGTERM, SIGHUP, SIGINT};

// The handler's end of the pipe, written with the signal's number; -1 before the installation.
volatile sig_atomic_t arrivalWriteEnd = -1;

// The live cleanups, oldest first; only the main thread reaches them.
std::vector<const std::function<void()>*>& LiveCleanups() {
    static std::vector<const std::function<void()>*> cleanups;
    return cleanups;
}

extern "C" void NoteArrival(int signalNumber) {
    const int savedError = errno;
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds an arrival that the main thread will serve.
    [[maybe_unused]] const ssize_t written = write(arrivalWriteEnd, &number, 1);
    errno = savedError;
}

[[noreturn]] void EndBySignal(int signalNumber) {
    auto& cleanups = LiveCleanups();
    for (auto cleanup = cleanups.rbegin(); cleanup != cleanups.rend(); ++cleanup)
        (**cleanup)();
    std::signal(signalNumber, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signalNumber);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signalNumber);
    // A signal whose default action does not end the process cannot reach here; end anyway.
    _exit(128 + signalNumber);
}

void ServeArrival(int readEnd) {
    unsigned char number = 0;
    if (read(readEnd, &number, 1) == 1)
        EndBySignal(number);
}
} // namespace

void InstallTerminationSignals() {
    if (arrivalWriteEnd >= 0)
        return;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // without a pipe the signals keep their default action: the program still ends
    arrivalWriteEnd = ends[1];
    auto* arrivals =
        new QSocketNotifier(ends[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(arrivals, &QSocketNotifier::activated,
                     [readEnd = ends[0]] { ServeArrival(readEnd); });

    struct sigaction action = {};
    action.sa_handler = NoteArrival;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : TerminationSignalNumbers) {
        // A signal ignored by whoever started the program (nohup) stays ignored.
        struct sigaction previous = {};
        sigaction(signalNumber, nullptr, &previous);
        if (previous.sa_handler != SIG_IGN)
            sigaction(signalNumber, &action, nullptr);
    }
    std::signal(SIGXFSZ, SIG_IGN);
}

TerminationCleanup::TerminationCleanup(std::function<void()> cleanup)
    : cleanup_(std::move(cleanup)) {
    LiveCleanups().push_back(&cleanup_);
}

TerminationCleanup::~TerminationCleanup() {
    auto& cleanups = LiveCleanups();
    cleanups.erase(std::remove(cleanups.begin(), cleanups.end(), &cleanup_), cleanups.end());
}

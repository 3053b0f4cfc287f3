#pragma once

// SIGTERM, SIGHUP and SIGINT end the program as they ask, but only after what it made outside
// itself is gone again (a file beside a picture being saved, a process of its own). A signal's
// arrival is handed to the main thread's event loop, which runs the live cleanups, newest first,
// then takes the signal's default action, so that whoever sent it sees the program ended by it.
// SIGXFSZ is ignored: a write beyond the file size limit then fails with EFBIG, which the write's
// caller reports, instead of ending the program in the middle of a save.

#include <functional>

// Installs the handlers; once is enough, later calls change nothing. Needs the application
// object, whose event loop serves the arrivals.
void InstallTerminationSignals();

// While it lives, its cleanup runs when a termination signal arrives. Made and ended on the main
// thread; the cleanup runs there too, while any thread of the program may still be working, and
// must not throw.
class TerminationCleanup {
public:
    explicit TerminationCleanup(std::function<void()> cleanup);
    ~TerminationCleanup();
    TerminationCleanup(const TerminationCleanup&) = delete;
    TerminationCleanup& operator=(const TerminationCleanup&) = delete;

private:
    std::function<void()> cleanup_;
};

#pragma once

// The print process: the program's own helper that shows the print dialog and sends the job, so
// that nothing the print system does holds the window. Started for one print with a socket to
// talk over and a temporary folder of its own (its TMPDIR); ended with its owner, and the folder
// removed, whatever ends it. It ends itself when the program that started it dies, and removes
// its folder then.

#include "MessageSocket.h"
#include "TerminationSignals.h"

#include <QString>
#include <memory>
#include <sys/types.h>

// Where the print process stands beside the installed program: its libexec folder, or, in the
// build tree, beside the program.
QString LocatePrintProcess();

class PrintProcess {
public:
    // Starts the program; fails with the system's error when it cannot be started.
    explicit PrintProcess(const QString& program);
    // Ends the process if it still runs, waits for it and removes its folder.
    ~PrintProcess();
    PrintProcess(const PrintProcess&) = delete;
    PrintProcess& operator=(const PrintProcess&) = delete;

    MessageSocket& Socket() { return *socket_; }
    const QString& TemporaryFolder() const { return folder_; }
    pid_t Id() const { return process_; }

    // Ends the process at once (SIGKILL) and waits for it.
    void Kill();
    // Waits for the process to end of itself, at most the milliseconds; then ends it. How it
    // ended: the signal that ended it (negative), or its exit status.
    int WaitForEnd(int milliseconds);

private:
    void Reap(int options);
    void End();

    pid_t process_ = -1;
    int status_ = 0;
    QString folder_;
    std::unique_ptr<MessageSocket> socket_;
    // A termination signal ends the process and removes its folder before the program ends.
    std::unique_ptr<TerminationCleanup> onTermination_;
};

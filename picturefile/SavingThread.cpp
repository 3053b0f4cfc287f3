#include "SavingThread.h"

#include "CloseOnlyInput.h"
#include "Exception.h"
#include "FileReplacement.h"
#include "SaveInProgress.h"
#include "SystemMessages.h"
#include "TerminationSignals.h"

#include <QEventLoop>
#include <QSocketNotifier>
#include <atomic>
#include <chrono>
#include <exception>
#include <memory>
#include <sys/eventfd.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

// How long closing waits for a file beside the target to be removed: one part of the bytes on a
// slow disk (FileDescriptor.h), and a little more.
constexpr std::chrono::milliseconds BesideWait{1500};

// What the writing thread and the window's thread share. The writing thread may outlive the
// wait, when the save is given up, so each holds it.
struct Save {
    Save(const QString& path, std::vector<std::uint8_t> bytes)
        : path(path), bytes(std::move(bytes)), ended(eventfd(0, EFD_CLOEXEC)) {}
    ~Save() {
        if (ended >= 0)
            close(ended);
    }
    Save(const Save&) = delete;
    Save& operator=(const Save&) = delete;

    const QString path;
    const std::vector<std::uint8_t> bytes;
    SaveInProgress progress;
    // Written by the writing thread before it signals `ended`.
    std::exception_ptr failure;
    std::atomic<bool> done{false};
    // Readable once the save has ended.
    int ended;
};

void Write(const std::shared_ptr<Save>& save) {
    // Nothing leaves the thread: every failure goes to the window's thread.
    try {
        ReplaceFileContents(save->path, save->bytes, save->progress);
    } catch (...) {
        save->failure = std::current_exception();
    }
    save->progress.Finish();
    save->done.store(true, std::memory_order_release);
    const eventfd_t one = 1;
    eventfd_write(save->ended, one);
}

} // namespace

void ReplaceFileContentsAwayFromWindow(const QString& path, std::vector<std::uint8_t> bytes,
                                       const QAbstractButton& closeButton) {
    const auto save = std::make_shared<Save>(path, std::move(bytes));
    if (save->ended < 0)
        throw EOutOfResources(SystemMessages::OutOfResources);
    // Registered before the thread starts, so that a signal at any moment finds it.
    const TerminationCleanup giveUpOnSignal([save] {
        // A cleanup must not throw; the program ends after it all the same.
        try {
            save->progress.GiveUp(BesideWait);
        } catch (...) {
        }
    });
    try {
        std::thread(Write, save).detach();
    } catch (const std::system_error&) {
        throw EOutOfResources(SystemMessages::OutOfResources);
    }
    {
        QEventLoop waiting;
        QSocketNotifier ended(save->ended, QSocketNotifier::Read);
        QObject::connect(&ended, &QSocketNotifier::activated, &waiting, &QEventLoop::quit);
        const CloseOnlyInput input(closeButton);
        // Ends with the save, or when the application quits: quitting ends every event loop of
        // the thread, this one included.
        if (!save->done.load(std::memory_order_acquire))
            waiting.exec();
    }
    if (!save->done.load(std::memory_order_acquire)) {
        // The window was closed meanwhile: nothing of the save may stay.
        save->progress.GiveUp(BesideWait);
        throw EAbort(QString());
    }
    if (save->failure)
        std::rethrow_exception(save->failure);
}

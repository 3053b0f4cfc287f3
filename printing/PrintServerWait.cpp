#include "PrintServerWait.h"

#include "CloseOnlyInput.h"
#include "DefaultConnectionBound.h"
#include "Exception.h"
#include "PrintServerProbe.h"
#include "SystemErrorDescription.h"
#include "SystemMessages.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <atomic>
#include <exception>
#include <memory>
#include <sys/eventfd.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {
// What the asking thread and the window's thread share. The asking thread may outlive the wait,
// when the application quits meanwhile, so each holds it.
struct Question {
    Question() : answered(eventfd(0, EFD_CLOEXEC)) {}
    ~Question() {
        if (answered >= 0)
            close(answered);
    }
    Question(const Question&) = delete;
    Question& operator=(const Question&) = delete;

    // Written by the asking thread before it signals `answered`.
    PrintServerAnswer answer{PrintServerState::NotReached, 0};
    std::exception_ptr failure;
    std::atomic<bool> done{false};
    // Readable once the answer is there.
    int answered;
};

void Ask(const std::shared_ptr<Question>& question) {
    try {
        question->answer = ProbePrintServer();
    } catch (...) {
        question->failure = std::current_exception();
    }
    question->done.store(true, std::memory_order_release);
    const eventfd_t one = 1;
    eventfd_write(question->answered, one);
}

EPrinter EnumerationFailure(int error) {
    if (error == 0)
        return EPrinter(SystemMessages::SystemCallFailed);
    return EPrinter(SystemMessages::SystemError(error, SystemErrorDescription(error)));
}
} // namespace

void WaitForPrintServer(const QAbstractButton& closeButton) {
    const auto question = std::make_shared<Question>();
    if (question->answered < 0)
        throw EOutOfResources(SystemMessages::OutOfResources);
    try {
        std::thread(Ask, question).detach();
    } catch (const std::system_error&) {
        throw EOutOfResources(SystemMessages::OutOfResources);
    }
    {
        QEventLoop waiting;
        QSocketNotifier answered(question->answered, QSocketNotifier::Read);
        QObject::connect(&answered, &QSocketNotifier::activated, &waiting, &QEventLoop::quit);
        const CloseOnlyInput input(closeButton);
        // Ends with the answer, or when the application quits: quitting ends every event loop
        // of the thread, this one included.
        if (!question->done.load(std::memory_order_acquire))
            waiting.exec();
    }
    // The window was closed meanwhile: the command ends without a word, and the question is
    // left to its thread.
    if (!question->done.load(std::memory_order_acquire))
        throw EAbort(QString());
    if (question->failure)
        std::rethrow_exception(question->failure);
    if (question->answer.state == PrintServerState::NotReached)
        throw EnumerationFailure(question->answer.error);
    BoundDefaultConnection();
}

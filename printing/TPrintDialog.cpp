#include "TPrintDialog.h"

#include "CloseOnlyInput.h"
#include "Exception.h"
#include "PrintProcess.h"
#include "PrintProcessWait.h"
#include "ScreenMetrics.h"
#include "SystemErrorDescription.h"
#include "SystemMessages.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <cerrno>
#include <memory>

namespace {
// After the job's bound, the process is given this long to say so itself before it is ended.
constexpr std::chrono::milliseconds JobBoundMargin{1000};

EPrinter SystemFailure(int error) {
    return EPrinter(SystemMessages::SystemError(error, SystemErrorDescription(error)));
}

[[noreturn]] void Raise(const PrintOutcome& outcome) {
    switch (outcome.failure) {
    case PrintFailureKind::OutOfMemory:
        throw EOutOfMemory(outcome.text);
    case PrintFailureKind::OutOfResources:
        throw EOutOfResources(outcome.text);
    case PrintFailureKind::Printer:
        break;
    }
    throw EPrinter(outcome.text);
}

PrintRequest RequestFor(const QWidget* owner, const std::optional<PrintSettings>& current) {
    PrintRequest request;
    request.current = current;
    if (owner) {
        // Another process's window can be owned by ours only on X.
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            request.ownerWindow = owner->window()->winId();
        if (const QScreen* screen = owner->screen())
            request.monitor = screen->geometry();
    }
    if (request.monitor.isNull())
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            request.monitor = screen->geometry();
    return request;
}

// The process went away without telling how the print ended: what the system knows is that the
// stream to it broke.
[[noreturn]] void RaiseGone(PrintProcess& process) {
    process.WaitForEnd(0);
    throw SystemFailure(EPIPE);
}

// While it lives, the program counts as printing.
class PrintingNow {
public:
    explicit PrintingNow(bool& printing) : printing_(printing) { printing_ = true; }
    ~PrintingNow() { printing_ = false; }
    PrintingNow(const PrintingNow&) = delete;
    PrintingNow& operator=(const PrintingNow&) = delete;

private:
    bool& printing_;
};

// The job's end: its outcome, or a failure when the process says nothing within the bound. The
// time the user takes to answer a login does not count.
void AwaitJob(PrintProcess& process) {
    std::optional<WaitClock::time_point> deadline = WaitClock::now() + JobBound + JobBoundMargin;
    for (;;) {
        Waited waited = WaitForPrintProcess(process.Socket(), deadline);
        if (waited.end == WaitEnd::Quit) {
            // The window was closed during the job: the program ends once the job has ended.
            const int left = deadline ? int(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                *deadline - WaitClock::now())
                                                .count())
                                      : int(JobBound.count());
            if (!process.Socket().Flush() || !process.Socket().Receive(std::max(left, 0)))
                process.Kill();
            throw EAbort(QString());
        }
        if (waited.end == WaitEnd::Deadline) {
            process.Kill();
            throw EPrinter(SystemMessages::PrinterNotValid);
        }
        if (waited.end == WaitEnd::Gone)
            RaiseGone(process);
        switch (waited.message->type) {
        case PrintMessageType::LoginAsked:
            deadline.reset();
            continue;
        case PrintMessageType::LoginAnswered:
            deadline = WaitClock::now() + JobBound + JobBoundMargin;
            continue;
        case PrintMessageType::Outcome:
            break;
        default:
            RaiseGone(process);
        }
        const std::optional<PrintOutcome> outcome = DecodeOutcome(waited.message->fields);
        if (!outcome)
            RaiseGone(process);
        if (outcome->kind == PrintOutcomeKind::Failed)
            Raise(*outcome);
        return;
    }
}
} // namespace

TPrintDialog::TPrintDialog(QWidget* owner) : TPrintDialog(owner, LocatePrintProcess()) {}

TPrintDialog::TPrintDialog(QWidget* owner, QString program)
    : owner_(owner), program_(std::move(program)) {}

void TPrintDialog::Print(const QAbstractButton& closeButton,
                         const std::function<QImage()>& capture) {
    PrintProcess process(program_);
    MessageSocket& socket = process.Socket();
    socket.Queue(Encode(RequestFor(owner_, current_)));
    std::optional<PrintConfirmation> confirmation;
    {
        const CloseOnlyInput input(closeButton);
        std::optional<WaitClock::time_point> deadline = WaitClock::now() + DialogBound;
        while (!confirmation) {
            Waited waited = WaitForPrintProcess(socket, deadline);
            switch (waited.end) {
            case WaitEnd::Quit:
                // Closed before the job: the print ends here, the process with it.
                throw EAbort(QString());
            case WaitEnd::Deadline:
                // Neither the dialog nor a failure in time: the print server did not answer.
                throw SystemFailure(ETIMEDOUT);
            case WaitEnd::Gone:
                RaiseGone(process);
            case WaitEnd::Message:
                break;
            }
            switch (waited.message->type) {
            case PrintMessageType::DialogShown:
                // The user takes as long as the user takes.
                deadline.reset();
                break;
            case PrintMessageType::Outcome: {
                const std::optional<PrintOutcome> outcome = DecodeOutcome(waited.message->fields);
                if (!outcome)
                    RaiseGone(process);
                if (outcome->kind == PrintOutcomeKind::Failed)
                    Raise(*outcome);
                return;
            }
            case PrintMessageType::Confirmed:
                confirmation = DecodeConfirmation(waited.message->fields);
                if (!confirmation)
                    RaiseGone(process);
                break;
            default:
                RaiseGone(process);
            }
        }
    }
    // A dialog confirmed while a job runs changes nothing and prints nothing.
    if (printing_) {
        socket.Queue(Encode(PrintMessageType::Stop));
        socket.Flush();
        throw EPrinter(SystemMessages::Printing);
    }
    current_ = confirmation->chosen;
    if (!confirmation->supported) {
        socket.Queue(Encode(PrintMessageType::Stop));
        socket.Flush();
        throw EPrinter(SystemMessages::PrinterFeatureUnsupported);
    }
    const PrintingNow printing(printing_);
    QImage image;
    try {
        image = capture();
    } catch (...) {
        socket.Queue(Encode(PrintMessageType::Stop));
        socket.Flush();
        throw;
    }
    socket.Queue(Encode(PrintPage{image, ScreenPixelsPerInch()}));
    image = QImage();
    AwaitJob(process);
}

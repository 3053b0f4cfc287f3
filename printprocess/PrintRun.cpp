/*
 * Drives one print over the message socket: reads the request, sets up a QPrinter, runs the print
 * dialog and sends back the confirmed settings. It then waits for the page, builds its document
 * and submits it as one job. Each ending the window should know of is told as a PrintOutcome; the
 * exit status is 1 only when the exchange itself breaks. DialogWatch lives through exec, tells
 * when the dialog appears and notes whether a printer-properties dialog opened, which decides how
 * ConfirmedSettings merges old and new settings.
 */
#include "PrintRun.h"

#include "CupsJob.h"
#include "DefaultPrinterQuestion.h"
#include "DialogFences.h"
#include "LoginDialog.h"
#include "OwnedDialog.h"
#include "PageDocument.h"
#include "PrinterSettings.h"
#include "SystemErrorDescription.h"
#include "SystemMessages.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <new>

namespace {
// Flushes right after queueing so the window hears each message as it happens; RunPrint uses the
// result only for the confirmation.
bool Tell(MessageSocket& socket, const QByteArray& message) {
    socket.Queue(message);
    return socket.Flush();
}

// Returns 0, not 1: a failure that has been told is an orderly end.
int Fail(MessageSocket& socket, PrintFailureKind kind, const QString& text) {
    Tell(socket, Encode(PrintOutcome{PrintOutcomeKind::Failed, kind, text}));
    return 0;
}

// Zero carries no system error to describe, so the generic text stands alone.
QString EnumerationFailure(int error) {
    if (error == 0)
        return SystemMessages::SystemCallFailed;
    return SystemMessages::SystemError(error, SystemErrorDescription(error));
}

// Tells the window once the dialog is on the screen, and notes whether the printer properties
// were opened: any dialog of the print dialog's own.
class DialogWatch : public QObject {
public:
    // The filter goes on the whole application, where the Show events of dialogs opened from
    // within the print dialog are seen as well.
    DialogWatch(QPrintDialog& dialog, MessageSocket& socket)
        : QObject(&dialog), dialog_(dialog), socket_(socket) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~DialogWatch() override { QCoreApplication::instance()->removeEventFilter(this); }

    bool PropertiesOpened() const { return propertiesOpened_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        if (watched == &dialog_) {
            // Several Show events of the dialog still send DialogShown only once.
            if (!shown_)
                Tell(socket_, Encode(PrintMessageType::DialogShown));
            shown_ = true;
        } else if (qobject_cast<QDialog*>(watched) &&
                   dialog_.isAncestorOf(static_cast<QWidget*>(watched))) {
            // Any QDialog descended from the print dialog counts as its printer properties.
            propertiesOpened_ = true;
        }
        return false;
    }

private:
    QPrintDialog& dialog_;
    MessageSocket& socket_;
    bool shown_ = false;
    bool propertiesOpened_ = false;
};

int SendPage(MessageSocket& socket, QPrinter& printer, const PrintSettings& chosen,
             const PrintPage& page, const PrintRunFences& fences,
             std::chrono::milliseconds jobBound) {
    // The confirmed settings go on the printer again so that the layout and resolution
    // PageDocument reads match the job.
    ApplySettings(chosen, printer, fences.optionsKey);
    const QByteArray document = PageDocument(page.image, page.screenPixelsPerInch,
                                             printer.pageLayout(), printer.resolution());
    // One callback asks the user in a parentless login dialog, a cancel giving no login; the other
    // two tell the window that a login was asked for and answered.
    const JobLogins logins{
        [](const QString& server, const QString& user) -> std::optional<Login> {
            const std::optional<ServerLogin> login = AskForLogin(nullptr, server, user);
            if (!login)
                return std::nullopt;
            return Login{login->user, login->password};
        },
        [&] { Tell(socket, Encode(PrintMessageType::LoginAsked)); },
        [&] { Tell(socket, Encode(PrintMessageType::LoginAnswered)); },
    };
    // Every job failure is told as an invalid printer.
    if (!SendJob(chosen.printerName, document, JobOptions(chosen), jobBound, logins))
        return Fail(socket, PrintFailureKind::Printer, SystemMessages::PrinterNotValid);
    Tell(socket, Encode(PrintOutcome{PrintOutcomeKind::Printed, PrintFailureKind::Printer, {}}));
    return 0;
}
} // namespace

PrintRunFences FencesOfThisQt() {
    return {PrintDialogFencesChecked(qVersion()), CupsOptionsKeyChecked(qVersion())};
}

int RunPrint(MessageSocket& socket, const PrintRunFences& fences,
             std::chrono::milliseconds jobBound) {
    // Waits with no time limit; anything but a decodable Request ends with 1 and no reply.
    const std::optional<PrintMessage> asked = socket.Receive(-1);
    if (!asked || asked->type != PrintMessageType::Request)
        return 1;
    const std::optional<PrintRequest> request = DecodeRequest(asked->fields);
    if (!request)
        return 1;
    // Printer pixels: the page is made at the printer's own resolution.
    QPrinter printer(QPrinter::HighResolution);
    // A failed or empty default-printer answer ends the print, told, before any dialog is shown.
    if (request->current) {
        ApplySettings(*request->current, printer, fences.optionsKey);
    } else {
        const DefaultPrinterAnswer answer = AskDefaultPrinter();
        if (answer.state == DefaultPrinterState::Failed)
            return Fail(socket, PrintFailureKind::Printer, EnumerationFailure(answer.error));
        if (answer.state == DefaultPrinterState::None)
            return Fail(socket, PrintFailureKind::Printer, SystemMessages::NoDefaultPrinter);
        // The queue's defaults as they are now.
        printer.setPrinterName(answer.printer);
    }
    // The job stands in the queue without a name, and goes to the printer, not to a file.
    printer.setDocName(QString());
    printer.setOutputFileName(QString());
    QPrintDialog dialog(&printer);
    // All pages; no page range, selection or current page; no printing to a file; no
    // collation. The printer's own properties (paper, orientation) stay reachable.
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize);
    dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    OwnDialog(dialog, request->ownerWindow, request->monitor);
    // The private dialog controls are touched only on a checked Qt.
    if (fences.dialogControls) {
        AllPagesOnly(dialog);
        EnterConfirms(dialog);
    }
    // Made before exec so that the dialog's first Show is caught.
    DialogWatch watch(dialog, socket);
    if (dialog.exec() != QDialog::Accepted) {
        Tell(socket, Encode(PrintOutcome{}));
        return 0;
    }
    const PrintSettings chosen = ConfirmedSettings(ReadSettings(printer, fences.optionsKey),
                                                   request->current, watch.PropertiesOpened());
    // A null QPrinterInfo means Qt does not list the chosen name; that verdict goes out with the
    // settings.
    const bool supported = !QPrinterInfo::printerInfo(chosen.printerName).isNull();
    if (!Tell(socket, Encode(PrintConfirmation{chosen, supported})))
        return 1;
    // Told without a further allocation when memory runs out.
    const QByteArray outOfMemory = Encode(PrintOutcome{
        PrintOutcomeKind::Failed, PrintFailureKind::OutOfMemory, SystemMessages::OutOfMemory});
    try {
        const std::optional<PrintMessage> answer = socket.Receive(-1);
        // Anything other than a Page ends the print with 0 and no reply.
        if (!answer || answer->type != PrintMessageType::Page)
            return 0;
        const std::optional<PrintPage> page = DecodePage(answer->fields);
        if (!page)
            return 1;
        return SendPage(socket, printer, chosen, *page, fences, jobBound);
    } catch (const std::bad_alloc&) {
        // Whether the page's image was coming in, read, drawn or sent.
        Tell(socket, outOfMemory);
        return 0;
    }
}

#include "DefaultPrinterQuestion.h"

#include <cerrno>
#include <cups/cups.h>
#include <memory>

namespace {
// Each wait for the server is bounded; the print's own deadline bounds the whole.
constexpr int ConnectMilliseconds = 5000;
constexpr double AnswerSeconds = 5.0;

int GiveUp(http_t*, void*) {
    return 0;
}

struct HttpClose {
    void operator()(http_t* connection) const { httpClose(connection); }
};
struct IppDelete {
    void operator()(ipp_t* message) const { ippDelete(message); }
};
using Connection = std::unique_ptr<http_t, HttpClose>;
using Message = std::unique_ptr<ipp_t, IppDelete>;

int ErrorOf(http_t* connection) {
    const int error = httpError(connection);
    return error != 0 ? error : NoPrintServerError;
}

// Writes the request and reads the answer's HTTP status; HTTP_STATUS_ERROR when the
// connection broke.
http_status_t Send(http_t* connection, ipp_t* request) {
    httpClearFields(connection);
    httpSetField(connection, HTTP_FIELD_CONTENT_TYPE, "application/ipp");
    httpSetLength(connection, ippLength(request));
    if (httpPost(connection, "/") != 0)
        return HTTP_STATUS_ERROR;
    ipp_state_t state;
    do
        state = ippWrite(connection, request);
    while (state != IPP_STATE_DATA && state != IPP_STATE_ERROR);
    if (state == IPP_STATE_ERROR)
        return HTTP_STATUS_ERROR;
    http_status_t status;
    do
        status = httpUpdate(connection);
    while (status == HTTP_STATUS_CONTINUE);
    return status;
}

// The default printer as the user's settings name it (LPDEST, PRINTER, lpoptions), checked
// against the server's printers; or the server's own.
DefaultPrinterAnswer InstalledDefault(const QString& serverDefault) {
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (!dest) {
        if (cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE &&
            cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND)
            return {DefaultPrinterState::Failed, {}, NoPrintServerError};
        return {DefaultPrinterState::None, {}};
    }
    const QString name = QString::fromUtf8(dest->name);
    cupsFreeDests(1, dest);
    if (name.isEmpty())
        return {DefaultPrinterState::None, {}};
    (void)serverDefault;
    return {DefaultPrinterState::Named, name};
}
} // namespace

DefaultPrinterAnswer AskDefaultPrinter() {
    errno = 0;
    const Connection connection(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC,
                                             cupsEncryption(), 1, ConnectMilliseconds, nullptr));
    if (!connection) {
        const int error = errno != 0 ? errno : ECONNREFUSED;
        return {DefaultPrinterState::Failed, {}, error};
    }
    httpSetTimeout(connection.get(), AnswerSeconds, GiveUp, nullptr);
    const Message request(ippNewRequest(IPP_OP_CUPS_GET_DEFAULT));
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    const http_status_t status = Send(connection.get(), request.get());
    if (status == HTTP_STATUS_ERROR)
        return {DefaultPrinterState::Failed, {}, ErrorOf(connection.get())};
    if (status != HTTP_STATUS_OK)
        return {DefaultPrinterState::Failed, {}, NoPrintServerError};
    const Message response(ippNew());
    ipp_state_t state;
    do
        state = ippRead(connection.get(), response.get());
    while (state != IPP_STATE_DATA && state != IPP_STATE_ERROR);
    if (state == IPP_STATE_ERROR)
        return {DefaultPrinterState::Failed, {}, ErrorOf(connection.get())};
    QString serverDefault;
    if (ippGetStatusCode(response.get()) <= IPP_STATUS_OK_EVENTS_COMPLETE)
        if (ipp_attribute_t* name =
                ippFindAttribute(response.get(), "printer-name", IPP_TAG_NAME))
            serverDefault = QString::fromUtf8(ippGetString(name, 0, nullptr));
    return InstalledDefault(serverDefault);
}

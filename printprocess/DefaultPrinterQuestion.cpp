#include "DefaultPrinterQuestion.h"

#include <cerrno>
#include <chrono>
#include <cups/cups.h>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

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

// The error of one connection attempt within the time left, 0 when it connected.
int ConnectionError(const http_addr_t& address, int milliseconds) {
    const int descriptor =
        socket(address.addr.sa_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return errno;
    int error = 0;
    if (connect(descriptor, &address.addr, socklen_t(httpAddrLength(&address))) != 0) {
        error = errno;
        if (error == EINPROGRESS) {
            pollfd connecting{descriptor, POLLOUT, 0};
            const int ready = poll(&connecting, 1, milliseconds);
            socklen_t length = sizeof error;
            if (ready == 0)
                error = ETIMEDOUT;
            else if (ready < 0)
                error = errno;
            else if (getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                error = errno;
        }
    }
    close(descriptor);
    return error;
}

// libcups does not keep the error of a connection it could not make, so the program tries the
// server's addresses itself, in order and within one bound, and keeps the last error.
int ServerConnectionError() {
    http_addrlist_t* addresses =
        httpAddrGetList(cupsServer(), AF_UNSPEC, std::to_string(ippPort()).c_str());
    // A name that resolves to no address has no system error to tell.
    if (!addresses)
        return -1;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(ConnectMilliseconds);
    int error = ETIMEDOUT;
    for (const http_addrlist_t* address = addresses; address; address = address->next) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            error = ETIMEDOUT;
            break;
        }
        error = ConnectionError(address->addr, int(left.count()));
        if (error == 0)
            break;
    }
    httpAddrFreeList(addresses);
    return error;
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

// The default printer as the user's settings name it (LPDEST, PRINTER, lpoptions), or else
// the server's own, found among the server's printers.
DefaultPrinterAnswer InstalledDefault() {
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
    return {DefaultPrinterState::Named, name};
}
} // namespace

DefaultPrinterAnswer AskDefaultPrinter() {
    if (const int error = ServerConnectionError())
        return {DefaultPrinterState::Failed, {}, error < 0 ? 0 : error};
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
    // The server answers; which of its printers is the default, the user's settings may say.
    return InstalledDefault();
}

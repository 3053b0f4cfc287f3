#include "PrintServerProbe.h"

#include "CupsLibrary.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// The question needs no login; a server that asks for one has answered.
const char* NoPassword(const char*, http_t*, const char*, const char*, void*) {
    return nullptr;
}

// Called when a wait runs out: give up, on reading and writing alike.
int GiveUp(http_t*, void*) {
    return 0;
}

constexpr int Blocking = 1;

// The error of one connection attempt within the time left, 0 when it connected.
int ConnectionError(const CupsLibrary& cups, const http_addr_t& address, int milliseconds) {
    const int family = address.addr.sa_family;
    const int descriptor = socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return errno;
    int error = 0;
    if (connect(descriptor, &address.addr, static_cast<socklen_t>(cups.addressLength(&address))) !=
        0) {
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

// libcups does not keep the error of a connection it could not make (it tells EHOSTDOWN for
// every address that refused), so the program first connects to the server's addresses itself,
// in order and within the one bound, and keeps the last error: 0 once one connects.
int ServerConnectionError(const CupsLibrary& cups, http_addrlist_t* addresses) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(PrintServerConnectMilliseconds);
    int error = ETIMEDOUT;
    for (const http_addrlist_t* address = addresses; address; address = address->next) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return ETIMEDOUT;
        error = ConnectionError(cups, address->addr, static_cast<int>(left.count()));
        if (error == 0)
            return 0;
    }
    return error;
}

PrintServerAnswer Ask(const CupsLibrary& cups, const char* server, int port,
                      http_addrlist_t* addresses) {
    if (const int error = ServerConnectionError(cups, addresses))
        return {PrintServerState::NotReached, error};
    errno = 0;
    http_t* connection = cups.connect(server, port, addresses, AF_UNSPEC, cups.encryption(),
                                      Blocking, PrintServerConnectMilliseconds, nullptr);
    if (!connection)
        return {PrintServerState::NotReached, errno};
    cups.setTimeout(connection, PrintServerAnswerSeconds, GiveUp, nullptr);
    ipp_t* response = cups.doRequest(connection, cups.newRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
    const int error = cups.connectionError(connection);
    cups.close(connection);
    if (response) {
        cups.deleteMessage(response);
        return {PrintServerState::Answered, 0};
    }
    // No IPP answer: the connection broke or the wait ran out; an HTTP refusal is an answer.
    if (error != 0)
        return {PrintServerState::NotReached, error};
    return {PrintServerState::Answered, 0};
}
} // namespace

PrintServerAnswer ProbePrintServer() {
    const CupsLibrary* cups = Cups();
    // Without libcups Qt's print support has no print server to ask either.
    if (!cups)
        return {PrintServerState::Answered, 0};
    cups->setPasswordCallback(NoPassword, nullptr);
    const std::string server = cups->server();
    const int port = cups->port();
    // A name that resolves to no address has no system error to tell.
    http_addrlist_t* addresses =
        cups->addresses(server.c_str(), AF_UNSPEC, std::to_string(port).c_str());
    if (!addresses)
        return {PrintServerState::NotReached, 0};
    const PrintServerAnswer answer = Ask(*cups, server.c_str(), port, addresses);
    cups->freeAddresses(addresses);
    return answer;
}

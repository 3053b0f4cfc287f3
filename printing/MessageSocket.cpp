/*
 * Buffers messages on a non-blocking stream socket. Queue adds to an outgoing buffer that
 * WriteSome drains, ReadSome appends all that has arrived to an incoming buffer, and Next takes
 * whole messages from it. Flush and Receive loop over these, waiting with poll between partial
 * writes or reads.
 */
#include "MessageSocket.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr qsizetype ReadBytes = 64 * 1024;

bool Wait(int descriptor, short events, int milliseconds) {
    pollfd ready{descriptor, events, 0};
    int answer;
    do
        answer = poll(&ready, 1, milliseconds);
    while (answer < 0 && errno == EINTR);
    // A timeout and a poll error both give false.
    return answer > 0;
}
} // namespace

MessageSocket::MessageSocket(int descriptor) : descriptor_(descriptor) {
    // Non-blocking mode lets WriteSome and ReadSome stop at EAGAIN instead of stalling the caller.
    fcntl(descriptor_, F_SETFL, fcntl(descriptor_, F_GETFL) | O_NONBLOCK);
}

MessageSocket::~MessageSocket() {
    if (descriptor_ >= 0)
        close(descriptor_);
}

bool MessageSocket::WriteSome() {
    while (!outgoing_.isEmpty()) {
        // No SIGPIPE when the other end has gone: the error says so.
        const ssize_t written =
            send(descriptor_, outgoing_.constData(), size_t(outgoing_.size()), MSG_NOSIGNAL);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            // A full send buffer is not a failure: what is left stays queued for the next call.
            return errno == EAGAIN || errno == EWOULDBLOCK;
        }
        outgoing_.remove(0, written);
    }
    return true;
}

bool MessageSocket::ReadSome() {
    for (;;) {
        char buffer[ReadBytes];
        const ssize_t got = recv(descriptor_, buffer, sizeof buffer, 0);
        if (got > 0) {
            incoming_.append(buffer, got);
            continue;
        }
        // Zero bytes means the other end closed; what was read before stays in incoming_.
        if (got == 0)
            return false;
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

bool MessageSocket::Flush() {
    while (HasOutgoing()) {
        if (!WriteSome())
            return false;
        if (HasOutgoing() && !Wait(descriptor_, POLLOUT, -1))
            return false;
    }
    return true;
}

std::optional<PrintMessage> MessageSocket::Receive(int milliseconds) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        if (auto message = Next())
            return message;
        // A value of -1 makes poll wait with no limit when no deadline was given.
        int left = -1;
        if (milliseconds >= 0) {
            left =
                int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())
                        .count());
            if (left <= 0)
                return std::nullopt;
        }
        // After a timeout or a poll error, the loop goes back and works out the time left again,
        // which ends it once the deadline has passed.
        if (!Wait(descriptor_, POLLIN, left))
            continue;
        if (!ReadSome()) {
            // What came before the end still counts.
            return Next();
        }
    }
}

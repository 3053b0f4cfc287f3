#include "SilentSessionBus.h"

#include "SessionBusAddress.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// What libdbus itself refuses to connect to: no client hangs on it.
constexpr char HiddenBusAddress[] = "disabled:";

class Socket {
public:
    explicit Socket(int descriptor) : descriptor_(descriptor) {}
    ~Socket() {
        if (descriptor_ >= 0)
            close(descriptor_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int Descriptor() const { return descriptor_; }

private:
    int descriptor_;
};

enum class Reply { Received, Closed, Silent };

// Waits for the socket to become ready for the events until the deadline.
Reply Await(const Socket& socket, short events, Clock::time_point deadline) {
    for (;;) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return Reply::Silent;
        pollfd descriptor{socket.Descriptor(), events, 0};
        const int ready = poll(&descriptor, 1, static_cast<int>(left));
        if (ready > 0)
            return (descriptor.revents & events) ? Reply::Received : Reply::Closed;
        if (ready < 0 && errno != EINTR)
            return Reply::Closed;
    }
}

Reply SendAll(const Socket& socket, std::string_view bytes, Clock::time_point deadline) {
    while (!bytes.empty()) {
        const ssize_t sent = send(socket.Descriptor(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<size_t>(sent));
        } else if (errno == EAGAIN || errno == EINTR) {
            if (const Reply reply = Await(socket, POLLOUT, deadline); reply != Reply::Received)
                return reply;
        } else {
            return Reply::Closed;
        }
    }
    return Reply::Received;
}

// Reads what the bus sends until the text holds the ending, or at least one byte when the
// ending is empty.
Reply ReceiveUntil(const Socket& socket, std::string& text, std::string_view ending,
                   Clock::time_point deadline) {
    for (;;) {
        if (ending.empty() ? !text.empty() : text.find(ending) != std::string::npos)
            return Reply::Received;
        if (const Reply reply = Await(socket, POLLIN, deadline); reply != Reply::Received)
            return reply;
        char buffer[256];
        const ssize_t received = recv(socket.Descriptor(), buffer, sizeof buffer, 0);
        if (received > 0)
            text.append(buffer, static_cast<size_t>(received));
        else if (received == 0 || (errno != EAGAIN && errno != EINTR))
            return Reply::Closed;
    }
}

void Pad(std::string& message, size_t alignment) {
    message.resize((message.size() + alignment - 1) / alignment * alignment, '\0');
}

void AppendNumber(std::string& message, uint32_t number) {
    // In the byte order the message's first byte declares: little-endian ('l').
    for (int shift = 0; shift < 32; shift += 8)
        message += static_cast<char>((number >> shift) & 0xff);
}

// A header field of a string type ('s' or 'o'): its code and the value as a variant.
void AppendField(std::string& message, char code, char type, std::string_view value) {
    Pad(message, 8);
    message += code;
    message += '\1';
    message += type;
    message += '\0';
    Pad(message, 4);
    AppendNumber(message, static_cast<uint32_t>(value.size()));
    message += value;
    message += '\0';
}

// The first call every client makes once it is let in, and the one the bridge waits on.
std::string HelloCall() {
    std::string message = {'l', '\1' /* method call */, '\0', '\1' /* protocol version */};
    AppendNumber(message, 0); // no body
    AppendNumber(message, 1); // serial
    const size_t fieldsLengthAt = message.size();
    AppendNumber(message, 0);
    Pad(message, 8);
    const size_t fieldsStart = message.size();
    AppendField(message, '\1', 'o', "/org/freedesktop/DBus");
    AppendField(message, '\2', 's', "org.freedesktop.DBus");
    AppendField(message, '\3', 's', "Hello");
    AppendField(message, '\6', 's', "org.freedesktop.DBus");
    const auto fieldsLength = static_cast<uint32_t>(message.size() - fieldsStart);
    for (size_t i = 0; i < 4; ++i)
        message[fieldsLengthAt + i] = static_cast<char>((fieldsLength >> (8 * i)) & 0xff);
    Pad(message, 8);
    return message;
}

std::string AuthenticationRequest() {
    // The user's id in decimal, each digit's byte in hexadecimal.
    std::string request("\0AUTH EXTERNAL ", 15);
    for (const char digit : std::to_string(getuid())) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(digit));
        request += hex;
    }
    return request + "\r\n";
}

// A socket connected to the bus, or none when nothing takes the connection.
std::optional<int> Connected(const UnixBusSocket& bus) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const size_t offset = bus.abstract ? 1 : 0;
    if (bus.name.size() + offset + (bus.abstract ? 0 : 1) > sizeof address.sun_path)
        return std::nullopt;
    std::memcpy(address.sun_path + offset, bus.name.data(), bus.name.size());
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + bus.name.size());
    const int descriptor = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor < 0)
        return std::nullopt;
    // A full queue of connections not yet taken (EAGAIN) is a bus that is there and silent:
    // a blocking client would wait in connect.
    if (connect(descriptor, reinterpret_cast<const sockaddr*>(&address), length) == 0 ||
        errno == EAGAIN)
        return descriptor;
    close(descriptor);
    return std::nullopt;
}

// Whether the bus took the connection and then let the whole time pass before it let the
// program in and answered its first call. A bus that answers or closes the connection speaks.
bool StaysSilent(const Socket& socket, Clock::time_point deadline) {
    std::string received;
    if (const Reply reply = SendAll(socket, AuthenticationRequest(), deadline);
        reply != Reply::Received)
        return reply == Reply::Silent;
    if (const Reply reply = ReceiveUntil(socket, received, "\r\n", deadline);
        reply != Reply::Received)
        return reply == Reply::Silent;
    // Any other reply (another mechanism asked for) is the bus speaking; libdbus goes on.
    if (!received.starts_with("OK "))
        return false;
    received.clear();
    if (const Reply reply = SendAll(socket, "BEGIN\r\n" + HelloCall(), deadline);
        reply != Reply::Received)
        return reply == Reply::Silent;
    return ReceiveUntil(socket, received, {}, deadline) == Reply::Silent;
}

// The address libdbus takes: the variable, else the user's bus socket in the runtime folder.
std::optional<std::string> SessionBusAddress() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return address;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime)
        return std::nullopt;
    const std::string path = std::string(runtime) + "/bus";
    struct stat status {};
    if (stat(path.c_str(), &status) != 0 || !S_ISSOCK(status.st_mode) || status.st_uid != getuid())
        return std::nullopt;
    return "unix:path=" + path;
}

} // namespace

void HideSilentSessionBus(std::string_view programName) {
    const auto address = SessionBusAddress();
    if (!address) {
        // No session to join. libdbus would autolaunch a bus of its own for the display, which
        // no screen reader is on and which outlives the program; where it cannot (no
        // dbus-launch), libdbus 1.14 loses the kilobyte it read the failure into.
        setenv("DBUS_SESSION_BUS_ADDRESS", HiddenBusAddress, 1);
        return;
    }
    const auto deadline = Clock::now() + SessionBusAnswerTime;
    for (const UnixBusSocket& bus : UnixBusSockets(*address)) {
        const auto descriptor = Connected(bus);
        if (!descriptor)
            continue;
        // The first socket that takes the connection is the one libdbus would use.
        if (!StaysSilent(Socket(*descriptor), deadline))
            return;
        setenv("DBUS_SESSION_BUS_ADDRESS", HiddenBusAddress, 1);
        const std::string line = std::string(programName) +
                                 ": セッションバスが応答しないため、スクリーンリーダーとの連携"
                                 "なしで起動します。\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        return;
    }
}

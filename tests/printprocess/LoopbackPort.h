#pragma once

// A stream socket bound to a free port of 127.0.0.1, not listening yet, and the server's name
// for it as libcups takes one ("127.0.0.1:port").

#include <QByteArray>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

struct LoopbackPort {
    int socket = -1;
    QByteArray name;
};

inline LoopbackPort BindLoopbackPort() {
    LoopbackPort port;
    port.socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(bind(port.socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    getsockname(port.socket, reinterpret_cast<sockaddr*>(&address), &length);
    port.name = QByteArray("127.0.0.1:") + QByteArray::number(ntohs(address.sin_port));
    return port;
}

#pragma once

// One end of the socket between the window's side and the print process, carrying the messages
// of PrintProtocol.h. Non-blocking: the window's side writes and reads what the socket takes and
// has when its event loop says so; the print process, which has nothing else to do meanwhile,
// waits on it.

#include "PrintProtocol.h"

#include <QByteArray>
#include <optional>

class MessageSocket {
public:
    // Takes over the descriptor of a connected stream socket.
    explicit MessageSocket(int descriptor);
    ~MessageSocket();
    MessageSocket(const MessageSocket&) = delete;
    MessageSocket& operator=(const MessageSocket&) = delete;

    int Descriptor() const { return descriptor_; }

    // Adds a message to what is to be written.
    void Queue(const QByteArray& message) { outgoing_ += message; }
    bool HasOutgoing() const { return !outgoing_.isEmpty(); }
    // Writes what the socket takes now; false when the other end is gone.
    bool WriteSome();
    // Reads what has come; false when the other end closed or the socket failed.
    bool ReadSome();
    // The first whole message read, if any; throws MessageTooLong on a broken stream.
    std::optional<PrintMessage> Next() { return TakeMessage(incoming_); }

    // Waits until everything queued is written: false when the other end is gone.
    bool Flush();
    // Waits for the next message, at most the milliseconds (-1: for ever); nothing when none
    // came or the other end is gone.
    std::optional<PrintMessage> Receive(int milliseconds);

private:
    int descriptor_;
    QByteArray outgoing_;
    QByteArray incoming_;
};

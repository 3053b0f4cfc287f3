#pragma once

// What the window's side and the print process say to each other over their socket. The window
// asks for a print (Request); the print process tells when its dialog is shown (DialogShown),
// what the user confirmed there (Confirmed), and at last how the print ended (Outcome). Between
// Confirmed and Outcome the window sends the page's image (Page), or Stop when it will not print.
// Each message is its length (4 bytes, big-endian), then its type and its fields as QDataStream
// writes them.

#include "PrintSettings.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <optional>

enum class PrintMessageType : quint8 {
    Request = 1,
    Page,
    Stop,
    DialogShown,
    Confirmed,
    Outcome,
    // During the job: the server asked for a login, and the user has answered. The wait for the
    // user does not count towards the job's bound.
    LoginAsked,
    LoginAnswered,
};

struct PrintRequest {
    // The main window's X window, 0 where there is none to own the dialog (Wayland).
    quint64 ownerWindow = 0;
    // The monitor the main window stands on, where the dialog is placed.
    QRect monitor;
    // The current printer; none before the first print.
    std::optional<PrintSettings> current;
};

struct PrintPage {
    QImage image;
    int screenPixelsPerInch = 96;
};

struct PrintConfirmation {
    PrintSettings chosen;
    // False when the print system has no settings for the chosen printer.
    bool supported = true;
};

enum class PrintOutcomeKind : quint8 { Cancelled, Printed, Failed };
// How the window's side raises a failure: the print system's, memory's, or other resources'.
enum class PrintFailureKind : quint8 { Printer, OutOfMemory, OutOfResources };

struct PrintOutcome {
    PrintOutcomeKind kind = PrintOutcomeKind::Cancelled;
    PrintFailureKind failure = PrintFailureKind::Printer;
    QString text;
};

struct PrintMessage {
    PrintMessageType type;
    QByteArray fields;
};

QByteArray Encode(const PrintRequest& request);
QByteArray Encode(const PrintPage& page);
QByteArray Encode(const PrintConfirmation& confirmation);
QByteArray Encode(const PrintOutcome& outcome);
// A message without fields.
QByteArray Encode(PrintMessageType type);

// The fields of a message of the type; nothing when they do not read as such.
std::optional<PrintRequest> DecodeRequest(const QByteArray& fields);
// Throws std::bad_alloc when there is no room for the page's image.
std::optional<PrintPage> DecodePage(const QByteArray& fields);
std::optional<PrintConfirmation> DecodeConfirmation(const QByteArray& fields);
std::optional<PrintOutcome> DecodeOutcome(const QByteArray& fields);

// Takes the first whole message off the front of what was received; nothing while it has not
// all come. A length beyond any message is an error.
struct MessageTooLong {};
std::optional<PrintMessage> TakeMessage(QByteArray& received);

// The largest message: the image of a large window.
inline constexpr quint32 MaximumMessageBytes = 512u << 20;

// The messages between the window and the print process: each comes back as it was written,
// also when the stream brings it in pieces or several at once; what is not such a message is
// refused, never read as one.

#include "PrintProtocol.h"

#include "MessageSocket.h"

#include <QPainter>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <thread>

namespace {
// Every field is moved off its default, with a non-ASCII printer name and fractional margins, so a
// field that is lost or swapped in transit fails the comparison.
PrintSettings SomeSettings() {
    PrintSettings settings;
    settings.printerName = QStringLiteral("プリンタ 1");
    settings.paperKey = QStringLiteral("Legal");
    settings.paperPoints = QSizeF(612, 1008);
    settings.landscape = true;
    settings.marginsPoints = QMarginsF(1.5, 2, 3, 4);
    settings.duplex = 2;
    settings.colorMode = 0;
    settings.copies = 7;
    settings.options = {QStringLiteral("Resolution"), QStringLiteral("600dpi"),
                        QStringLiteral("number-up"), QStringLiteral("2")};
    return settings;
}

// The odd size 37×11 and a coloured rectangle off the corner expose a swapped width and height or
// misplaced pixels.
QImage SomeImage() {
    QImage image(37, 11, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter(&image).fillRect(3, 2, 5, 4, QColor(10, 200, 30));
    return image;
}

// The bytes must hold exactly one whole message. TakeMessage removes what it takes, so anything
// left over is extra data. On failure, a Stop with no fields is returned so the caller's later
// checks fail instead of crashing.
PrintMessage Only(QByteArray bytes) {
    std::optional<PrintMessage> message = TakeMessage(bytes);
    EXPECT_TRUE(message.has_value());
    EXPECT_TRUE(bytes.isEmpty());
    return message.value_or(PrintMessage{PrintMessageType::Stop, {}});
}

TEST(PrintProtocolTest, EveryMessageComesBackAsItWasWritten) {
    // The owner window value is wider than 32 bits, so a truncated round trip would be caught.
    const PrintRequest request{0x1234567890ull, QRect(10, 20, 1920, 1080), SomeSettings()};
    const PrintMessage asked = Only(Encode(request));
    ASSERT_EQ(asked.type, PrintMessageType::Request);
    const std::optional<PrintRequest> requestBack = DecodeRequest(asked.fields);
    ASSERT_TRUE(requestBack.has_value());
    EXPECT_EQ(requestBack->ownerWindow, request.ownerWindow);
    EXPECT_EQ(requestBack->monitor, request.monitor);
    EXPECT_EQ(requestBack->current, request.current);

    // A default request has no current settings, and decoding must keep that empty rather than
    // fill in defaults.
    const std::optional<PrintRequest> first = DecodeRequest(Only(Encode(PrintRequest{})).fields);
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(first->current.has_value());

    const PrintMessage page = Only(Encode(PrintPage{SomeImage(), 120}));
    ASSERT_EQ(page.type, PrintMessageType::Page);
    const std::optional<PrintPage> pageBack = DecodePage(page.fields);
    ASSERT_TRUE(pageBack.has_value());
    EXPECT_EQ(pageBack->image, SomeImage());
    EXPECT_EQ(pageBack->screenPixelsPerInch, 120);

    const std::optional<PrintConfirmation> confirmed =
        DecodeConfirmation(Only(Encode(PrintConfirmation{SomeSettings(), false})).fields);
    ASSERT_TRUE(confirmed.has_value());
    EXPECT_EQ(confirmed->chosen, SomeSettings());
    EXPECT_FALSE(confirmed->supported);

    const PrintOutcome failed{PrintOutcomeKind::Failed, PrintFailureKind::OutOfMemory,
                              QStringLiteral("メモリが足りません")};
    const std::optional<PrintOutcome> outcome = DecodeOutcome(Only(Encode(failed)).fields);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->kind, failed.kind);
    EXPECT_EQ(outcome->failure, failed.failure);
    EXPECT_EQ(outcome->text, failed.text);

    // DialogShown has no fields; only its type is checked.
    EXPECT_EQ(Only(Encode(PrintMessageType::DialogShown)).type, PrintMessageType::DialogShown);
}

TEST(PrintProtocolTest, AMessageIsTakenOnlyWhenAllOfItHasCome) {
    // Two messages are sent back to back and fed one byte at a time. TakeMessage must give nothing
    // until a whole message is buffered. The inner loop takes every complete message: first the
    // Page, then the Stop.
    const QByteArray both = Encode(PrintPage{SomeImage(), 96}) + Encode(PrintMessageType::Stop);
    QByteArray received;
    int taken = 0;
    for (const char byte : both) {
        received.append(byte);
        while (const std::optional<PrintMessage> message = TakeMessage(received)) {
            ++taken;
            EXPECT_EQ(message->type, taken == 1 ? PrintMessageType::Page : PrintMessageType::Stop);
        }
    }
    EXPECT_EQ(taken, 2);
    EXPECT_TRUE(received.isEmpty());
}

TEST(PrintProtocolTest, WhatIsNoSuchMessageIsRefused) {
    // Both this header and the all-zero one are refused with MessageTooLong as soon as they
    // arrive, not left waiting for more bytes.
    QByteArray tooLong("\x7f\xff\xff\xff\x01", 5);
    EXPECT_THROW(TakeMessage(tooLong), MessageTooLong);
    QByteArray empty("\0\0\0\0\x01", 5);
    EXPECT_THROW(TakeMessage(empty), MessageTooLong);
    // Fields of another message, cut short, or with bytes beyond them.
    const QByteArray outcomeFields = Only(Encode(PrintOutcome{})).fields;
    // Three bytes of another message's fields cannot pass as a request.
    EXPECT_FALSE(DecodeRequest(outcomeFields.left(3)).has_value());
    // A single byte past complete fields makes the outcome invalid, so decoding must use up
    // exactly the given fields.
    EXPECT_FALSE(DecodeOutcome(outcomeFields + "x").has_value());
    // The leading bytes are replaced while the rest is kept, and the outcome must then be refused.
    EXPECT_FALSE(DecodeOutcome(QByteArray("\x09\x00", 2) + outcomeFields.mid(2)).has_value());
    QByteArray pageFields = Only(Encode(PrintPage{SomeImage(), 96})).fields;
    // With the last 8 bytes removed, the page is short and must not decode.
    pageFields.chop(8);
    EXPECT_FALSE(DecodePage(pageFields).has_value());
}

// A page of a large window goes through the socket whole while the other end reads it.
TEST(PrintProtocolTest, ALargePageGoesThroughTheSocket) {
    // A connected pair of Unix stream sockets. Each MessageSocket gets one end.
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    QImage large(1920, 1080, QImage::Format_RGB32);
    large.fill(QColor(1, 2, 3));
    std::optional<PrintMessage> received;
    // The reader needs its own thread because the 1920×1080 RGB32 page, 1920·1080·4 = 8 294 400
    // bytes, is far larger than a socket buffer. Flush can only finish while the other end drains
    // it.
    std::thread reader([&] {
        MessageSocket socket(ends[1]);
        received = socket.Receive(20000);
    });
    {
        MessageSocket socket(ends[0]);
        socket.Queue(Encode(PrintPage{large, 96}));
        EXPECT_TRUE(socket.Flush());
    }
    reader.join();
    ASSERT_TRUE(received.has_value());
    const std::optional<PrintPage> page = DecodePage(received->fields);
    ASSERT_TRUE(page.has_value());
    // The whole image arrives unchanged, pixel for pixel.
    EXPECT_EQ(page->image, large);
}
} // namespace

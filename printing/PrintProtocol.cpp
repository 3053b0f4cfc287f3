/*
 * Frames each message as a 4-byte big-endian length, a one-byte type and QDataStream fields at a
 * fixed stream version, and reads it back. TakeMessage cuts whole frames off the front of the
 * bytes received, and each Decode function reads one frame's fields into its struct. A decode
 * gives nothing unless the stream reads without error and uses up every byte, so fields that are
 * missing or left over are rejected. Images go as raw RGB32 pixels, and their size is checked on
 * reading.
 */
#include "PrintProtocol.h"

#include <QDataStream>
#include <QIODevice>
#include <cstring>
#include <new>

namespace {
// Both sides must use the same version for the fields to read as they were written.
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_6_4;
constexpr int LengthBytes = 4;

template <typename Write> QByteArray Framed(PrintMessageType type, Write write) {
    // Four zero bytes keep the place of the length, which is filled in once the fields are
    // written.
    QByteArray message(LengthBytes, '\0');
    {
        // Append makes the stream write after the four placeholder bytes.
        QDataStream stream(&message, QIODevice::WriteOnly | QIODevice::Append);
        stream.setVersion(StreamVersion);
        stream << quint8(type);
        write(stream);
    }
    // The length counts the type byte and the fields but not itself: a message without fields has
    // length 1.
    const quint32 length = static_cast<quint32>(message.size() - LengthBytes);
    for (int byte = 0; byte < LengthBytes; ++byte)
        message[byte] = static_cast<char>((length >> (8 * (LengthBytes - 1 - byte))) & 0xff);
    return message;
}

template <typename Read> auto Decoded(const QByteArray& fields, Read read) {
    QDataStream stream(fields);
    stream.setVersion(StreamVersion);
    auto value = read(stream);
    using Result = std::optional<decltype(value)>;
    // A stream that read correctly but still has bytes left counts as a failed read.
    if (stream.status() != QDataStream::Ok || !stream.atEnd())
        return Result();
    return Result(std::move(value));
}

// The image as its pixels: faster to write and read than a compressed form.
void WriteImage(QDataStream& stream, const QImage& image) {
    // In RGB32 each pixel is 4 bytes; fromRawData does not copy, and the pixels outlive the write.
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    stream << qint32(pixels.width()) << qint32(pixels.height())
           << QByteArray::fromRawData(reinterpret_cast<const char*>(pixels.constBits()),
                                      static_cast<qsizetype>(pixels.sizeInBytes()));
}

QImage ReadImage(QDataStream& stream) {
    qint32 width = 0;
    qint32 height = 0;
    QByteArray bits;
    stream >> width >> height >> bits;
    // The size is computed in qsizetype so width times height cannot overflow an int: 100 by 50
    // needs exactly 20000 bytes.
    if (width <= 0 || height <= 0 || bits.size() != qsizetype(width) * height * 4) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return {};
    }
    // Its size is that of pixels already read: an image that cannot be made is one that memory
    // has no room for.
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        throw std::bad_alloc();
    // Copied row by row through scanLine, so whatever line stride the image has is kept.
    for (int row = 0; row < height; ++row)
        std::memcpy(image.scanLine(row), bits.constData() + qsizetype(row) * width * 4,
                    size_t(width) * 4);
    return image;
}
} // namespace

QByteArray Encode(const PrintRequest& request) {
    return Framed(PrintMessageType::Request, [&](QDataStream& stream) {
        // The flag comes before the optional settings so that the reader knows whether to read
        // them.
        stream << request.ownerWindow << request.monitor << request.current.has_value();
        if (request.current)
            stream << *request.current;
    });
}

QByteArray Encode(const PrintPage& page) {
    return Framed(PrintMessageType::Page, [&](QDataStream& stream) {
        WriteImage(stream, page.image);
        stream << qint32(page.screenPixelsPerInch);
    });
}

QByteArray Encode(const PrintConfirmation& confirmation) {
    return Framed(PrintMessageType::Confirmed, [&](QDataStream& stream) {
        stream << confirmation.chosen << confirmation.supported;
    });
}

QByteArray Encode(const PrintOutcome& outcome) {
    return Framed(PrintMessageType::Outcome, [&](QDataStream& stream) {
        stream << quint8(outcome.kind) << quint8(outcome.failure) << outcome.text;
    });
}

QByteArray Encode(PrintMessageType type) {
    return Framed(type, [](QDataStream&) {});
}

std::optional<PrintRequest> DecodeRequest(const QByteArray& fields) {
    return Decoded(fields, [](QDataStream& stream) {
        PrintRequest request;
        bool hasCurrent = false;
        stream >> request.ownerWindow >> request.monitor >> hasCurrent;
        if (hasCurrent) {
            PrintSettings current;
            stream >> current;
            request.current = current;
        }
        return request;
    });
}

std::optional<PrintPage> DecodePage(const QByteArray& fields) {
    return Decoded(fields, [](QDataStream& stream) {
        PrintPage page;
        page.image = ReadImage(stream);
        qint32 pixelsPerInch = 0;
        stream >> pixelsPerInch;
        // The status set here makes Decoded give nothing for the whole page.
        if (pixelsPerInch <= 0)
            stream.setStatus(QDataStream::ReadCorruptData);
        page.screenPixelsPerInch = pixelsPerInch;
        return page;
    });
}

std::optional<PrintConfirmation> DecodeConfirmation(const QByteArray& fields) {
    return Decoded(fields, [](QDataStream& stream) {
        PrintConfirmation confirmation;
        stream >> confirmation.chosen >> confirmation.supported;
        return confirmation;
    });
}

std::optional<PrintOutcome> DecodeOutcome(const QByteArray& fields) {
    return Decoded(fields, [](QDataStream& stream) {
        PrintOutcome outcome;
        quint8 kind = 0;
        quint8 failure = 0;
        stream >> kind >> failure >> outcome.text;
        // Values beyond the last enumerator, such as a kind of 3, are rejected; the casts below
        // then only fill a result that is thrown away.
        if (kind > quint8(PrintOutcomeKind::Failed) ||
            failure > quint8(PrintFailureKind::OutOfResources))
            stream.setStatus(QDataStream::ReadCorruptData);
        outcome.kind = PrintOutcomeKind(kind);
        outcome.failure = PrintFailureKind(failure);
        return outcome;
    });
}

std::optional<PrintMessage> TakeMessage(QByteArray& received) {
    // At least the length and the type byte; with fewer, the rest has to be waited for.
    if (received.size() < LengthBytes + 1)
        return std::nullopt;
    quint32 length = 0;
    for (int byte = 0; byte < LengthBytes; ++byte)
        length = (length << 8) | static_cast<quint8>(received[byte]);
    // Every frame has its type byte, so 0 cannot be; a length above the maximum throws at once
    // rather than waiting for up to 4 GiB to arrive.
    if (length == 0 || length > MaximumMessageBytes)
        throw MessageTooLong{};
    if (received.size() < qsizetype(LengthBytes + length))
        return std::nullopt;
    // The type byte is taken as it stands; it is not checked against the known types.
    PrintMessage message{PrintMessageType(static_cast<quint8>(received[LengthBytes])),
                         received.mid(LengthBytes + 1, length - 1)};
    // The whole frame is removed, so the next message starts at the front.
    received.remove(0, LengthBytes + length);
    return message;
}

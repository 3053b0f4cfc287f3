/*
 * Converts between QString and code page 932 through iconv, one code point or one character at a
 * time, so that a failure costs only that character. Each thread keeps one converter per
 * direction, opened on first use and reset before each call. Text passes through UTF-32LE: code
 * points are laid out byte by byte for encoding, and decoded bytes are read back with
 * QString::fromUcs4.
 */
#include "CodePage932.h"

#include "Exception.h"
#include "SystemMessages.h"

#include <QList>
#include <cerrno>
#include <iconv.h>

namespace {

// One iconv descriptor for one direction, opened once and reset before every use.
class Converter {
public:
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {
        // The C library's converters are modules it loads; without them, or without the memory
        // and descriptors to load them, the system lacks a resource.
        if (handle_ == reinterpret_cast<iconv_t>(-1))
            throw EOutOfResources(SystemMessages::OutOfResources);
    }
    ~Converter() { iconv_close(handle_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts the whole of input; returns false when iconv refuses it.
    bool Convert(const char* input, size_t inputSize, std::string& output) {
        // Clears any shift state left over from the previous call.
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        char buffer[16];
        auto* in = const_cast<char*>(input);
        while (inputSize > 0) {
            char* out = buffer;
            size_t outLeft = sizeof buffer;
            size_t result = iconv(handle_, &in, &inputSize, &out, &outLeft);
            output.append(buffer, static_cast<size_t>(out - buffer));
            // E2BIG only means the 16-byte buffer is full: its bytes have been appended and the
            // loop goes on with the rest of the input.
            if (result == static_cast<size_t>(-1) && errno != E2BIG)
                return false;
        }
        return true;
    }

private:
    iconv_t handle_;
};

Converter& ToBytes() {
    thread_local Converter converter("CP932", "UTF-32LE");
    return converter;
}

Converter& FromBytes() {
    thread_local Converter converter("UTF-32LE", "CP932");
    return converter;
}

QString FromUtf32(const std::string& utf32) {
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(utf32.data()),
                             static_cast<qsizetype>(utf32.size() / 4));
}

} // namespace

std::string ToCodePage932(const QString& text) {
    std::string bytes;
    // Four UTF-32LE bytes per code point, e.g. U+3042 becomes 42 30 00 00. A refused or empty
    // conversion becomes one '?'.
    for (char32_t codePoint : text.toUcs4()) {
        char utf32[4];
        for (int i = 0; i < 4; ++i)
            utf32[i] = static_cast<char>((codePoint >> (8 * i)) & 0xFF);
        std::string converted;
        if (ToBytes().Convert(utf32, sizeof utf32, converted) && !converted.empty())
            bytes += converted;
        else
            bytes += '?';
    }
    return bytes;
}

QString FromCodePage932(const std::string& bytes) {
    std::string utf32;
    size_t position = 0;
    while (position < bytes.size()) {
        const auto first = static_cast<unsigned char>(bytes[position]);
        // A lead byte takes the next byte as its trail, e.g. 0x82 0xA0 is one unit. When the trail
        // would lie past the end, the loop stops; a unit that iconv refuses adds nothing.
        const size_t length = IsCodePage932LeadByte(first) ? 2 : 1;
        if (position + length > bytes.size())
            break;
        std::string converted;
        if (FromBytes().Convert(bytes.data() + position, length, converted))
            utf32 += converted;
        position += length;
    }
    return FromUtf32(utf32);
}

#pragma once

// Appends little-endian integers and raw bytes to a byte buffer of a size fixed in advance, the
// way the bitmap file lays out its fields.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

class LittleEndianWriter {
public:
    explicit LittleEndianWriter(std::vector<std::uint8_t>& buffer) : buffer_(buffer) {}

    void U8(std::uint8_t value) { Next(1)[0] = value; }

    void U16(std::uint16_t value) {
        std::uint8_t* bytes = Next(2);
        bytes[0] = static_cast<std::uint8_t>(value);
        bytes[1] = static_cast<std::uint8_t>(value >> 8);
    }

    void U32(std::uint32_t value) {
        std::uint8_t* bytes = Next(4);
        for (int shift = 0; shift < 32; shift += 8)
            *bytes++ = static_cast<std::uint8_t>(value >> shift);
    }

    void I32(std::int32_t value) { U32(static_cast<std::uint32_t>(value)); }

    // The next count bytes, for a caller that fills them itself (a row of pixels).
    std::uint8_t* Next(std::size_t count) {
        assert(position_ + count <= buffer_.size());
        std::uint8_t* bytes = buffer_.data() + position_;
        position_ += count;
        return bytes;
    }

    std::size_t Position() const { return position_; }

private:
    std::vector<std::uint8_t>& buffer_;
    std::size_t position_ = 0;
};

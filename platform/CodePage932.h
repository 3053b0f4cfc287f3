#pragma once

// Conversion between Qt's Unicode text and byte strings in code page 932 (Windows Shift-JIS),
// the code page in which the program counts and cuts text.

#include <QString>
#include <string>

// Characters that code page 932 cannot hold become one "?" each, as the Windows conversion does.
std::string ToCodePage932(const QString& text);

// Complete characters are decoded; a lead byte without its trail byte at the end, or any byte
// sequence that is no character, decodes to nothing.
QString FromCodePage932(const std::string& bytes);

// True for the first byte of a double-byte character.
constexpr bool IsCodePage932LeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

/*
 * Parses a D-Bus address into unix socket names. The address is split at semicolons into entries,
 * and each entry at commas into key=value pairs whose values are percent-decoded. UnixBusSockets
 * collects the entries in order, skips empty ones between semicolons, and stops at the first entry
 * that UnixSocketOf rejects.
 */
#include "SessionBusAddress.h"

#include <optional>

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A value of an address: any byte may be written as %XX.
std::optional<std::string> Unescaped(std::string_view value) {
    std::string result;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '%') {
            result += value[i];
            continue;
        }
        // Two hex digits must follow the '%': in "a%4", i=1 and i+2=3 is not below the size 3, so
        // the value is rejected.
        if (i + 2 >= value.size())
            return std::nullopt;
        const int high = HexDigit(value[i + 1]);
        const int low = HexDigit(value[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // "%41" gives 4*16+1 = 65, the byte 'A'; i then skips both digits.
        result += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return result;
}

// One entry, "unix:key=value,key=value"; nullopt for any other kind or a malformed one.
std::optional<UnixBusSocket> UnixSocketOf(std::string_view entry) {
    constexpr std::string_view unixKind = "unix:";
    if (!entry.starts_with(unixKind))
        return std::nullopt;
    entry.remove_prefix(unixKind.size());
    std::optional<UnixBusSocket> socket;
    while (!entry.empty()) {
        const size_t comma = entry.find(',');
        const std::string_view pair = entry.substr(0, comma);
        // The last pair has no comma, and the view then empties and ends the loop; a trailing
        // comma also empties it, so "unix:path=/a," is accepted.
        entry = comma == std::string_view::npos ? std::string_view() : entry.substr(comma + 1);
        const size_t equals = pair.find('=');
        if (equals == std::string_view::npos || equals == 0)
            return std::nullopt;
        const std::string_view key = pair.substr(0, equals);
        const auto value = Unescaped(pair.substr(equals + 1));
        // An empty value such as "path=" rejects the whole entry.
        if (!value || value->empty())
            return std::nullopt;
        if (key == "path" || key == "abstract") {
            // Exactly one of the two names the socket.
            if (socket)
                return std::nullopt;
            socket = UnixBusSocket{*value, key == "abstract"};
        } else if (key != "guid") {
            // A key for a server's side (dir, tmpdir, runtime) or one not known.
            return std::nullopt;
        }
    }
    // Empty when neither a path nor an abstract key appeared, as in "unix:guid=..." alone, which
    // then ends the list in the caller.
    return socket;
}

} // namespace

std::vector<UnixBusSocket> UnixBusSockets(std::string_view address) {
    std::vector<UnixBusSocket> sockets;
    while (!address.empty()) {
        const size_t semicolon = address.find(';');
        const std::string_view entry = address.substr(0, semicolon);
        address = semicolon == std::string_view::npos ? std::string_view()
                                                      : address.substr(semicolon + 1);
        if (entry.empty())
            continue;
        const auto socket = UnixSocketOf(entry);
        if (!socket)
            break;
        sockets.push_back(*socket);
    }
    return sockets;
}

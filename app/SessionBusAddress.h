#pragma once

// The unix sockets a D-Bus client would try for a bus address such as
// "unix:path=/run/user/1000/bus" or "unix:abstract=/tmp/dbus-x;unix:path=/tmp/b": the entries
// are tried in their order, each until one connects.

#include <string>
#include <string_view>
#include <vector>

struct UnixBusSocket {
    std::string name;
    // In the abstract namespace (no file): the name without its leading zero byte.
    bool abstract = false;

    bool operator==(const UnixBusSocket&) const = default;
};

// The unix sockets named by the address's entries, in order, up to the first entry of another
// kind (tcp, autolaunch, an entry not understood...), which ends the list: what follows it is
// not known to be tried before it. A malformed entry also ends it.
std::vector<UnixBusSocket> UnixBusSockets(std::string_view address);

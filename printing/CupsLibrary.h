#pragma once

// The few libcups calls the program makes itself, found in the print system's own library when
// printing first needs them. Qt's CUPS print support loads libcups for every job; linking it into
// the program instead would load it, and the score of libraries it needs, at every start.

#include <cups/cups.h>

struct CupsLibrary {
    decltype(&cupsLastError) lastError;
    decltype(&cupsSetPasswordCB2) setPasswordCallback;
    decltype(&cupsUser) user;
    decltype(&cupsSetUser) setUser;
    decltype(&httpGetHostname) hostName;
    // The print server's question of the program's own, on a connection of its own.
    decltype(&cupsServer) server;
    decltype(&ippPort) port;
    decltype(&cupsEncryption) encryption;
    decltype(&httpAddrGetList) addresses;
    decltype(&httpAddrFreeList) freeAddresses;
    decltype(&httpAddrLength) addressLength;
    decltype(&httpConnect2) connect;
    decltype(&httpSetTimeout) setTimeout;
    decltype(&httpError) connectionError;
    decltype(&httpClose) close;
    decltype(&ippNewRequest) newRequest;
    decltype(&cupsDoRequest) doRequest;
    decltype(&ippDelete) deleteMessage;
    // libcups' default connection of the calling thread, the one its calls use when given
    // CUPS_HTTP_DEFAULT, as Qt's print support gives them. Exported by libcups but declared in
    // none of its public headers (cups-private.h of CUPS 2.4.2, as since CUPS 1.2); null where
    // the library does not have it, and then that connection keeps libcups' own waits.
    using DefaultConnection = http_t* (*)();
    DefaultConnection defaultConnection;
};

// libcups' functions, or null where the library cannot be opened or lacks one of them; then no
// job went through it either.
const CupsLibrary* Cups();

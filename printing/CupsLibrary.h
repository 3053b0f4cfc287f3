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
};

// libcups' functions, or null where the library cannot be opened or lacks one of them; then no
// job went through it either.
const CupsLibrary* Cups();

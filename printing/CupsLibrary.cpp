#include "CupsLibrary.h"

#include <dlfcn.h>

namespace {
// The name libcups has carried since CUPS 1.2. Opened by it, the library is the very one Qt's
// print support has loaded, so the per-thread state the calls read is the state Qt's job left.
constexpr const char* CupsLibraryName = "libcups.so.2";

template <typename Function> bool Find(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

const CupsLibrary* Open() {
    // Kept open for the program's life, as Qt keeps it.
    void* library = dlopen(CupsLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return nullptr;
    static CupsLibrary cups;
    const bool found =
        Find(library, "cupsLastError", cups.lastError) &&
        Find(library, "cupsSetPasswordCB2", cups.setPasswordCallback) &&
        Find(library, "cupsUser", cups.user) && Find(library, "cupsSetUser", cups.setUser) &&
        Find(library, "httpGetHostname", cups.hostName) &&
        Find(library, "cupsServer", cups.server) && Find(library, "ippPort", cups.port) &&
        Find(library, "cupsEncryption", cups.encryption) &&
        Find(library, "httpConnect2", cups.connect) &&
        Find(library, "httpAddrGetList", cups.addresses) &&
        Find(library, "httpAddrFreeList", cups.freeAddresses) &&
        Find(library, "httpAddrLength", cups.addressLength) &&
        Find(library, "httpSetTimeout", cups.setTimeout) &&
        Find(library, "httpError", cups.connectionError) &&
        Find(library, "httpClose", cups.close) && Find(library, "ippNewRequest", cups.newRequest) &&
        Find(library, "cupsDoRequest", cups.doRequest) &&
        Find(library, "ippDelete", cups.deleteMessage);
    // Not among libcups' public functions: its absence leaves only the bound on the default
    // connection undone.
    Find(library, "_cupsConnect", cups.defaultConnection);
    return found ? &cups : nullptr;
}
} // namespace

const CupsLibrary* Cups() {
    static const CupsLibrary* const cups = Open();
    return cups;
}

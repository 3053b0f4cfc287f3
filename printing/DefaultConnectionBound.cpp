#include "DefaultConnectionBound.h"

#include "CupsLibrary.h"

namespace {
// A wait that runs out gives up, on reading and writing alike.
int GiveUp(http_t*, void*) {
    return 0;
}
} // namespace

void BoundDefaultConnection() {
    const CupsLibrary* cups = Cups();
    if (!cups || !cups->defaultConnection)
        return;
    // Connects when there is no connection yet, as the next call of libcups would.
    if (http_t* connection = cups->defaultConnection())
        cups->setTimeout(connection, DefaultConnectionWaitSeconds, GiveUp, nullptr);
}

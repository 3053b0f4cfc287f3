/*
 * Blocks SIGPIPE on this thread for the object's lifetime, then restores the earlier mask.
 */
#include "BrokenPipeHeldBack.h"

#include <ctime>
#include <pthread.h>

BrokenPipeHeldBack::BrokenPipeHeldBack() {
    sigemptyset(&brokenPipe_);
    sigaddset(&brokenPipe_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &brokenPipe_, &previous_);
}

BrokenPipeHeldBack::~BrokenPipeHeldBack() {
    const timespec noWait{0, 0};
    // Consumes any pending SIGPIPE without waiting, so unblocking delivers none.
    while (sigtimedwait(&brokenPipe_, nullptr, &noWait) == SIGPIPE) {
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

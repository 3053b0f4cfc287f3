#pragma once

// A write to a pipe whose reader has gone raises SIGPIPE, which would end the program. While a
// BrokenPipeHeldBack lives, the signal is held back on this thread and a pending one discarded
// at its end, so the write just fails with EPIPE.

#include <csignal>

class BrokenPipeHeldBack {
public:
    BrokenPipeHeldBack();
    BrokenPipeHeldBack(const BrokenPipeHeldBack&) = delete;
    BrokenPipeHeldBack& operator=(const BrokenPipeHeldBack&) = delete;
    ~BrokenPipeHeldBack();

private:
    sigset_t brokenPipe_;
    sigset_t previous_;
};

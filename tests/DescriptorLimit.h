#pragma once

// While it lives, the process can open no file: its limit on descriptors is the lowest free one,
// so the next open, socket or dlopen fails with EMFILE. What the C library loads on first use
// (iconv's converters, say) cannot be loaded then.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

class NoFreeDescriptors {
public:
    NoFreeDescriptors() {
        EXPECT_EQ(getrlimit(RLIMIT_NOFILE, &before_), 0);
        const int lowestFree = dup(0);
        EXPECT_GE(lowestFree, 0);
        close(lowestFree);
        rlimit none = before_;
        none.rlim_cur = static_cast<rlim_t>(lowestFree);
        EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
    }
    ~NoFreeDescriptors() { setrlimit(RLIMIT_NOFILE, &before_); }
    NoFreeDescriptors(const NoFreeDescriptors&) = delete;
    NoFreeDescriptors& operator=(const NoFreeDescriptors&) = delete;

private:
    rlimit before_{};
};

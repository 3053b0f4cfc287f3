#pragma once

// While it lives, the process's address space can grow by no more than the given bytes beyond
// its size now (RLIMIT_AS): an allocation that needs more fails as when memory has run out, in
// every thread, whatever allocates it. What the allocator already holds free is still handed
// out. AddressSanitizer's allocator cannot run under such a limit: its builds leave these tests
// out.

#include <QByteArray>
#include <QFile>
#include <cstddef>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(std::size_t growth) {
        EXPECT_EQ(getrlimit(RLIMIT_AS, &before_), 0);
        rlimit limit = before_;
        limit.rlim_cur = static_cast<rlim_t>(AddressSpace() + growth);
        EXPECT_EQ(setrlimit(RLIMIT_AS, &limit), 0);
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &before_); }
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

    // The process's address space now, in bytes.
    static std::size_t AddressSpace() {
        QFile pages(QStringLiteral("/proc/self/statm"));
        EXPECT_TRUE(pages.open(QIODevice::ReadOnly));
        return static_cast<std::size_t>(pages.readAll().split(' ').value(0).toULongLong()) *
               static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    }

private:
    rlimit before_{};
};

// The pages wholly inside a block are made present at once; the pages it shares with its
// neighbours are left as they are.

#include "PresentPages.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

struct FreshPages {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t count = 6;
    unsigned char* start = static_cast<unsigned char*>(
        mmap(nullptr, page* count, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ~FreshPages() { munmap(start, page * count); }

    std::vector<bool> Present() const {
        std::vector<unsigned char> residency(count);
        EXPECT_EQ(mincore(start, page * count, residency.data()), 0);
        std::vector<bool> present;
        for (unsigned char each : residency)
            present.push_back(each & 1);
        return present;
    }
};

TEST(PresentPages, MakesTheWholePagesInsideTheBlockPresentAndNoOther) {
    FreshPages pages;
    ASSERT_NE(pages.start, MAP_FAILED);
    EXPECT_EQ(pages.Present(), std::vector<bool>(6, false));
    // From inside the first page to inside the fifth: the second to the fourth are whole.
    MakePagesPresent(pages.start + 100, pages.page * 4);
    EXPECT_EQ(pages.Present(), (std::vector<bool>{false, true, true, true, false, false}));
}

TEST(PresentPages, LeavesABlockWithinOnePageAlone) {
    FreshPages pages;
    ASSERT_NE(pages.start, MAP_FAILED);
    MakePagesPresent(pages.start + pages.page + 8, pages.page - 16);
    EXPECT_EQ(pages.Present(), std::vector<bool>(6, false));
}

} // namespace

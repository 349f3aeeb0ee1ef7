// The descriptor owner closes what it holds exactly once, and nothing it gave up.
#include "UniqueFd.h"

#include <gtest/gtest.h>

#include <fcntl.h>

namespace {
bool IsOpen(int fd) { return fd >= 0 && ::fcntl(fd, F_GETFD) != -1; }
int OpenNull() { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }

TEST(UniqueFd, ClosesOnceWhereverTheDescriptorWent) {
    int first = -1;
    {
        UniqueFd a(OpenNull());
        first = a.get();
        ASSERT_TRUE(IsOpen(first));
        UniqueFd b(std::move(a));
        EXPECT_FALSE(a);
        EXPECT_EQ(b.get(), first);
        UniqueFd& same = b;
        b = std::move(same);   // a move onto itself keeps it
        EXPECT_TRUE(IsOpen(first));
        UniqueFd c(OpenNull());
        const int second = c.get();
        c = std::move(b);   // the one c held goes
        EXPECT_FALSE(IsOpen(second));
        EXPECT_EQ(c.get(), first);
    }
    EXPECT_FALSE(IsOpen(first));
}

TEST(UniqueFd, ReleaseGivesUpAndCloseReports) {
    UniqueFd a(OpenNull());
    const int fd = a.release();
    EXPECT_FALSE(a);
    EXPECT_TRUE(a.close());   // nothing held: nothing to fail
    EXPECT_TRUE(IsOpen(fd));
    a.reset(fd);
    EXPECT_TRUE(a.close());
    EXPECT_FALSE(IsOpen(fd));
    EXPECT_FALSE(a);
}
} // namespace

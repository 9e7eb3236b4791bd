// The named events of two real users at once: the test runs as root and has a child process
// become another user. Its own program, so that no QApplication (and no thread) exists when it
// forks.

#include "app/named_events.h"

#include <gtest/gtest.h>

#include <semaphore.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kovrel::app {
namespace {

constexpr uid_t kOtherUser = 65534; // nobody

bool Exists(const std::string& prefix, int number, uid_t user) {
    sem_t* s = ::sem_open(NamedEvents::SemaphoreName(prefix, number, user).c_str(), 0);
    if (s == SEM_FAILED) {
        return false;
    }
    ::sem_close(s);
    return true;
}

TEST(NamedEventsOfTwoUsers, ASecondUsersInstanceCreatesItsOwnAndLeavesTheFirstUsersAlone) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to run a second user";
    }
    const std::string prefix = "KovrelTest" + std::to_string(::getpid()) + "_Event_";
    NamedEvents mine(prefix);
    ASSERT_EQ(mine.Created(), kNamedEventCount);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0) {
            ::_exit(3);
        }
        NamedEvents theirs(prefix);
        const int created = theirs.Created();
        theirs.Close(); // the other user ends first
        ::_exit(created == kNamedEventCount ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the second user could not create its events";
    for (int number : {1, 100, 208}) {
        EXPECT_TRUE(Exists(prefix, number, ::getuid())) << number;
        EXPECT_FALSE(Exists(prefix, number, kOtherUser)) << number;
    }
}

} // namespace
} // namespace kovrel::app

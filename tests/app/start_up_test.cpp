// The command line, the daemon launch and the named events of the start-up.

#include "app/command_line.h"
#include "app/daemon_launch.h"
#include "app/named_events.h"
#include "platform/fakes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <semaphore.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kovrel::app {
namespace {

// Each case pairs an argument list with the kill and start flags and the command ids
// ParseCommandLine must yield. Switches match with a slash or a double dash, in any letter case,
// but only as whole words. Parsing stops at a kill switch, so a /Start after /Kill is not seen.
// Command values 0 and 65536 are refused, as are signs, spaces, hex and letters. A non-number
// after --command is read as an argument of its own, and a trailing --command adds nothing.
TEST(CommandLineTest, Arguments) {
    struct Case {
        std::vector<std::string> arguments;
        bool kill;
        bool start;
        std::vector<std::uint32_t> commands;
    };
    const Case cases[] = {
        {{}, false, false, {}},
        {{"/Kill"}, true, false, {}},
        {{"/kILL"}, true, false, {}},
        {{"--kill"}, true, false, {}},
        {{"--KILL"}, true, false, {}},
        {{"/Start"}, false, true, {}},
        {{"/START"}, false, true, {}},
        {{"--start"}, false, true, {}},
        {{"/Start", "/Kill"}, true, true, {}},
        {{"/Kill", "/Start"}, true, false, {}}, // the process ends at /Kill
        {{"/Killer", "Start", "-start", "/Start="}, false, false, {}},
        {{"--command", "32785"}, false, false, {32785}},
        {{"--command", "32784", "--command", "32780"}, false, false, {32784, 32780}},
        {{"--command", "0", "--command", "65536", "--command", "x1"}, false, false, {}},
        {{"--command", "-5", "--command", " 12", "--command", "0x10"}, false, false, {}},
        {{"--command", "/Start"}, false, true, {}}, // not a command id: read as itself
        {{"--command"}, false, false, {}},
        {{"/Start", "--command", "32785"}, false, true, {32785}},
    };
    // The bracketed form, such as [/Kill][/Start], names the failing case in the trace, with empty
    // arguments still visible.
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& a : c.arguments) {
            joined += "[" + a + "]";
        }
        SCOPED_TRACE(joined);
        const CommandLine line = ParseCommandLine(c.arguments);
        EXPECT_EQ(line.kill, c.kill);
        EXPECT_EQ(line.start, c.start);
        EXPECT_EQ(line.commands, c.commands);
    }
}

// LaunchDaemon starts the program named Varnolt in the given folder, with no arguments, through
// the launcher. The fake records each program line and returns the result set here.
TEST(DaemonLaunchTest, StartsTheDaemonFromTheProgramFolderWithoutArguments) {
    platform::FakeLauncher launcher;
    launcher.SetResult(false); // a failed launch is not an error
    LaunchDaemon(launcher, "/opt/kovrel");
    // The single entry holds only the path: no arguments follow the program.
    EXPECT_EQ(launcher.Programs(),
              (std::vector<std::vector<std::string>>{{"/opt/kovrel/Varnolt"}}));

    launcher.Clear();
    LaunchDaemon(launcher, {}); // never from the current folder
    EXPECT_TRUE(launcher.Programs().empty());
}

class NamedEventsTest : public ::testing::Test {
protected:
    // A prefix of this test process, so a running program's events are never touched.
    const std::string prefix = "KovrelTest" + std::to_string(::getpid()) + "_Event_";

    // The semaphore is opened without O_CREAT, so this succeeds only when the event already
    // exists. The handle is closed at once and the semaphore itself is left in place.
    bool Exists(int number, uid_t user = ::getuid()) const {
        const std::string name = NamedEvents::SemaphoreName(prefix, number, user);
        sem_t* s = ::sem_open(name.c_str(), 0);
        if (s == SEM_FAILED) {
            return false;
        }
        ::sem_close(s);
        return true;
    }
};

// Name pads numbers below 10 to two digits (1 gives Main_01) but leaves 99 and 208 as they are.
// SemaphoreName adds the leading slash that POSIX named semaphores need and the user id after a
// dash, so the same event number of two users never shares a name.
TEST_F(NamedEventsTest, Names) {
    EXPECT_EQ(NamedEvents::Name("Kovrel_Event_", 1), "Kovrel_Event_Main_01");
    EXPECT_EQ(NamedEvents::Name("Kovrel_Event_", 99), "Kovrel_Event_Main_99");
    EXPECT_EQ(NamedEvents::Name("Kovrel_Event_", 208), "Kovrel_Event_Main_208");
    EXPECT_EQ(NamedEvents::SemaphoreName("Kovrel_Event_", 1, 1000), "/Kovrel_Event_Main_01-1000");
    EXPECT_EQ(NamedEvents::SemaphoreName("Kovrel_Event_", 208, 0), "/Kovrel_Event_Main_208-0");
}

// Creation makes kNamedEventCount events; the probes show numbers 1 to 208 exist and 209 does not,
// each with a count of zero. Close removes them all and sets Created back to zero. Destruction
// after Close leaves nothing behind.
TEST_F(NamedEventsTest, AllAreCreatedUnsignalledPrivateAndUnlinkedAtClose) {
    {
        NamedEvents events(prefix);
        EXPECT_EQ(events.Created(), kNamedEventCount);
        for (int number : {1, 2, 100, 207, 208}) {
            EXPECT_TRUE(Exists(number)) << number;
        }
        EXPECT_FALSE(Exists(209));

        const std::string name = NamedEvents::SemaphoreName(prefix, 1, ::getuid());
        sem_t* s = ::sem_open(name.c_str(), 0);
        ASSERT_NE(s, SEM_FAILED);
        int value = -1;
        ::sem_getvalue(s, &value);
        EXPECT_EQ(value, 0);
        ::sem_close(s);
        // glibc keeps named semaphores as files in /dev/shm.
        struct stat info {};
        // The mode is checked only where the file exists, so on a system that keeps semaphores
        // elsewhere this check is skipped.
        if (::stat(("/dev/shm/sem." + name.substr(1)).c_str(), &info) == 0) {
            EXPECT_EQ(info.st_mode & 0777, 0600u);
        }

        events.Close();
        EXPECT_EQ(events.Created(), 0);
        EXPECT_FALSE(Exists(1));
        EXPECT_FALSE(Exists(208));
    }
    EXPECT_FALSE(Exists(1));
}

TEST_F(NamedEventsTest, EventsLeftByACrashedRunAreTakenOverAndRemoved) {
    // A semaphore already under number 5, as after a run that ended without Close, does not lower
    // the created count. It is removed with the rest on destruction.
    const std::string name = NamedEvents::SemaphoreName(prefix, 5, ::getuid());
    sem_t* left = ::sem_open(name.c_str(), O_CREAT, 0600, 0);
    ASSERT_NE(left, SEM_FAILED);
    ::sem_close(left);
    {
        NamedEvents events(prefix);
        EXPECT_EQ(events.Created(), kNamedEventCount);
    }
    EXPECT_FALSE(Exists(5));
}

// The user ids are passed in rather than taken from the process, so both instances live in one
// test without root. Their names differ only in the user part.
TEST_F(NamedEventsTest, EachUserHasItsOwnEvents) {
    // Two instances of two users: each creates all of its own, and the first to end removes
    // only its own.
    constexpr uid_t kFirst = 4242;
    constexpr uid_t kSecond = 4243;
    NamedEvents first(prefix, kFirst);
    NamedEvents second(prefix, kSecond);
    EXPECT_EQ(first.Created(), kNamedEventCount);
    EXPECT_EQ(second.Created(), kNamedEventCount);
    first.Close();
    for (int number : {1, 208}) {
        EXPECT_FALSE(Exists(number, kFirst)) << number;
        EXPECT_TRUE(Exists(number, kSecond)) << number;
    }
}

TEST_F(NamedEventsTest, AFailureIsIgnored) {
    // Names with a second slash are refused by the system: nothing is created, nothing breaks.
    NamedEvents events("bad/" + prefix);
    // Created counts only the semaphores that were opened, so it is zero here, and Close must
    // still be callable on such an instance.
    EXPECT_EQ(events.Created(), 0);
    events.Close();
}

} // namespace
} // namespace kovrel::app

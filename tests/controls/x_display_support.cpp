/*
 * Supplies the test program's main and the X helpers the tests call. Main initialises Google Test
 * and starts a private Xvfb unless tests are only being listed. It sets QT_QPA_PLATFORM to xcb
 * when the server came up and to offscreen otherwise, runs every test inside one QApplication,
 * then stops the server. Xvfb writes the display number it chose to the pipe named by -displayfd,
 * and that number becomes DISPLAY. Each key helper runs xdotool to completion and records a
 * non-fatal failure, naming its arguments, when xdotool exits non-zero.
 */
#include "x_display_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace kovrel::controls::test {

namespace {

bool gDisplayReady = false;
pid_t gServer = 0;

bool Installed(const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Starts a private Xvfb on a free display; DISPLAY points there afterwards.
bool StartDisplay() {
    if (!Installed("Xvfb") || !Installed("xdotool")) {
        return false;
    }
    int fds[2];
    if (::pipe(fds) != 0) {
        return false;
    }
    gServer = ::fork();
    if (gServer == 0) {
        const std::string fd = std::to_string(fds[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24",
                 "-nolisten", "tcp", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    char c = 0;
    // Reads one byte at a time up to the newline. If Xvfb cannot be started, the child exits, the
    // pipe closes with nothing read, and number stays empty.
    while (::read(fds[0], &c, 1) == 1 && c != '\n') {
        number.push_back(c);
    }
    ::close(fds[0]);
    if (number.empty()) {
        return false;
    }
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
}

void StopDisplay() {
    if (gServer > 0) {
        ::kill(gServer, SIGTERM);
        ::waitpid(gServer, nullptr, 0);
    }
}

void Xdotool(const QStringList& arguments) {
    EXPECT_EQ(QProcess::execute(QStringLiteral("xdotool"), arguments), 0)
        << arguments.join(' ').toStdString();
}

} // namespace

bool DisplayReady() {
    return gDisplayReady;
}

void PressKeys(const QString& keys) {
    Xdotool({QStringLiteral("key"), keys});
}

void KeyDown(int keycode) {
    Xdotool({QStringLiteral("keydown"), QString::number(keycode)});
}

void KeyUp(int keycode) {
    Xdotool({QStringLiteral("keyup"), QString::number(keycode)});
}

} // namespace kovrel::controls::test

int main(int argc, char** argv) {
    using namespace kovrel::controls::test;
    ::testing::InitGoogleTest(&argc, argv);
    if (!::testing::GTEST_FLAG(list_tests)) {
        gDisplayReady = StartDisplay();
    }
    ::setenv("QT_QPA_PLATFORM", gDisplayReady ? "xcb" : "offscreen", 1);
    int result = 0;
    {
        // Built after QT_QPA_PLATFORM is set, and scoped so that the application is destroyed
        // before StopDisplay ends the server it may be connected to.
        QApplication application(argc, argv);
        result = RUN_ALL_TESTS();
    }
    StopDisplay();
    return result;
}

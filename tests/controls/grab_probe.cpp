// A second X client for the keyboard-grab tests, on $DISPLAY:
//
//   kovrel_grab_probe grab
//       tries to grab the keyboard; exit 0 when granted (and lets go at once), 1 when refused
//       (another client holds it), 2 when there is no display.
//   kovrel_grab_probe listen KEYCODE MODIFIERS TIMEOUT_MS
//       holds a passive grab of one key on the root window, as a desktop's key bindings do;
//       prints "ready" once it holds it, then "pressed" and exits 0 when the key came, or
//       "none" and exits 1 after the timeout.

#include <xcb/xcb.h>

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct Free {
    void operator()(void* p) const { std::free(p); }
};

int Grab(xcb_connection_t* connection, xcb_window_t root) {
    std::unique_ptr<xcb_grab_keyboard_reply_t, Free> reply(
        xcb_grab_keyboard_reply(connection,
                                xcb_grab_keyboard(connection, 0, root, XCB_CURRENT_TIME,
                                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                nullptr));
    if (!reply) {
        return 2;
    }
    if (reply->status != XCB_GRAB_STATUS_SUCCESS) {
        std::printf("refused %d\n", reply->status);
        return 1;
    }
    xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
    xcb_flush(connection);
    std::printf("granted\n");
    return 0;
}

int Listen(xcb_connection_t* connection, xcb_window_t root, int keycode, int modifiers,
           int timeoutMs) {
    const xcb_void_cookie_t cookie = xcb_grab_key_checked(
        connection, 1, root, static_cast<std::uint16_t>(modifiers),
        static_cast<xcb_keycode_t>(keycode), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    if (std::unique_ptr<xcb_generic_error_t, Free> error{xcb_request_check(connection, cookie)}) {
        std::printf("error %d\n", error->error_code);
        return 2;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (std::chrono::steady_clock::now() < end) {
        while (std::unique_ptr<xcb_generic_event_t, Free> event{xcb_poll_for_event(connection)}) {
            if ((event->response_type & 0x7F) == XCB_KEY_PRESS) {
                std::printf("pressed\n");
                return 0;
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        ::poll(&fd, 1, static_cast<int>(std::max<long long>(1, left.count())));
    }
    std::printf("none\n");
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    int result = 2;
    if (argc == 2 && std::strcmp(argv[1], "grab") == 0) {
        result = Grab(connection, root);
    } else if (argc == 5 && std::strcmp(argv[1], "listen") == 0) {
        result =
            Listen(connection, root, std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
    }
    xcb_disconnect(connection);
    return result;
}

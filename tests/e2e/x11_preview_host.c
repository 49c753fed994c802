/* x11_preview_host: a stand-in for the program that hosts a preview.
 *   x11_preview_host                 creates and maps a 152x112 window on a grey ground, prints its
 *                                    id in decimal once the server has it, and waits; SIGUSR1
 *                                    destroys the window (the helper lives on), SIGTERM ends it.
 *   x11_preview_host close <id> [n]  sends window <id> the close request (WM_PROTOCOLS with
 *                                    WM_DELETE_WINDOW) n times, 1 by default.
 *   x11_preview_host other <id>      sends window <id> client messages that are not a close
 *                                    request: WM_PROTOCOLS with WM_TAKE_FOCUS, and one of a type
 *                                    of its own.
 *   x11_preview_host maps            prints "ready", then the id of every window that is mapped
 *                                    straight on the root, one a line, until it is killed. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>

static volatile sig_atomic_t destroy_requested = 0;
static volatile sig_atomic_t end_requested = 0;

static void on_usr1(int sig) {
    (void)sig;
    destroy_requested = 1;
}
static void on_term(int sig) {
    (void)sig;
    end_requested = 1;
}

static void send_message(Display* display, Window window, Atom type, Atom protocol) {
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)protocol;
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
}

static int host(Display* display) {
    Window root = DefaultRootWindow(display);
    Window window = XCreateSimpleWindow(display, root, 40, 40, 152, 112, 0, 0, 0x808080);
    XStoreName(display, window, "preview host");
    XMapWindow(display, window);
    XSync(display, False);
    printf("%lu\n", (unsigned long)window);
    fflush(stdout);

    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = on_usr1;
    sigaction(SIGUSR1, &action, NULL);
    action.sa_handler = on_term;
    sigaction(SIGTERM, &action, NULL);

    const int fd = ConnectionNumber(display);
    while (!end_requested) {
        if (destroy_requested && window != 0) {
            XDestroyWindow(display, window);
            XSync(display, False);
            window = 0;
            printf("destroyed\n");
            fflush(stdout);
        }
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
        }
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(fd, &fds);
        if (select(fd + 1, &fds, NULL, NULL, NULL) < 0 && errno != EINTR)
            break;
    }
    XCloseDisplay(display);
    return 0;
}

static void watch_maps(Display* display) {
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    printf("ready\n");
    fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify) {
            printf("%lu\n", (unsigned long)event.xmap.window);
            fflush(stdout);
        }
    }
}

int main(int argc, char** argv) {
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "x11_preview_host: cannot open the display\n");
        return 1;
    }
    if (argc == 1)
        return host(display);
    if (argc == 2 && strcmp(argv[1], "maps") == 0)
        watch_maps(display); /* runs until killed */
    if (argc >= 3 && (strcmp(argv[1], "close") == 0 || strcmp(argv[1], "other") == 0)) {
        const Window window = (Window)strtoul(argv[2], NULL, 0);
        const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
        if (strcmp(argv[1], "close") == 0) {
            const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
            const int count = argc >= 4 ? atoi(argv[3]) : 1;
            for (int i = 0; i < count; ++i)
                send_message(display, window, protocols, deleteWindow);
        } else {
            send_message(display, window, protocols, XInternAtom(display, "WM_TAKE_FOCUS", False));
            send_message(display, window, XInternAtom(display, "_GLISK_TEST_MESSAGE", False),
                         XInternAtom(display, "WM_DELETE_WINDOW", False));
        }
        XSync(display, False);
        XCloseDisplay(display);
        return 0;
    }
    fprintf(stderr, "usage: x11_preview_host [close <id> [count] | other <id> | maps]\n");
    return 2;
}

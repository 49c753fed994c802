/* x11_lock_probe: another client on the display, as the lock tests need one.
 *
 *   hold-keyboard <seconds>  grabs the keyboard (prints "grabbed"), holds it that long, lets go
 *                            ("released"), then tries every few milliseconds to grab the
 *                            keyboard itself until it is refused, and then the pointer ("held
 *                            <ms>": the time from its release until another client held both). It
 * then focuses a window of its own ("focused") and prints "key <keycode>" for every key press that
 * reaches it, until it is killed. ping <window>            sends _NET_WM_PING to the window and
 * waits for the answer on the root ("pong"): the window's client has handled every event that
 *                            reached it before.
 *   close <window>           sends the window a WM_DELETE_WINDOW close request, as a window
 *                            manager or any other client can.
 *   send-keys <window> <keysym>...
 *                            sends the window a press and a release of each key with
 *                            XSendEvent (a client typing into another's window; unlike XTEST,
 *                            the server marks these events as sent).
 *   send-click <window> <button>
 *                            sends the window a press and a release of the mouse button.
 *
 * Every wait is bounded; a wait that runs out prints what it waited for and exits 1. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <time.h>
#include <unistd.h>

static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

static void Say(const char* text) {
    printf("%s\n", text);
    fflush(stdout);
}

/* Waits up to `seconds` for an event on the connection; 0 when none came. */
static int WaitForEvent(Display* display, double seconds) {
    if (XPending(display) > 0)
        return 1;
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(ConnectionNumber(display), &fds);
    struct timeval limit = {(time_t)seconds, (suseconds_t)((seconds - (time_t)seconds) * 1e6)};
    return select(ConnectionNumber(display) + 1, &fds, NULL, NULL, &limit) > 0 &&
           XPending(display) > 0;
}

static int HoldKeyboard(Display* display, double seconds) {
    const Window root = DefaultRootWindow(display);
    const double start = Now();
    while (XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime) !=
           GrabSuccess) {
        if (Now() - start > 10) {
            Say("could not grab the keyboard");
            return 1;
        }
        usleep(10000);
    }
    XSync(display, False);
    Say("grabbed");
    usleep((useconds_t)(seconds * 1e6));
    XUngrabKeyboard(display, CurrentTime);
    XSync(display, False);
    const double released = Now();
    Say("released");

    /* Only the keyboard was refused to the run. Each try holds the keyboard for one round
     * trip when it is free, which may refuse a try of the run in turn: the tries are spaced
     * so that this seldom happens. */
    int held = 0;
    while (!held && Now() - released < 10) {
        const int keyboard =
            XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
        if (keyboard == GrabSuccess) {
            XUngrabKeyboard(display, CurrentTime);
            XSync(display, False);
        }
        held = keyboard == AlreadyGrabbed;
        if (!held)
            usleep(5000);
    }
    if (held) {
        const int pointer = XGrabPointer(display, root, False, ButtonPressMask, GrabModeAsync,
                                         GrabModeAsync, None, None, CurrentTime);
        if (pointer == GrabSuccess)
            XUngrabPointer(display, CurrentTime);
        XSync(display, False);
        held = pointer == AlreadyGrabbed;
    }
    if (!held) {
        Say("never held");
        return 1;
    }
    printf("held %d\n", (int)((Now() - released) * 1000 + 0.5));
    fflush(stdout);

    const Window window = XCreateSimpleWindow(display, root, 0, 0, 100, 100, 0, 0, 0);
    XStoreName(display, window, "lock probe");
    XSelectInput(display, window, KeyPressMask | ExposureMask);
    XMapWindow(display, window);
    XSync(display, False);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    Say("focused");
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == KeyPress) {
            printf("key %u\n", event.xkey.keycode);
            fflush(stdout);
        }
    }
}

static int Ping(Display* display, Window window) {
    const Window root = DefaultRootWindow(display);
    /* The toolkit answers to the root with the structure masks. */
    XSelectInput(display, root, SubstructureNotifyMask | StructureNotifyMask);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    const long stamp = (long)(Now() * 1000) & 0x7FFFFFFF;
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)ping;
    event.xclient.data.l[1] = stamp;
    event.xclient.data.l[2] = (long)window;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    const double start = Now();
    while (Now() - start < 10) {
        if (!WaitForEvent(display, 0.1))
            continue;
        XNextEvent(display, &event);
        if (event.type == ClientMessage && event.xclient.message_type == protocols &&
            (Atom)event.xclient.data.l[0] == ping && event.xclient.data.l[1] == stamp) {
            Say("pong");
            return 0;
        }
    }
    Say("no pong");
    return 1;
}

static int Close(Display* display, Window window) {
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    return 0;
}

static void FillInput(Display* display, XEvent* event, int type, Window window) {
    memset(event, 0, sizeof *event);
    event->type = type;
    event->xany.window = window;
    /* Key and button events share this layout. */
    event->xkey.root = DefaultRootWindow(display);
    event->xkey.subwindow = None;
    event->xkey.time = CurrentTime;
    event->xkey.x = event->xkey.y = 10;
    event->xkey.x_root = event->xkey.y_root = 10;
    event->xkey.same_screen = True;
}

static int SendKeys(Display* display, Window window, int count, char** names) {
    for (int i = 0; i < count; ++i) {
        const KeySym keysym = XStringToKeysym(names[i]);
        const KeyCode keycode = keysym == NoSymbol ? 0 : XKeysymToKeycode(display, keysym);
        if (keycode == 0) {
            fprintf(stderr, "x11_lock_probe: no key for %s\n", names[i]);
            return 1;
        }
        XEvent event;
        FillInput(display, &event, KeyPress, window);
        event.xkey.keycode = keycode;
        XSendEvent(display, window, True, KeyPressMask, &event);
        event.type = KeyRelease;
        XSendEvent(display, window, True, KeyReleaseMask, &event);
    }
    XSync(display, False);
    return 0;
}

static int SendClick(Display* display, Window window, unsigned int button) {
    XEvent event;
    FillInput(display, &event, ButtonPress, window);
    event.xbutton.button = button;
    XSendEvent(display, window, True, ButtonPressMask, &event);
    event.type = ButtonRelease;
    event.xbutton.state = Button1Mask << (button - 1);
    XSendEvent(display, window, True, ButtonReleaseMask, &event);
    XSync(display, False);
    return 0;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: x11_lock_probe hold-keyboard <seconds> | ping <window> | "
                        "close <window> | send-keys <window> <keysym>... | "
                        "send-click <window> <button>\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "x11_lock_probe: cannot open the display\n");
        return 1;
    }
    if (strcmp(argv[1], "hold-keyboard") == 0)
        return HoldKeyboard(display, atof(argv[2]));
    const Window window = (Window)strtoul(argv[2], NULL, 0);
    int status = 2;
    if (strcmp(argv[1], "ping") == 0)
        status = Ping(display, window);
    else if (strcmp(argv[1], "close") == 0)
        status = Close(display, window);
    else if (strcmp(argv[1], "send-keys") == 0)
        status = SendKeys(display, window, argc - 3, argv + 3);
    else if (strcmp(argv[1], "send-click") == 0 && argc == 4)
        status = SendClick(display, window, (unsigned int)atoi(argv[3]));
    else
        fprintf(stderr, "x11_lock_probe: unknown command %s\n", argv[1]);
    XCloseDisplay(display);
    return status;
}

/* x11_titled_window "<title>": a stand-in for another program's window. Creates and maps a
 * top-level window with that WM_NAME and _NET_WM_NAME, prints "ready" once the server has
 * it, and then sleeps until it is killed. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: x11_titled_window \"<title>\"\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "x11_titled_window: cannot open the display\n");
        return 1;
    }
    const char* title = argv[1];
    Window root = DefaultRootWindow(display);
    Window window = XCreateSimpleWindow(display, root, 10, 10, 200, 100, 0, 0, 0);

    XTextProperty name;
    char* names[1] = {(char*)title};
    if (XStringListToTextProperty(names, 1, &name)) {
        XSetWMName(display, window, &name);
        XFree(name.value);
    }
    Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    XChangeProperty(display, window, netName, utf8, 8, PropModeReplace, (const unsigned char*)title,
                    (int)strlen(title));

    XMapWindow(display, window);
    XSync(display, False);
    printf("ready\n");
    fflush(stdout);
    for (;;)
        pause();
}

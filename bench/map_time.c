/* map_time: starts a program and reports how long its window titled TITLE took to be mapped,
 * the program's peak resident memory a while after, and the processor time it used while it
 * stood idle.
 *   map_time <title> <settle seconds> <idle seconds> <program> [arguments...]
 * Prints one line: "mapped_ms=<ms> peak_kb=<kB> idle_cpu_ms=<ms>". Needs DISPLAY. */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static int titled(Display* display, Window window, const char* title) {
    char* name = NULL;
    int match = 0;
    if (XFetchName(display, window, &name) && name) {
        match = strcmp(name, title) == 0;
        XFree(name);
    }
    return match;
}

static long status_kb(pid_t pid, const char* key) {
    char path[64], line[256];
    long value = -1;
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE* file = fopen(path, "r");
    if (!file)
        return -1;
    while (fgets(line, sizeof line, file))
        if (strncmp(line, key, strlen(key)) == 0)
            value = atol(line + strlen(key));
    fclose(file);
    return value;
}

static long cpu_ticks(pid_t pid) {
    char path[64], text[1024];
    snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    FILE* file = fopen(path, "r");
    if (!file)
        return -1;
    size_t n = fread(text, 1, sizeof text - 1, file);
    fclose(file);
    text[n] = 0;
    const char* p = strrchr(text, ')');
    long utime = 0, stime = 0;
    /* Fields after the command: state is 3rd; utime and stime are the 14th and 15th. */
    if (!p || sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %ld %ld", &utime,
                     &stime) != 2)
        return -1;
    return utime + stime;
}

static void sleep_ms(long ms) {
    struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&t, NULL);
}

int main(int argc, char** argv) {
    if (argc < 5) {
        fprintf(stderr, "usage: map_time <title> <settle s> <idle s> <program> [args...]\n");
        return 2;
    }
    const char* title = argv[1];
    const double settle = atof(argv[2]), idle = atof(argv[3]);
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "map_time: no display\n");
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const double start = now_ms();
    const pid_t pid = fork();
    if (pid == 0) {
        /* The program's own messages would mix with the figures. */
        if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr))
            _exit(127);
        execvp(argv[4], argv + 4);
        _exit(127);
    }
    double mapped = -1;
    while (mapped < 0 && now_ms() - start < 10000) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && titled(display, event.xmap.window, title)) {
                mapped = now_ms() - start;
                break;
            }
        }
        if (mapped < 0)
            sleep_ms(1);
    }
    sleep_ms((long)(settle * 1000));
    const long before = cpu_ticks(pid);
    sleep_ms((long)(idle * 1000));
    const long after = cpu_ticks(pid);
    const long peak = status_kb(pid, "VmHWM:");
    kill(pid, SIGTERM);
    waitpid(pid, NULL, 0);
    XCloseDisplay(display);
    if (mapped < 0) {
        fprintf(stderr, "map_time: no window titled \"%s\" was mapped\n", title);
        return 1;
    }
    printf("mapped_ms=%.1f peak_kb=%ld idle_cpu_ms=%.0f\n", mapped, peak,
           (after - before) * 1000.0 / sysconf(_SC_CLK_TCK));
    return 0;
}

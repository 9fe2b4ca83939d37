/* Starts a program on the X server of $DISPLAY and prints, on one line, the milliseconds from just
 * before its exec to the MapNotify of its first top-level window, and its resident set in KiB a given
 * time after that map (0 when no delay is asked). It then ends the program's whole process group, so
 * helpers it started (the meeting engine) go with it.
 *   bench_mapwatch DELAY_MS PROGRAM [ARGUMENTS...]
 * Watching the root window for its children's maps times the client and its baseline alike, without
 * any help from them. Exit status 1 when no window appeared within the time-out. */
#define _GNU_SOURCE
#include <xcb/xcb.h>

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { kMapTimeoutMs = 30000, kTermGraceMs = 2000, kConnectTimeoutS = 10, kConnectRetries = 3 };

static double nowMs(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static long residentKib(pid_t pid)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE *f = fopen(path, "r");
    if (!f)
        return -1;
    char line[256];
    long kib = -1;
    while (fgets(line, sizeof line, f))
        if (sscanf(line, "VmRSS: %ld kB", &kib) == 1)
            break;
    fclose(f);
    return kib;
}

static void sleepMs(long ms)
{
    struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&t, &t) == -1 && errno == EINTR) {
    }
}

/* SIGTERM to the group, SIGKILL to what is left after the grace time; reaps the program. */
static void endGroup(pid_t pid)
{
    kill(-pid, SIGTERM);
    const double until = nowMs() + kTermGraceMs;
    while (nowMs() < until) {
        if (waitpid(pid, NULL, WNOHANG) == pid && kill(-pid, 0) == -1)
            return;
        sleepMs(20);
    }
    kill(-pid, SIGKILL);
    waitpid(pid, NULL, 0);
}

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: %s DELAY_MS PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    const long delayMs = atol(argv[1]);
    /* A server that accepts but never answers the set-up must fail this start, not hang the run;
     * a refused connection (a server resetting after its last client) is tried again. */
    alarm(kConnectTimeoutS);
    xcb_connection_t *x = xcb_connect(NULL, NULL);
    for (int retry = 0; retry < kConnectRetries && xcb_connection_has_error(x); ++retry) {
        xcb_disconnect(x);
        sleepMs(200);
        x = xcb_connect(NULL, NULL);
    }
    alarm(0);
    if (xcb_connection_has_error(x)) {
        fprintf(stderr, "bench_mapwatch: no X server at DISPLAY\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
    /* A round trip, so the mask is in force before the program starts. */
    free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), NULL));

    const double start = nowMs();
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    setpgid(pid, pid);

    double mappedMs = -1;
    struct pollfd fd = {xcb_get_file_descriptor(x), POLLIN, 0};
    while (mappedMs < 0 && nowMs() - start < kMapTimeoutMs) {
        xcb_generic_event_t *event;
        while ((event = xcb_poll_for_event(x)) != NULL) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const xcb_map_notify_event_t *map = (const xcb_map_notify_event_t *)event;
                if (map->event == root && !map->override_redirect && mappedMs < 0)
                    mappedMs = nowMs() - start;
            }
            free(event);
        }
        if (mappedMs >= 0 || xcb_connection_has_error(x))
            break;
        if (waitpid(pid, NULL, WNOHANG) == pid)
            break;
        poll(&fd, 1, 100);
    }
    if (mappedMs < 0) {
        fprintf(stderr, "bench_mapwatch: no window from %s\n", argv[2]);
        endGroup(pid);
        return 1;
    }
    long kib = 0;
    if (delayMs > 0) {
        sleepMs(delayMs);
        kib = residentKib(pid);
    }
    endGroup(pid);
    xcb_disconnect(x);
    printf("%.1f %ld\n", mappedMs, kib);
    return 0;
}

/* From a pointer move to the picture on an X display: the time between an XTest move and the first
 * change of a band of the screen, read again and again with XShmGetImage.
 *
 *   latency -d DISPLAY -b X,Y,W,H [-p X,Y] [-o PIXELS] [-n MOVES] [-t MS] [-s SEED]
 *       moves the pointer MOVES times, PIXELS to the right of X,Y and back, each after a still
 *       moment; after each move polls the band until it differs from the picture it had before
 *       (a move whose band does not change within MS counts as timed out). Prints one line
 *       "latency" (min, median, p90, p99, max in ms), one line "poll" (the cost of one read of the
 *       band) and one line "moves" (in all, how many changed, how many timed out).
 *   latency -d DISPLAY -F
 *       a window over the whole screen that draws a bar where the pointer is on every motion event:
 *       a target that answers a move at once, to check the tool itself.
 *
 * Exit status 0 when every move changed the band, 3 when some timed out, 1 or 2 on an error.
 * Build: cc -O2 latency.c -lX11 -lXext -lXtst
 */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>
#include <unistd.h>

enum { STILL_READS = 25, STILL_GAP_MS = 20, SETTLE_MS = 300, MIN_PAUSE_MS = 100, PAUSE_SPREAD_MS = 200 };

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

static void sleep_ms(double ms) {
    struct timespec t;
    t.tv_sec = (time_t)(ms / 1e3);
    t.tv_nsec = (long)((ms - (double)t.tv_sec * 1e3) * 1e6);
    nanosleep(&t, NULL);
}

static int by_value(const void *a, const void *b) {
    const double x = *(const double *)a, y = *(const double *)b;
    return (x > y) - (x < y);
}

/* The value below which a share `q` of the sorted values lies (nearest rank). */
static double quantile(const double *sorted, int n, double q) {
    if (n == 0) return 0;
    int i = (int)(q * n + 0.999999) - 1;
    if (i < 0) i = 0;
    if (i >= n) i = n - 1;
    return sorted[i];
}

/* ---- the band, read through shared memory ---- */
struct band {
    Display *dpy;
    Window root;
    int x, y, w, h;
    XImage *image;
    XShmSegmentInfo shm;
    size_t bytes;
};

static int band_open(struct band *b) {
    const int screen = DefaultScreen(b->dpy);
    if (!XShmQueryExtension(b->dpy)) {
        fprintf(stderr, "latency: the display has no MIT-SHM\n");
        return 0;
    }
    b->image = XShmCreateImage(b->dpy, DefaultVisual(b->dpy, screen), (unsigned)DefaultDepth(b->dpy, screen),
                               ZPixmap, NULL, &b->shm, (unsigned)b->w, (unsigned)b->h);
    if (!b->image) return 0;
    b->bytes = (size_t)b->image->bytes_per_line * (size_t)b->image->height;
    b->shm.shmid = shmget(IPC_PRIVATE, b->bytes, IPC_CREAT | 0600);
    if (b->shm.shmid < 0) return 0;
    b->shm.shmaddr = b->image->data = shmat(b->shm.shmid, NULL, 0);
    b->shm.readOnly = False;
    XShmAttach(b->dpy, &b->shm);
    XSync(b->dpy, False);
    shmctl(b->shm.shmid, IPC_RMID, NULL);   /* goes when both sides let go */
    return 1;
}

/* The band as the server shows it now, in b->image->data. */
static void band_read(struct band *b) { XShmGetImage(b->dpy, b->root, b->image, b->x, b->y, AllPlanes); }

/* Waits until two reads STILL_GAP_MS apart agree and keeps that picture in `still`. */
static int band_wait_still(struct band *b, unsigned char *still) {
    for (int i = 0; i < STILL_READS; i++) {
        band_read(b);
        memcpy(still, b->image->data, b->bytes);
        sleep_ms(STILL_GAP_MS);
        band_read(b);
        if (memcmp(still, b->image->data, b->bytes) == 0) return 1;
    }
    return 0;
}

/* ---- the self-test's target ---- */
static int follow_pointer(Display *dpy) {
    const int screen = DefaultScreen(dpy);
    const int w = DisplayWidth(dpy, screen), h = DisplayHeight(dpy, screen), half = 20;
    XSetWindowAttributes a;
    memset(&a, 0, sizeof a);
    a.override_redirect = True;
    a.background_pixel = BlackPixel(dpy, screen);
    a.event_mask = PointerMotionMask;
    Window win = XCreateWindow(dpy, DefaultRootWindow(dpy), 0, 0, (unsigned)w, (unsigned)h, 0, CopyFromParent,
                               InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask, &a);
    GC gc = XCreateGC(dpy, win, 0, NULL);
    XMapRaised(dpy, win);
    int shown = -1000;
    for (;;) {
        XEvent e;
        XNextEvent(dpy, &e);
        if (e.type != MotionNotify) continue;
        int x = e.xmotion.x;
        while (XCheckTypedWindowEvent(dpy, win, MotionNotify, &e)) x = e.xmotion.x;
        XSetForeground(dpy, gc, BlackPixel(dpy, screen));
        XFillRectangle(dpy, win, gc, shown - half, 0, 2 * half, (unsigned)h);
        XSetForeground(dpy, gc, WhitePixel(dpy, screen));
        XFillRectangle(dpy, win, gc, x - half, 0, 2 * half, (unsigned)h);
        XFlush(dpy);
        shown = x;
    }
    return 0;
}

/* ---- the moves ---- */
struct run {
    int moves, offset, timeout_ms, start_x, start_y;
    double *latency;      /* ms, one per move that changed the band */
    int changed, timed_out, unsettled;
    double *poll;         /* ms, one per read of the band */
    size_t polls, poll_room;
};

/* One move and the polls after it: the ms to the first change, or -1 when none came in time. */
static double one_move(struct band *b, struct run *r, int i, const unsigned char *before) {
    const int x = (i % 2) ? r->start_x : r->start_x + r->offset;
    XTestFakeMotionEvent(b->dpy, DefaultScreen(b->dpy), x, r->start_y, CurrentTime);
    XFlush(b->dpy);
    const double moved = now_ms();
    for (double t = moved; t - moved < r->timeout_ms;) {
        const double a = now_ms();
        band_read(b);
        t = now_ms();
        if (r->polls < r->poll_room) r->poll[r->polls++] = t - a;
        if (memcmp(before, b->image->data, b->bytes) != 0) return t - moved;
    }
    return -1;
}

static void measure(struct band *b, struct run *r) {
    unsigned char *before = malloc(b->bytes);
    XTestFakeMotionEvent(b->dpy, DefaultScreen(b->dpy), r->start_x, r->start_y, CurrentTime);
    XSync(b->dpy, False);
    sleep_ms(SETTLE_MS);
    for (int i = 0; i < r->moves; i++) {
        sleep_ms(MIN_PAUSE_MS + rand() % PAUSE_SPREAD_MS);   /* not in step with the frames */
        if (!band_wait_still(b, before)) r->unsettled++;
        const double ms = one_move(b, r, i, before);
        if (ms < 0)
            r->timed_out++;
        else
            r->latency[r->changed++] = ms;
    }
    free(before);
}

static void report(const struct run *r) {
    qsort(r->latency, (size_t)r->changed, sizeof *r->latency, by_value);
    qsort(r->poll, r->polls, sizeof *r->poll, by_value);
    double sum = 0;
    for (size_t i = 0; i < r->polls; i++) sum += r->poll[i];
    const int n = r->changed;
    printf("moves total %d changed %d timed_out %d unsettled %d timeout_ms %d\n", r->moves, n, r->timed_out,
           r->unsettled, r->timeout_ms);
    printf("latency min %.2f median %.2f p90 %.2f p99 %.2f max %.2f\n", n ? r->latency[0] : 0,
           quantile(r->latency, n, 0.5), quantile(r->latency, n, 0.9), quantile(r->latency, n, 0.99),
           n ? r->latency[n - 1] : 0);
    printf("poll median %.4f mean %.4f p99 %.4f max %.4f polls %zu\n", quantile(r->poll, (int)r->polls, 0.5),
           r->polls ? sum / (double)r->polls : 0, quantile(r->poll, (int)r->polls, 0.99),
           r->polls ? r->poll[r->polls - 1] : 0, r->polls);
}

static int usage(void) {
    fprintf(stderr, "usage: latency -d DISPLAY -b X,Y,W,H [-p X,Y] [-o PIXELS] [-n MOVES] [-t MS] [-s SEED]\n"
                    "       latency -d DISPLAY -F\n");
    return 2;
}

int main(int argc, char **argv) {
    const char *name = NULL;
    struct band b;
    struct run r;
    memset(&b, 0, sizeof b);
    memset(&r, 0, sizeof r);
    r.moves = 200;
    r.offset = 40;
    r.timeout_ms = 200;
    r.start_x = r.start_y = -1;
    int target = 0, opt;
    unsigned seed = 1;
    while ((opt = getopt(argc, argv, "d:b:p:o:n:t:s:F")) != -1) {
        switch (opt) {
            case 'd': name = optarg; break;
            case 'b': if (sscanf(optarg, "%d,%d,%d,%d", &b.x, &b.y, &b.w, &b.h) != 4) return usage(); break;
            case 'p': if (sscanf(optarg, "%d,%d", &r.start_x, &r.start_y) != 2) return usage(); break;
            case 'o': r.offset = atoi(optarg); break;
            case 'n': r.moves = atoi(optarg); break;
            case 't': r.timeout_ms = atoi(optarg); break;
            case 's': seed = (unsigned)strtoul(optarg, NULL, 10); break;
            case 'F': target = 1; break;
            default: return usage();
        }
    }
    if (!(b.dpy = XOpenDisplay(name))) {
        fprintf(stderr, "latency: cannot open the display\n");
        return 1;
    }
    if (target) return follow_pointer(b.dpy);
    if (b.w <= 0 || b.h <= 0 || r.moves <= 0 || r.timeout_ms <= 0) return usage();
    int event, error, major, minor;
    if (!XTestQueryExtension(b.dpy, &event, &error, &major, &minor)) {
        fprintf(stderr, "latency: the display has no XTest\n");
        return 1;
    }
    b.root = DefaultRootWindow(b.dpy);
    if (!band_open(&b)) return 1;
    if (r.start_x < 0) {
        r.start_x = b.x + b.w / 2 - r.offset / 2;
        r.start_y = b.y + b.h / 2;
    }
    srand(seed);
    r.latency = calloc((size_t)r.moves, sizeof *r.latency);
    r.poll_room = (size_t)1 << 21;
    r.poll = malloc(r.poll_room * sizeof *r.poll);
    measure(&b, &r);
    report(&r);
    return r.timed_out ? 3 : 0;
}

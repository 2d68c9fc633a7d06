/* Reads what is on the screen from outside the program, as any X client
 * would: the pixels of the root window at a few points, sampled every
 * couple of milliseconds, and the top-level windows that disappear.
 *
 *   screen_sampler DURATION_MS X Y [X Y ...]
 *
 * Prints "ready" once it watches, then one line per event, MS being the
 * milliseconds since it started to watch:
 *   MS colour RRGGBB [RRGGBB ...]   the points' colours, first and whenever
 *                                   one of them changes
 *   MS gone WINDOW                  a top-level X window was unmapped or
 *                                   destroyed
 * A program's own device contexts cannot tell when its drawing reaches the
 * screen; this can. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

enum { kMaxPoints = 8, kIntervalUs = 2000 };

static long NowMs(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

/* The colour under one point as RRGGBB, whatever the visual's masks. */
static unsigned long ColourAt(Display* display, Window root, int x, int y) {
  XImage* image = XGetImage(display, root, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return 0xFFFFFFFFUL; /* off the screen: no colour */
  unsigned long pixel = XGetPixel(image, 0, 0);
  unsigned long masks[3] = {image->red_mask, image->green_mask, image->blue_mask};
  unsigned long rgb = 0;
  for (int i = 0; i < 3; ++i) {
    unsigned long mask = masks[i], value = pixel & mask;
    if (!mask) continue;
    while (!(mask & 1)) { mask >>= 1; value >>= 1; }
    rgb = (rgb << 8) | (value * 255 / mask);
  }
  XDestroyImage(image);
  return rgb;
}

int main(int argc, char** argv) {
  if (argc < 4 || argc % 2 != 0 || (argc - 2) / 2 > kMaxPoints) {
    fprintf(stderr, "usage: screen_sampler DURATION_MS X Y [X Y ...]\n");
    return 2;
  }
  const long duration = atol(argv[1]);
  const int count = (argc - 2) / 2;
  int xs[kMaxPoints], ys[kMaxPoints];
  for (int i = 0; i < count; ++i) {
    xs[i] = atoi(argv[2 + 2 * i]);
    ys[i] = atoi(argv[3 + 2 * i]);
  }
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "screen_sampler: no X display\n");
    return 1;
  }
  Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);
  printf("ready\n");
  fflush(stdout);

  unsigned long last[kMaxPoints];
  int first = 1;
  const long start = NowMs();
  for (long now = start; now - start < duration; now = NowMs()) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == UnmapNotify && event.xunmap.event == root)
        printf("%ld gone %#lx\n", now - start, (unsigned long)event.xunmap.window);
      else if (event.type == DestroyNotify && event.xdestroywindow.event == root)
        printf("%ld gone %#lx\n", now - start, (unsigned long)event.xdestroywindow.window);
    }
    unsigned long colours[kMaxPoints];
    int changed = first;
    for (int i = 0; i < count; ++i) {
      colours[i] = ColourAt(display, root, xs[i], ys[i]);
      if (!first && colours[i] != last[i]) changed = 1;
    }
    if (changed) {
      printf("%ld colour", now - start);
      for (int i = 0; i < count; ++i) printf(" %06lx", colours[i]);
      printf("\n");
      memcpy(last, colours, sizeof last);
      first = 0;
    }
    struct timespec pause = {0, kIntervalUs * 1000L};
    nanosleep(&pause, NULL);
  }
  fflush(stdout);
  XCloseDisplay(display);
  return 0;
}

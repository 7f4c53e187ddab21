// Preloaded (LD_PRELOAD) into the real program to time it from outside:
//  - start-up: from the program's start to the first page presented;
//  - pacing: the calls to SDL_GetTicks made from the program itself (the
//    frame loop's clock reads it once a pass), counted over their span.
// Writes what it knows once a second to $KORVELL_TIMING_OUT (standard error
// without it). tools/measure_pacing_and_startup.sh builds and uses it:
//   gcc -O2 -shared -fPIC -o timing_preload.so timing_preload.c -ldl
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <sys/syscall.h>

static double now_s(void) { struct timespec t; clock_gettime(CLOCK_MONOTONIC, &t); return t.tv_sec + t.tv_nsec / 1e9; }
static double started, first_present = -1, first_tick = -1, last_tick = -1;
static long ticks;
static uint32_t (*real_get_ticks)(void);
static void (*real_present)(void*);
static char exe[4096];

__attribute__((constructor)) static void begin(void) {
    started = now_s();
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    exe[n > 0 ? n : 0] = 0;
}
static void report(void) {
    FILE* out = fopen(getenv("KORVELL_TIMING_OUT") ? getenv("KORVELL_TIMING_OUT") : "/dev/stderr", "w");
    if (!out) return;
    fprintf(out, "first page after %.1f ms\n", (first_present - started) * 1000);
    if (ticks > 1) fprintf(out, "passes %ld over %.3f s: %.3f a second\n", ticks - 1, last_tick - first_tick, (ticks - 1) / (last_tick - first_tick));
    fclose(out);
}
static int page_given;
static int (*real_lock)(void*, const void*, void**, int*);
static int (*real_update)(void*, const void*, const void*, int);
int SDL_LockTexture(void* t, const void* r, void** p, int* pitch) {
    if (!real_lock) real_lock = dlsym(RTLD_NEXT, "SDL_LockTexture");
    page_given = 1;
    return real_lock(t, r, p, pitch);
}
int SDL_UpdateTexture(void* t, const void* r, const void* p, int pitch) {
    if (!real_update) real_update = dlsym(RTLD_NEXT, "SDL_UpdateTexture");
    page_given = 1;
    return real_update(t, r, p, pitch);
}
// The first page shown: the first present after a page went into the texture.
void SDL_RenderPresent(void* renderer) {
    if (!real_present) real_present = dlsym(RTLD_NEXT, "SDL_RenderPresent");
    real_present(renderer);
    if (first_present < 0 && page_given) first_present = now_s();
    // What is known so far, once a second: the program may be ended by a signal.
    static double reported;
    if (first_present >= 0 && now_s() - reported >= 1.0) {
        reported = now_s();
        report();
    }
}
uint32_t SDL_GetTicks(void) {
    if (!real_get_ticks) real_get_ticks = dlsym(RTLD_NEXT, "SDL_GetTicks");
    Dl_info info;
    if (dladdr(__builtin_return_address(0), &info) && info.dli_fname && strcmp(info.dli_fname, exe) == 0) {
        double t = now_s();
        if (first_tick < 0) first_tick = t;
        last_tick = t;
        ++ticks;
    }
    return real_get_ticks();
}

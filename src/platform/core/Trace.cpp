// BRICKFALL_TRACE names a file that gets a line per moment worth timing from outside: seconds of
// the wall clock (comparable with `date +%s.%N`), then what happened.
#include "platform/core/Trace.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

void TraceMoment(const char* what) {
    static const char* path = std::getenv("BRICKFALL_TRACE");
    if (!path || !*path) return;
    FILE* f = std::fopen(path, "a");
    if (!f) return;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::fprintf(f, "%lld.%06ld %s\n", (long long)now.tv_sec, long(now.tv_nsec / 1000), what);
    std::fclose(f);
}

#include <malloc.h>

#include "app/App.h"

int main(int argc, char** argv) {
    // One malloc arena: the worker threads (sound synthesis, the software
    // rasteriser) would each keep an arena of freed pages resident, a few MiB
    // of a window's memory, for allocations that are rare after start-up.
    mallopt(M_ARENA_MAX, 1);
    return dl::runApp(argc, argv);
}

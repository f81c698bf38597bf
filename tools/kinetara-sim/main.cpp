// Runs the laboratory's simulations without a host, so anyone can watch a scene or an experiment work.
#include "Commands.h"

#include <cstdio>
#include <cstring>

int main (int argc, char** argv)
{
    if (argc >= 2 && std::strcmp (argv[1], "scene") == 0)
        return kinetara::sim::runSceneCommand (argc - 1, argv + 1);

    if (argc >= 2 && std::strcmp (argv[1], "tank") == 0)
        return kinetara::sim::runTankCommand (argc - 1, argv + 1);

    std::fprintf (stderr, "usage: kinetara-sim scene|tank [options]  (kinetara-sim scene --help)\n");
    return 2;
}

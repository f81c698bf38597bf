// Runs the laboratory's simulations without a host, so anyone can watch a scene or an experiment work.
#include "Commands.h"

#include "../common/CommandLine.h"
#include "../common/Files.h"

#include <cstdio>
#include <string>

// Picks the command by its first argument and passes on the arguments after it. Wrong usage thrown
// by a command ends here as a message on stderr and usageExitCode; other exception types are not
// caught.
int main (int argc, char** argv)
{
    kinetara::cli::removeTemporaryFilesOnSignals();
    // Stays empty without arguments, so the calls below reach argv + 2 only when a command was
    // given.
    const std::string command = argc >= 2 ? argv[1] : "";
    try
    {
        if (command == "scene")
            return kinetara::sim::runSceneCommand (argc - 2, argv + 2);
        if (command == "tank")
            return kinetara::sim::runTankCommand (argc - 2, argv + 2);
        if (command == "room")
            return kinetara::sim::runRoomCommand (argc - 2, argv + 2);
    }
    catch (const kinetara::cli::UsageError& e)
    {
        std::fprintf (stderr, "kinetara-sim: %s\n", e.what());
        return kinetara::cli::usageExitCode;
    }

    const bool help = command == "--help" || command == "-h" || command == "help";
    std::fputs ("usage: kinetara-sim scene INDEX [--seconds S] [--spheres K]\n"
                "       kinetara-sim tank EXPERIMENT [--seconds S] [--png F.png]\n"
                "       kinetara-sim room ROOM [--seconds S] [--notes LIST] [--command LIST]\n"
                "kinetara-sim scene --help, tank --help and room --help describe them.\n",
                help ? stdout : stderr);
    // A call without arguments gets the usage text alone, as there is no unknown command to name.
    if (! help && ! command.empty())
        std::fprintf (stderr, "kinetara-sim: unknown command %s\n", kinetara::cli::inQuotes (command).c_str());
    return help ? 0 : kinetara::cli::usageExitCode;
}

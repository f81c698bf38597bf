#pragma once

// Subcommands of the laboratory simulator; each returns a process exit code.
namespace kinetara::sim
{
// Each reads the words after its name and throws a cli::UsageError for one that does not fit.
int runSceneCommand (int argc, const char* const* argv);   // Particle Lab: kinetara-sim scene ...
int runTankCommand (int argc, const char* const* argv);    // Wave Tank:     kinetara-sim tank ...
int runRoomCommand (int argc, const char* const* argv);    // Experiments:   kinetara-sim room ...
}

#pragma once

// Subcommands of the laboratory simulator; each returns a process exit code.
namespace kinetara::sim
{
int runSceneCommand (int argc, char** argv);   // Particle Lab: kinetara-sim scene ...
int runTankCommand (int argc, char** argv);    // Wave Tank:     kinetara-sim tank ...
}

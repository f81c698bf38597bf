#pragma once

#include "../common/Files.h"
#include "HostSession.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <string>
#include <vector>

namespace kinetara::host
{
// A parameter's plain value set at a time of the take (0 for the first block).
struct TimedValue
{
    juce::String id;
    float value = 0.0f;
    double seconds = 0.0;
};

// What kinetara-host take records and replays, read and checked before anything runs.
struct TakeRun
{
    juce::File bundle;
    double rate = 48000.0;
    int block = 512;
    double seconds = 4.0;
    juce::MidiMessageSequence input; // timestamps in seconds from the take's first sample
    std::vector<TimedValue> values;
    std::vector<BypassChange> bypass;  // during the recording pass, as a plug-in wrapper's bypass
    std::vector<int> replayBlocks;   // empty: the recording's block size
    double replayRate = 0.0;         // 0: the recording's rate
    cli::OutputPath out, midiOut, replayOut, stateOut;
};

// Records a take in a processor of the bundle's library, replays it, reloads it and round-trips it
// through the bundle's VST3 face; prints a line per pass and returns the exit code.
int runTake (const TakeRun& run);
} // namespace kinetara::host

#pragma once

// The engine's instruments: the 48-voice pool, the note choice and the MIDI note output.

#include "core/SoundEvent.h"
#include "parameters/ParameterSnapshot.h"
#include "parameters/ParameterTables.h"
#include "sound/MidiNoteTable.h"
#include "sound/NoteChoice.h"
#include "sound/SampleBank.h"
#include "sound/Voice.h"

#include <array>

namespace kinetara
{

// Instrument codes: the choices of "instrument", then the drum voice, which only the event
// routing asks for.
struct Instrument
{
    static constexpr int grandPiano = 0;
    static constexpr int resonators = 1;
    static constexpr int tuningFork = 2;
    static constexpr int gong = 3;
    static constexpr int pluckedString = 4;
    static constexpr int waterDrop = 5;
    static constexpr int airPad = 6;
    static constexpr int drumVoice = 7;
};

// The parameters a voice start reads.
struct VoiceParameters
{
    ParameterHandle waveEventMix {};                    // "waveEventMix"
    ParameterHandle echoCueGain {};                     // "echoCueGain", dB
    ParameterHandle decay {};                           // "decay"
    ParameterHandle motionTarget {};                    // "motionTarget": 3 = "Energy to decay"
    ParameterHandle cueDensity {};                      // "workshopCueDensity": 1 = "Balanced"
    ParameterHandle ballMaterial {};                    // "ball"
    ParameterHandle wallMaterial {};                    // "wall"
    ParameterHandle tankWallMaterial {};                // "tankWall"
    ParameterHandle tankShape {};                       // "tank": 2 = the ellipse
    ParameterHandle instrument {};                      // "instrument"
    std::array<ParameterHandle, 3> gateTimbres {};      // "innerGateTimbre" ..: 0 = "Event route"
    std::array<ParameterHandle, eventTypeCount> kindInstruments {};   // evt<Name>Instrument: 0 = "Global"

    // Construction time: the handles of the registered parameters.
    static VoiceParameters bind (const ParameterSnapshot& snapshot);
};

// Engine state a voice start reads, kept up to date by the engine.
struct VoiceContext
{
    bool particleLabActive = true;   // no other area active
    bool experimentsActive = false;
    int scene = 0;                   // the Particle Lab scene
    float motion = 0.0f;             // the smoothed motion control q, 0..1
};

// What the pool adds to the mix in one sample: the dry pair (the declick carry included) and the
// reverb input pair.
struct VoiceMix
{
    float left = 0.0f;
    float right = 0.0f;
    float sendLeft = 0.0f;
    float sendRight = 0.0f;
};

// 48 voices and the declick carry that fades out the last sample of a voice taken over.
// A plain record that copies by value. A scene snapshot needs only `voices` and `declickCarry`;
// the rate fields and the bank belong to the running engine, and piano voices point into the
// process-wide bank, so they are valid only within this process.
struct VoicePool
{
    static constexpr int voiceCount = 48;

    std::array<Voice, voiceCount> voices {};
    std::array<float, 2> declickCarry {};
    double sampleRate = 48000.0;
    float declickDecay = 0.0f;       // exp(-1 / (0.004 x sample rate))
    float attackIncrement = 0.0f;    // 1 / (0.0008 x sample rate)
    float weightScale = 0.0f;        // 1 / (0.018 x sample rate)
    const SampleBank* bank = nullptr;

    // All voices idle, carry silent, coefficients for the rate. A null bank keeps the piano silent.
    void prepare (double newSampleRate, const SampleBank* sampleBank) noexcept;

    // Every voice idle, each last output moved into the declick carry (simulation reset).
    void clearAll() noexcept;

    // The voice to start: the first free one, else the quietest (the first of equals); its last
    // output goes to the declick carry and it is cleared.
    Voice& takeVoice() noexcept;

    // One sample of all voices. Normalised, the pair is scaled by sqrt(limit / max(weights, limit)).
    // The dry pair already holds the declick carry: the caller must not add the carry again.
    VoiceMix renderSample (bool normalise, float limit) noexcept;

    int activeCount() const noexcept;
};

// The instrument an event plays: its gate's timbre, else its kind's instrument, else its own
// override, else "instrument". Drum voices are decided before this (see startVoice).
int instrumentForEvent (const SoundEvent& event, const VoiceParameters& parameters) noexcept;

// Starts a voice for the event at a note and a level 0..1: a drum for a spark of kind 1 or an
// override 7, else the piano or a resonator bank. A kind whose gain is 0 starts nothing.
void startVoice (VoicePool& pool, const SoundEvent& event, int note, float level,
                 const VoiceParameters& parameters, const VoiceContext& context) noexcept;

// 440 x 2^((note - 69) / 12).
double noteFrequency (double note) noexcept;

} // namespace kinetara

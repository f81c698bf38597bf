#include "sound/SoundEngine.h"

#include <cmath>

namespace kinetara
{
SoundEngine::SoundEngine()
    : history (std::make_unique<WorldHistory>())
{
    lookaheadRing.assign (1, {});
    fallbackMidi.ensureSize (4096);
}

SoundEngine::~SoundEngine() = default;

int SoundEngine::bindParameters (const ParameterSnapshot& snapshot)
{
    noteParameters = NoteParameters::bind (snapshot);
    voiceParameters = VoiceParameters::bind (snapshot);
    return p.bind (snapshot);
}

void SoundEngine::prepareToPlay (double sampleRate, float quantizeValue)
{
    rate = sampleRate;
    ticksPerSample = 360.0 / sampleRate;
    pace = ticksPerSample;

    outputLimiterGain = 1.0f;
    tankLimiterGain = 1.0f;
    limiterRelease = (float) -std::expm1 (-1.0 / (0.14 * sampleRate));
    tankListening = {};
    listeningPrevious = listeningCurrent = {};

    juce::Reverb::Parameters reverbParameters;
    reverbParameters.roomSize = 0.5f;
    reverbParameters.damping = 0.66f;
    reverbParameters.wetLevel = 0.43f;
    reverbParameters.dryLevel = 0.0f;
    reverbParameters.width = 1.0f;
    reverbParameters.freezeMode = 0.0f;
    reverb.setParameters (reverbParameters);
    reverb.setSampleRate (sampleRate);
    reverb.reset();

    pool.prepare (sampleRate, &SampleBank::instance());
    midiNotes.reset();
    delayedEvents.clear();
    delayedNotes.clear();
    holdUntil.fill (0);
    heldNotes.fill (0);
    motionMemory.forget();
    eventGrid = 0.0f;

    lookahead = (int) std::ceil (0.5 * sampleRate);
    lookaheadRing.assign ((size_t) std::max (1, lookahead), {});
    lookaheadPosition = 0;
    const int latency = quantizeValue >= 3.0f ? lookahead : 0;
    wantedLatency.store (latency);
    latencyChanged.store (false);

    masterGain.length = std::max (1, (int) (0.02 * sampleRate));
    pickupMixRamp.length = std::max (1, (int) (0.025 * sampleRate));
    motionRamp.length = std::max (1, (int) (0.045 * sampleRate));
    const float gainDb = p.gain.get();
    masterGain.jump ((gainDb > -100.0f ? std::pow (10.0f, gainDb * 0.05f) : 0.0f) * p.audio.get());
    pickupMixRamp.jump (p.pickupMix.get() * 3.3f);
    motionRamp.jump (0.0f);
    lowPass = {};

    windPads = {};
    fallingSpheres = {};
    fallingAccumulator = 0.0;
    listeningAccumulator = 0.0;
    tankTickAccumulator = 0.0;
    labAccumulator = 0.0;
    bulletTime = 0;
    samplesRendered = 0;

    tank.clearWaves();
    pickupHistory.clearTail();
    allNotesOffRequest = true;
}
} // namespace kinetara

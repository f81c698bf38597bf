#include "sound/SoundEngine.h"

#include <cmath>

namespace kinetara
{
namespace
{
    constexpr double twoPi = 6.283185307179586;
    constexpr float limiterCeiling = 0.94f;
    constexpr float tankCeiling = 0.42f;
} // namespace

void SoundEngine::renderSubBlock (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& hostMidi,
                                  int startOffset, int length, bool replaying) noexcept
{
    // Tank listening filters follow the simulated time of one listening step.
    const double t = 1.0 / (std::max (1.0e-6, (double) timeScale) * 4800.0);
    tankA = (float) -std::expm1 (-twoPi * 85.0 * t);
    tankB = (float) -std::expm1 (-twoPi * 520.0 * t);
    tankC = (float) -std::expm1 (-t / 0.052);

    // Among the rooms only the Doppler room normalises, and it is not in place yet.
    normaliseVoices = particleLabActive() || waveTankActive;
    normaliseLimit = waveTankActive ? 4.25f : 3.4f;

    if (buffer.getNumChannels() > 0)
        buffer.setNotClear();

    // A replayed take brings its own MIDI; the take recorder supplies it once it exists.
    auto next = hostMidi.findNextSamplePosition (startOffset);
    const auto end = hostMidi.cend();

    for (int i = startOffset; i < startOffset + length; ++i)
    {
        if (! replaying)
        {
            for (; next != end && (*next).samplePosition <= i; ++next)
            {
                const auto event = *next;
                if (event.numBytes > 2)
                    handleMidiInput (event.data, event.numBytes, i);
            }
        }
        renderSample (buffer, i);
    }
}

void SoundEngine::stepParticleLab (int i) noexcept
{
    double increment = rewinding ? ticksPerSample : pace;
    if (bulletTime > 0)
    {
        increment *= 0.34;
        --bulletTime;
    }
    labAccumulator += increment;

    while (labAccumulator >= 1.0)
    {
        labAccumulator -= 1.0;
        smoothedStrength += (liveStrength - smoothedStrength) * 0.15f;
        smoothedBounce += (liveBounce - smoothedBounce) * 0.15f;

        auto tickSettings = settings;
        tickSettings.strength = smoothedStrength;
        tickSettings.bounce = smoothedBounce;
        tickSettings.angle = gravityAngle;
        const double bps = transport.quarterNotesPerSample;
        if (gravitySync != 0 && bps > 0.0 && tickSettings.field == 0)
        {
            const double beat = transport.position + (i - subBlockStart) * bps;
            if (gravitySync == 1)
                tickSettings.angle += (float) (juce::MathConstants<double>::pi * std::remainder (std::floor (beat), 2.0));
            else
                tickSettings.angle += (float) (twoPi * std::remainder ((beat - transport.lastBarStart) / transport.quarterNotesPerBar, 1.0));
        }
        world.applySettings (tickSettings);

        if (! rewinding)
        {
            const auto batch = world.step();
            if (autoSlow && batch.count >= 3 && bulletTime == 0)
                bulletTime = (int) std::floor (0.36 * rate);
            routeBatch (batch, midiLive, i);
        }

        tickCounter = (tickCounter + 1) % 6;
        if (tickCounter == 0)
        {
            sceneDirty = true;
            if (rewinding)
            {
                stepWorldHistoryBack();
            }
            else
            {
                pushWorldHistory();
                updateWindPads();
                if (midiLive)
                    sendMotionControllers (i);
            }
        }
    }
}

void SoundEngine::stepWaveTank (int i) noexcept
{
    fallingAccumulator += pace;
    while (fallingAccumulator >= 1.0)
    {
        fallingAccumulator -= 1.0;
        stepFallingSpheres (i);
    }

    listeningAccumulator += (double) timeScale * WaveTank::listeningStepsPerSecond / rate;
    while (listeningAccumulator >= 1.0)
    {
        listeningAccumulator -= 1.0;
        listeningPrevious = listeningCurrent;
        listeningCurrent = renderTankPickups (tankA, tankB, tankC);
    }

    tankTickAccumulator += (double) timeScale * WaveTank::ticksPerSecond / rate;
    while (tankTickAccumulator >= 1.0)
    {
        tankTickAccumulator -= 1.0;
        routeBatch (tank.step (isOn (p.plateSustain), p.waveSensitivity.get()), midiLive, i);

        std::array<int, TankGrains::pickupCount> notes {};
        for (size_t k = 0; k < notes.size(); ++k)
            notes[k] = asInt (p.pickupNote[k]);
        routeBatch (grains.update (tank, tank.geometry == WaveTank::chladniPlate, isOn (p.waveGrains),
                                   p.waveCrest.get(), notes),
                    midiLive, i);

        std::array<float, 4> heights {};
        for (int k = 0; k < WaveTank::pickupCount; ++k)
            if (tank.pickupEnabled (k))
                heights[(size_t) k] = WaveTank::sampleField (tank.listening.height, tank.pickups[(size_t) k]);
        pickupHistory.write (heights);
        ++tankTickCounter;
        sceneDirty = true;
    }
}

void SoundEngine::releaseDueQueues (int i) noexcept
{
    if (delayedEvents.count > 0)
        delayedEvents.releaseDue (samplesRendered, [this, i] (const DelayedEvent& entry)
                                  { playSoundEvent (entry.event, midiLive, i); });

    if (delayedNotes.count > 0)
        delayedNotes.releaseDue (samplesRendered, [this, i] (const DelayedNote& entry)
        {
            if (! p.eventEnabled (entry.event.kind))
                return;
            startVoice (entry.event, entry.note, entry.level);
            if (midiLive && entry.channel != 0)
                sendMidiNote (entry.note, entry.level, entry.channel, i, 0.093);
        });
}

void SoundEngine::renderSample (juce::AudioBuffer<float>& buffer, int i) noexcept
{
    // Experiments area: display clock and the active room.
    if (experimentsActive)
    {
        displayAccumulator += 60.0 / rate;
        if (displayAccumulator >= 1.0)
        {
            displayAccumulator -= 1.0;
            rebuildPermit = true;
            sceneDirty = true;
        }
        if (running)
            tickActiveRoom (i, midiLive);
    }

    if ((running || rewinding) && particleLabActive())
        stepParticleLab (i);

    if (waveTankActive && running)
        stepWaveTank (i);

    releaseDueQueues (i);

    if (midiNotes.hasDueNotes (samplesRendered))
        releaseDueMidiNotes (i, false);

    // The voice pool adds the declick carry with the voices.
    StereoPair dry {};

    // Sound Waves, the audio-rate rooms and the live-sound tone join the mix here once they exist.

    const StereoPair wind = (particleLabActive() || waveTankActive) ? renderWindPads() : StereoPair {};
    StereoPair tone {};

    if (waveTankActive && running)
    {
        const float mix = pickupMixRamp.step();
        const auto fraction = (float) listeningAccumulator;
        StereoPair pair { (listeningPrevious.left + (listeningCurrent.left - listeningPrevious.left) * fraction) * mix,
                          (listeningPrevious.right + (listeningCurrent.right - listeningPrevious.right) * fraction) * mix };
        tankLimiterGain += (1.0f - tankLimiterGain) * limiterRelease;
        const float peak = std::max (std::abs (pair.left), std::abs (pair.right));
        tankLimiterGain = std::min (tankLimiterGain, tankCeiling / std::max (tankCeiling, peak));
        tone = { pair.left * tankLimiterGain, pair.right * tankLimiterGain };
    }

    // The Nearest modes hear these sources half a second late, in step with the delayed events.
    auto& frame = lookaheadRing[lookaheadPosition];
    std::array<float, 4> sources { wind.left, wind.right, tone.left, tone.right };
    if (quantizeMode >= 3)
        std::swap (frame, sources);
    else
        frame = sources;
    if (++lookaheadPosition >= lookaheadRing.size())
        lookaheadPosition = 0;
    const StereoPair heardWind { sources[0], sources[1] };
    const StereoPair heardTone { sources[2], sources[3] };

    StereoPair reverbIn { 0.55f * heardWind.left, 0.55f * heardWind.right };
    dry.left += heardWind.left + heardTone.left;
    dry.right += heardWind.right + heardTone.right;

    renderVoices (normaliseVoices, normaliseLimit, dry, reverbIn);

    float wetLeft = reverbIn.left, wetRight = reverbIn.right;
    reverb.processStereo (&wetLeft, &wetRight, 1);

    // Output control
    const float q = motionRamp.step();
    const float ambience = motionMode == 2 ? depth * (2.3f * q + 0.35f) : depth;
    const float modeFactor = motionMode == 1 ? q + 0.25f : 1.0f;
    const float level = modeFactor * masterGain.step();
    float left = level * (dry.left + wetLeft * ambience);
    float right = level * (dry.right + wetRight * ambience);
    if (motionMode == 4)
    {
        const float pole = (float) std::exp (-twoPi * 180.0 * std::exp2 (5.75 * q) / rate);
        lowPass.left += (left - lowPass.left) * (1.0f - pole);
        lowPass.right += (right - lowPass.right) * (1.0f - pole);
        left = lowPass.left;
        right = lowPass.right;
    }
    else
    {
        lowPass = { left, right };
    }

    // Limiter. A non-finite sample would poison the gain and the reverb for good: it is
    // written as silence and the reverb starts over.
    const int channels = buffer.getNumChannels();
    const bool mono = channels == 1;
    float folded = (left + right) * 0.70710677f;
    const float peak = mono ? std::abs (folded) : std::max (std::abs (left), std::abs (right));
    if (std::isfinite (peak))
    {
        const float target = limiterCeiling / std::max (peak, limiterCeiling);
        outputLimiterGain = std::min (outputLimiterGain + (1.0f - outputLimiterGain) * limiterRelease, target);
        if (target == 1.0f && outputLimiterGain > 0.99999f)
            outputLimiterGain = 1.0f;
    }
    else
    {
        left = right = folded = 0.0f;
        lowPass = {};
        reverb.reset();
    }

    if (channels >= 1)
        buffer.setSample (0, i, (mono ? folded : left) * outputLimiterGain);
    if (channels >= 2)
        buffer.setSample (1, i, right * outputLimiterGain);

    ++samplesRendered;
}
} // namespace kinetara

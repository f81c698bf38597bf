#include "sound/SoundEngine.h"

#include <cmath>

namespace kinetara
{
namespace
{
    constexpr double twoPi = 6.283185307179586;

    double wrapPhase (double phase) noexcept { return phase >= twoPi ? phase - twoPi : phase; }
} // namespace

void SoundEngine::dropIntoTank (TankPoint point, float strength, int sampleOffset, bool fromSphere, int note) noexcept
{
    if (! waveTankActive || ! tank.isOpenPoint (point))
        return;

    const int source = fromSphere ? 0 : asInt (p.waveSource);
    tank.dropAt (point, source, strength);

    SoundEvent event;
    event.kind = kindNumber (EventKind::drop);
    event.x = point.x;
    event.y = point.y;
    event.energy = 0.7f * std::abs (strength);
    event.speed = std::abs (strength);
    event.note = note;
    event.transpose = source == 1 && note < 0 ? 12 : 0;
    handleSoundEvent (event, isOn (p.midi), sampleOffset);
}

void SoundEngine::stepFallingSpheres (int sampleOffset) noexcept
{
    constexpr float dt = 1.0f / 360.0f;
    const float g = p.gravity.get();
    for (auto& sphere : fallingSpheres)
    {
        if (! sphere.active)
            continue;
        sphere.height -= sphere.speed * dt + g * 0.5f * dt * dt;
        sphere.speed += g * dt;
        if (sphere.height > 0.0f)
            continue;

        sphere.active = false;
        TankPoint cell { sphere.x, sphere.y };
        if (tank.snapToOpenCell (cell))
            dropIntoTank (cell, std::clamp (sphere.speed / 5.0f, 0.15f, 2.0f), sampleOffset, true, -1);
    }
}

void SoundEngine::updateWindPads() noexcept
{
    std::array<float, 3> activity {};
    if (! waveTankActive && p.eventEnabled (kindNumber (EventKind::wind)))
        activity = world.windZoneActivity();

    const float mix = p.windPadMix.get();
    const auto mask = allowedPitchClasses (isOn (p.chord));
    for (size_t z = 0; z < windPads.size(); ++z)
    {
        auto& pad = windPads[z];
        pad.activity = activity[z];
        if (pad.activity <= 0.0f || mix <= 0.0f)
            continue;

        SoundEvent event;
        event.kind = kindNumber (EventKind::wind);
        event.x = settings.windZones[z].x;
        event.y = settings.windZones[z].y;
        event.windZone = (int) z;
        event.transpose = (int) z * 5;
        const int note = nearestAllowed (noteForEvent (event), mask);
        pad.frequency = 440.0f * std::exp2 ((float) (note - 69) / 12.0f);
    }
}

StereoPair SoundEngine::renderWindPads() noexcept
{
    const float mix = p.windPadMix.get();
    if (mix == 0.0f && windPads[0].level < 1.0e-5f && windPads[1].level < 1.0e-5f && windPads[2].level < 1.0e-5f)
        return {};

    StereoPair out;
    for (size_t z = 0; z < windPads.size(); ++z)
    {
        auto& pad = windPads[z];
        const float target = waveTankActive ? 0.0f : mix * pad.activity;
        pad.level += (target - pad.level) * 27.0f / (float) rate;
        if (pad.level < 1.0e-5f)
            continue;

        const float a = pad.activity;
        pad.phase = wrapPhase (pad.phase + twoPi * pad.frequency / rate);
        pad.wobble = wrapPhase (pad.wobble + twoPi * (0.48 + 2.8 * a) / rate);
        const auto main = (float) pad.phase;
        const float tone = std::sin (2.0f * main + 0.38f * std::sin ((float) pad.wobble)) * (0.16f + 0.24f * a)
                         + 0.66f * std::sin (main) + 0.07f * a * std::sin (3.0f * main);
        const float amplitude = 0.13f * pad.level * tone;
        const auto gains = equalPowerPan (std::clamp (settings.windZones[z].x / 4.75f, -1.0f, 1.0f));
        out.left += gains.left * amplitude;
        out.right += gains.right * amplitude;
    }
    return out;
}

void SoundEngine::sendMotionControllers (int sampleOffset) noexcept
{
    if (! isOn (p.motionCC))
    {
        motionMemory.forget();
        return;
    }

    const int body = asInt (p.motionBody);
    const int channel = std::clamp (asInt (p.motionChannel), 1, 16);
    const int first = std::clamp (asInt (p.motionCCStart), 0, 123);
    if (body != motionMemory.body || channel != motionMemory.channel || first != motionMemory.firstController)
    {
        motionMemory.forget();
        motionMemory.body = body;
        motionMemory.channel = channel;
        motionMemory.firstController = first;
    }
    if (body < 1 || body > world.sphereCount || midiOut == nullptr)
        return;

    const auto& sphere = world.spheres[(size_t) (body - 1)];
    const float speed = std::sqrt (sphere.vx * sphere.vx + sphere.vy * sphere.vy);
    const std::array<float, 5> values { sphere.x / 10.0f + 0.5f,
                                        0.5f - sphere.y / 6.2f,
                                        speed / 12.0f,
                                        std::log (1.0f + 0.5f * world.sphereMass (sphere) * speed * speed) / 5.0f,
                                        sphere.rotation / (float) twoPi + 0.5f };
    for (size_t i = 0; i < values.size(); ++i)
    {
        const float v = values[i];
        const int value = (int) std::nearbyint ((v == v ? std::clamp (v, 0.0f, 1.0f) : 0.0f) * 127.0f);
        if (value == motionMemory.lastValues[i])
            continue;
        motionMemory.lastValues[i] = value;
        midiOut->addEvent (juce::MidiMessage::controllerEvent (channel, std::min (127, first + (int) i), value), sampleOffset);
    }
}

void SoundEngine::applyWavePose (const WavePose& pose) noexcept
{
    tank = pose.waveTank;
    fallingSpheres = pose.fallingSpheres;
    grains = pose.grains;
    listeningPrevious = { pose.listeningOutputs[0], pose.listeningOutputs[1] };
    listeningCurrent = { pose.listeningOutputs[2], pose.listeningOutputs[3] };
    fallingAccumulator = pose.phases[0];
    tankTickAccumulator = pose.phases[1];
    listeningAccumulator = pose.phases[2];
    tankLimiterGain = 1.0f;
    clearEventState();
    projectDirty = true;
    allNotesOffRequest = true;
    reverb.reset();
    clearVoices();
}
} // namespace kinetara

/*
 * Renders the three wind-zone tones and reports one sphere's motion as MIDI controllers.
 * updateWindPads() runs at the slower control rate and sets each pad's activity and pitch;
 * renderWindPads() glides towards them per sample. sendMotionControllers() compares each value
 * with the one last sent and writes only differences into the block's MIDI.
 */
#include "sound/RenderHelpers.h"

#include "sound/Instruments.h"

#include <cmath>

namespace kinetara
{
namespace
{
    constexpr double twoPi = 6.283185307179586;

    // One subtraction is enough as long as a step stays below a full turn, which holds for
    // frequencies under the sample rate.
    double wrapPhase (double phase) noexcept { return phase >= twoPi ? phase - twoPi : phase; }
} // namespace

void RenderHelpers::updateWindPads() noexcept
{
    const auto& p = in.parameters;
    // Zero activity is the default, so the Wave Tank or a disabled wind event lets the pads fade
    // out.
    std::array<float, 3> activity {};
    if (! in.areas.waveTankActive && p.eventEnabled (kindNumber (EventKind::wind)))
        activity = in.world.windZoneActivity();

    const float mix = p.windPadMix.get();
    const auto mask = instruments.allowedPitchClasses (isOn (p.chord));
    for (size_t z = 0; z < windPads.size(); ++z)
    {
        auto& pad = windPads[z];
        pad.activity = activity[z];
        // The old frequency is kept, so a fading pad does not change pitch.
        if (pad.activity <= 0.0f || mix <= 0.0f)
            continue;

        // A made-up wind event sends the pad through the same note choice as real ones. The zones
        // are transposed by 0, 5 and 10, and nearestAllowedNote() also clamps the result to
        // 0..127.
        SoundEvent event;
        event.kind = kindNumber (EventKind::wind);
        event.x = in.labSettings.windZones[z].x;
        event.y = in.labSettings.windZones[z].y;
        event.windZone = (int) z;
        event.transpose = (int) z * 5;
        const int note = nearestAllowedNote (instruments.noteForEvent (event), mask);
        pad.frequency = 440.0f * std::exp2 ((float) (note - 69) / 12.0f);
    }
}

StereoPair RenderHelpers::renderWindPads() noexcept
{
    const float mix = in.parameters.windPadMix.get();
    // Even with the mix at 0 the pads render until all three levels have died away, so that
    // closing it does not click.
    if (mix == 0.0f && windPads[0].level < 1.0e-5f && windPads[1].level < 1.0e-5f && windPads[2].level < 1.0e-5f)
        return {};

    const double rate = in.clock.rate;
    StereoPair out;
    for (size_t z = 0; z < windPads.size(); ++z)
    {
        auto& pad = windPads[z];
        const float target = in.areas.waveTankActive ? 0.0f : mix * pad.activity;
        // Approaches the target with a time constant of 1/27 s, about 37 ms: at 48 kHz each sample
        // covers 0.00056 of the distance.
        pad.level += (target - pad.level) * 27.0f / (float) rate;
        if (pad.level < 1.0e-5f)
            continue;

        const float a = pad.activity;
        pad.phase = wrapPhase (pad.phase + twoPi * pad.frequency / rate);
        pad.wobble = wrapPhase (pad.wobble + twoPi * (0.48 + 2.8 * a) / rate);
        const auto main = (float) pad.phase;
        // The fundamental dominates at low activity; more activity raises the wobbling second
        // harmonic and the third.
        const float tone = std::sin (2.0f * main + 0.38f * std::sin ((float) pad.wobble)) * (0.16f + 0.24f * a)
                         + 0.66f * std::sin (main) + 0.07f * a * std::sin (3.0f * main);
        const float amplitude = 0.13f * pad.level * tone;
        const auto gains = equalPowerPan (std::clamp (in.labSettings.windZones[z].x / 4.75f, -1.0f, 1.0f));
        out.left += gains.left * amplitude;
        out.right += gains.right * amplitude;
    }
    return out;
}

void RenderHelpers::sendMotionControllers (int sampleOffset) noexcept
{
    const auto& p = in.parameters;
    if (! isOn (p.motionCC))
    {
        motionMemory.forget();
        return;
    }

    const int body = asInt (p.motionBody);
    const int channel = std::clamp (asInt (p.motionChannel), 1, 16);
    // Stops at 123 so that five controllers in a row end at 127 at the latest.
    const int first = std::clamp (asInt (p.motionCCStart), 0, 123);
    // Values sent for one sphere, channel or controller range say nothing about another, so the
    // memory is dropped before the new choice is noted.
    if (body != motionMemory.body || channel != motionMemory.channel || first != motionMemory.firstController)
    {
        motionMemory.forget();
        motionMemory.body = body;
        motionMemory.channel = channel;
        motionMemory.firstController = first;
    }
    const auto& world = in.world;
    auto* midiOut = instruments.blockMidi();
    // Spheres are numbered from 1 here; 0 or a number beyond the present count sends nothing.
    if (body < 1 || body > world.sphereCount || midiOut == nullptr)
        return;

    const auto& sphere = world.spheres[(size_t) (body - 1)];
    const float speed = std::sqrt (sphere.vx * sphere.vx + sphere.vy * sphere.vy);
    // Each entry maps its range to 0..1: x from -5 to 5, y from 3.1 down to -3.1, speed up to 12,
    // kinetic energy on a log scale, rotation from -pi to pi. An x of 2 gives 0.7, sent as 89.
    const std::array<float, 5> values { sphere.x / 10.0f + 0.5f,
                                        0.5f - sphere.y / 6.2f,
                                        speed / 12.0f,
                                        std::log (1.0f + 0.5f * world.sphereMass (sphere) * speed * speed) / 5.0f,
                                        sphere.rotation / (float) twoPi + 0.5f };
    for (size_t i = 0; i < values.size(); ++i)
    {
        const float v = values[i];
        // v == v is false only for NaN, which is sent as 0; converting NaN to int would be
        // undefined.
        const int value = (int) std::nearbyint ((v == v ? std::clamp (v, 0.0f, 1.0f) : 0.0f) * 127.0f);
        if (value == motionMemory.lastValues[i])
            continue;
        motionMemory.lastValues[i] = value;
        midiOut->addEvent (juce::MidiMessage::controllerEvent (channel, std::min (127, first + (int) i), value), sampleOffset);
    }
}

} // namespace kinetara

#pragma once

// The Sound Waves views behind a link that keeps what they post and serves a scope capture the
// caller sets, and the busiest settings, trace and capture they show; for the views' tests and
// their benchmark.

#include "editor/ProcessorViewLink.h"
#include "processor/Processor.h"
#include "views/SoundGuideView.h"
#include "views/SoundScope.h"

#include <cmath>
#include <memory>
#include <vector>

namespace kinetara::test
{
// The processor's link, keeping the commands instead of queueing them and serving `published`
// as the scope capture.
class SoundLink final : public ProcessorViewLink
{
public:
    using ProcessorViewLink::ProcessorViewLink;

    bool postUiCommand (const UiCommand& command) override
    {
        posted.push_back (command);
        return true;
    }
    bool pullScopeRing (ScopeRing& copy, std::int64_t& lastSeen) override
    {
        if (published->version == lastSeen)
            return false;
        copy = *published;
        lastSeen = published->version;
        return true;
    }

    std::vector<UiCommand> posted;
    std::unique_ptr<ScopeRing> published = std::make_unique<ScopeRing>();
};

inline constexpr int soundViewWidth = 1184, soundViewHeight = 740;

// The record's defaults with layer A on, as the views start.
inline SoundWaveSettings defaultSoundSettings()
{
    SoundWaveSettings s;
    s.layers[0].on = 1;
    return s;
}

// Five layers of every shape, five held keys, both panels with repeated bounces.
inline SoundWaveSettings busySoundSettings()
{
    SoundWaveSettings s;
    const float hz[] { 220.0f, 330.0f, 440.0f, 550.0f, 660.0f };
    for (int i = 0; i < soundLayerCount; ++i)
    {
        auto& layer = s.layers[(size_t) i];
        layer.on = 1;
        layer.shape = i + 1;   // triangle .. pulse
        layer.frequency = hz[i];
        layer.phase = 30.0f * (float) i;
    }
    s.chordKeys = { 57, 60, 64, 67, 71 };
    s.chordVelocities = { 1.0f, 0.8f, 0.7f, 0.6f, 0.5f };
    s.heldKey = 71;
    s.guideOn = 1;
    s.obstacleA = 0.5f;
    s.obstacleB = 0.8f;
    s.obstacleMaterialA = 1;
    s.multipleReflections = 1;
    s.source = 0.3f;
    s.listeningPoint = 0.2f;
    return s;
}

// A full trace: the microphone's tone and a clipped copy of it as the effect's output.
inline SoundTrace busyTrace()
{
    SoundTrace t;
    for (int i = 0; i < SoundTrace::capacity; ++i)
    {
        const float a = 0.6f * std::sin ((float) i * 0.09f), b = juce::jlimit (-0.3f, 0.3f, a * 1.4f);
        auto& p = t.points[(size_t) i];
        p = { a - 0.05f, a + 0.05f, b - 0.02f, b + 0.02f, b - a - 0.05f, b - a + 0.05f, a, b };
    }
    t.writeIndex = 100;
    return t;
}

inline void fillBusyRing (ScopeRing& ring, double sampleRate)
{
    ring.sampleRate = sampleRate;
    for (int i = 0; i < ScopeRing::capacity; ++i)
    {
        const double t = i / sampleRate;
        const float tone = (float) (0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * t)
                                    + 0.1 * std::sin (2.0 * juce::MathConstants<double>::pi * 5000.0 * t));
        ring.left[(size_t) i] = tone;
        ring.right[(size_t) i] = std::tanh (3.0f * tone);
    }
    ring.fill = ScopeRing::capacity;
    ring.effectType = 3;
    ++ring.version;
}

} // namespace kinetara::test

#include "core/SoundWaves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kinetara
{
namespace
{
SoundWaveSettings guide (float a, float b, float x)
{
    SoundWaveSettings s;
    s.layers[0].on = 1;
    s.obstacleA = a;
    s.obstacleB = b;
    s.listeningPoint = x;
    return s;
}

int reachingPaths (const GuidePaths& paths)
{
    int n = 0;
    for (const auto& p : paths)
        n += p.gain != 0.0f ? 1 : 0;
    return n;
}
} // namespace

TEST (SoundWavesMath, OscillatorEdges)
{
    EXPECT_DOUBLE_EQ (polyBlepResidual (0.0, 0.01), -1.0);
    EXPECT_NEAR (polyBlepResidual (1.0 - 1e-9, 0.01), 1.0, 1e-6);
    EXPECT_EQ (polyBlepResidual (0.5, 0.01), 0.0);

    SoundLayer triangle;
    triangle.on = 1;
    triangle.shape = 1;
    triangle.level = 1.0f;
    EXPECT_FLOAT_EQ (SoundOscillator::sampleAt (triangle, 0.0, 1.0 / 128.0), -1.0f);   // naive
    EXPECT_FLOAT_EQ (SoundOscillator::sampleAt (triangle, 0.5, 1.0 / 128.0), 1.0f);
    EXPECT_NEAR (SoundOscillator::sampleAt (triangle, 0.0, 0.1), -8.0 / (std::numbers::pi * std::numbers::pi) * (1.0 + 1.0 / 9.0), 1e-6);   // k = 1, 3
    EXPECT_NEAR (SoundOscillator::sampleAt (triangle, 0.0, 0.2), -8.0 / (std::numbers::pi * std::numbers::pi), 1e-6);                       // k = 1 only
    EXPECT_EQ (SoundOscillator::sampleAt (triangle, 0.3, 0.5), 0.0f);

    SoundLayer off;
    EXPECT_EQ (SoundOscillator::sampleAt (off, 0.25, 0.01), 0.0f);
}

TEST (SoundWavesMath, Pitches)
{
    SoundWaveSettings s;
    s.timeScale = 0.5f;
    EXPECT_DOUBLE_EQ (SoundOscillator::effectiveHz (s.layers[0], s), 110.0);
    s.heldKey = 69;
    s.layers[1].frequency = 330.0f;
    EXPECT_NEAR (SoundOscillator::effectiveHz (s.layers[1], s), 330.0 * 2.0 * 0.5, 1e-9);   // a fifth above the key
    s.pitchLock = 1;
    EXPECT_NEAR (SoundOscillator::effectiveHz (s.layers[0], s), 440.0, 1e-9);
    EXPECT_NEAR (keyPitchHz (81, s), 880.0, 1e-9);
    s.pitchLock = 0;
    s.timeScale = 2.0f;
    EXPECT_DOUBLE_EQ (keyPitchHz (127, s), 0.45 * 48000.0);
}

TEST (SoundWavesMath, MaterialsTransmit)
{
    EXPECT_NEAR (obstacleTransmission (5, 0.64f), std::sqrt (1.0 - 0.74 - 0.0144), 1e-6);   // about 0.4957
    EXPECT_NEAR (obstacleTransmission (0, 0.95f), 0.3122, 1e-4);
    EXPECT_FLOAT_EQ (obstacleReflection (0, -0.3f), -0.3f);
    EXPECT_FLOAT_EQ (obstacleReflection (1, -0.3f), 0.94f);
}

TEST (SoundWavesMath, GuidePaths)
{
    GuidePaths paths;

    // No obstacles: only the direct path, 3 m per unit, full gain.
    auto s = guide (0.0f, 0.0f, 0.5f);
    buildGuidePaths (paths, s, 0.5f, obstacleCoefficients (s));
    EXPECT_EQ (reachingPaths (paths), 1);
    EXPECT_NEAR (paths[0].length, (0.5 - 0.04) * 3.0, 1e-6);
    EXPECT_FLOAT_EQ (paths[0].gain, 1.0f);

    // One obstacle between source and listener: the direct path is transmitted, nothing reflects
    // towards the listener.
    s = guide (0.3f, 0.0f, 0.5f);
    auto c = obstacleCoefficients (s);
    buildGuidePaths (paths, s, 0.5f, c);
    EXPECT_FLOAT_EQ (paths[0].gain, c.transmissionA);
    EXPECT_EQ (paths[1].gain, 0.0f);

    // Listener on the source's side: path 1 carries A's reflection, 2 (0.3 - 0.1) + 0.06 further.
    buildGuidePaths (paths, s, 0.1f, c);
    EXPECT_FLOAT_EQ (paths[1].gain, c.reflectionA);
    EXPECT_NEAR (paths[1].length, ((0.3 - 0.04) + (0.3 - 0.1)) * 3.0, 1e-5);

    // Source outside both obstacles: only the chain that starts at the far one reaches between them.
    s = guide (0.2f, 0.8f, 0.5f);
    s.multipleReflections = 1;
    c = obstacleCoefficients (s);
    buildGuidePaths (paths, s, 0.5f, c);
    EXPECT_EQ (reachingPaths (paths), 7);
    EXPECT_EQ (paths[1].gain, 0.0f);
    EXPECT_FLOAT_EQ (paths[2].gain, c.transmissionA * c.reflectionB);

    // Source and listener between the obstacles: six bounces a chain, each longer than the last.
    s.source = 0.45f;
    buildGuidePaths (paths, s, 0.55f, c);
    EXPECT_EQ (reachingPaths (paths), 13);
    for (size_t i = 1; i < paths.size(); ++i)
        EXPECT_GT (paths[i].length, paths[i > 2 ? i - 2 : 0].length) << i;

    const auto p = SoundWaveSettings::pressureAt (s, paths, 0.1, 220.0 / 48000.0, -1.0, 1.0f);
    EXPECT_TRUE (std::isfinite (p.direct) && std::isfinite (p.reflected));
}
} // namespace kinetara

/*
 * Checks a live tone along its whole path: a room's state becomes a target of frequency, level,
 * brightness, pan and value, the pitch may be snapped to a mask of pitch classes, and the target
 * is rendered sample by sample in stereo. The first tests call makeToneTarget and
 * snapToneFrequency directly, the next ones drive a LiveTone, mostly through ToneRun, and the room
 * tests set state in a Laboratory and compare liveSoundValue with the expected formula. The last
 * tests pin the tables of rows, colours and gains. Expected numbers are written out here, so a
 * changed mapping constant must be changed in both places.
 */
#include "rooms/CanalRoom.h"
#include "rooms/JetRoom.h"
#include "rooms/CircuitRoom.h"
#include "rooms/FaradayRoom.h"
#include "rooms/FoucaultRoom.h"
#include "rooms/PolarRoom.h"
#include "rooms/ProbeRoom.h"
#include "rooms/Laboratory.h"
#include "rooms/LorenzRoom.h"
#include "rooms/SolarRoom.h"
#include "sound/LiveTone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <numbers>
#include <utility>

namespace kinetara
{
namespace
{
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double rate = 48000.0;
const float smoothing = LiveTone::smoothingFor (rate);

// Equal temperament with note 69 at 440 Hz, so note 57 gives 220 Hz and note 45 gives 110 Hz.
// Fractions are allowed: half a semitone is 0.5.
double noteFrequency (double note) { return 440.0 * std::exp2 ((note - 69.0) / 12.0); }

struct TargetCase
{
    const char* what;
    int root;
    // The inputs p, a, b and m drive pitch, level, brightness and pan in that order. The first
    // three are clamped to 0..1, and m to -0.82..0.82.
    double value, p, a, b, m;
    double frequency;
    float level, brightness, pan;
    // The value passes through unchanged while every input is finite. One non-finite input resets
    // it to 0, even when the value itself was fine.
    double keptValue;
};

// The pitch spans two octaves from 110 Hz and the level runs from 0.09 to 0.18. For the middle
// row, p = 0.5 gives 110 * 2^(2 * 0.5) = 220 Hz, and a = 0.5 gives 0.09 + 0.09 * 0.5 = 0.135. The
// root multiplies the result after clamping, so root 7 can lift the top above 440 Hz. A non-finite
// input drops the root as well: root 3 still yields 110 Hz.
const TargetCase targetCases[] {
    { "bottom of the span", 0, 3.0, 0.0, 0.0, 0.0, 0.0, 110.0, 0.09f, 0.0f, 0.0f, 3.0 },
    { "top of the span", 0, -1.0, 1.0, 1.0, 1.0, 0.5, 440.0, 0.18f, 1.0f, 0.5f, -1.0 },
    { "middle is one octave up", 0, 0.0, 0.5, 0.5, 0.25, -0.3, 220.0, 0.135f, 0.25f, -0.3f, 0.0 },
    { "pitch clamped above", 0, 0.0, 2.0, 0.0, 0.0, 0.0, 440.0, 0.09f, 0.0f, 0.0f, 0.0 },
    { "pitch clamped below", 0, 0.0, -1.0, 0.0, 0.0, 0.0, 110.0, 0.09f, 0.0f, 0.0f, 0.0 },
    { "root 7 lifts the bottom a fifth", 7, 0.0, 0.0, 0.0, 0.0, 0.0, 110.0 * std::exp2 (7.0 / 12.0), 0.09f, 0.0f, 0.0f, 0.0 },
    { "root 7 lifts the top a fifth", 7, 0.0, 1.0, 0.0, 0.0, 0.0, 440.0 * std::exp2 (7.0 / 12.0), 0.09f, 0.0f, 0.0f, 0.0 },
    { "level, brightness and pan clamped above", 0, 0.0, 0.0, 5.0, 3.0, 2.0, 110.0, 0.18f, 1.0f, 0.82f, 0.0 },
    { "level, brightness and pan clamped below", 0, 0.0, 0.0, -1.0, -2.0, -2.0, 110.0, 0.09f, 0.0f, -0.82f, 0.0 },
    { "NaN reading", 0, nan, 0.5, 0.5, 0.5, 0.5, 110.0, 0.0f, 0.0f, 0.0f, 0.0 },
    { "infinite pitch", 3, 1.0, inf, 0.5, 0.5, 0.5, 110.0, 0.0f, 0.0f, 0.0f, 0.0 },
    { "negative infinite level", 0, 1.0, 0.5, -inf, 0.5, 0.5, 110.0, 0.0f, 0.0f, 0.0f, 0.0 },
    { "NaN brightness", 0, 1.0, 0.5, 0.5, nan, 0.5, 110.0, 0.0f, 0.0f, 0.0f, 0.0 },
    { "NaN pan", 0, 1.0, 0.5, 0.5, 0.5, nan, 110.0, 0.0f, 0.0f, 0.0f, 0.0 },
};

TEST (LiveToneTarget, MapsAndClampsItsInputsAndSilencesNonFiniteOnes)
{
    for (const auto& c : targetCases)
    {
        SCOPED_TRACE (c.what);
        const auto t = makeToneTarget (c.root, c.value, c.p, c.a, c.b, c.m);
        // The tolerance is relative, 0.1 % of the frequency, while a semitone is about 6 %, so a
        // target one note off fails at either end of the span.
        EXPECT_NEAR (t.frequency, c.frequency, 1e-3 * c.frequency);
        EXPECT_FLOAT_EQ (t.level, c.level);
        EXPECT_FLOAT_EQ (t.brightness, c.brightness);
        EXPECT_FLOAT_EQ (t.pan, c.pan);
        EXPECT_EQ (t.value, c.keptValue);
    }
}

// Bit n stands for pitch class n, counted from C = 0, and the lowest bit is the rightmost digit.
// Note 57 is an A because 57 mod 12 = 9, which is the bit set in onlyA.
constexpr PitchClassMask cMajor = 0b1010'1011'0101;   // C D E F G A B
constexpr PitchClassMask onlyA = 1u << 9;

struct SnapCase
{
    const char* what;
    PitchClassMask mask;
    double note;       // the reading as a fractional MIDI note
    double previous;   // the note sounding before
    int expected;
};

const SnapCase snapCases[] {
    { "an allowed note stays", cMajor, 60.0, 45.0, 60 },
    { "nearer of two allowed neighbours", cMajor, 64.3, 45.0, 64 },
    { "a disallowed note looks down first", cMajor, 61.0, 45.0, 60 },
    { "past the middle of a gap goes up", cMajor, 61.2, 45.0, 62 },
    { "held note kept within the margin", cMajor, 64.55, 64.0, 64 },
    { "held note left beyond the margin", cMajor, 64.6, 64.0, 65 },
    { "held upper note kept within the margin", cMajor, 64.45, 65.0, 65 },
    { "held upper note left beyond the margin", cMajor, 64.35, 65.0, 64 },
    { "a held note outside the mask does not hold", cMajor, 61.6, 61.0, 62 },
    { "one pitch class reaches down to it", onlyA, 60.0, 45.0, 57 },
    { "one pitch class reaches up to it", onlyA, 55.0, 45.0, 57 },
};

TEST (LiveToneSnap, GoesToTheNearestAllowedNoteWithHysteresis)
{
    for (const auto& c : snapCases)
    {
        SCOPED_TRACE (c.what);
        const float f = snapToneFrequency ((float) noteFrequency (c.note), (float) noteFrequency (c.previous), c.mask);
        EXPECT_NEAR (f, noteFrequency (c.expected), 1e-3 * f);
    }
}

//==============================================================================
// A tone listened to for a while, fed a fixed reading.
struct ToneRun
{
    // The tone keeps its phase, fade and evaluation timing between calls, so successive calls to
    // listen continue one sound, and a test needing a fresh start makes a new ToneRun.
    LiveTone tone;
    LiveToneTarget reading = makeToneTarget (0, 1.0, 0.5, 1.0, 0.0, 0.0);   // 220 Hz, level 0.18
    LiveSoundMeasurement row { "Reading", "", 0 };
    int reads = 0;

    // Advances the tone by one sample. The lambda runs only when the tone evaluates its reading,
    // which makes reads a count of evaluations rather than samples. A null useRow means the run's
    // own row, so this helper cannot pass a null row on to follow.
    StereoPair step (bool listening, PitchClassMask mask = 0, const LiveSoundMeasurement* useRow = nullptr)
    {
        return tone.follow ([this] { ++reads; return reading; }, useRow != nullptr ? useRow : &row, listening,
                            1.0f, mask, rate, smoothing);
    }

    // Upward zero crossings of the left channel over `seconds`, and its peak.
    std::pair<int, float> listen (double seconds, bool listening, PitchClassMask mask = 0)
    {
        int crossings = 0;
        float previous = 0.0f, peak = 0.0f;
        for (int i = 0; i < (int) (seconds * rate); ++i)
        {
            const auto out = step (listening, mask);
            // Counts one crossing per cycle as long as the partials are weak enough not to add
            // crossings of their own. Since previous starts at 0 on every call, a crossing that
            // falls exactly between two calls is lost, hence the tolerance of one in the tests.
            crossings += previous < 0.0f && out.left >= 0.0f;
            previous = out.left;
            peak = std::max (peak, std::abs (out.left));
        }
        return { crossings, peak };
    }
};

TEST (LiveTone, FollowsTheReadingAt240EvaluationsPerSecond)
{
    ToneRun run;
    // A fresh tone must evaluate on its very first sample. With one evaluation every 48000 / 240 =
    // 200 samples, the first second then holds exactly 240 reads.
    EXPECT_TRUE (run.tone.evaluatesNext());
    run.listen (1.0, true);
    EXPECT_EQ (run.reads, 240);
    EXPECT_TRUE (run.tone.audible());

    // Settled: the fundamental alone, at the reading's frequency and level.
    const auto [crossings, peak] = run.listen (1.0, true);
    EXPECT_NEAR (crossings, 220, 1);
    // A centred pan gives each channel sqrt(0.5) of the level, so the left peak is 0.707 * 0.18 =
    // 0.127 rather than 0.18.
    EXPECT_NEAR (peak, std::sqrt (0.5f) * 0.18f, 1e-3f);
}

struct PitchCase
{
    const char* what;
    double note;
    PitchClassMask mask;
    double heard;   // Hz
};

// Note 57.77 is about 230 Hz. In C major its neighbours are 57 and 59, at distances 0.77 and 1.23,
// so it snaps to 57. Note 60.7 rounds to the disallowed 61, but 60 is nearer than 62.
const PitchCase pitchCases[] {
    { "unsnapped between A and A sharp", 57.77, 0, noteFrequency (57.77) },
    { "snapped to A", 57.77, cMajor, 220.0 },
    { "a disallowed nearest note looks down", 60.7, cMajor, noteFrequency (60.0) },
};

TEST (LiveTone, SnapsTheHeardPitchOnlyWithAMask)
{
    for (const auto& c : pitchCases)
    {
        SCOPED_TRACE (c.what);
        ToneRun run;
        // Inverts the target's pitch mapping, 110 * 2^(2p), to find the p that produces the wanted
        // note. Note 57.77 lies 12.77 semitones above 110 Hz, so p = 12.77 / 24 = 0.532, well
        // inside the span and untouched by clamping.
        const double p = std::log2 (noteFrequency (c.note) / 110.0) / 2.0;
        run.reading = makeToneTarget (0, 0.0, p, 1.0, 0.0, 0.0);
        run.listen (1.0, true, c.mask);
        // The first second lets the pitch settle and is discarded. Over the next four seconds one
        // miscounted crossing shifts the average by only 0.25 Hz, within the tolerance of 0.5 Hz.
        EXPECT_NEAR (run.listen (4.0, true, c.mask).first / 4.0, c.heard, 0.5);
    }
}

TEST (LiveTone, BrightnessAndPanShapeTheOutput)
{
    ToneRun dark, bright;
    bright.reading = makeToneTarget (0, 1.0, 0.5, 1.0, 1.0, 0.82);
    bright.row.mode = 2;
    // Both runs share the same pan, pitch and level, so their energy ratio depends on the partials
    // alone.
    dark.reading.pan = 0.82f;

    float darkEnergy = 0.0f, brightEnergy = 0.0f, left = 0.0f, right = 0.0f;
    for (int i = 0; i < (int) (2.0 * rate); ++i)
    {
        const auto d = dark.step (true);
        const auto b = bright.step (true);
        // Skips the first second, while both tones are still approaching their targets. The second
        // that remains holds 220 whole cycles, so the products between different partials average
        // out and their powers simply add.
        if (i < (int) rate)
            continue;
        darkEnergy += d.left * d.left + d.right * d.right;
        brightEnergy += b.left * b.left + b.right * b.right;
        left += std::abs (d.left);
        right += std::abs (d.right);
    }
    // The partials add energy: 1 + (0.16^2 + 0.36^2) in power.
    EXPECT_NEAR (brightEnergy / darkEnergy, 1.0 + 0.16 * 0.16 + 0.36 * 0.36, 0.01);
    // The squared channel gains are proportional to 1 - pan and 1 + pan. At pan 0.82 that is 0.18
    // to 1.82, so the right channel is about 3.2 times as strong as the left.
    EXPECT_NEAR (right / left, std::sqrt (1.82 / 0.18), 0.01);
}

TEST (LiveTone, FadesToExactSilenceOnceNotListening)
{
    ToneRun run;
    run.listen (0.5, true);
    ASSERT_TRUE (run.tone.audible());

    // Still heard just after listening stops, then silent for good.
    const auto first = run.step (false);
    EXPECT_NE (first.left, 0.0f);
    // Taken after the first unheard sample, so the later comparison shows that the rest of the
    // fade asks for no new reading.
    const int readsBefore = run.reads;
    int samples = 1;
    // The ten-second cap ends the loop if the fade never finishes. The fade itself must take less
    // than two seconds.
    while (run.tone.audible() && samples < (int) (10.0 * rate))
    {
        run.step (false);
        ++samples;
    }
    EXPECT_FALSE (run.tone.audible());
    EXPECT_LT (samples, (int) (2.0 * rate));
    EXPECT_EQ (run.reads, readsBefore);
    // Once silent, the tone is ready to evaluate at once, so listening again starts from a current
    // reading and not from the one it faded out with.
    EXPECT_TRUE (run.tone.evaluatesNext());
    const auto after = run.step (false);
    EXPECT_EQ (after.left, 0.0f);
    EXPECT_EQ (after.right, 0.0f);
}

TEST (LiveTone, NoRowOrANonFiniteReadingStaysSilent)
{
    {
        SCOPED_TRACE ("a room heard through its own audio");
        // Uses a bare LiveTone because ToneRun would replace a null row with its own. Room 28 has
        // no row, so the callback must not run during these 4800 samples, although they span 20
        // evaluation periods.
        LiveTone tone;
        int reads = 0;
        for (int i = 0; i < 4800; ++i)
        {
            const auto out = tone.follow ([&] { ++reads; return makeToneTarget (0, 1.0, 0.5, 1.0, 1.0, 0.0); },
                                          liveSoundMeasurement (28), true, 1.0f, 0, rate, smoothing);
            EXPECT_EQ (out.left, 0.0f);
        }
        EXPECT_EQ (reads, 0);
        EXPECT_FALSE (tone.audible());
    }
    {
        SCOPED_TRACE ("a non-finite reading");
        ToneRun run;
        run.reading = makeToneTarget (0, nan, 0.5, 1.0, 1.0, 0.0);
        // Here a row exists, but the target has level 0, so the output must stay at exactly 0 and
        // the tone must not count as audible.
        EXPECT_EQ (run.listen (0.5, true).second, 0.0f);
        EXPECT_FALSE (run.tone.audible());
    }
}

//==============================================================================
TEST (LiveToneCircuit, FollowsTheCapacitorVoltage)
{
    auto lab = std::make_unique<Laboratory>();
    auto& p = lab->parameters<CircuitRoom>();
    auto& state = lab->states().of<CircuitRoom>();

    // Charged and waiting: the set voltage, no current.
    for (const float v0 : { 3.0f, 8.0f, 20.0f })
    {
        p.V0 = v0;
        const auto t = liveSoundValue (*lab, CircuitRoom::index, 0);
        EXPECT_EQ (t.value, v0);
        EXPECT_EQ (t.brightness, 0.0f);
        EXPECT_FLOAT_EQ (t.pan, std::min (v0 / 20.0f, 0.82f));
        EXPECT_FLOAT_EQ (t.level, 0.09f + 0.09f * std::min (0.3f + 0.0375f * v0, 1.0f));
    }
    p.V0 = 8.0f;
    const auto charged = liveSoundValue (*lab, CircuitRoom::index, 0);
    EXPECT_NEAR (liveSoundValue (*lab, CircuitRoom::index, 7).frequency, charged.frequency * std::exp2 (7.0 / 12.0), 1e-2);

    // Released: three eighths of a swing in, the voltage has passed zero and the current is strong.
    CircuitRoom::discharge (state, 8.0f, 0);
    const double halfPeriod = std::numbers::pi / CircuitRoom::angularFrequency (p);
    // The loop ends on state.t, which tick advances, so it may overshoot the mark by part of a
    // tick. The expected values are therefore computed from the state as it stands afterwards, not
    // from the nominal time.
    while (state.t < 0.75 * halfPeriod)
        CircuitRoom::tick (state, p, 1.0f / 360.0f, 0);
    const auto swinging = liveSoundValue (*lab, CircuitRoom::index, 0);
    const auto r = CircuitRoom::responseAt (p, state.t, state.vc);
    EXPECT_LT (r.voltage, 0.0);
    EXPECT_EQ (swinging.value, r.voltage);
    EXPECT_LT (swinging.pan, 0.0f);
    EXPECT_LT (swinging.frequency, charged.frequency);
    EXPECT_NEAR (swinging.brightness, std::min (std::abs (r.current) / 0.09, 1.0), 1e-6);
    EXPECT_GT (swinging.brightness, 0.0f);

    // Decayed: the middle of the span, moved only by the resonance.
    while (state.t < 0.5)
        CircuitRoom::tick (state, p, 1.0f / 360.0f, 0);
    const auto quiet = liveSoundValue (*lab, CircuitRoom::index, 0);
    EXPECT_NEAR (quiet.value, 0.0, 1e-6);
    const double resonance = CircuitRoom::angularFrequency (p) / (2.0 * std::numbers::pi);
    // The shift depends on the ratio of the resonance to 700 Hz, on a log scale. An octave above
    // gives tanh(ln 2) = 0.6, which moves p from 0.42 to 0.516; an octave below moves it down by
    // the same amount.
    EXPECT_NEAR (quiet.frequency, 110.0 * std::exp2 (2.0 * (0.42 + 0.16 * std::tanh (std::log (resonance / 700.0)))), 1e-2);
}

// The orbit reads the inspected planet's distance from the sun, the attractor trajectory A's height.
TEST (LiveToneRooms, SolarDistanceAndLorenzHeight)
{
    auto lab = std::make_unique<Laboratory>();
    auto& solar = lab->parameters<SolarRoom>();
    // The rates are derived from the parameters and have to be filled before the room is read.
    SolarRoom::configure (solar.rates, solar);
    auto& phases = lab->states().of<SolarRoom>();
    // Distances are the semi-major axis times 1 - e at phase 0 and 1 + e at phase 0.5. For Jupiter
    // this gives about 4.95 and 5.45. A focus past the last planet falls back to Neptune.
    const struct
    {
        int focus;
        double phase, distance;
    } orbits[] {
        { 4, 0.0, 5.202887 * (1.0 - 0.048386) },   // Jupiter at perihelion
        { 4, 0.5, 5.202887 * (1.0 + 0.048386) },
        { 0, 0.5, 0.387099 * (1.0 + 0.205636) },   // Mercury at aphelion
        { 12, 0.0, 30.069923 * (1.0 - 0.00859) },  // out of range: Neptune
    };
    for (const auto& o : orbits)
    {
        solar.focus = o.focus;
        phases.planetPhases.fill (o.phase);
        const auto t = liveSoundValue (*lab, SolarRoom::index, 0);
        EXPECT_NEAR (t.value, o.distance, 1e-6) << o.focus;
        EXPECT_FLOAT_EQ (t.level, 0.09f + 0.09f * 0.55f);
    }

    auto& lorenz = lab->states().of<LorenzRoom>();
    lorenz.a = { 13.5, -2.0, 40.0 };
    // Trajectory b differs from a only in height, so a value taken from the wrong one would read
    // 10 instead of 40.
    lorenz.b = { 13.5, -2.0, 10.0 };
    const auto t = liveSoundValue (*lab, LorenzRoom::index, 0);
    EXPECT_EQ (t.value, 40.0);
    EXPECT_FLOAT_EQ (t.pan, 0.5f);
    EXPECT_FLOAT_EQ (t.brightness, 1.0f);   // 0.13 + 1 + 0.775, clamped
}

TEST (LiveToneRooms, OnlyARoomWithARuleSounds)
{
    auto lab = std::make_unique<Laboratory>();
    // Both -1 and 44 lie outside the rooms, while 28 and 42 are rooms without a row. All four must
    // give the same silent target as a non-finite input.
    for (const int room : { -1, 28, 42, 44 })
    {
        SCOPED_TRACE (room);
        const auto t = liveSoundValue (*lab, room, 0);
        EXPECT_EQ (t.level, 0.0f);
        EXPECT_EQ (t.frequency, 110.0f);
        EXPECT_EQ (t.value, 0.0);
    }
    EXPECT_GT (liveSoundValue (*lab, CircuitRoom::index, 0).level, 0.0f);
    EXPECT_GT (liveSoundValue (*lab, CanalRoom::index, 0).level, 0.0f);
    EXPECT_EQ (liveSoundValue (*lab, 0).level, liveSoundValue (*lab, lab->activeRoom(), 0).level);
}

// The jet's tone reads its neck radius in mm: the flat jet reads the radius, a thinning neck less,
// and the tone brightens as neck and bulge part.
TEST (LiveToneRooms, TheJetSoundsItsNeckRadius)
{
    auto lab = std::make_unique<Laboratory>();
    auto& p = lab->parameters<JetRoom>();
    p.radius = 1.2;
    // The scales are derived from the radius, so they are configured after it is set and before
    // the wave is seeded.
    p.scales = JetRoom::configure (p);
    auto& jet = lab->heap<JetRoom>();
    JetRoom::seedWave (jet, p, 2, true);
    const auto flat = liveSoundValue (*lab, JetRoom::index, 0);
    EXPECT_NEAR (flat.value, 1.2, 1e-12);
    EXPECT_EQ (flat.pan, 0.0f);

    // Areas are relative to the undisturbed jet and the radius goes with their square root:
    // sqrt(0.25) * 1.2 = 0.6 mm. One narrowed cell is enough to move the reading.
    jet.areas[30] = 0.25;   // a neck of half the radius
    const auto thin = liveSoundValue (*lab, JetRoom::index, 0);
    EXPECT_NEAR (thin.value, 0.6, 1e-12);
    EXPECT_GT (thin.level, flat.level);
    EXPECT_GT (thin.brightness, flat.brightness);
    EXPECT_LT (thin.frequency, flat.frequency);
}

// The probe's tone follows its Jacobi constant, pitched around L1's, and its own speed.
TEST (LiveToneRooms, TheProbeSoundsItsJacobiConstantAndSpeed)
{
    auto lab = std::make_unique<Laboratory>();
    auto& s = lab->states().of<ProbeRoom>();
    const auto start = liveSoundValue (*lab, ProbeRoom::index, 0);
    EXPECT_EQ (start.value, ProbeRoom::measure (s));
    EXPECT_NEAR (start.pan, 0.55 * s.x, 1e-6);
    EXPECT_NEAR (start.level, 0.09 + 0.09 * (0.3 + std::hypot (s.vx, s.vy) / 3.0), 1e-6);

    // At rest on L1 the pitch sits at the middle of its tanh, moved only by the speed setting 1.
    s.x = 0.836915135383606;
    s.vx = s.vy = 0.0;
    const auto atL1 = liveSoundValue (*lab, ProbeRoom::index, 0);
    // The middle is p = 0.52, not 0.5, so the expected pitch is 110 * 2^1.04, about 226 Hz.
    EXPECT_NEAR (atL1.frequency, 110.0 * std::exp2 (2.0 * 0.52), 1e-3);
    EXPECT_EQ (atL1.brightness, 0.0f);
}

// The bench's tone is the analyzer's transmission: crossed polarizers fall to its floor.
TEST (LiveToneRooms, TheBenchSoundsItsTransmission)
{
    auto lab = std::make_unique<Laboratory>();
    auto& p = lab->parameters<PolarRoom>();
    struct Case
    {
        int middle;
        float analyzer;
        double percent;
    };
    // By Malus's law a middle polarizer at 45 degrees between crossed ones passes cos²45 * cos²45
    // = 25 %. The pitch input starts at 0.15, so 0 % still sounds at about 135 Hz, 25 % at about
    // 182 Hz and 100 % at 440 Hz.
    const Case cases[] { { PolarRoom::polarizer, 90.0f, 25.0 }, { PolarRoom::empty, 90.0f, 0.0 }, { PolarRoom::empty, 0.0f, 100.0 } };
    for (const auto& c : cases)
    {
        p.middle = c.middle;
        p.analyzer = c.analyzer;
        // The stages are derived from middle and analyzer, so they are rebuilt for every case.
        p.stages = PolarRoom::configure (p);
        const auto t = liveSoundValue (*lab, PolarRoom::index, 0);
        EXPECT_NEAR (t.value, c.percent, 1e-9);
        EXPECT_NEAR (t.frequency, 110.0 * std::exp2 (2.0 * (0.15 + 0.85 * c.percent / 100.0)), 1e-3);
        EXPECT_EQ (t.pan, 0.0f);
    }
}

// The pendulum's tone follows the precession; it is loudest as the bob crosses the centre, half
// as much above the floor at a turnaround, and at rest only the floor of the level remains.
TEST (LiveToneRooms, ThePendulumIsLoudestThroughTheCentre)
{
    auto lab = std::make_unique<Laboratory>();
    auto& p = lab->parameters<FoucaultRoom>();
    auto& s = lab->states().of<FoucaultRoom>();
    struct Case
    {
        const char* what;
        float amplitude;
        double swingPhase;
        double level;   // before the tone's own scaling
    };
    // The 0.65 share scales with amplitude / 12 and doubles from turnaround to centre. Half the
    // amplitude at the centre therefore equals the full amplitude at a turnaround, both at 0.545.
    const Case cases[] { { "at rest", 0.0f, 0.0, 0.22 },
                         { "at a turnaround", 12.0f, 0.0, 0.22 + 0.65 * 0.5 },
                         { "crossing the centre", 12.0f, 0.25, 0.22 + 0.65 },
                         { "crossing back", 6.0f, 0.75, 0.22 + 0.65 * 0.5 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        s.amplitude = c.amplitude;
        s.swingPhase = c.swingPhase;
        const auto t = liveSoundValue (*lab, FoucaultRoom::index, 0);
        EXPECT_NEAR (t.level, 0.09 + 0.09 * c.level, 1e-6);
        // The rate is a full turn per sidereal day times the sine of the latitude: at 30 degrees
        // about 7.5 degrees per hour. Even at a pole it is about 15, which pans to 0.75 and stays
        // below the 0.82 clamp.
        EXPECT_NEAR (t.value, 360.0 * std::sin (p.latitude * std::numbers::pi / 180.0) / 23.9345, 1e-9);
        EXPECT_NEAR (t.pan, t.value / 20.0, 1e-6);
    }
    p.latitude = -30.0f;
    EXPECT_LT (liveSoundValue (*lab, FoucaultRoom::index, 0).pan, 0.0f);
}

// The coil's tone is its induced voltage in mV: silent and centred with the magnet still, louder
// and to the side of the voltage's sign as it moves.
TEST (LiveToneRooms, TheCoilSoundsItsInducedVoltage)
{
    auto lab = std::make_unique<Laboratory>();
    const auto& p = lab->parameters<FaradayRoom>();
    auto& s = lab->states().of<FaradayRoom>();
    for (const double v : { 0.0, 0.3, -0.3 })
    {
        s.x = -0.03;
        s.v = v;
        const auto t = liveSoundValue (*lab, FaradayRoom::index, 0);
        // The voltage is minus the change of flux, that is the flux gradient along x times the
        // velocity, in millivolts. At v = 0 the level rests on its 0.09 floor with the pitch at
        // 220 Hz. Reversing v mirrors the pan and moves the pitch to the other side of 220 Hz,
        // with the level unchanged.
        const double e = -1000.0 * FaradayRoom::fluxAt (p, s.x).gradient * v;
        EXPECT_NEAR (t.value, e, 1e-9);
        EXPECT_NEAR (t.level, 0.09 + 0.09 * std::abs (std::tanh (e / 55.0)), 1e-6);
        EXPECT_NEAR (t.pan, 0.72 * std::tanh (e / 55.0), 1e-6);
        EXPECT_NEAR (t.frequency, 110.0 * std::exp2 (2.0 * (0.5 + 0.5 * std::tanh (e / 55.0))), 1e-3);
    }
}

//==============================================================================
struct RowCase
{
    int room;
    const char* name;   // null: no row
    const char* unit;
    int mode;
};

// Names and units are compared byte for byte, so characters such as the en dash or the
// superscripts must match in encoding as well.
const RowCase rowCases[] {
    { 0, "Detector power", "%", 0 },
    { 4, "Attractor Z", "", 2 },
    { 5, "Capacitor voltage", "V", 2 },
    { 13, "Predicted station A P–S delay", "s", 1 },
    { 17, "Pendulum precession", "°/h", 1 },
    { 19, "Tracer mean square displacement", "µm²", 0 },
    { 27, "RMS spectral shift", "GHz", 0 },
    { 28, nullptr, nullptr, 0 },
    { 29, "Lift coefficient", "", 2 },
    { 31, "Expected detector rate", "s⁻¹", 1 },
    { 36, nullptr, nullptr, 0 },
    { 39, "Junction DC voltage", "µV", 2 },
    { 42, nullptr, nullptr, 0 },
    { 43, "Gauge A wave height", "m", 1 },
    { -1, nullptr, nullptr, 0 },
    { 44, nullptr, nullptr, 0 },
};

TEST (LiveSoundMeasurement, RowsNameUnitAndMode)
{
    for (const auto& c : rowCases)
    {
        SCOPED_TRACE (c.room);
        const auto* row = liveSoundMeasurement (c.room);
        if (c.name == nullptr)
        {
            EXPECT_EQ (row, nullptr);
            continue;
        }
        // ASSERT leaves the test here, because the next lines read through the pointer.
        ASSERT_NE (row, nullptr);
        EXPECT_STREQ (row->name, c.name);
        EXPECT_STREQ (row->unit, c.unit);
        EXPECT_EQ (row->mode, c.mode);
    }

    // Only the rooms heard through their own audio lack a row.
    for (int room = 0; room < liveSoundRoomCount; ++room)
    {
        const auto* row = liveSoundMeasurement (room);
        EXPECT_EQ (row == nullptr, room == 28 || room == 36 || room == 42) << room;
        if (row != nullptr)
        {
            EXPECT_TRUE (row->mode >= 0 && row->mode <= 2) << room;
            EXPECT_NE (row->unit, nullptr) << room;
            EXPECT_GT (std::strlen (row->name), 0u) << room;
        }
    }
}

TEST (LiveSoundMeasurement, ModesColourTheTone)
{
    const LiveSoundMeasurement modes[] { { "a", "", 0 }, { "b", "", 1 }, { "c", "", 2 } };
    const ToneColour expected[] { { 0.08f, 0.17f }, { 0.28f, 0.11f }, { 0.16f, 0.36f } };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (toneColour (&modes[i]).second, expected[i].second) << i;
        EXPECT_EQ (toneColour (&modes[i]).third, expected[i].third) << i;
    }
    // A null row takes the colour of mode 0, so callers may ask for a colour without checking the
    // row first.
    EXPECT_EQ (toneColour (nullptr).second, expected[0].second);
    EXPECT_EQ (toneColour (nullptr).third, expected[0].third);
}

TEST (LiveSoundMeasurement, RoomToneGains)
{
    // Two groups of rooms are raised, by 1.25 and 1.42. Other numbers, including rooms without a
    // row and numbers out of range, get a neutral gain of 1.
    const std::pair<int, float> cases[] {
        { 0, 1.25f }, { 17, 1.25f }, { 21, 1.25f }, { 27, 1.25f }, { 5, 1.42f }, { 43, 1.42f },
        { 1, 1.0f }, { 28, 1.0f }, { 42, 1.0f }, { -1, 1.0f }, { 44, 1.0f },
    };
    for (const auto& [room, gain] : cases)
        EXPECT_EQ (roomToneGain (room), gain) << room;
}
} // namespace
} // namespace kinetara

/*
 * Starts voices in a pool from hand-made events and parameter values, then compares the resulting
 * levels, pans, mode coefficients and lengths with figures worked out in the tests. The fixture
 * prepares an empty pool, and its start() passes an event through startVoice and hands back the
 * first slot, so tables of cases prepare the pool again before each start. Later tests render
 * sample by sample to check stealing, normalisation, the declick carry and the end of a voice. A
 * parameterised suite does the same with extreme input, and the piano test plays from a small
 * sample bank built in memory.
 */
#include "sound/VoicePool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace kinetara
{
namespace
{

constexpr double rate = 48000.0;
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// Parameter values behind a voice start's handles, at their layout defaults unless a test sets them.
struct VoiceValues
{
    float waveEventMix = 1.0f, echoCueGain = -5.0f, decay = 1.0f, motionTarget = 0.0f, cueDensity = 1.0f;
    float ball = 1.0f, wall = 0.0f, tankWall = 2.0f, tank = 2.0f, instrument = 1.0f;
    // Zero in both arrays means that no gate or kind picks an instrument, so the event's override
    // or the global setting decides.
    std::array<float, 3> gates {};
    std::array<float, eventTypeCount> kinds {};

    // The handles hold pointers to this object's fields, so it must outlive them. A test changes a
    // setting by writing the field before the next start.
    VoiceParameters handles()
    {
        VoiceParameters p;
        p.waveEventMix = { &waveEventMix };
        p.echoCueGain = { &echoCueGain };
        p.decay = { &decay };
        p.motionTarget = { &motionTarget };
        p.cueDensity = { &cueDensity };
        p.ballMaterial = { &ball };
        p.wallMaterial = { &wall };
        p.tankWallMaterial = { &tankWall };
        p.tankShape = { &tank };
        p.instrument = { &instrument };
        for (std::size_t i = 0; i < gates.size(); ++i)
            p.gateTimbres[i] = { &gates[i] };
        for (std::size_t i = 0; i < kinds.size(); ++i)
            p.kindInstruments[i] = { &kinds[i] };
        return p;
    }
};

SoundEvent eventOfKind (int kind)
{
    SoundEvent e;
    e.kind = kind;
    return e;
}

// s and k are the sine and cosine of the rotation per sample, both scaled by the mode's radius.
// atan2 cancels that scale, so the frequency comes out right whatever the decay.
double modeFrequency (const ResonatorMode& mode, double sampleRate)
{
    return std::atan2 (mode.s, mode.k) * sampleRate / (2.0 * std::numbers::pi);
}

// The radius is the factor by which the mode's amplitude shrinks with each sample; a value of 1
// would ring forever.
double modeRadius (const ResonatorMode& mode)
{
    return std::hypot ((double) mode.s, (double) mode.k);
}

// Meant for a voice that has just been started, when y still holds each mode's starting amplitude.
// Once rendering begins, y swings through zero and no longer tells a silent mode from a sounding
// one.
int audibleModes (const Voice& voice)
{
    int count = 0;
    for (const auto& mode : voice.modes)
        count += mode.y != 0.0f ? 1 : 0;
    return count;
}

class VoicePoolTest : public testing::Test
{
protected:
    void SetUp() override { pool.prepare (rate, nullptr); }

    // Returns slot 0 whichever slot was taken, so the result is the new voice only if slot 0 was
    // free. When nothing starts, it is the slot as prepare() left it.
    Voice& start (const SoundEvent& event, int note, float level)
    {
        startVoice (pool, event, note, level, values.handles(), context);
        return pool.voices[0];
    }

    VoicePool pool;
    VoiceValues values;
    VoiceContext context;
};

struct GainCase
{
    const char* what;
    int kind;
    float waveEventMix, echoCueGain;
    bool particleLab;
    int scene;
    float expectedLevel;   // 0: no voice starts
};

// An ordinary voice gets level times 0.34, times the gain of its kind and scene. Water kinds use
// 0.9 times level, times 0.75 and the wave event mix: with level 0.5 and mix 0.5 that is 0.75 *
// 0.5 * 0.45 = 0.169. The cue gain is in decibels, so -20 dB becomes a factor of 0.1.
const GainCase gainCases[] {
    { "ordinary kind", 5, 1.0f, -5.0f, true, 0, 0.5f * 0.34f },
    { "quiet kind 80", 80, 1.0f, -5.0f, true, 0, 0.5f * 0.34f * 0.5f },
    { "loud kind 60", 60, 1.0f, -5.0f, true, 0, 0.5f * 0.34f * 2.0f },
    { "Particle Lab scene 10 is louder", 5, 1.0f, -5.0f, true, 10, 0.5f * 0.34f * 1.26f },
    { "scene 11 too", 5, 1.0f, -5.0f, true, 11, 0.5f * 0.34f * 1.26f },
    { "scene 10 outside the Particle Lab", 5, 1.0f, -5.0f, false, 10, 0.5f * 0.34f },
    { "water kind follows the wave event mix", 29, 0.5f, -5.0f, true, 0, 0.75f * 0.5f * 0.45f },
    { "water mix 0 starts nothing", 29, 0.0f, -5.0f, true, 0, 0.0f },
    { "Spin Echo cue level", 235, 1.0f, -20.0f, false, 0, 0.5f * 0.34f * 0.1f },
    { "Spin Echo cue at -100 dB starts nothing", 236, 1.0f, -100.0f, false, 0, 0.0f },
};

TEST_F (VoicePoolTest, EventGainSetsTheVoiceLevel)
{
    for (const auto& c : gainCases)
    {
        // Frees the voice of the previous case. Without this the next one would land in slot 1
        // while start() returns slot 0, and the cases that expect no voice would still count the
        // old one.
        pool.prepare (rate, nullptr);
        values.waveEventMix = c.waveEventMix;
        values.echoCueGain = c.echoCueGain;
        values.instrument = Instrument::waterDrop;
        context.particleLabActive = c.particleLab;
        context.scene = c.scene;

        const auto& voice = start (eventOfKind (c.kind), 60, 0.5f);
        if (c.expectedLevel == 0.0f)
        {
            EXPECT_EQ (pool.activeCount(), 0) << c.what;
            continue;
        }
        EXPECT_EQ (pool.activeCount(), 1) << c.what;
        EXPECT_NEAR (voice.level, c.expectedLevel, 1e-6) << c.what;
        EXPECT_NEAR (voice.modes[0].y, c.expectedLevel, 1e-6) << c.what;   // first amplitude of the default set is 1
    }
}

TEST_F (VoicePoolTest, PanAndReverbSend)
{
    struct Case
    {
        const char* what;
        int kind;
        float x, y, tank, instrument;
        float pan, send;
    };
    // Ordinary events pan by x / 5, water kinds by x over the tank's half width: 2.31 / 4.62 and
    // 1.45 / 2.9 both give 0.5. The send is 0.44 - 0.16 * y, so y = 1 gives 0.28, y = -5 would
    // give 1.24 and is held at 0.9, and y = 3 would go negative and is held at 0.08. The air pad
    // adds 0.22 after that clamp: 0.9 + 0.22 = 1.12, held at 0.95.
    const Case cases[] {
        { "centre", 5, 0.0f, 0.0f, 2, Instrument::resonators, 0.0f, 0.44f },
        { "right edge held inside 0.98", 5, 5.0f, 0.0f, 2, Instrument::resonators, 0.98f, 0.44f },
        { "half left", 5, -2.5f, 1.0f, 2, Instrument::resonators, -0.5f, 0.28f },
        { "water in the elliptical tank", 29, 2.31f, 0.0f, 2, Instrument::resonators, 0.5f, 0.44f },
        { "water in the square tank", 29, 1.45f, 0.0f, 0, Instrument::resonators, 0.5f, 0.44f },
        { "low event: send held at 0.9", 5, 0.0f, -5.0f, 2, Instrument::resonators, 0.0f, 0.9f },
        { "high event: send held at 0.08", 5, 0.0f, 3.0f, 2, Instrument::resonators, 0.0f, 0.08f },
        { "air pad adds to the send", 5, 0.0f, 0.0f, 2, Instrument::airPad, 0.0f, 0.66f },
        { "air pad send held at 0.95", 5, 0.0f, -5.0f, 2, Instrument::airPad, 0.0f, 0.95f },
    };
    for (const auto& c : cases)
    {
        pool.prepare (rate, nullptr);
        values.tank = c.tank;
        values.instrument = c.instrument;
        auto event = eventOfKind (c.kind);
        event.x = c.x;
        event.y = c.y;
        const auto& voice = start (event, 60, 0.5f);
        // Equal-power panning: the squares of the two gains add up to 1, so loudness doesn't
        // change with position. At the centre both are 0.707.
        EXPECT_NEAR (voice.pan[0], std::sqrt ((1.0f - c.pan) / 2.0f), 1e-5) << c.what;
        EXPECT_NEAR (voice.pan[1], std::sqrt ((1.0f + c.pan) / 2.0f), 1e-5) << c.what;
        EXPECT_NEAR (voice.reverbSend, c.send, 1e-6) << c.what;
        // The increment is the envelope's rise per sample, 1 / (seconds * rate). The air pad fades
        // in over 36 ms, the others over 0.8 ms, which is 38.4 samples at 48 kHz.
        EXPECT_NEAR (voice.attackIncrement, c.instrument == Instrument::airPad ? 1.0 / (0.036 * rate) : 1.0 / (0.0008 * rate), 1e-9) << c.what;
    }
}

TEST_F (VoicePoolTest, InstrumentForEvent)
{
    struct Case
    {
        const char* what;
        int gate;
        float gateTimbre, kindInstrument;
        int eventInstrument;
        float global;
        int expected;
    };
    // The order of precedence is gate timbre, kind instrument, event override, global setting. In
    // the first two, 0 passes the choice on and other values are one above the instrument number,
    // so a kind value of 5 and a global value of 4 both mean the plucked string. The event uses -1
    // for no override.
    const Case cases[] {
        { "gate timbre", 1, 3.0f, 5.0f, 6, 4.0f, Instrument::tuningFork },
        { "gate on Event route: the kind's instrument", 1, 0.0f, 5.0f, 6, 4.0f, Instrument::pluckedString },
        { "kind on Global: the event's override", 1, 0.0f, 0.0f, 6, 4.0f, Instrument::airPad },
        { "no override: the global instrument", -1, 3.0f, 0.0f, -1, 4.0f, Instrument::pluckedString },
        { "no gate: gate timbres ignored", -1, 3.0f, 1.0f, -1, 4.0f, Instrument::grandPiano },
        { "event asks for the drum", -1, 0.0f, 0.0f, 7, 1.0f, Instrument::drumVoice },
    };
    for (const auto& c : cases)
    {
        // All three gates get the same value, so a case depends only on whether the event has a
        // gate, not on which one.
        values.gates = { c.gateTimbre, c.gateTimbre, c.gateTimbre };
        values.kinds[5] = c.kindInstrument;
        values.instrument = c.global;
        auto event = eventOfKind (5);
        event.gate = c.gate;
        event.instrument = c.eventInstrument;
        EXPECT_EQ (instrumentForEvent (event, values.handles()), c.expected) << c.what;
    }
}

TEST_F (VoicePoolTest, DrumVoice)
{
    struct Case
    {
        const char* what;
        int kind, role, instrument, note;
        double frequency;
    };
    // The drum's pitch is 178 Hz at note 38 and doubles every 32 notes, held between 92 and 320
    // Hz. Note 0 would give about 78 Hz and note 127 about 1220 Hz, so both hit a clamp, while
    // note 30 gives 178 * 2^(-0.25), about 150 Hz.
    const Case cases[] {
        { "spark of kind 1 at MIDI 38", 1, 3, -1, 38, 178.0 },
        { "override 7 at note 0 is clamped", 5, 0, 7, 0, 92.0 },
        { "high notes are clamped", 5, 0, 7, 127, 320.0 },
        { "between the clamps", 1, 3, -1, 30, 178.0 * std::exp2 (-8.0 / 32.0) },
    };
    const double ratios[] { 1.0, 1.59, 8.47, 15.81, 28.43 };
    const double amplitudes[] { 0.51, 0.18, 0.24, 0.24, 0.15 };
    for (const auto& c : cases)
    {
        pool.prepare (rate, nullptr);
        auto event = eventOfKind (c.kind);
        event.role = c.role;
        event.instrument = c.instrument;
        const auto& voice = start (event, c.note, 1.0f);

        // 0.16 s at 48 kHz, whatever the note. The level factor stays at 1 because the modes carry
        // the whole decay themselves.
        EXPECT_EQ (voice.samplesLeft, 7680) << c.what;
        EXPECT_EQ (voice.decayFactor, 1.0f) << c.what;
        // The drum's attack is four times as steep as an ordinary voice's, 0.2 ms instead of 0.8
        // ms.
        EXPECT_NEAR (voice.attackIncrement, 4.0 / (0.0008 * rate), 1e-6) << c.what;
        for (std::size_t i = 0; i < 5; ++i)
        {
            EXPECT_NEAR (modeFrequency (voice.modes[i], rate), c.frequency * ratios[i], 0.05) << c.what << " mode " << i;
            // The first two modes fall by e^-4 in 100 ms, the three upper ones in 52 ms, so the
            // bright part of the hit dies first.
            EXPECT_NEAR (modeRadius (voice.modes[i]), std::exp (-4.0 / ((i < 2 ? 0.1 : 0.052) * rate)), 1e-6) << c.what;
            EXPECT_NEAR (voice.modes[i].y, voice.level * amplitudes[i], 1e-6) << c.what;
        }
    }

    // A spark of another kind is an ordinary voice.
    pool.prepare (rate, nullptr);
    // The role alone doesn't make a drum; it takes kind 1 together with role 3.
    auto spark = eventOfKind (2);
    spark.role = 3;
    EXPECT_NE (start (spark, 38, 1.0f).samplesLeft, 7680);
}

TEST_F (VoicePoolTest, ResonatorModesMixBallAndContactMaterials)
{
    auto event = eventOfKind (0);    // a wall contact: contact row from the wall material
    event.material = 2;              // Steel
    event.partnerMaterial = 0;       // Wood
    event.glancing = 0.5f;
    event.radius = 0.31f * 4.0f;     // decay size factor held at 1.7
    const float level = 0.5f;
    const auto& voice = start (event, 69, level);

    const double f0 = 440.0;
    EXPECT_NEAR (modeFrequency (voice.modes[0], rate), f0, 0.01);
    // Mode ratios are blended from two material rows, 65% contact and 35% ball. Wood's 2.76 and
    // Steel's 1.49 give 2.3155, about 1019 Hz on A4.
    EXPECT_NEAR (modeFrequency (voice.modes[1], rate), (0.65 * 2.76 + 0.35 * 1.49) * f0, 0.05);
    EXPECT_NEAR (modeFrequency (voice.modes[4], rate), (0.65 * 13.3 + 0.35 * 5.44) * f0, 0.5);

    // Both a glancing hit and a soft one dull the modes above the first: 0.76 * 0.68 = 0.517 here.
    // The first mode is left out of this and starts at the voice level itself.
    const double upper = (1.0 - 0.48 * 0.5) * (0.64 * level + 0.36);
    EXPECT_NEAR (voice.modes[0].y, voice.level, 1e-6);
    EXPECT_NEAR (voice.modes[1].y, (0.65 * 0.37 + 0.35 * 0.7) * upper * voice.level, 1e-6);
    // exp (-6.91) is about 0.001, so the times in these expectations are the seconds a mode needs
    // to fall by 60 dB. The first mode uses 0.29 s unblended, whereas the third blends both rows;
    // the size factor of 1.7 stretches both.
    EXPECT_NEAR (modeRadius (voice.modes[0]), std::exp (-6.91 / (0.29 * 1.7 * rate)), 1e-7);
    EXPECT_NEAR (modeRadius (voice.modes[2]), std::exp (-6.91 / ((0.35 * 1.47 + 0.65 * 0.077) * 1.7 * rate)), 1e-7);

    // Length and level decay follow the longer first decay of the two rows, without the size factor.
    EXPECT_EQ (voice.samplesLeft, (int) std::lround (1.7 * 2.55 * rate));
    // The 1.7 in the length above is the general ratio of voice length to decay time, which
    // DecayScale uses as well; it only happens to equal the size factor in this case.
    EXPECT_NEAR (voice.decayFactor, std::exp (-6.91 / (2.55 * rate)), 1e-8);

    // Other kinds strike the ball's own material on both rows; -1 takes the settings.
    pool.prepare (rate, nullptr);
    event.kind = 5;
    // With Steel on both rows the blend collapses to Steel's own ratio, and the Wood partner has
    // no effect.
    EXPECT_NEAR (modeFrequency (start (event, 69, level).modes[1], rate), 1.49 * f0, 0.05);
    pool.prepare (rate, nullptr);
    event.kind = 3;
    event.material = -1;          // "ball": Glass
    event.partnerMaterial = -1;   // "wall": Wood
    EXPECT_NEAR (modeFrequency (start (event, 69, level).modes[1], rate), (0.65 * 2.76 + 0.35 * 2.32) * f0, 0.05);
}

TEST_F (VoicePoolTest, ModesAboveTheBandStaySilent)
{
    struct Case
    {
        float instrument;
        int note;
        double sampleRate;
        int audible;
    };
    // A mode sounds only up to 0.44 times the sample rate, which is 21.12 kHz at 48 kHz and 84.48
    // kHz at 192 kHz. The tuning fork's second mode at note 120 is 6.27 * 8372 = 52.5 kHz, so it
    // appears only at the higher rate. The water drop at 44.1 kHz just fits its second mode: 1.51
    // * 12544 = 18.9 kHz, below 19.4 kHz.
    const Case cases[] {
        { Instrument::tuningFork, 60, 48000.0, 5 },     // 33 x 261.6 Hz = 8.6 kHz, below 21.12 kHz
        { Instrument::tuningFork, 96, 48000.0, 2 },     // 6.27 x 2093 Hz inside, 17.55 x 2093 Hz above
        { Instrument::tuningFork, 120, 48000.0, 1 },
        { Instrument::tuningFork, 120, 192000.0, 2 },
        { Instrument::gong, 127, 48000.0, 4 },          // an octave down: 4.11 x 6272 Hz = 25.8 kHz is above
        { Instrument::waterDrop, 127, 44100.0, 2 },
    };
    for (const auto& c : cases)
    {
        pool.prepare (c.sampleRate, nullptr);
        values.instrument = c.instrument;
        const auto& voice = start (eventOfKind (5), c.note, 1.0f);
        EXPECT_EQ (audibleModes (voice), c.audible) << "instrument " << c.instrument << " note " << c.note;
        for (const auto& mode : voice.modes)
            if (mode.y != 0.0f)
            {
                EXPECT_LE (modeFrequency (mode, c.sampleRate), 0.44 * c.sampleRate);
            }
    }
}

TEST_F (VoicePoolTest, DecayScale)
{
    struct Case
    {
        const char* what;
        int kind;
        float mass;
        bool experiments;
        float cueDensity, motionTarget, motion, decay;
        double scale;
    };
    // The energy target scales the decay by 0.6 + 1.65 * motion, from 0.6 at rest to 2.25 at full
    // motion. Mass scales it by (mass / 0.35)^0.18: four times the reference gives 1.28, while
    // 1000 would give about 4.2 and is held at 1.5. A mass of 0 leaves the scale at 1 and does not
    // fall to the lower clamp.
    const Case cases[] {
        { "plain", 5, 0.0f, false, 1, 0, 0, 1.0f, 1.0 },
        { "decay setting", 5, 0.0f, false, 1, 0, 0, 2.0f, 2.0 },
        { "balanced cues shorten rate-limited kinds", 21, 0.0f, true, 1, 0, 0, 1.0f, 0.58 },
        { "full-rate cues do not", 21, 0.0f, true, 0, 0, 0, 1.0f, 1.0 },
        { "kinds without a limit do not", 24, 0.0f, true, 1, 0, 0, 1.0f, 1.0 },
        { "outside the Experiments area neither", 21, 0.0f, false, 1, 0, 0, 1.0f, 1.0 },
        { "energy to decay", 5, 0.0f, false, 1, 3, 1.0f, 1.0f, 2.25 },
        { "energy to decay at rest", 5, 0.0f, false, 1, 3, 0.0f, 1.0f, 0.6 },
        { "other motion targets leave it", 5, 0.0f, false, 1, 2, 1.0f, 1.0f, 1.0 },
        { "heavy body", 5, 0.35f * 4.0f, false, 1, 0, 0, 1.0f, std::pow (4.0, 0.18) },
        { "very heavy body held at 1.5", 5, 1000.0f, false, 1, 0, 0, 1.0f, 1.5 },
        { "very light body held at 0.64", 5, 1.0e-6f, false, 1, 0, 0, 1.0f, 0.64 },
        { "fusion rings longer", 9, 0.0f, false, 1, 0, 0, 1.0f, 1.64 },
    };
    for (const auto& c : cases)
    {
        pool.prepare (rate, nullptr);
        values.instrument = Instrument::waterDrop;   // default set: first decay 0.29 s
        values.cueDensity = c.cueDensity;
        values.motionTarget = c.motionTarget;
        values.decay = c.decay;
        context.experimentsActive = c.experiments;
        // Keeps the two areas exclusive, so a case is either in the Experiments area or in the
        // Particle Lab.
        context.particleLabActive = ! c.experiments;
        context.motion = c.motion;
        auto event = eventOfKind (c.kind);
        event.mass = c.mass;
        const auto& voice = start (event, 60, 0.5f);
        // The scale reaches both the voice length and the mode radius. At scale 1 the length is
        // 1.7 * 0.29 * 48000 = 23664 samples; if only one of them followed, a voice would be cut
        // off early or run on in silence.
        EXPECT_NEAR (voice.samplesLeft, 1.7 * c.scale * 0.29 * rate, 1.0) << c.what;
        EXPECT_NEAR (modeRadius (voice.modes[0]), std::exp (-6.91 / (0.29 * c.scale * rate)), 1e-7) << c.what;
    }
}

TEST_F (VoicePoolTest, WaterKindsUseTheirOwnSetsAndPitch)
{
    struct Case
    {
        const char* what;
        int kind;
        float y;
        double pitch;       // times the note's frequency
        double ratio1;      // second mode ratio of the set
        double decay0;      // first decay of the set times its scale
    };
    // Water kinds bend the pitch by 2^(-0.38 * 0.3 * y), so higher events sound lower. The product
    // 0.3 * y is held at -1, which limits the rise at y = -9 to 2^0.38.
    const double lift = std::exp2 (-0.38 * 0.3);   // y = 1
    const Case cases[] {
        { "drop: an octave up", 17, 1.0f, 2.0 * lift, 1.51, 0.29 },
        { "tank wall: the tank wall material (Steel)", 18, 1.0f, 0.84 * lift, 1.49, 2.55 * 0.31 },
        { "overlap set", 19, 1.0f, lift, 1.25, 0.59 },
        { "cancellation rings as rubber, lower", 20, 1.0f, 0.75 * lift, 1.0, 0.17 },
        { "other water kinds: default set", 33, 1.0f, lift, 1.51, 0.29 },
        { "far below the tank: lift held", 29, -9.0f, std::exp2 (0.38), 1.51, 0.29 },
    };
    for (const auto& c : cases)
    {
        pool.prepare (rate, nullptr);
        values.instrument = Instrument::resonators;
        values.decay = 2.5f;   // ignored by water kinds
        auto event = eventOfKind (c.kind);
        event.y = c.y;
        const auto& voice = start (event, 60, 0.5f);
        const double f0 = noteFrequency (60) * c.pitch;
        // Kind 20's first mode lies at half the note and its second on the note, so pitch has to
        // be read from the second one.
        const double first = c.kind == 20 ? 0.5 : 1.0;   // the rubber set starts below its fundamental
        EXPECT_NEAR (modeFrequency (voice.modes[0], rate), first * f0, 0.01) << c.what;
        EXPECT_NEAR (modeFrequency (voice.modes[1], rate), c.ratio1 * f0, 0.05) << c.what;
        EXPECT_NEAR (voice.samplesLeft, 1.7 * c.decay0 * rate, 1.0) << c.what;
        // The level shows that the wave event mix of 1 applies to every kind in the table: 0.75 *
        // 0.5 * 0.9 = 0.3375.
        EXPECT_NEAR (voice.level, 0.75f * 0.5f * 0.9f, 1e-6) << c.what;
    }
}

TEST_F (VoicePoolTest, StringKindAndFixedSetsIgnoreMaterials)
{
    auto event = eventOfKind (10);
    // Steel would move the second mode to 1.49 times the note if materials were used; the string
    // keeps its own 2.01.
    event.material = 2;
    EXPECT_NEAR (modeFrequency (start (event, 69, 0.5f).modes[1], rate), 2.01 * 440.0, 0.05);

    pool.prepare (rate, nullptr);
    values.instrument = Instrument::gong;
    event.kind = 5;
    const auto& voice = start (event, 69, 0.5f);
    // The gong sounds an octave below the note, so A4 starts at 220 Hz and the upper ratios build
    // on that.
    EXPECT_NEAR (modeFrequency (voice.modes[0], rate), 220.0, 0.01);
    EXPECT_NEAR (modeFrequency (voice.modes[1], rate), 1.37 * 220.0, 0.05);
}

TEST_F (VoicePoolTest, StealsTheQuietestVoiceWhenAllAreBusy)
{
    values.instrument = Instrument::waterDrop;
    for (int i = 0; i < VoicePool::voiceCount; ++i)
    {
        // Two voices tie for the quietest, well below the others, which start at 0.2. The tie must
        // go to the lower slot, 20, and leave 33 alone.
        const float level = (i == 20 || i == 33) ? 0.05f : 0.2f + 0.01f * (float) i;
        startVoice (pool, eventOfKind (5), 60, level, values.handles(), context);
    }
    ASSERT_EQ (pool.activeCount(), VoicePool::voiceCount);
    // 200 samples take the voices past their 38-sample attack, so the stolen one has a real output
    // to hand over.
    for (int s = 0; s < 200; ++s)
        pool.renderSample (false, 3.4f);

    // Copied before the steal, because startVoice overwrites the slot and adds to the carry.
    const auto stolenOutput = pool.voices[20].lastOutput;
    const auto untouched = pool.voices[33];
    const auto carry = pool.declickCarry;
    ASSERT_NE (stolenOutput[0], 0.0f);

    auto loud = eventOfKind (5);
    loud.x = 2.5f;
    startVoice (pool, loud, 72, 1.0f, values.handles(), context);

    EXPECT_NEAR (pool.voices[20].level, 0.34f, 1e-6);
    // The new voice fades in from zero. The jump from the old voice's last sample is covered by
    // adding that sample to the carry, on top of what was already fading there.
    EXPECT_EQ (pool.voices[20].envelope, 0.0f);
    EXPECT_EQ (pool.voices[33].level, untouched.level);
    EXPECT_EQ (pool.voices[33].samplesLeft, untouched.samplesLeft);
    EXPECT_FLOAT_EQ (pool.declickCarry[0], carry[0] + stolenOutput[0]);
    EXPECT_FLOAT_EQ (pool.declickCarry[1], carry[1] + stolenOutput[1]);

    // A free voice is taken before any sounding one, however quiet.
    pool.voices[40].samplesLeft = 0;
    startVoice (pool, loud, 74, 1.0f, values.handles(), context);
    EXPECT_NEAR (pool.voices[40].level, 0.34f, 1e-6);
    EXPECT_EQ (pool.voices[33].level, untouched.level);
}

// A voice whose one mode holds a constant output of 1.
Voice steadyVoice (int samples)
{
    Voice v;
    // Coefficients with no rotation and no decay, and a starting amplitude of 1, so each render
    // returns the same value and mixes can be checked by plain arithmetic.
    v.modes[0] = { 1.0f, 0.0f, 0.0f, 1.0f };
    v.pan = { 1.0f, 1.0f };
    v.level = 1.0f;
    v.envelope = 1.0f;
    v.reverbSend = 0.5f;
    v.samplesLeft = samples;
    return v;
}

TEST_F (VoicePoolTest, RenderNormalisesAndFadesTheDeclickCarry)
{
    // These voices are long enough for each to count with its full weight of 1, so the total
    // weight is 10.
    for (int i = 0; i < 10; ++i)
        pool.voices[(std::size_t) i] = steadyVoice (100000);

    auto mix = pool.renderSample (false, 3.4f);
    EXPECT_FLOAT_EQ (mix.left, 10.0f);
    EXPECT_FLOAT_EQ (mix.sendRight, 5.0f);

    mix = pool.renderSample (true, 3.4f);
    // Above the limit the mix is scaled by sqrt (limit / total weight), here sqrt (0.34) = 0.583,
    // which turns 10 into 5.83. The sends get the same gain, so the balance of dry and reverb
    // stays.
    EXPECT_NEAR (mix.left, 10.0f * std::sqrt (3.4f / 10.0f), 1e-4);
    EXPECT_NEAR (mix.sendLeft, 5.0f * std::sqrt (3.4f / 10.0f), 1e-4);

    // Below the limit nothing is scaled.
    pool.prepare (rate, nullptr);
    pool.voices[3] = steadyVoice (100000);
    EXPECT_FLOAT_EQ (pool.renderSample (true, 3.4f).left, 1.0f);

    // Taking the voice over moves its last sample into the carry, which then fades in 4 ms.
    pool.clearAll();
    EXPECT_EQ (pool.activeCount(), 0);
    // clearAll() does not simply drop sounding voices: their last output goes into the carry, so
    // stopping everything doesn't click.
    EXPECT_FLOAT_EQ (pool.declickCarry[0], 1.0f);
    const auto first = pool.renderSample (true, 3.4f);
    EXPECT_FLOAT_EQ (first.left, 1.0f);
    const auto second = pool.renderSample (false, 3.4f);
    // The carry is put out first and reduced afterwards, so the first sample is still exactly 1
    // and the second is exp (-1 / 192) = 0.9948.
    EXPECT_NEAR (second.left, std::exp (-1.0 / (0.004 * rate)), 1e-6);
    // 50 ms is 12.5 time constants, which leaves about 3.7e-6 of the carry, below the 1e-5 checked
    // next.
    for (int s = 0; s < (int) (0.05 * rate); ++s)
        pool.renderSample (false, 3.4f);
    EXPECT_LT (std::abs (pool.declickCarry[0]), 1e-5f);
}

TEST_F (VoicePoolTest, AVoiceEndsAfterItsLengthAndClearsItsLastOutput)
{
    pool.voices[0] = steadyVoice (3);
    pool.voices[0].decayFactor = 0.5f;
    const auto a = pool.voices[0].renderSample (pool.weightScale);
    // The weight shrinks with the samples left, so a voice about to end lets go of the
    // normalisation gradually and the mix gain doesn't jump when it stops.
    EXPECT_FLOAT_EQ (a.weight, std::min (3.0f * pool.weightScale, 1.0f));
    EXPECT_FLOAT_EQ (pool.voices[0].level, 0.5f);
    pool.voices[0].renderSample (pool.weightScale);
    // Still 1 although the level has been halved twice. For a resonator voice the level only
    // tracks loudness; the sound comes from the modes.
    EXPECT_EQ (pool.voices[0].lastOutput[0], 1.0f);
    pool.voices[0].renderSample (pool.weightScale);
    EXPECT_TRUE (pool.voices[0].isFree());
    // Cleared on the last sample, so that reusing the slot later doesn't push an old value into
    // the carry.
    EXPECT_EQ (pool.voices[0].lastOutput[0], 0.0f);
    const auto silent = pool.voices[0].renderSample (pool.weightScale);
    EXPECT_EQ (silent.left, 0.0f);
}

struct BoundedCase
{
    float instrument;   // Instrument::drumVoice: the event asks for the drum
    int note;
    double sampleRate;
    float x, y, radius, glancing, mass, level;
};

class VoiceOutputTest : public testing::TestWithParam<BoundedCase>
{
};

// Every resonator and drum voice stays finite, never exceeds its starting amplitude, and ends.
TEST_P (VoiceOutputTest, FiniteBoundedAndEnds)
{
    const auto& c = GetParam();
    VoicePool pool;
    pool.prepare (c.sampleRate, nullptr);
    VoiceValues values;
    // The drum is requested through the event's override and the setting falls back to the
    // resonators; for the other instruments the override is -1 and the setting decides.
    values.instrument = c.instrument == Instrument::drumVoice ? Instrument::resonators : c.instrument;
    values.decay = 2.75f;
    auto event = eventOfKind (0);
    event.instrument = c.instrument == Instrument::drumVoice ? Instrument::drumVoice : -1;
    event.material = 2;
    event.x = c.x;
    event.y = c.y;
    event.radius = c.radius;
    event.glancing = c.glancing;
    event.mass = c.mass;
    startVoice (pool, event, c.note, c.level, values.handles(), VoiceContext {});

    auto& voice = pool.voices[0];
    ASSERT_GT (voice.samplesLeft, 0);
    // A mode's state rotates and shrinks, so its output can't exceed the length of its starting
    // vector, and the sum over the modes limits the voice. The small margin allows for float
    // rounding. Pan gains are at most 1 and need no term of their own.
    double bound = 0.0;
    for (const auto& mode : voice.modes)
        bound += std::hypot ((double) mode.x, (double) mode.y);
    bound = bound * 1.001 + 1e-6;

    // Saved first because rendering counts samplesLeft down. Exactly this many renders must leave
    // the slot free.
    const int length = voice.samplesLeft;
    for (int s = 0; s < length; ++s)
    {
        const auto out = voice.renderSample (pool.weightScale);
        ASSERT_TRUE (std::isfinite (out.left) && std::isfinite (out.right) && std::isfinite (out.weight)) << s;
        ASSERT_LE (std::abs (out.left), bound) << s;
        ASSERT_LE (std::abs (out.right), bound) << s;
    }
    EXPECT_TRUE (voice.isFree());
    EXPECT_EQ (voice.lastOutput[0], 0.0f);
    // An absolute ceiling as well, since a bound taken from the voice would grow with a runaway
    // level. A NaN in the modes fails here too, as comparisons with NaN are false.
    EXPECT_LE (bound, 2.7);
}

// The last three cases feed NaN and huge values into position, size, mass and level, and a note
// beyond 127. They must still start a voice and stay below the same ceiling, so a level of 1e9 has
// to be limited on the way in.
INSTANTIATE_TEST_SUITE_P (Voices, VoiceOutputTest, testing::Values (
    BoundedCase { Instrument::resonators, 0, 48000.0, 0, 0, 0.31f, 0, 0, 1 },
    BoundedCase { Instrument::resonators, 127, 44100.0, 5, 3.3f, 0.31f, 0.9f, 2, 1 },
    BoundedCase { Instrument::tuningFork, 21, 96000.0, -5, -3.3f, 2.0f, 0, 0, 0.5f },
    BoundedCase { Instrument::gong, 60, 48000.0, 0, 0, 0.05f, 0, 100, 1 },
    BoundedCase { Instrument::pluckedString, 100, 44100.0, 1, 1, 0.31f, 0.5f, 0, 0.1f },
    BoundedCase { Instrument::waterDrop, 69, 192000.0, 0, 0, 0.31f, 0, 0, 1 },
    BoundedCase { Instrument::airPad, 36, 48000.0, 0, 0, 0.31f, 0, 0, 1 },
    BoundedCase { Instrument::drumVoice, 38, 48000.0, 0, 0, 0.31f, 0, 0, 1 },
    BoundedCase { Instrument::drumVoice, 127, 22050.0, 5, 0, 0.31f, 0, 0, 1 },
    BoundedCase { Instrument::resonators, 60, 48000.0, nan, nan, nan, nan, nan, 1 },
    BoundedCase { Instrument::drumVoice, 0, 48000.0, nan, nan, nan, nan, nan, nan },
    BoundedCase { Instrument::airPad, 300, 48000.0, 1.0e30f, -1.0e30f, 1.0e30f, 7, 1.0e30f, 1.0e9f }));

// ------------------------------------------------------------------------------------------------
// Piano voices, from a small bank of constant recordings.

void put16 (std::string& out, int value)
{
    // WAV data is little-endian, so the low byte goes first. Masking also gives negative samples
    // their two's complement bytes.
    out += static_cast<char> (value & 0xff);
    out += static_cast<char> ((value >> 8) & 0xff);
}

void put32 (std::string& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char> ((value >> shift) & 0xff);
}

// Builds a complete WAV file in memory: 16-bit mono PCM at 32 kHz with every sample equal, so that
// playback position and interpolation can't change the value read.
std::string constantWav (int length, float value)
{
    const auto dataBytes = static_cast<std::uint32_t> (length * 2);
    std::string out = "RIFF";
    // The RIFF size leaves out its own 8-byte header: 4 bytes for WAVE, 24 for the format chunk
    // and 8 for the data header make 36.
    put32 (out, 36 + dataBytes);
    out += "WAVEfmt ";
    put32 (out, 16);
    put16 (out, 1);
    put16 (out, 1);
    put32 (out, 32000);
    // Bytes per second, 32000 samples of 2 bytes each; it has to change along with the sample rate
    // or the sample width.
    put32 (out, 64000);
    put16 (out, 2);
    put16 (out, 16);
    out += "data";
    put32 (out, dataBytes);
    for (int i = 0; i < length; ++i)
        put16 (out, static_cast<int> (std::lround (value * 32767.0f)));
    return out;
}

const SampleBank& testBank()
{
    // Static, so the lambda below can use it without a capture and the pointers it returns stay
    // valid for as long as the bank exists.
    static const auto resources = []
    {
        std::map<std::string, std::string> r;
        for (int z = 0; z < SampleBank::zoneCount; ++z)
            for (int l = 0; l < SampleBank::layerCount; ++l)
                r[SampleBank::resourceName (z, l)] = constantWav (3200, 0.5f);
        return r;
    }();
    static const SampleBank bank ([] (const char* name, int& size) -> const char*
    {
        const auto found = resources.find (name);
        // An unknown name gives size 0 and a null pointer.
        size = found == resources.end() ? 0 : (int) found->second.size();
        return found == resources.end() ? nullptr : found->second.data();
    });
    return bank;
}

TEST_F (VoicePoolTest, PianoVoice)
{
    struct Case
    {
        const char* what;
        int kind;
        float y, level, decay;
        double decayTime, levelScale, gain;
    };
    // Two water kinds, 18 and 20, have their own decay time and level scale, plus a gain of 0.9.
    // Kind 60 doubles the gain, and the decay setting multiplies the 0.91 s.
    const Case cases[] {
        { "ordinary", 5, 0.0f, 0.5f, 1.0f, 0.91, 1.0, 1.0 },
        { "decay setting", 5, 0.0f, 0.5f, 2.0f, 0.91 * 2.0, 1.0, 1.0 },
        { "fusion", 9, 0.0f, 0.5f, 1.0f, 1.7, 1.0, 1.0 },
        { "tank wall", 18, 0.0f, 0.5f, 1.0f, 0.48, 0.67, 0.9 },
        { "cancellation", 20, 0.0f, 0.5f, 1.0f, 0.32, 0.58, 0.9 },
        { "high event is darker", 5, 3.3f, 1.0f, 1.0f, 0.91, 1.0, 1.0 },
        { "loud kind", 60, -3.3f, 1.0f, 1.0f, 0.91, 1.0, 2.0 },
    };
    for (const auto& c : cases)
    {
        pool.prepare (rate, &testBank());
        values.instrument = Instrument::grandPiano;
        values.decay = c.decay;
        auto event = eventOfKind (c.kind);
        event.y = c.y;
        const auto& voice = start (event, 64, c.level);

        const double l = c.level * c.levelScale;
        // Higher events are quieter: y = 0 gives 0.88, y = 3.3 about 0.76 and y = -3.3 almost 1.
        const double brightness = 1.0 - 0.24 * std::clamp (0.15 * c.y + 0.5, 0.0, 1.0);
        ASSERT_TRUE (voice.isPiano()) << c.what;
        // The ordinary case works out as (0.78 * 0.5^1.35 + 0.15) * 0.88, about 0.40. The gain
        // applies to this output level only; the piano's own level in the next check leaves it
        // out.
        EXPECT_NEAR (voice.level, (0.78 * std::pow (l, 1.35) + 0.15) * brightness * c.gain, 1e-5) << c.what;
        EXPECT_NEAR (voice.piano.level, l, 1e-6) << c.what;
        // The length comes from the piano part and not from the decay time, unlike the resonator
        // voices.
        EXPECT_EQ (voice.samplesLeft, voice.piano.lengthInSamples()) << c.what;
        EXPECT_NEAR (voice.decayFactor, std::exp (-2.08 / (c.decayTime * rate)), 1e-7) << c.what;
    }

    // The piano's raw sample is the recording times the level.
    pool.prepare (rate, &testBank());
    auto& voice = start (eventOfKind (5), 64, 0.5f);
    // Skips the attack, so the first rendered sample is already at full height.
    voice.envelope = 1.0f;
    const auto expected = 0.5f * voice.level * voice.pan[0];
    EXPECT_NEAR (voice.renderSample (pool.weightScale).left, expected, 1e-4);

    // Without recordings the piano stays silent and takes no voice.
    pool.prepare (rate, nullptr);
    // The instrument is still the grand piano from the loop above.
    start (eventOfKind (5), 64, 0.5f);
    EXPECT_EQ (pool.activeCount(), 0);
}

} // namespace
} // namespace kinetara

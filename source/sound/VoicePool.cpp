/*
 * Turns sound events into voices and mixes them one sample at a time. startVoice() works out the
 * gain first, then claims a voice and loads it as a drum, a piano playback or five resonator
 * modes. renderSample() sums the sounding voices and can scale the sum down by their combined
 * weight. A voice that is stolen or cleared leaves its last output in a shared carry, which fades
 * out in the mix instead of stopping with a click. prepare() sets the sample rate and the
 * per-sample factors that the rest relies on.
 */
#include "sound/VoicePool.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kinetara
{

namespace
{

// The partials of one timbre: ratios multiply the base frequency, and decays are the times in
// which a partial falls by 60 dB before scaling.
struct ModeSet
{
    std::array<float, Voice::modeCount> ratios;
    std::array<float, Voice::modeCount> amplitudes;
    std::array<float, Voice::modeCount> decays;   // seconds
};

// These values index modeSets, so both must keep the same order. materialModes() also relies on
// the four materials holding 0 to 3.
enum ModeSetIndex : int
{
    woodModes,      // the four materials first, in the order of "ball", "wall" and "tankWall"
    glassModes,
    steelModes,
    rubberModes,
    defaultModes,
    stringModes,
    overlapModes,
    tuningForkModes,
    gongModes,
    airPadModes,
    modeSetCount
};

// One row per ModeSetIndex, each with ratios, amplitudes and decays. For a 440 Hz note the second
// wood partial lies at 2.76 x 440 = 1214.4 Hz, with amplitude 0.37 and a decay of 0.13 s.
constexpr std::array<ModeSet, modeSetCount> modeSets { {
    { { 1.0f, 2.76f, 5.4f, 8.92f, 13.3f }, { 1.0f, 0.37f, 0.15f, 0.08f, 0.04f }, { 0.29f, 0.13f, 0.077f, 0.045f, 0.025f } },
    { { 1.0f, 2.32f, 3.75f, 6.12f, 9.71f }, { 1.0f, 0.53f, 0.34f, 0.21f, 0.12f }, { 1.29f, 0.82f, 0.67f, 0.36f, 0.17f } },
    { { 1.0f, 1.49f, 2.14f, 3.56f, 5.44f }, { 1.0f, 0.7f, 0.43f, 0.33f, 0.22f }, { 2.55f, 1.89f, 1.47f, 0.76f, 0.46f } },
    { { 0.5f, 1.0f, 1.51f, 2.84f, 4.7f }, { 0.39f, 1.0f, 0.2f, 0.085f, 0.018f }, { 0.17f, 0.18f, 0.11f, 0.065f, 0.03f } },
    { { 1.0f, 1.51f, 2.06f, 3.22f, 5.73f }, { 1.0f, 0.59f, 0.34f, 0.19f, 0.09f }, { 0.29f, 0.22f, 0.14f, 0.067f, 0.033f } },
    { { 1.0f, 2.01f, 3.04f, 4.09f, 5.18f }, { 1.0f, 0.5f, 0.29f, 0.24f, 0.13f }, { 1.0f, 0.72f, 0.48f, 0.31f, 0.21f } },
    { { 1.0f, 1.25f, 1.5f, 2.0f, 3.0f }, { 0.8f, 0.5f, 0.47f, 0.31f, 0.16f }, { 0.59f, 0.44f, 0.49f, 0.37f, 0.26f } },
    { { 1.0f, 6.27f, 17.55f, 24.1f, 33.0f }, { 1.0f, 0.17f, 0.11f, 0.04f, 0.01f }, { 4.7f, 0.29f, 0.12f, 0.07f, 0.03f } },
    { { 1.0f, 1.37f, 2.09f, 2.54f, 4.11f }, { 0.78f, 0.69f, 0.55f, 0.34f, 0.26f }, { 3.37f, 2.4f, 1.7f, 1.1f, 0.58f } },
    { { 1.0f, 1.004f, 2.0f, 2.996f, 4.02f }, { 0.72f, 0.54f, 0.22f, 0.12f, 0.064f }, { 2.8f, 2.5f, 1.8f, 1.4f, 0.9f } },
} };

// The drum voice: partial ratios, amplitudes and decay times of its pole radii.
constexpr std::array<float, Voice::modeCount> drumRatios { 1.0f, 1.59f, 8.47f, 15.81f, 28.43f };
constexpr std::array<float, Voice::modeCount> drumAmplitudes { 0.51f, 0.18f, 0.24f, 0.24f, 0.15f };
constexpr std::array<double, Voice::modeCount> drumDecays { 0.1, 0.1, 0.052, 0.052, 0.052 };

constexpr int fusionKind = kindNumber (EventKind::fusion);
constexpr int stringKind = kindNumber (EventKind::string);
constexpr int dropKind = kindNumber (EventKind::drop);
// Tank wall hits are EventKind::reflect; EventKind::wall is a separate kind that startVoice()
// treats as a contact between two materials.
constexpr int tankWallKind = kindNumber (EventKind::reflect);
constexpr int overlapKind = kindNumber (EventKind::overlap);
constexpr int cancelKind = kindNumber (EventKind::cancel);

float valueOf (const ParameterHandle& handle, float fallback) noexcept
{
    // An unbound handle and a value that isn't finite both yield the fallback, so callers can
    // calculate with the result unchecked.
    if (handle.isNull())
        return fallback;
    const auto value = handle.get();
    return std::isfinite (value) ? value : fallback;
}

int choiceOf (const ParameterHandle& handle, int fallback) noexcept
{
    // The clamp comes before the cast because converting a float outside the int range is
    // undefined. The cast drops the fraction: 2.9 becomes 2.
    return static_cast<int> (std::clamp (valueOf (handle, (float) fallback), -1.0e6f, 1.0e6f));
}

float finiteOr (float value, float fallback) noexcept
{
    return std::isfinite (value) ? value : fallback;
}

// A material row of the mode table: the event's own, else the setting's.
int materialModes (int eventMaterial, const ParameterHandle& setting, int fallback) noexcept
{
    // A negative event material means that the event names none. Numbers beyond the four materials
    // are clamped below, so 7 plays as rubber.
    const auto material = eventMaterial >= 0 ? eventMaterial : choiceOf (setting, fallback);
    return std::clamp (material, 0, 3);
}

void startDrum (Voice& voice, int note, double sampleRate) noexcept
{
    // The pitch follows the note at 32 steps per octave instead of 12: note 38 gives 178 Hz, and
    // note 70 would give 356 Hz but is held at 320.
    const auto frequency = std::clamp (178.0 * std::exp2 ((note - 38) / 32.0), 92.0, 320.0);
    for (int i = 0; i < Voice::modeCount; ++i)
    {
        const auto w = 2.0 * std::numbers::pi * frequency * drumRatios[(std::size_t) i] / sampleRate;
        // A partial falls to e^-4, about 0.018, within its decay time.
        const auto r = std::exp (-4.0 / (drumDecays[(std::size_t) i] * sampleRate));
        auto& mode = voice.modes[(std::size_t) i];
        mode.x = 0.0f;
        // Starting at x = 0 with the whole amplitude in y makes the partial a sine that rises from
        // zero. voice.level must already be set.
        mode.y = voice.level * drumAmplitudes[(std::size_t) i];
        mode.s = (float) (r * std::sin (w));
        mode.k = (float) (r * std::cos (w));
    }
    // The modes lose amplitude through r, so the level can stay constant; it only weighs the drum
    // in the normalisation. The attack becomes four times as fast, 0.2 ms in place of 0.8 ms.
    voice.decayFactor = 1.0f;
    voice.attackIncrement *= 4.0f;
    voice.samplesLeft = (int) (0.16 * sampleRate);
}

} // namespace

double noteFrequency (double note) noexcept
{
    // Equal temperament from note 69 at 440 Hz, twelve notes to the octave: note 81 gives 880 Hz.
    // Fractional notes work too.
    return 440.0 * std::exp2 ((note - 69.0) / 12.0);
}

// Collects handles, not values, so startVoice() reads the settings when an event sounds.
VoiceParameters VoiceParameters::bind (const ParameterSnapshot& snapshot)
{
    VoiceParameters parameters;
    ParameterBinder set { snapshot };
    set (parameters.waveEventMix, param::waveEventMix);
    set (parameters.echoCueGain, param::echoCueGain);
    set (parameters.decay, param::decay);
    set (parameters.motionTarget, param::motionTarget);
    set (parameters.cueDensity, param::workshopCueDensity);
    set (parameters.ballMaterial, param::ball);
    set (parameters.wallMaterial, param::wall);
    set (parameters.tankWallMaterial, param::tankWall);
    set (parameters.tankShape, param::tank);
    set (parameters.instrument, param::instrument);
    set (parameters.gateTimbres, param::family::gateTimbre);
    set (parameters.kindInstruments, param::family::eventInstrument);
    return parameters;
}

void VoicePool::prepare (double newSampleRate, const SampleBank* sampleBank) noexcept
{
    // Zero, negative, infinite and NaN rates all become 48000, since every factor below divides by
    // the rate.
    sampleRate = newSampleRate > 0.0 && std::isfinite (newSampleRate) ? newSampleRate : 48000.0;
    bank = sampleBank;
    // Time constants in samples at 48 kHz: the carry fades with 4 ms (192), the attack rises over
    // 0.8 ms (38.4) and the weight fades out over 18 ms (864).
    declickDecay = (float) std::exp (-1.0 / (0.004 * sampleRate));
    attackIncrement = (float) (1.0 / (0.0008 * sampleRate));
    weightScale = (float) (1.0 / (0.018 * sampleRate));
    voices.fill (Voice {});
    declickCarry = {};
}

void VoicePool::clearAll() noexcept
{
    for (auto& voice : voices)
    {
        // The carry takes over what the voice last put out, so the cut fades instead of jumping to
        // zero. A voice that has ended adds nothing, because its last output was cleared with its
        // final sample.
        declickCarry[0] += voice.lastOutput[0];
        declickCarry[1] += voice.lastOutput[1];
        voice = Voice {};
    }
}

Voice& VoicePool::takeVoice() noexcept
{
    // The first free slot wins. With none free, the voice with the lowest level is stolen, and a
    // tie goes to the earlier slot: levels 0.3, 0.1, 0.2 give up the second. The caller thus gets
    // a blank voice in either case.
    auto* chosen = &voices[0];
    for (auto& voice : voices)
    {
        if (voice.isFree())
        {
            chosen = &voice;
            break;
        }
        if (voice.level < chosen->level)
            chosen = &voice;
    }

    // Must come before the reset, which would erase the last output.
    declickCarry[0] += chosen->lastOutput[0];
    declickCarry[1] += chosen->lastOutput[1];
    *chosen = Voice {};
    return *chosen;
}

VoiceMix VoicePool::renderSample (bool normalise, float limit) noexcept
{
    // The carry is read before it decays, so the first sample after a steal continues at the old
    // voice's full value.
    const auto carry = declickCarry;
    declickCarry[0] *= declickDecay;
    declickCarry[1] *= declickDecay;

    VoiceMix mix { carry[0], carry[1], 0.0f, 0.0f };
    float weights = 0.0f;
    for (auto& voice : voices)
    {
        if (voice.isFree())
            continue;
        const auto out = voice.renderSample (weightScale);
        mix.left += out.left;
        mix.right += out.right;
        mix.sendLeft += out.sendLeft;
        mix.sendRight += out.sendRight;
        weights += out.weight;
    }

    if (normalise)
    {
        // Up to the limit the factor is 1; above it the mix falls with the square root: weights of
        // 4 against a limit of 1 give 0.5. The limit must be above zero, since silence would
        // otherwise divide 0 by 0. The carry is scaled along with the voices.
        const auto n = std::sqrt (limit / std::max (weights, limit));
        mix.left *= n;
        mix.right *= n;
        mix.sendLeft *= n;
        mix.sendRight *= n;
    }
    return mix;
}

int VoicePool::activeCount() const noexcept
{
    return (int) std::count_if (voices.begin(), voices.end(), [] (const Voice& v) { return ! v.isFree(); });
}

// The first source with an answer decides: the gate's timbre, the kind's instrument, the event's
// own instrument, then the general setting. In the first two, 0 means no choice and 1 is the first
// instrument, hence the subtraction. Only the event's own number may reach drumVoice; the others
// stop at airPad.
int instrumentForEvent (const SoundEvent& event, const VoiceParameters& parameters) noexcept
{
    if (event.gate >= 0 && event.gate < 3)
        if (const auto timbre = choiceOf (parameters.gateTimbres[(std::size_t) event.gate], 0); timbre >= 1)
            return std::min (timbre - 1, Instrument::airPad);

    if (event.kind >= 0 && event.kind < eventTypeCount)
        if (const auto choice = choiceOf (parameters.kindInstruments[(std::size_t) event.kind], 0); choice >= 1)
            return std::min (choice - 1, Instrument::airPad);

    if (event.instrument >= 0)
        return std::min (event.instrument, Instrument::drumVoice);

    return std::clamp (choiceOf (parameters.instrument, 0), 0, Instrument::airPad);
}

void startVoice (VoicePool& pool, const SoundEvent& event, int note, float level,
                 const VoiceParameters& parameters, const VoiceContext& context) noexcept
{
    const auto kind = event.kind;
    const auto water = isWaterKind (kind);
    const auto sampleRate = pool.sampleRate;
    level = std::clamp (finiteOr (level, 0.0f), 0.0f, 1.0f);
    note = std::clamp (note, 0, 127);

    float gain = 1.0f;
    if (water)
    {
        gain = valueOf (parameters.waveEventMix, 1.0f) * 0.9f;
    }
    else if (kind >= kindNumber (EventKind::echoTip) && kind <= kindNumber (EventKind::echoGateDown))
    {
        const auto decibels = valueOf (parameters.echoCueGain, -5.0f);
        // Decibels become a linear factor: -5 gives about 0.56. At -100 or below the cue is
        // switched off completely.
        gain = decibels <= -100.0f ? 0.0f : std::pow (10.0f, decibels / 20.0f);
    }
    else
    {
        gain = eventLevel (kind);
    }
    // Returning before takeVoice() keeps a muted event from stealing a sounding voice. The negated
    // test also catches NaN.
    if (! (gain > 0.0f))
        return;

    if (context.particleLabActive && (context.scene == 10 || context.scene == 11))
        gain *= 1.26f;

    const auto balanced = choiceOf (parameters.cueDensity, 1) == 1;
    // In balanced density, kinds with a minimum interval ring for 0.58 of their usual time while
    // experiments are active.
    const float densityDecay = context.experimentsActive && balanced && eventMinInterval (kind) > 0.0f ? 0.58f : 1.0f;

    auto& voice = pool.takeVoice();

    const auto x = finiteOr (event.x, 0.0f);
    const auto y = finiteOr (event.y, 0.0f);
    const auto width = water ? (choiceOf (parameters.tankShape, 2) == 2 ? 4.62f : 2.9f) : 5.0f;
    // The clamp keeps a little of the sound in the far channel. The pan gains' squares add up to
    // 1: x = 2.5 over a width of 5 gives p = 0.5 and gains of 0.5 and 0.866.
    const auto p = std::clamp (x / width, -0.98f, 0.98f);
    voice.pan = { std::sqrt ((1.0f - p) / 2.0f), std::sqrt ((1.0f + p) / 2.0f) };
    // A lower y sends more to the reverb: y = 1 gives 0.28, y = -1 gives 0.6.
    voice.reverbSend = std::clamp (0.44f - 0.16f * y, 0.08f, 0.9f);
    // Set before the branches because startDrum() reads it; the piano and water branches replace
    // it with their own level.
    voice.level = level * (water ? 0.46f : 0.34f) * gain;
    voice.attackIncrement = pool.attackIncrement;
    voice.envelope = 0.0f;

    // Drums are settled before instrumentForEvent() is asked, so the instrument settings can't
    // turn them into another sound.
    if ((event.role == 3 && kind == kindNumber (EventKind::sphere)) || event.instrument == Instrument::drumVoice)
    {
        startDrum (voice, note, sampleRate);
        return;
    }

    const auto instrument = instrumentForEvent (event, parameters);
    const auto decaySetting = valueOf (parameters.decay, 1.0f);
    const auto motion = std::clamp (finiteOr (context.motion, 0.0f), 0.0f, 1.0f);
    // With motion target 3, motion stretches the decay from 0.6 times at rest to 2.25 times at
    // full motion.
    const auto energyDecay = choiceOf (parameters.motionTarget, 0) == 3 ? 1.65f * motion + 0.6f : 1.0f;

    if (instrument == Instrument::grandPiano)
    {
        const auto decayTime = kind == tankWallKind ? 0.48f : kind == cancelKind ? 0.32f : kind == fusionKind ? 1.7f : 0.91f;
        // Runs from 1 at a y of about -3.33 or lower, through 0.88 at y = 0, to 0.76 at about 3.33
        // or higher.
        const auto brightness = 1.0f - 0.24f * std::clamp (0.15f * y + 0.5f, 0.0f, 1.0f);
        if (kind == tankWallKind)
            level *= 0.67f;
        else if (kind == cancelKind)
            level *= 0.58f;

        voice.piano = pool.bank != nullptr ? pool.bank->startNote (note, level, sampleRate) : SamplePlayback {};
        // Here the level is the playback gain as well as the weight. The offset keeps soft notes
        // audible: before brightness and gain, level 1 gives 0.93 and level 0 still gives 0.15.
        voice.level = (0.78f * std::pow (level, 1.35f) + 0.15f) * brightness * gain;
        voice.samplesLeft = voice.piano.lengthInSamples();
        // e^-2.08 is about 1/8, so the level falls to an eighth within the scaled decay time.
        voice.decayFactor = (float) std::exp (-2.08 / ((double) decayTime * decaySetting * energyDecay * densityDecay * sampleRate));
        return;
    }

    auto f0 = noteFrequency (note);
    auto decayScale = densityDecay * decaySetting * energyDecay;
    const auto mass = finiteOr (event.mass, 0.0f);
    // Heavier bodies ring longer: mass 0.35 is neutral, and 3.5 would give 1.51 but is held at
    // 1.5. Without a positive mass the decay is left alone.
    if (mass > 0.0f)
        decayScale *= std::clamp (std::pow (mass / 0.35f, 0.18f), 0.64f, 1.5f);
    if (kind == fusionKind)
        decayScale *= 1.64f;

    // The ball row a and the contact row b of the mode table; a fixed set fills both.
    int fixedSet = -1;
    // Water and string kinds pick their row before the instrument is considered; of the
    // instruments, only the piano and drum branches above come ahead of them.
    if (water)
    {
        voice.level = 0.75f * level * gain;
        // Higher positions sound lower: a y of about 3.33 multiplies the pitch by 0.77, and -3.33
        // by 1.30.
        f0 *= std::exp2 (-0.38 * std::clamp (y / 3.3333333f, -1.0f, 1.0f));
        // Discards the scaling by mass, motion and decay setting, so water sounds keep the table's
        // times.
        decayScale = 1.0f;
        fixedSet = defaultModes;
        if (kind == dropKind)
        {
            f0 *= 2.0;
        }
        else if (kind == tankWallKind)
        {
            fixedSet = materialModes (-1, parameters.tankWallMaterial, 2);
            f0 *= 0.84;
            decayScale = 0.31f;
        }
        else if (kind == overlapKind)
        {
            fixedSet = overlapModes;
        }
        else if (kind == cancelKind)
        {
            fixedSet = rubberModes;
            f0 *= 0.75;
        }
    }
    else if (kind == stringKind)
    {
        fixedSet = stringModes;
    }
    else if (instrument == Instrument::tuningFork)
    {
        fixedSet = tuningForkModes;
    }
    else if (instrument == Instrument::gong)
    {
        fixedSet = gongModes;
        f0 *= 0.5;
    }
    else if (instrument == Instrument::pluckedString)
    {
        fixedSet = stringModes;
    }
    else if (instrument == Instrument::waterDrop)
    {
        fixedSet = defaultModes;
    }
    else if (instrument == Instrument::airPad)
    {
        fixedSet = airPadModes;
        voice.reverbSend = std::min (voice.reverbSend + 0.22f, 0.95f);
        // A 36 ms attack replaces the usual 0.8 ms, so the pad swells in.
        voice.attackIncrement = (float) (1.0 / (0.036 * sampleRate));
    }

    int ballRow = fixedSet;
    int contactRow = fixedSet;
    // Only events without a fixed timbre get here. Walls and pegs bring their own material as the
    // contact row; other kinds use the ball's row twice, which makes the blend below return that
    // row.
    if (fixedSet < 0)
    {
        ballRow = materialModes (event.material, parameters.ballMaterial, 1);
        contactRow = (kind == kindNumber (EventKind::wall) || kind == kindNumber (EventKind::peg)) ? materialModes (event.partnerMaterial, parameters.wallMaterial, 0) : ballRow;
    }
    const auto& a = modeSets[(std::size_t) ballRow];
    const auto& b = modeSets[(std::size_t) contactRow];

    const auto glancing = std::clamp (finiteOr (event.glancing, 0.0f), 0.0f, 1.0f);
    // Glancing or weak hits dull the upper partials: level 1 head-on gives 1, level 0.5 fully
    // glancing gives 0.52 x 0.68 = 0.35. The first partial isn't affected.
    const auto upperScale = (1.0f - 0.48f * glancing) * (0.64f * level + 0.36f);
    const auto radius = finiteOr (event.radius, 0.31f);
    // The square root softens the effect of size: radius 0.31 is neutral, and four times that
    // would double the decay but is held at 1.7.
    const auto sizeScale = std::clamp (std::sqrt (std::max (radius, 0.0f) / 0.31f), 0.56f, 1.7f);

    for (int i = 0; i < Voice::modeCount; ++i)
    {
        const auto m = (std::size_t) i;
        // The first partial comes from the contact row alone, the others mix 65 % contact with 35
        // % ball. Steel on wood puts the second ratio at 0.65 x 2.76 + 0.35 x 1.49 = 2.32.
        const auto v = i == 0 ? 0.0f : 0.35f;
        const auto frequency = ((1.0f - v) * b.ratios[m] + v * a.ratios[m]) * f0;
        auto& mode = voice.modes[m];
        // Partials near or above half the sample rate would alias, so above 21120 Hz at 48 kHz the
        // mode stays at zero and silent.
        if (frequency > 0.44 * sampleRate)
        {
            mode = ResonatorMode {};
            continue;
        }
        const auto amplitude = ((1.0f - v) * b.amplitudes[m] + v * a.amplitudes[m]) * (i == 0 ? 1.0f : upperScale);
        const auto decayTime = (double) (v * a.decays[m] + (1.0f - v) * b.decays[m]) * decayScale * sizeScale;
        // e^-6.91 is about 0.001, so the partial drops by 60 dB in its decay time.
        const auto r = std::exp (-6.91 / (decayTime * sampleRate));
        const auto w = 2.0 * std::numbers::pi * frequency / sampleRate;
        mode.x = 0.0f;
        // The modes carry the voice level themselves, because renderSample() multiplies only the
        // piano by it.
        mode.y = amplitude * voice.level;
        mode.s = (float) (r * std::sin (w));
        mode.k = (float) (r * std::cos (w));
    }

    // The length leaves out sizeScale. The factor 1.7 below equals its upper bound, so even for
    // the largest body the first partial has fallen by 60 dB when the voice ends. Wood on wood at
    // decay scale 1 lasts 1.7 x 0.29 s, or 23664 samples at 48 kHz.
    const auto length = (double) decayScale * std::max (a.decays[0], b.decays[0]);
    voice.samplesLeft = (int) std::lround (1.7 * length * sampleRate);
    voice.decayFactor = (float) std::exp (-6.91 / (length * sampleRate));
}

} // namespace kinetara

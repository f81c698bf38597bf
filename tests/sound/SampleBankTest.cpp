/*
 * Checks how a bank of recordings picks, blends and resamples them for a note, mostly with small
 * WAV files built in memory. makeWav writes a file, markerResources gives every zone and layer a
 * constant level of its own, and bankFrom offers the map to the bank through a lookup callback. A
 * test then starts a note and reads nextSample, whose value tells which layers were used.
 * Playbacks point into the bank's sample data, so the bank has to outlive them. The last test
 * reads the embedded recordings instead.
 */
#include "sound/SampleBank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kinetara
{
namespace
{

constexpr double outputRate = 48000.0;

// Writes the low byte first, as WAV requires. Negative samples come out in two's complement: -1
// gives the bytes ff ff.
void put16 (std::string& out, int value)
{
    out += static_cast<char> (value & 0xff);
    out += static_cast<char> ((value >> 8) & 0xff);
}

void put32 (std::string& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char> ((value >> shift) & 0xff);
}

// A 16-bit PCM WAV file at 32 kHz with a plain 44-byte header, like the embedded recordings.
std::string makeWav (const std::vector<float>& samples)
{
    const auto dataBytes = static_cast<std::uint32_t> (samples.size() * 2);
    std::string out = "RIFF";
    // The RIFF size leaves out the first 8 bytes of the file, so the 44-byte header counts as 36;
    // 64 samples give 36 + 128 = 164.
    put32 (out, 36 + dataBytes);
    out += "WAVEfmt ";
    put32 (out, 16);
    put16 (out, 1);             // PCM
    put16 (out, 1);             // mono
    put32 (out, 32000);
    // Bytes per second, followed by bytes per frame and bits per sample; all three must agree with
    // mono 16-bit data.
    put32 (out, 32000 * 2);
    put16 (out, 2);
    put16 (out, 16);
    out += "data";
    put32 (out, dataBytes);
    for (float s : samples)
        put16 (out, static_cast<int> (std::lround (s * 32767.0f)));
    return out;
}

// A recording that tells its zone and layer apart: a constant level unique to each.
float markerOf (int zone, int layer)
{
    // The + 1 keeps zone 0, layer 0 away from zero, so it can't be mistaken for silence. Zone 4
    // gets 13/64, 14/64 and 15/64, and the highest marker is 33/64, well below full scale.
    return static_cast<float> (zone * SampleBank::layerCount + layer + 1) / 64.0f;
}

using ResourceMap = std::map<std::string, std::string>;

// The length has to be at least 2, since the bank leaves a layer empty when its file holds a
// single sample.
ResourceMap markerResources (int length = 64)
{
    ResourceMap resources;
    for (int z = 0; z < SampleBank::zoneCount; ++z)
        for (int l = 0; l < SampleBank::layerCount; ++l)
            resources[SampleBank::resourceName (z, l)] = makeWav (std::vector<float> (static_cast<std::size_t> (length), markerOf (z, l)));
    return resources;
}

// The callback refers to the map and returns pointers into its strings. EmptyBankIsSilent passes a
// temporary map that is gone before startNote runs, so the bank has to finish reading inside its
// constructor.
SampleBank bankFrom (const ResourceMap& resources)
{
    return SampleBank ([&resources] (const char* name, int& size) -> const char*
    {
        const auto found = resources.find (name);
        if (found == resources.end())
        {
            size = 0;
            return nullptr;
        }
        size = static_cast<int> (found->second.size());
        return found->second.data();
    });
}

TEST (SampleBankTest, ResourceNamesCoverElevenNotesAndThreeLayers)
{
    // Recorded notes lie 6 semitones apart from 36 up, so zone 4 is 36 + 24 = 60. The second
    // number goes 5, 9, 13 with the layer.
    EXPECT_EQ (SampleBank::resourceName (0, 0), "note_36_5_wav");
    EXPECT_EQ (SampleBank::resourceName (4, 1), "note_60_9_wav");
    EXPECT_EQ (SampleBank::resourceName (10, 2), "note_96_13_wav");
}

struct NoteCase
{
    int note;
    int playedNote;
    // The zone with the nearest recorded note, a tie going up: 39 lies midway between 36 and 42
    // and takes zone 1.
    int zone;
};

class SampleBankNoteTest : public testing::TestWithParam<NoteCase>
{
};

TEST_P (SampleBankNoteTest, ChoosesZoneAndRate)
{
    const auto resources = markerResources();
    const auto bank = bankFrom (resources);
    const auto& c = GetParam();

    // A level this low leaves the crossfade at 0, so the first sample checked below is the marker
    // of the lower layer alone.
    auto playback = bank.startNote (c.note, 0.1f, outputRate);
    ASSERT_TRUE (playback.isActive());
    EXPECT_EQ (playback.note, c.playedNote);
    // Comparing addresses shows that the playback reads the bank's own data, and from the right
    // layer.
    EXPECT_EQ (playback.lower, bank.zone (c.zone).layers[0].data());
    EXPECT_EQ (playback.upper, bank.zone (c.zone).layers[1].data());

    // Source samples to advance per output sample: the pitch shift times the ratio of sample
    // rates. Note 38 in zone 0 gives 2^(2/12) * 32000 / 48000, about 0.748.
    const double expectedRate = std::exp2 ((c.playedNote - SampleBank::zoneNote (c.zone)) / 12.0) * 32000.0 / outputRate;
    EXPECT_NEAR (playback.rate, expectedRate, 1e-12);
    EXPECT_NEAR (playback.nextSample(), markerOf (c.zone, 0), 1e-4);
}

INSTANTIATE_TEST_SUITE_P (Notes, SampleBankNoteTest,
                          testing::Values (NoteCase { 20, 26, 0 },    // below the range: plays as 26
                                           NoteCase { 26, 26, 0 },
                                           NoteCase { 36, 36, 0 },
                                           NoteCase { 38, 38, 0 },
                                           NoteCase { 39, 39, 1 },
                                           NoteCase { 60, 60, 4 },
                                           NoteCase { 96, 96, 10 },
                                           NoteCase { 109, 109, 10 },
                                           NoteCase { 120, 109, 10 })); // above: plays as 109

TEST (SampleBankTest, LevelChoosesLayerPairAndCrossfade)
{
    const auto resources = markerResources();
    const auto bank = bankFrom (resources);

    struct LevelCase
    {
        float level;
        int lowerLayer;
        float crossfade;
    };
    const LevelCase cases[] = {
        { 0.0f, 0, 0.0f },
        { 0.16f, 0, 0.0f },
        { 0.5f, 0, 0.986f },
        { 0.6f, 1, 0.276f },
        { 0.85f, 1, 1.0f },
        { 1.0f, 1, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.level);
        auto playback = bank.startNote (60, c.level, outputRate);
        ASSERT_TRUE (playback.isActive());
        EXPECT_EQ (playback.lower, bank.zone (4).layers[static_cast<std::size_t> (c.lowerLayer)].data());
        EXPECT_EQ (playback.upper, bank.zone (4).layers[static_cast<std::size_t> (c.lowerLayer + 1)].data());
        EXPECT_NEAR (playback.crossfade, c.crossfade, 1e-4);
        // The level is only stored for the caller; nextSample does not apply it, as the case with
        // level 0 still returns the full marker 13/64.
        EXPECT_FLOAT_EQ (playback.level, c.level);

        const float a = markerOf (4, c.lowerLayer);
        const float b = markerOf (4, c.lowerLayer + 1);
        // At level 0.6 the blend runs from 14/64 to 15/64: 0.21875 + 0.015625 * 0.276 is about
        // 0.2231.
        EXPECT_NEAR (playback.nextSample(), a + (b - a) * c.crossfade, 1e-4);
    }
}

TEST (SampleBankTest, MissingOrBrokenResourceSilencesOnlyItsZone)
{
    struct DamageCase
    {
        const char* what;
        std::string replacement;    // empty = resource left out
    };
    const DamageCase cases[] = {
        { "missing", {} },
        { "not a WAV file", std::string (200, 'x') },
        { "truncated header", makeWav (std::vector<float> (64, 0.5f)).substr (0, 30) },
        { "a single sample", makeWav ({ 0.5f }) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto resources = markerResources();
        const auto damaged = SampleBank::resourceName (4, 2);   // note 60, top layer
        if (c.replacement.empty())
            resources.erase (damaged);
        else
            resources[damaged] = c.replacement;
        const auto bank = bankFrom (resources);

        // A damaged file empties its own layer and leaves the others in the zone loaded.
        EXPECT_TRUE (bank.zone (4).layers[2].empty());
        EXPECT_FALSE (bank.zone (4).layers[1].empty());

        // The soft pair of the zone still plays; the loud pair needs the lost layer.
        EXPECT_TRUE (bank.startNote (60, 0.3f, outputRate).isActive());
        // Note 62 is nearest to 60 and so falls in the damaged zone; level 0.9 asks for layers 1
        // and 2. An inactive playback must still answer calls, with length 0 and silence.
        auto silent = bank.startNote (62, 0.9f, outputRate);
        EXPECT_FALSE (silent.isActive());
        EXPECT_EQ (silent.lengthInSamples(), 0);
        EXPECT_EQ (silent.nextSample(), 0.0f);

        // Neighbouring zones are untouched.
        EXPECT_TRUE (bank.startNote (56, 0.9f, outputRate).isActive());
        // 63 is midway between 60 and 66 and goes up to zone 5. In zone 4 it would be silent at
        // this level.
        EXPECT_TRUE (bank.startNote (63, 0.9f, outputRate).isActive());
    }
}

TEST (SampleBankTest, EmptyBankIsSilent)
{
    const SampleBank bank;
    const auto unfound = bankFrom ({});
    for (int note : { 26, 60, 109 })
    {
        EXPECT_FALSE (bank.startNote (note, 0.5f, outputRate).isActive());
        EXPECT_FALSE (unfound.startNote (note, 0.5f, outputRate).isActive());
    }
}

TEST (SampleBankTest, UnplayableLevelOrSampleRateStaysInactive)
{
    const auto resources = markerResources();
    const auto bank = bankFrom (resources);

    // NaN fails every ordered comparison, so a plain range check written the wrong way round would
    // let it through. The output rate is a divisor, so zero, negative and NaN rates are refused as
    // well.
    EXPECT_FALSE (bank.startNote (60, std::nanf (""), outputRate).isActive());
    EXPECT_FALSE (bank.startNote (60, 0.5f, 0.0).isActive());
    EXPECT_FALSE (bank.startNote (60, 0.5f, -44100.0).isActive());
    EXPECT_FALSE (bank.startNote (60, 0.5f, std::nan ("")).isActive());
}

TEST (SamplePlaybackTest, InterpolatesUntilBothLayersRunOut)
{
    // Ramps of different lengths: sample k holds k / 100 in the lower layer, k / 50 in the upper.
    std::vector<float> lower (9), upper (5);
    for (std::size_t k = 0; k < lower.size(); ++k)
        lower[k] = static_cast<float> (k) / 100.0f;
    for (std::size_t k = 0; k < upper.size(); ++k)
        upper[k] = static_cast<float> (k) / 50.0f;

    SamplePlayback playback;
    // The playback holds bare pointers, so both vectors must stay alive and unresized until the
    // last nextSample call.
    playback.lower = lower.data();
    playback.lowerLength = static_cast<int> (lower.size());
    playback.upper = upper.data();
    playback.upperLength = static_cast<int> (upper.size());
    playback.rate = 0.75;
    playback.crossfade = 0.25f;

    const int length = playback.lengthInSamples();
    EXPECT_EQ (length, 11);     // ceil ((9 - 1) / 0.75)

    // Three calls past the end check that the playback falls silent instead of reading on.
    for (int n = 0; n < length + 3; ++n)
    {
        SCOPED_TRACE (n);
        const double p = n * 0.75;
        // Interpolation needs the sample after p, so a layer sounds only while p + 1 is inside it.
        // At n = 6, p is 4.5: the upper layer has run out and counts as 0, leaving 0.045 * 0.75 =
        // 0.03375.
        const float a = p + 1.0 < 9.0 ? static_cast<float> (p / 100.0) : 0.0f;
        const float b = p + 1.0 < 5.0 ? static_cast<float> (p / 50.0) : 0.0f;
        EXPECT_NEAR (playback.nextSample(), a + (b - a) * 0.25f, 1e-6);
    }
}

TEST (SamplePlaybackTest, InactivePlaybackIsSilent)
{
    SamplePlayback playback;
    EXPECT_FALSE (playback.isActive());
    EXPECT_EQ (playback.lengthInSamples(), 0);
    EXPECT_EQ (playback.nextSample(), 0.0f);
}

TEST (SamplePlaybackTest, RestoredPositionOutsideTheRecordingIsSilent)
{
    const auto resources = markerResources();
    const auto bank = bankFrom (resources);

    // One position before the start, one just past the 64 samples, one too large for an int and
    // one that is no number: the range has to be checked before the position becomes an index.
    for (double position : { -3.0, 64.0, 1e30, std::nan ("") })
    {
        SCOPED_TRACE (position);
        auto playback = bank.startNote (60, 0.5f, outputRate);
        playback.position = position;
        EXPECT_EQ (playback.nextSample(), 0.0f);
    }
}

TEST (SampleBankTest, EmbeddedRecordingsAllDecode)
{
    const auto& bank = SampleBank::instance();
    EXPECT_EQ (&bank, &SampleBank::instance());

    for (int z = 0; z < SampleBank::zoneCount; ++z)
    {
        for (int l = 0; l < SampleBank::layerCount; ++l)
        {
            SCOPED_TRACE (SampleBank::resourceName (z, l));
            const auto& layer = bank.zone (z).layers[static_cast<std::size_t> (l)];
            ASSERT_EQ (layer.size(), 96000u);   // 3 s at 32 kHz

            float peak = 0.0f;
            for (float s : layer)
                peak = std::max (peak, std::abs (s));
            // The lower bound rules out a recording decoded as silence, the upper one samples that
            // were not scaled to -1..1.
            EXPECT_GT (peak, 0.01f);
            EXPECT_LE (peak, 1.0f);
        }
    }

    // At 32 kHz a recorded pitch plays at its own speed and lasts the whole recording.
    auto playback = bank.startNote (60, 0.5f, 32000.0);
    EXPECT_DOUBLE_EQ (playback.rate, 1.0);
    // One less than the 96000 samples, because the last one serves only as the neighbour for
    // interpolation: (96000 - 1) / 1.0.
    EXPECT_EQ (playback.lengthInSamples(), 95999);
}

} // namespace
} // namespace kinetara

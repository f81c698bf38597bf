/*
 * Checks the blackbody room's photon source, its spectrum formulas and its wavelength probe.
 * Emission changes a State that the caller owns, while classification, radiance and the probe work
 * from their arguments alone, so most tests need no engine around them. The expected numbers come
 * from Planck's law, with wavelengths in nanometres and temperatures in kelvin.
 */
#include "rooms/BlackbodyRoom.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kinetara::test
{
namespace
{
    // An event that is not engaged gives -1, so its unused kind field is never read.
    int kindOf (const OptionalEvent& e) { return e.engaged ? e.event.kind : -1; }
} // namespace

TEST (BlackbodyRoom, EmissivityZeroEmitsNothingButTheProbeStillReads)
{
    BlackbodyRoom::Parameters p;
    p.emissivity = 0.0f;
    p.stream = true;
    p.rate = 16.0f;
    BlackbodyRoom::State s;
    EXPECT_FALSE (BlackbodyRoom::emitPhoton (s, p, 0, 1.0f).engaged);
    // These 360 steps make up one second at rate 16, yet nothing may be emitted. The accumulator
    // must also stay below 1, so no backlog of photons builds up while the emissivity is zero.
    for (int i = 0; i < 360; ++i)
        EXPECT_EQ (BlackbodyRoom::tick (s, p, 1.0f / 360.0f, 0).count, 0);
    EXPECT_LT (s.streamAccumulator, 1.0f);
    EXPECT_EQ (s.counts, (std::array<std::uint32_t, 4> {}));
    EXPECT_FLOAT_EQ (BlackbodyRoom::readProbe (p, 0).energy, 2.25f);
}

TEST (BlackbodyRoom, FilterEdgesInEitherOrderPassTheSameBand)
{
    double accumulator = 0.0;
    BlackbodyRoom::Parameters current;
    BlackbodyRoom::State state;
    // The refs point at the three locals above, which must outlive them.
    const RoomRefs<BlackbodyRoom> room { current, state, accumulator };
    for (const auto& [a, b] : { std::pair { 780.0f, 380.0f }, std::pair { 380.0f, 780.0f } })
    {
        BlackbodyRoom::Parameters next;
        next.filter = true;
        next.filterLow = a;
        next.filterHigh = b;
        // bind puts the edges of next in ascending order in place, so the checks below read next
        // itself. Both edges belong to the band: 380 and 780 pass, 379 and 781 do not.
        BlackbodyRoom::bind (room, next, {});
        EXPECT_EQ (next.filterLow, 380.0f);
        EXPECT_EQ (next.filterHigh, 780.0f);
        EXPECT_EQ (BlackbodyRoom::classify (380.0, next), BlackbodyRoom::visible);
        EXPECT_EQ (BlackbodyRoom::classify (780.0, next), BlackbodyRoom::visible);
        EXPECT_EQ (BlackbodyRoom::classify (379.0, next), BlackbodyRoom::filteredOut);
        EXPECT_EQ (BlackbodyRoom::classify (781.0, next), BlackbodyRoom::filteredOut);
    }
}

TEST (BlackbodyRoom, ColourClassesAtTheVisibleEdges)
{
    const BlackbodyRoom::Parameters open;
    const struct
    {
        double wavelength;
        BlackbodyRoom::PhotonClass expected;
    } cases[] {
        { 379.999, BlackbodyRoom::ultraviolet },
        { 380.0, BlackbodyRoom::visible },
        { 780.0, BlackbodyRoom::visible },
        { 780.001, BlackbodyRoom::infrared },
    };
    for (const auto& c : cases)
        EXPECT_EQ (BlackbodyRoom::classify (c.wavelength, open), c.expected) << c.wavelength;
}

TEST (BlackbodyRoom, AFilteredPhotonIsQuieterAndHasNoColourClass)
{
    BlackbodyRoom::Parameters p;
    p.filter = true;
    p.filterLow = 15999.0f;   // every photon of a 5772 K emitter falls outside
    p.filterHigh = 16000.0f;
    BlackbodyRoom::State s;
    const auto e = BlackbodyRoom::emitPhoton (s, p, 0, 1.0f);
    EXPECT_EQ (kindOf (e), kindNumber (EventKind::blackbodyBlocked));
    EXPECT_FLOAT_EQ (e.event.energy, 2.8f);
    EXPECT_FLOAT_EQ (e.event.speed, 2.8f);
    // The last of the four counters takes filtered photons; the other three stay at zero because
    // such a photon gets no colour class.
    EXPECT_EQ (s.counts, (std::array<std::uint32_t, 4> { 0, 0, 0, 1 }));

    p.filter = false;
    const auto heard = BlackbodyRoom::emitPhoton (s, p, 0, 1.0f);
    EXPECT_NE (kindOf (heard), kindNumber (EventKind::blackbodyBlocked));
    EXPECT_FLOAT_EQ (heard.event.energy, 4.7f);
}

// hc / (λkT) is 180 at the axis's shortest wavelength and the coolest emitter: a radiance of
// 1e-68, still finite; the cut at an exponent of 700 only guards against overflow.
TEST (BlackbodyRoom, RadianceIsExactlyZeroPastTheExponentLimit)
{
    // At 20 nm and 800 K the exponent is about 14.39e6 / (20 * 800) = 899, past the limit of 700.
    // A wavelength of 0 would divide by zero, and must give 0 as well.
    EXPECT_EQ (BlackbodyRoom::spectralRadiance (20.0, 800.0, 1.0), 0.0);
    EXPECT_EQ (BlackbodyRoom::spectralRadiance (0.0, 800.0, 1.0), 0.0);
    const double coolest = BlackbodyRoom::spectralRadiance (100.0, 800.0, 1.0);
    EXPECT_TRUE (std::isfinite (coolest) && coolest < 1e-60);
    EXPECT_GT (BlackbodyRoom::spectralRadiance (100.0, 16000.0, 1.0), 0.0);
}

// x = hc / (λkT) of the drawn photons follows x² / (eˣ - 1), whose mean is 3ζ(4)/ζ(3).
TEST (BlackbodyRoom, SampledPhotonsFollowThePhotonNumberSpectrum)
{
    BlackbodyRoom::Parameters p;
    BlackbodyRoom::State s;
    constexpr int draws = 100000;
    double sum = 0.0;
    for (int i = 0; i < draws; ++i)
    {
        BlackbodyRoom::emitPhoton (s, p, 0, 1.0f);
        // emitPhoton leaves the drawn wavelength in the state, and c2 / (λT) turns it back into x.
        sum += BlackbodyRoom::c2 / (s.lastWavelength * (double) p.temperature);
    }
    // The spread of x is about 1.75, so the mean of 100000 draws varies by about 0.0055. The
    // tolerance of 0.027 is some five times that, and 1 % of the mean.
    EXPECT_NEAR (sum / draws, 2.701178, 0.027);
}

// The share below the peak depends only on the product of wavelength and temperature, which is the
// same at every peak. One value therefore has to hold for all three temperatures.
TEST (BlackbodyRoom, AQuarterOfThePowerLiesBelowTheWienPeak)
{
    for (const double T : { 800.0, 5772.0, 16000.0 })
        EXPECT_NEAR (BlackbodyRoom::bandFraction (T, 1.0, BlackbodyRoom::peakWavelength (T)), 0.250, 0.0005) << T;
}

// The two ends of the axis map to -4.2 and 4.2, and the shorter wavelength gets the higher note.
TEST (BlackbodyRoom, EventsSitOnTheWavelengthAxis)
{
    BlackbodyRoom::Parameters p;
    const struct
    {
        float probe;
        float x;
        int note;
    } cases[] {
        { 100.0f, -4.2f, 88 },
        { 16000.0f, 4.2f, 42 },
    };
    for (const auto& c : cases)
    {
        p.probe = c.probe;
        const auto e = BlackbodyRoom::readProbe (p, 0);
        EXPECT_NEAR (e.x, c.x, 1e-5f);
        EXPECT_EQ (e.note, c.note);
    }
}
} // namespace kinetara::test

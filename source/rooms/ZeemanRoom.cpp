/*
 * Works out how a magnetic field splits a spectral line and plays the result as a sweep across the
 * spectrum. configure turns the parameters into a pattern of components, then groups close ones
 * into peaks. bind stores that pattern in the parameters and renews it on entry or when an input
 * changes, so it must run before anything reads the pattern. tick moves the sweep and sounds the
 * peaks it passes, while readSlit samples the broadened components at a single point.
 */
#include "rooms/ZeemanRoom.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kinetara
{
namespace
{
    constexpr double boltzmann = 1.380649e-23, atomicMass = 1.66053906892e-27;
    constexpr double halfSpinG = 1.0023193043599998, fwhmPerSigma = 2.354820045;
    constexpr double weakest = 1e-7, sameOffset = 1e-7, blendWidths = 0.76;

    // The relative strength of the transition from sublevel m by Delta m into a level of 2J' = twoJu.
    double relativeStrength (double J, int twoJu, double m, int deltaM) noexcept
    {
        // Multiplying by deltaM folds both sigma cases into one formula. For any m the three
        // strengths add up to (2J' + 1) / (2J + 1): from J = 1/2, m = 1/2 to J' = 3/2 they are 1,
        // 2/3 and 1/3, which make 2.
        const double b = deltaM * m;
        const double Ju = twoJu / 2.0;
        if (Ju == J + 1.0)
            return deltaM != 0 ? (b + J + 1.0) * (b + J + 2.0) / (2.0 * (J + 1.0) * (2.0 * J + 1.0))
                               : ((J + 1.0) * (J + 1.0) - m * m) / ((2.0 * J + 1.0) * (J + 1.0));
        if (Ju == J - 1.0)
            return deltaM != 0 ? (J - b - 1.0) * (J - b) / ((2.0 * J + 1.0) * 2.0 * J) : (J * J - m * m) / ((2.0 * J + 1.0) * J);
        // The test on J avoids 0 / 0, and a transition from 0 to 0 falls through to strength 0.
        if (Ju == J && J > 0.0)
            return deltaM != 0 ? (b + J + 1.0) * (J - b) / (2.0 * J * (J + 1.0)) : m * m / ((J + 1.0) * J);
        return 0.0;
    }

    bool passes (int filter, int deltaM) noexcept
    {
        switch (filter)
        {
            case ZeemanRoom::piOnly: return deltaM == 0;
            case ZeemanRoom::sigmaMinus: return deltaM == -1;
            case ZeemanRoom::sigmaPlus: return deltaM == 1;
            default: return true;
        }
    }

    // Offsets past the span are pinned to its ends; the span must not be 0.
    double spanFraction (double f, double span) noexcept { return std::clamp (f / span, -1.0, 1.0); }

    SoundEvent zeemanEvent (EventKind kind, double f, double strength, double span, int base) noexcept
    {
        // An offset at half the span gives u = 0.5, which places the event at 2.15 and raises it
        // by 7 semitones.
        const double u = spanFraction (f, span);
        const float energy = (float) (3.3 * std::sqrt (std::clamp (strength, 0.0, 1.0)) + 2.4);
        auto e = makeRoomEvent (kind, (float) (u * 4.3), 0.0f, energy, std::clamp (base + 64 + (int) std::lround (14.0 * u), 0, 127));
        e.speed = energy;
        return e;
    }

    // These six are what configure reads. An input added there has to be added here, or the stored
    // pattern goes stale.
    bool patternInputsDiffer (const ZeemanRoom::Parameters& a, const ZeemanRoom::Parameters& b) noexcept
    {
        return a.field != b.field || a.observer != b.observer || a.temperature != b.temperature || a.resolution != b.resolution
            || a.source != b.source || a.filter != b.filter;
    }
} // namespace

const ZeemanRoom::Line& ZeemanRoom::lineOf (const Parameters& p) noexcept
{
    return lines[(size_t) std::clamp (p.source, 0, (int) lines.size() - 1)];
}

double ZeemanRoom::landeFactor (const Term& t) noexcept
{
    const double J = t.twoJ / 2.0;
    // Avoids dividing by zero. The value does not matter, since such a level has only m = 0 and
    // does not shift.
    if (J == 0.0)
        return 0.0;
    // For L = 0 and S = J = 1/2 the bracket is 1.5 and the divisor 1.5, giving about 2.0023. With
    // S = 0 and J = L the bracket vanishes and the factor is 1.
    return 1.0 + (J * (J + 1.0) - t.L * (t.L + 1.0) + t.S * (t.S + 1.0)) * halfSpinG / (2.0 * J * (J + 1.0));
}

ZeemanRoom::Pattern ZeemanRoom::configure (const Parameters& p) noexcept
{
    const auto& line = lineOf (p);
    const double gl = landeFactor (line.lower), gu = landeFactor (line.upper);
    Pattern out;
    out.doppler = std::sqrt (boltzmann * (double) p.temperature / (line.mass * atomicMass)) * line.wavenumber * 1e-7 * fwhmPerSigma;
    // Independent Gaussian widths add in quadrature. Both are full widths at half maximum, as
    // spectrumAt expects.
    out.width = std::hypot (out.doppler, (double) p.resolution);

    const double c = std::cos ((double) p.observer * std::numbers::pi / 180.0), c2 = c * c;
    // Halved because the sublevels are counted as 2m, which keeps half-integer values in whole
    // numbers.
    const double Z = (double) p.field * bohrGHzPerTesla / 2.0;
    const double Jl = line.lower.twoJ / 2.0;
    const int twoJu = line.upper.twoJ;
    for (int twoM = -line.lower.twoJ; twoM <= line.lower.twoJ; twoM += 2)
        for (const int deltaM : { -1, 0, 1 })
        {
            const int twoMu = twoM + 2 * deltaM;
            if (std::abs (twoMu) > twoJu || ! passes (p.filter, deltaM))
                continue;
            const double R = relativeStrength (Jl, twoJu, twoM / 2.0, deltaM);
            // Seen along the field the pi components vanish; seen across it they count fully and
            // the sigma ones half. Dividing by 2J' + 1 gives every lower sublevel the same total
            // before the viewing angle is applied.
            const double strength = R * (deltaM == 0 ? 1.0 - c2 : (1.0 + c2) / 2.0) / (twoJu + 1.0);
            if (strength < weakest)
                continue;
            const double offset = (twoMu * gu - twoM * gl) * Z;
            // Only components of the same Delta m merge. Others may share an offset, as all do at
            // zero field, but stay separate so that spectrumAt can select a class.
            auto* same = std::find_if (out.components.begin(), out.components.begin() + out.componentCount, [&] (const Component& k) {
                return k.deltaM == deltaM && std::abs (k.offset - offset) < sameOffset;
            });
            // Once the array is full, a component with a new offset is left out.
            if (same != out.components.begin() + out.componentCount)
                same->strength += strength;
            else if (out.componentCount < capacity)
                out.components[(size_t) out.componentCount++] = { offset, strength, deltaM, 0 };
        }

    // Insertion sort: equal offsets keep their order of discovery, which names a blend's class.
    for (int i = 1; i < out.componentCount; ++i)
        for (int j = i; j > 0 && out.components[(size_t) j].offset < out.components[(size_t) j - 1].offset; --j)
            std::swap (out.components[(size_t) j], out.components[(size_t) j - 1]);

    for (int i = 0; i < out.componentCount; ++i)
    {
        const auto& k = out.components[(size_t) i];
        // The gap is measured from the previous component, not the peak's centre, so blends can
        // chain: at width 1, offsets 0, 0.7 and 1.4 form one peak.
        if (out.peakCount > 0 && k.offset - out.components[(size_t) i - 1].offset < blendWidths * out.width)
        {
            auto& peak = out.peaks[(size_t) out.peakCount - 1];
            const double total = peak.strength + k.strength;
            // The centre is weighted by strength. The total cannot be 0, since components below
            // the weakest strength were dropped.
            peak.offset = (peak.offset * peak.strength + k.offset * k.strength) / total;
            peak.strength = total;
            ++peak.members;
        }
        else
        {
            out.peaks[(size_t) out.peakCount++] = { k.offset, k.strength, k.deltaM, 1 };
        }
    }
    return out;
}

double ZeemanRoom::spectrumAt (const Pattern& pattern, double x, int cls) noexcept
{
    // Written as a negated test so that a NaN width also returns 0.
    if (pattern.componentCount < 1 || ! (pattern.width > 0.0))
        return 0.0;
    // Makes each Gaussian fall to half its strength at half the width from its centre.
    const double k = -4.0 * std::numbers::ln2 / (pattern.width * pattern.width);
    double sum = 0.0;
    for (int i = 0; i < std::min (pattern.componentCount, capacity); ++i)
    {
        const auto& c = pattern.components[(size_t) i];
        if (cls == allClasses || c.deltaM == cls)
            sum += c.strength * std::exp (k * (x - c.offset) * (x - c.offset));
    }
    return sum;
}

// The root mean square is taken about the unshifted line, not the pattern's mean, and an empty
// pattern gives 0.
double ZeemanRoom::rmsShift (const Pattern& pattern) noexcept
{
    double weighted = 0.0, weight = 0.0;
    for (int i = 0; i < std::min (pattern.componentCount, capacity); ++i)
    {
        const auto& c = pattern.components[(size_t) i];
        weighted += c.strength * c.offset * c.offset;
        weight += c.strength;
    }
    return weight > 0.0 ? std::sqrt (weighted / weight) : 0.0;
}

// A sweep already under way starts over. Velocity sets its speed between 65% and 100%.
void ZeemanRoom::startSweep (State& s, int noteOffset, float velocity) noexcept
{
    ++s.sweeps;
    s.position = 0.0;
    s.noteOffset = std::clamp (noteOffset, -24, 24);
    s.speedFactor = 0.65f + 0.35f * std::clamp (velocity, 0.0f, 1.0f);
    s.sweeping = true;
}

EventBatch ZeemanRoom::tick (State& s, const Parameters& p, float dt, int root) noexcept
{
    EventBatch batch;
    if (! s.sweeping)
    {
        if (! p.automatic)
            return batch;
        // An automatic sweep runs at full speed and keeps the last note's transposition.
        ++s.sweeps;
        s.position = 0.0;
        s.speedFactor = 1.0f;
        s.sweeping = true;
    }
    const double span = (double) p.span;
    const double g = (2.0 * s.position - 1.0) * span;
    s.position = std::min (s.position + (double) dt * (double) p.sweep * (double) s.speedFactor, 1.0);
    const double e = (2.0 * s.position - 1.0) * span;

    const auto& pattern = p.pattern;
    for (int i = 0; i < std::min (pattern.peakCount, capacity); ++i)
    {
        const auto& peak = pattern.peaks[(size_t) i];
        const double f = peak.offset;
        // The interval excludes its start and includes its end, so neighbouring ticks never sound
        // a peak twice. The second test admits a peak exactly at the lower edge on the first tick.
        if (! ((g < f && f <= e) || (f == g && g == -span)))
            continue;
        static constexpr EventKind single[] { EventKind::zeemanMinus, EventKind::zeemanPi, EventKind::zeemanPlus };
        // The class -1, 0 or 1 indexes the table after adding 1. A blend has its own kind,
        // whatever its class.
        const auto kind = peak.members >= 2 ? EventKind::zeemanBlend : single[std::clamp (peak.cls, -1, 1) + 1];
        append (batch, zeemanEvent (kind, f, peak.strength, span, root + s.noteOffset));
        ++s.peakEvents;
    }
    // The position was capped at 1, so the last interval ended exactly at the span.
    if (s.position >= 1.0)
        s.sweeping = false;
    return batch;
}

OptionalEvent ZeemanRoom::readSlit (const Parameters& p, int root) noexcept
{
    // Samples the sum of all classes; readings below the floor make no event.
    const double s = spectrumAt (p.pattern, (double) p.probe, allClasses);
    if (s < slitFloor)
        return {};
    return { zeemanEvent (EventKind::zeemanProbe, (double) p.probe, s, (double) p.span, root), true };
}

bool ZeemanRoom::bind (RoomRefs<ZeemanRoom> room, Parameters& next, BindingCall call) noexcept
{
    // The comparison needs the old parameters, so it has to happen while the room still holds
    // them.
    if (call.entered || patternInputsDiffer (next, room.parameters))
        next.pattern = configure (next);
    // A changed pattern alone does not ask for a restart, so a running sweep carries on over the
    // new peaks.
    return call.entered && ! call.keepState;
}

void ZeemanRoom::restart (RoomRefs<ZeemanRoom> room) noexcept
{
    room.state = State {};
}

void ZeemanRoom::onNote (RoomRefs<ZeemanRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept
{
    // Note 48 reads the slit instead of sweeping. Other notes transpose by their distance from 60:
    // 67 gives +7, and 90 is held to +24.
    if (note == 48)
        onCommand (room, RoomCommand { .code = 40, .running = true, .root = root }, out);
    else
        startSweep (room.state, note - 60, velocity);
}

void ZeemanRoom::onCommand (RoomRefs<ZeemanRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept
{
    if (command.code == 0)
        startSweep (room.state, 0, 1.0f);
    else if (command.code == 40)
        append (out, readSlit (room.parameters, command.root));
}
} // namespace kinetara

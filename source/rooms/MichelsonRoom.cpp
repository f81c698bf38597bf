/*
 * Turns the mirror positions into a fringe order at the photodiode and sounds an event when that
 * order passes a bright or dark fringe. Each tick moves the sweep first, derives the order from
 * the new path difference, compares it with the order the previous tick stored, and stores the new
 * one last. Notes and commands read the same intensity but leave the state untouched, so they
 * never disturb the crossing test.
 */
#include "rooms/MichelsonRoom.h"

#include <cmath>
#include <numbers>

namespace kinetara
{
namespace
{
    constexpr double twoPi = 2.0 * std::numbers::pi;

    SoundEvent photodiodeEvent (const MichelsonRoom::Parameters& p, EventKind kind, double energy, int note) noexcept
    {
        auto e = makeRoomEvent (kind, 3.7f * p.probeX, 2.6f * p.probeY, (float) energy, note);
        e.speed = e.energy;
        return e;
    }
} // namespace

double MichelsonRoom::pathDifference (const Parameters& p, const State& s) noexcept
{
    const double d = (double) p.mirrorB - (double) p.mirrorA;
    return p.sweep ? d + (double) p.amplitude * std::sin (twoPi * s.phase) : d;
}

MichelsonRoom::Fringe MichelsonRoom::fringeIntensity (const Parameters& p, double order) noexcept
{
    const double r = (double) p.ratio;
    const double opd = order * (double) p.wavelength / 1000.0 / (double) p.coherence;
    // The Gaussian fades with the path difference in coherence lengths; the other factor is the
    // contrast of two unequal beams, 1 for a ratio of 1 and 0.8 for 0.25.
    const double v = std::exp (-opd * opd) * 2.0 * std::sqrt (r) / (1.0 + r);
    const double sign = p.complementary ? -1.0 : 1.0;
    return { order, v, (1.0 + sign * v * std::cos (twoPi * order)) / 2.0 };
}

MichelsonRoom::Fringe MichelsonRoom::intensityAt (const Parameters& p, const State& s, double x, double y) noexcept
{
    const double screen = (p.rings ? x * x + y * y : x) * (double) p.tilt;
    // Light runs each arm out and back and the wavelength is in nm, hence 2000: an offset of
    // 0.3164 um at 632.8 nm is one whole order.
    return fringeIntensity (p, screen + pathDifference (p, s) * 2000.0 / (double) p.wavelength);
}

SoundEvent MichelsonRoom::samplePhotodiode (const Parameters& p, const State& s, int root, float velocity) noexcept
{
    const double I = atPhotodiode (p, s).intensity;
    return photodiodeEvent (p, EventKind::michelsonRead, (3.0 * I + 2.5) * (0.4 * (double) velocity + 0.6),
                            root + 52 + (int) std::lround (19.0 * I));
}

EventBatch MichelsonRoom::tick (State& s, const Parameters& p, float dt, int root) noexcept
{
    EventBatch batch;
    if (p.sweep)
        s.phase = std::fmod (s.phase + (double) p.rate * (double) dt, 1.0);

    const double phi = atPhotodiode (p, s).order;
    if (s.orderValid && phi != s.order)
    {
        const bool rising = phi > s.order;
        // The gate nearest behind phi in the direction of travel: one event per kind however far
        // the order jumped.
        auto gate = [&] (double offset, EventKind kind, int note)
        {
            // Going from order 0.2 to 3.4 with offset 0 gives d = 3. The strict test below keeps
            // an order that stopped exactly on a gate from sounding it again on the next tick.
            const double d = rising ? std::floor (phi - offset) + offset : std::ceil (phi - offset) + offset;
            if (! (rising ? s.order < d : s.order > d))
                return;
            const double v = fringeIntensity (p, d).visibility;
            if (v >= minimumVisibility)
                append (batch, photodiodeEvent (p, kind, 2.5 * v + 2.7, root + note + (rising ? 0 : 2)));
        };
        // The complementary output inverts the cosine, so its bright fringes lie at half orders
        // and its dark ones at whole orders.
        const double bright = p.complementary ? 0.5 : 0.0;
        gate (bright, EventKind::michelsonBright, 72);
        gate (0.5 - bright, EventKind::michelsonDark, 54);
    }
    s.order = phi;
    s.orderValid = true;
    return batch;
}

bool MichelsonRoom::bind (RoomRefs<MichelsonRoom>, const Parameters&, BindingCall call) noexcept
{
    return call.entered && ! call.keepState;
}

void MichelsonRoom::onNote (RoomRefs<MichelsonRoom> room, int, float velocity, int root, ShortEventBatch& out) noexcept
{
    append (out, samplePhotodiode (room.parameters, room.state, root, velocity));
}

void MichelsonRoom::onCommand (RoomRefs<MichelsonRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept
{
    if (command.code == 0)
        onNote (room, 60, 1.0f, command.root, out);
}
} // namespace kinetara

/*
 * Sends spin-half atoms through two analysers in turn and sounds their detections. bind has
 * configure reduce the settings to vectors and probabilities, fireBurst draws an atom's whole fate
 * from them at launch, and tick moves the atoms and reports what was already decided. Changed
 * settings therefore leave the outcomes of atoms under way alone. Live atoms stay packed at the
 * front of the state's array.
 */
#include "rooms/SpinRoom.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kinetara
{
namespace
{
    constexpr double degree = std::numbers::pi / 180.0;
    using Vector = SpinRoom::Vector;

    double dot (const Vector& a, const Vector& b) noexcept { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
    Vector cross (const Vector& a, const Vector& b) noexcept
    {
        return { a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0] };
    }

    SoundEvent spinEvent (EventKind kind, float x, float y, float energy, int note) noexcept
    {
        return makeRoomEvent (kind, x, y, energy, std::clamp (note, 0, 127));
    }
} // namespace

Vector SpinRoom::unitVector (float polar, float azimuth) noexcept
{
    const double th = (double) polar * degree, ph = (double) azimuth * degree;
    return { std::sin (th) * std::cos (ph), std::sin (th) * std::sin (ph), std::cos (th) };
}

SpinRoom::Analysis SpinRoom::configure (const Parameters& p) noexcept
{
    Analysis a;
    const auto unit = unitVector (p.sourcePolar, p.sourceAzimuth);
    const double purity = p.purity;
    // Purity is the vector's length; at 0 both first outcomes are equally likely.
    a.source = { purity * unit[0], purity * unit[1], purity * unit[2] };
    a.first = unitVector (p.firstPolar, p.firstAzimuth);
    a.last = unitVector (p.lastPolar, p.lastAzimuth);

    // Rounding can push the product just past 1, which would take the probability out of its
    // range.
    const double c = std::clamp (dot (a.source, a.first), -1.0, 1.0);
    a.plusProbability = (1.0 + c) / 2.0;
    const double u = p.openUp ? a.plusProbability : 0.0;
    const double d = p.openDown ? 1.0 - a.plusProbability : 0.0;
    a.transmission = u + d;
    // With no tag and both arms open, the coherent layout leaves the arm undecided. Transmission
    // is then 1, so fireBurst can use finalPlusProbability as it is.
    a.pathsResolved = ! (p.layout == coherent && ! p.tag && p.openUp && p.openDown);

    if (a.transmission > 1e-12)
    {
        // Source along x, first axis z, last axis x and the down arm closed: u = 0.5, d = 0, H =
        // 1, and the two final outcomes get 0.25 each.
        const double H = (u - d) / a.transmission;
        a.outputVector = { H * a.first[0], H * a.first[1], H * a.first[2] };
        if (! a.pathsResolved)
        {
            // The transverse part survives recombination, turned by the path phase.
            const Vector t { a.source[0] - c * a.first[0], a.source[1] - c * a.first[1], a.source[2] - c * a.first[2] };
            // This is perpendicular to the first axis and as long as t, so the mix below rotates t
            // about that axis. Overlap 1 and phase 0 give the source vector back.
            const auto turned = cross (a.first, t);
            const double phase = (double) p.phase * degree, k = p.overlap;
            for (size_t i = 0; i < 3; ++i)
                a.outputVector[i] += k * (t[i] * std::cos (phase) + turned[i] * std::sin (phase));
        }
        a.finalPlusProbability = a.transmission * std::clamp ((dot (a.outputVector, a.last) + 1.0) / 2.0, 0.0, 1.0);
        a.finalMinusProbability = a.transmission - a.finalPlusProbability;
    }
    else
    {
        a.outputVector[2] = 0.0;
        a.finalPlusProbability = a.finalMinusProbability = 0.0;
    }
    return a;
}

EventBatch SpinRoom::fireBurst (State& s, const Parameters& p, int count, int root, float strength) noexcept
{
    EventBatch batch;
    const auto& a = p.analysis;
    // Atoms beyond the free slots are dropped, not queued.
    const int n = std::min (std::max (count, 0), maxAtoms - s.atomCount);
    const double ab = dot (a.first, a.last);
    for (int i = 0; i < n; ++i)
    {
        // Both numbers are drawn even for an atom that will be blocked, so the random sequence
        // does not depend on which arms are open.
        const double u1 = uniformOpen (s.random), u2 = uniformOpen (s.random);
        const int outcome = u1 < a.plusProbability ? 1 : -1;
        const bool open = outcome > 0 ? p.openUp : p.openDown;
        auto& atom = s.atoms[(size_t) s.atomCount++];
        atom = Atom {};
        atom.progress = -0.13f * (float) i;   // queued behind the source
        // The time progress takes from 0 to 1, and the divisor in tick, so it must stay positive;
        // strength 0.72 gives about 0.78.
        atom.transit = 1.08f - 0.42f * strength;
        atom.plusProbability = (float) a.plusProbability;
        atom.firstOutcome = a.pathsResolved ? outcome : 0;
        atom.root = root;
        atom.coherentLayout = p.layout == coherent ? 1 : 0;
        atom.whichArm = (p.layout == sequential || p.tag) ? 1 : 0;
        if (open)
        {
            // A resolved atom leaves aligned with or against the first axis. With the axes 60
            // degrees apart ab is 0.5, so plus has a chance of 0.75 after an up outcome and 0.25
            // after a down one.
            const double q = a.pathsResolved ? (1.0 + outcome * ab) / 2.0 : a.finalPlusProbability;
            atom.finalOutcome = u2 < q ? 1 : -1;
        }
    }
    if (n > 0)
    {
        // One event stands for the whole burst, whatever its size.
        append (batch, spinEvent (EventKind::spinSource, -3.5f, 0.0f, 2.8f + 1.8f * strength, root + 53));
        s.preparedCount += n;
    }
    return batch;
}

EventBatch SpinRoom::tick (State& s, const Parameters& p, float dt, int root) noexcept
{
    EventBatch batch;
    if (p.autoSource)
    {
        s.accumulator += (double) dt * (double) p.rate;
        if (s.accumulator >= 1.0)
        {
            // Subtracting 1 instead of clearing carries the remainder into the next tick.
            s.accumulator -= 1.0;
            appendAll (batch, fireBurst (s, p, 1, root, 0.72f));
        }
    }

    // Survivors are copied down to index kept, which never passes i, so no unread atom is
    // overwritten.
    int kept = 0;
    for (int i = 0; i < s.atomCount; ++i)
    {
        auto atom = s.atoms[(size_t) i];
        const float before = atom.progress;
        atom.progress += dt / atom.transit;
        const float y = atom.firstOutcome < 1 ? 1.0f : -1.0f;
        // Testing both sides of 0.36 lets an atom count once. This comes before the exits below,
        // so an atom crossing several marks in one long step is still counted here.
        if (atom.whichArm != 0 && atom.firstOutcome != 0 && before < 0.36f && atom.progress >= 0.36f)
        {
            const bool up = atom.firstOutcome > 0;
            ++(up ? s.firstPlusCount : s.firstMinusCount);
            append (batch, spinEvent (up ? EventKind::spinAUp : EventKind::spinADown, -1.0f, y, 3.4f, atom.root + (up ? 67 : 60)));
        }
        // Must come before the test at 1.0, which would count a finalOutcome of 0 as a minus.
        if (atom.finalOutcome == 0 && atom.progress >= 0.61f)
        {
            ++s.blockedCount;
            append (batch, spinEvent (EventKind::spinBlocked, 0.6f, y, 2.9f, atom.root + 48));
            continue;
        }
        if (atom.progress >= 1.0f)
        {
            const bool up = atom.finalOutcome > 0;
            ++(up ? s.finalPlusCount : s.finalMinusCount);
            append (batch, spinEvent (up ? EventKind::spinBUp : EventKind::spinBDown, 2.2f, up ? -1.0f : 1.0f, 4.6f, atom.root + (up ? 77 : 70)));
            continue;
        }
        s.atoms[(size_t) kept++] = atom;
    }
    s.atomCount = kept;
    return batch;
}

bool SpinRoom::bind (RoomRefs<SpinRoom>, Parameters& next, BindingCall call) noexcept
{
    next.analysis = configure (next);
    return call.entered && ! call.keepState;
}

void SpinRoom::onNote (RoomRefs<SpinRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept
{
    // Note 60 keeps the root and 72 raises it by 12, up to 24 either way. The atom stores the
    // shifted root, so its later detections follow the played note.
    const auto batch = fireBurst (room.state, room.parameters, 1, root + std::clamp (note - 60, -24, 24), velocity);
    if (batch.count > 0)
        append (out, batch.events[0]);
}

void SpinRoom::onCommand (RoomRefs<SpinRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept
{
    if (command.code == 0 || command.code == 53)
    {
        const auto batch = fireBurst (room.state, room.parameters, room.parameters.burst, command.root, 0.76f);
        // fireBurst returns at most one event, and none when the array is full or the count is not
        // positive.
        if (batch.count > 0)
            append (out, batch.events[0]);
    }
    else if (command.code == 54)
    {
        restart (room.state);
    }
}
} // namespace kinetara

/*
 * Simulates four machines that share one state and one parameter set: swinging keys, an
 * ellipse-drawing trammel, a hanging chain that plucks strings, and two coupled pendulums. bind
 * derives the working parameters, among them which machine runs; tick steps that machine alone and
 * returns the sounds its movement set off. Notes kick or move parts and commands drag them. A
 * dragged part is marked in the state, and the step functions leave it alone while the mark is
 * set. Sounds come from comparing the pose before and after a step with fixed marks.
 */
#include "rooms/MechanicsRoom.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kinetara
{
namespace
{
    constexpr double twoPi = 2.0 * std::numbers::pi;

    float wrapAngle (double angle) noexcept { return (float) std::remainder (angle, twoPi); }

    // Whether a swing from `from` to `to` passed `mark`, in either direction; a wrap through
    // +-pi moves by far more than a radian and never counts.
    bool swungThrough (double from, double to, double mark) noexcept
    {
        // Turns away NaN as well. A mark belongs to its upper side, so a swing that carries on
        // past it counts once even if a step ends exactly on it.
        if (! (std::abs (to - from) < 1.0))
            return false;
        return (from < mark && mark <= to) || (to < mark && mark <= from);
    }

    // Zero counts as positive: -0.1 to 0 is a change, 0 to 0.1 is not.
    bool changedSign (double from, double to) noexcept { return (from < 0.0) != (to < 0.0); }

    SoundEvent mechanicsEvent (EventKind kind, double x, double y, double energy, int note) noexcept
    {
        return makeRoomEvent (kind, (float) x, (float) y, (float) energy, note);
    }

    RoomPoint ellipsePoint (const MechanicsRoom::Parameters& p, double phase) noexcept
    {
        return MechanicsRoom::trammelPoint (p, phase, 0);
    }
} // namespace

int MechanicsRoom::keyForPosition (double x) noexcept
{
    // Splits -4.4 to 4.4 into 24 keys: x = 0.1 gives floor(12.27) + 60 = 72. Positions outside
    // land on the end keys, and clamping before the cast keeps huge values within the range of
    // int.
    const double key = std::floor ((x + 4.4) * 24.0 / 8.8) + 60.0;
    return std::isfinite (key) ? (int) std::clamp (key, 60.0, 83.0) : 60;
}

double MechanicsRoom::keyCentre (int note) noexcept
{
    // The middle of a key's strip, undoing keyForPosition: note 72 gives 12.5 * 0.3667 - 4.4 =
    // 0.183.
    return ((double) note - 60.0 + 0.5) * 0.36666667 - 4.4;
}

double MechanicsRoom::pendulumLength (const Parameters& p, int i) noexcept
{
    return (double) p.length * ((double) p.spread * i + 1.0);
}

RoomPoint MechanicsRoom::pendulumEnd (RoomPoint pivot, double length, double angle) noexcept
{
    // Angle 0 points along +y and positive angles lean towards +x, which is why the drags recover
    // an angle with atan2 (dx, dy).
    return { pivot.x + length * std::sin (angle), pivot.y + length * std::cos (angle) };
}

RoomPoint MechanicsRoom::trammelPoint (const Parameters& p, double phase, int part) noexcept
{
    const double angle = twoPi * phase;
    if (part == 0)
        return { (double) p.trammelA * std::cos (angle), (double) p.trammelB * std::sin (angle) };
    // Part 1 is a circle at full radius, any other nonzero part one at 0.57 of it. advanceLinkage
    // passes track numbers as parts, so track 0 lies on the tracer's ellipse.
    const double r = (double) p.trackRadius * (double) p.trammelB * (part == 1 ? 1.0 : 0.57);
    return { r * std::cos (angle), r * std::sin (angle) };
}

double MechanicsRoom::harpSecondLength (const Parameters& p) noexcept
{
    // Zero means not set; the spread then gives the same length as pendulum 1.
    return p.secondLength > 0.0f ? (double) p.secondLength : ((double) p.spread + 1.0) * (double) p.length;
}

RoomPoint MechanicsRoom::coupledModeFrequencies (const Parameters& p) noexcept
{
    // The result is a pair, not a position: x is the angular frequency when both swing together
    // and leave the coupling unstretched, y when they swing against each other. With gravity /
    // length = 9 and coupling 3.5 they are 3 and 4. Both hold for small swings.
    const double natural = (double) p.gravity / (double) p.length;
    return { std::sqrt (natural), std::sqrt (natural + 2.0 * (double) p.coupling) };
}

std::array<RoomPoint, 4> MechanicsRoom::harpJoints (const Parameters& p, const State& s) noexcept
{
    // Each angle is measured from the vertical, not from the link above, so turning one link
    // shifts those below without turning them. The last joint is filled in even when only two
    // links are in use.
    std::array<RoomPoint, 4> joints;
    joints[0] = harpPivot;
    joints[1] = pendulumEnd (joints[0], harpScale * (double) p.length, s.harpAngle1);
    joints[2] = pendulumEnd (joints[1], harpScale * harpSecondLength (p), s.harpAngle2);
    joints[3] = pendulumEnd (joints[2], harpScale * (double) p.thirdLength, s.harpAngle3);
    return joints;
}

//==============================================================================
ShortEventBatch MechanicsRoom::advanceLinkage (const Parameters& p, double from, double to, int root) noexcept
{
    // Callers pass an unwrapped sweep: a step over the end of a turn arrives as 0.98 to 1.03,
    // since 0.98 to 0.03 would describe a move backwards.
    ShortEventBatch batch;
    for (int axis = 0; axis < 4; ++axis)
    {
        const double mark = 0.25 * axis;
        if (crossesPhaseGate (from, to, mark))
        {
            const auto at = ellipsePoint (p, mark);
            append (batch, mechanicsEvent (EventKind::mechanicAxis, at.x, at.y, 3.4, root + (axis % 2 == 1 ? 72 : 60)));
        }
    }
    if (crossesPhaseGate (from, to, (double) p.sensorPhase))
    {
        const auto at = ellipsePoint (p, (double) p.sensorPhase);
        append (batch, mechanicsEvent (EventKind::mechanicSensor, at.x, at.y, 8.5, root + 79));
    }
    const int tracks = std::clamp ((int) p.tracks, 0, trackCount);
    for (int track = 0; track < tracks; ++track)
        for (int step = 0; step < detectorSteps; ++step)
        {
            const double mark = step / (double) detectorSteps;
            if ((p.detectorMasks[(size_t) track] & (1 << step)) == 0 || ! crossesPhaseGate (from, to, mark))
                continue;
            const auto at = trammelPoint (p, mark, track);
            const int stored = p.detectorNotes[(size_t) (track * detectorSteps + step)];
            // bind stores notes one higher, so a stored 61 plays 60, and 0 means the pitch follows
            // the root: track 1, step 3 gives root + 64.
            const int note = stored >= 1 ? stored - 1 : root + 57 + 4 * track + step;
            append (batch, mechanicsEvent (EventKind::mechanicSensor, at.x, at.y, 5.4, note));
        }
    return batch;
}

ShortEventBatch MechanicsRoom::stepKeys (State& s, const Parameters& p, float dt) noexcept
{
    ShortEventBatch batch;
    const int count = std::clamp ((int) p.pendulumCount, 0, pendulumSlots);
    const double g = p.gravity;
    for (int i = 0; i < count; ++i)
    {
        if (i == s.draggedPendulum)
            continue;
        auto& angle = s.angles[(size_t) i];
        auto& rate = s.rates[(size_t) i];
        const double length = pendulumLength (p, i);
        const double before = angle;
        // The rate is updated first and the angle moves with the new rate. Moving with the old
        // rate would feed energy into the swing step by step.
        rate = (float) (rate + (-g * std::sin (before) / length - 0.016 * rate) * dt);
        angle = wrapAngle (before + (double) rate * dt);

        // For this machine p.angles holds where the keys are; the pose is in s.angles.
        const double key = p.angles[(size_t) i];
        if (swungThrough (before, angle, key))
        {
            const auto pivot = keyPivot (i);
            // The event sits at the key, not at the bob, so the pitch does not depend on how far
            // the step overshot.
            const double x = pivot.x + keyScale * length * std::sin (key);
            const double y = keyScale * length * std::cos (key) + keyPivotY;
            // Grows with the square of the bob's speed: rate 2 at length 1.5 gives 0.67 * 9 =
            // 6.03.
            const double energy = std::clamp (0.67 * (double) rate * rate * length * length, 0.25, 18.0);
            append (batch, mechanicsEvent (EventKind::mechanicKey, x, y, energy, keyForPosition (x)));
        }
    }
    return batch;
}

ShortEventBatch MechanicsRoom::stepTrammel (State& s, const Parameters& p, float dt, int root) noexcept
{
    // Holding the tracer stops the hanging arm too.
    if (s.tracerDragged)
        return {};

    const double rate = p.trammelRate;
    const double old = s.linkagePhase;
    const double next = old + rate * dt;
    s.linkagePhase = fractionalPart (next);
    auto batch = advanceLinkage (p, old, next, root);

    if (p.armMode != 2 || s.armDragged)
        return batch;

    // The tracer's acceleration over the last two steps swings the arm hanging from it.
    const auto before = ellipsePoint (p, old - rate * dt);
    const auto now = ellipsePoint (p, old);
    const auto after = ellipsePoint (p, next);
    // Second difference of three points dt apart, so dt must not be zero. The earliest point is
    // computed back from the current phase rather than remembered, so a phase jump caused by a
    // note gives the arm no false jolt.
    const double dt2 = (double) dt * dt;
    const double ax = (after.x - 2.0 * now.x + before.x) / dt2;
    const double ay = (after.y - 2.0 * now.y + before.y) / dt2;

    const double phi = s.armAngle;
    const double omega = s.armRate;
    // A pendulum on a moving pivot: gravity and the reversed pivot acceleration are projected on
    // the direction of swing and divided by the length, then damping is taken off. A tracer
    // accelerating towards +x leaves the arm lagging towards -x.
    const double accel = (-(double) p.gravity * std::sin (phi) - ax * std::cos (phi) + ay * std::sin (phi)) / (double) p.armLength
                       - (double) p.armDamping * omega;
    s.armRate = (float) std::clamp (omega + accel * dt, -(double) armRateCap, (double) armRateCap);
    s.armAngle = wrapAngle (phi + (double) s.armRate * dt);

    // Sounds when the arm passes the vertical below the tracer. The limit of 1 radian keeps the
    // sign flip at +-pi, where the arm points straight up, from counting.
    if (std::abs ((double) s.armAngle - phi) < 1.0 && changedSign (phi, s.armAngle))
    {
        const double angle = twoPi * next;
        const double energy = std::clamp (std::abs ((double) s.armRate), 0.5, 10.0);
        append (batch, mechanicsEvent (EventKind::trammelArm, (double) p.trammelA * std::cos (angle),
                                       (double) p.armLength + (double) p.trammelB * std::sin (angle), energy, root + 53));
    }
    return batch;
}

ShortEventBatch MechanicsRoom::stepHarp (State& s, const Parameters& p, float dt) noexcept
{
    ShortEventBatch batch;
    // Holding any one link freezes the whole chain.
    if (s.draggedLink >= 0)
        return batch;

    const double g = p.gravity;
    const double l1 = p.length, l2 = harpSecondLength (p), l3 = p.thirdLength;
    const bool threeLinks = p.harpLinks >= 3;
    auto chainEnd = [&] {
        const auto j = harpJoints (p, s);
        return threeLinks ? j[3] : j[2];
    };
    const auto from = chainEnd();

    const double t1 = s.harpAngle1, t2 = s.harpAngle2;
    const double w1 = s.harpRate1, w2 = s.harpRate2;
    const double delta = t1 - t2;
    // Double pendulum with equal masses: h and k are the right sides of two linear equations in
    // the links' accelerations, and d is their determinant. It stays between 1 and 2, so the
    // equations can be solved in any pose. The start values are copied beforehand so that link 2
    // does not see link 1 already moved.
    const double h = -2.0 * g * std::sin (t1) - w2 * w2 * l2 * std::sin (delta);
    const double k = l1 * w1 * w1 * std::sin (delta) - g * std::sin (t2);
    const double c = std::cos (delta);
    const double d = 2.0 - c * c;
    const double cap = harpRateCap;
    s.harpRate1 = (float) std::clamp (w1 + ((h - k * c) / (l1 * d) - 0.041 * w1) * dt, -cap, cap);
    s.harpRate2 = (float) std::clamp (w2 + ((2.0 * k - h * c) / (l2 * d) - 0.041 * w2) * dt, -cap, cap);
    s.harpAngle1 = wrapAngle (t1 + (double) s.harpRate1 * dt);
    s.harpAngle2 = wrapAngle (t2 + (double) s.harpRate2 * dt);
    if (threeLinks)
    {
        // The third link is driven by the new motion of the first two but does not push back on
        // them, so adding it leaves their swing unchanged.
        const double n1 = s.harpRate1, n2 = s.harpRate2, w3 = s.harpRate3, t3 = s.harpAngle3;
        const double drive = (n2 * n2 * l2 * std::sin ((double) s.harpAngle2) + l1 * n1 * n1 * std::sin ((double) s.harpAngle1)) * std::cos (t3);
        s.harpRate3 = (float) std::clamp (w3 + ((drive - g * std::sin (t3)) / l3 - 0.18 * w3) * dt, -cap, cap);
        s.harpAngle3 = wrapAngle (t3 + (double) s.harpRate3 * dt);
    }
    const auto to = chainEnd();

    const double lo = std::min (from.x, to.x), hi = std::max (from.x, to.x);
    // For this machine p.angles holds string positions. The half-open range is empty when the
    // chain's end moved straight up or down, so the division by to.x - from.x is not reached with
    // zero. It also makes a string lying exactly between two steps sound once in a steady pass.
    for (const float position : p.angles)
    {
        const double x = stringSpacing * (double) position;
        if (! (x >= lo && x < hi))
            continue;
        // Height at which the straight path between the two end points meets the string; a pass
        // beyond either end of the string is silent.
        const double y = from.y + (to.y - from.y) * (x - from.x) / (to.x - from.x);
        if (y < stringTop || y > stringBottom)
            continue;
        const double r1 = s.harpRate1, r2 = s.harpRate2;
        // Only the first two links count: rates of 5 and 5 give 0.18 * 50 = 9.
        const double energy = std::clamp (0.18 * (r1 * r1 + r2 * r2), 0.75, 14.0);
        append (batch, mechanicsEvent (EventKind::harpString, x, y, energy, keyForPosition (x)));
    }
    return batch;
}

ShortEventBatch MechanicsRoom::stepCoupled (State& s, const Parameters& p, float dt, int root) noexcept
{
    ShortEventBatch batch;
    const double g = p.gravity, length = p.length, kappa = p.coupling, damping = p.damping;
    // Both angles are copied first so that the right pendulum is pulled by where the left one was,
    // not by where it has just moved; otherwise the pair would not be treated alike. A held
    // pendulum still pulls its partner.
    const std::array<double, 2> start { s.angles[0], s.angles[1] };
    for (int i = 0; i < 2; ++i)
    {
        if (i == s.draggedPendulum)
            continue;
        const double theta = start[(size_t) i], other = start[(size_t) (1 - i)];
        auto& rate = s.rates[(size_t) i];
        rate = (float) (rate + (kappa * std::cos (theta) * (std::sin (other) - std::sin (theta)) - g * std::sin (theta) / length - damping * rate) * dt);
        s.angles[(size_t) i] = wrapAngle (theta + (double) rate * dt);
        // Slow passes are silent, so a pair that has almost come to rest does not go on ticking.
        if (std::abs ((double) rate) > 0.04 && changedSign (theta, s.angles[(size_t) i]))
        {
            const double energy = std::clamp ((double) rate * rate * length * length, 0.35, 15.0);
            append (batch, mechanicsEvent (i == 0 ? EventKind::coupledLeft : EventKind::coupledRight, i == 0 ? -1.88 : 1.88,
                                           coupledScale * length + keyPivotY, energy, root + (i == 0 ? 60 : 67)));
        }
    }
    return batch;
}

ShortEventBatch MechanicsRoom::tick (State& s, const Parameters& p, float dt, int root) noexcept
{
    // Keys and harp take no root: their pitch comes from position alone and does not follow a
    // change of root.
    switch (p.mechanism)
    {
        case pendulumKeys: return stepKeys (s, p, dt);
        case trammel:      return stepTrammel (s, p, dt, root);
        case harp:         return stepHarp (s, p, dt);
        case coupled:      return stepCoupled (s, p, dt, root);
        default:           return {};
    }
}

//==============================================================================
void MechanicsRoom::startCoupled (State& s) noexcept
{
    // All the energy starts on the left, and the coupling then passes it across and back. With
    // both at zero nothing would move.
    s.angles[0] = -0.43f;
    s.angles[1] = 0.0f;
    s.rates[0] = s.rates[1] = 0.0f;
    s.draggedPendulum = -1;
}

void MechanicsRoom::releaseDrags (State& s) noexcept
{
    // Index 0 is a real pendulum or link, so -1 stands for none. Dragging zeroed the rates of
    // pendulums, links and arm, so these start from rest when let go.
    s.tracerDragged = 0;
    s.armDragged = 0;
    s.draggedPendulum = -1;
    s.draggedLink = -1;
}

void MechanicsRoom::fillSharedView (const Parameters& p, const State& s, SharedView& view) noexcept
{
    // Fields of all machines are filled whichever one runs. p.angles is read below both as key
    // angles and as string positions, and only the reading that fits the mechanism is meaningful.
    const bool pair = p.mechanism == coupled;
    for (int i = 0; i < pendulumSlots; ++i)
    {
        const auto pivot = pair && i < 2 ? coupledPivot (i) : keyPivot (i);
        const double drawn = pair ? coupledScale * (double) p.length : keyScale * pendulumLength (p, i);
        view.pivots[(size_t) i] = pivot;
        view.bobs[(size_t) i] = pendulumEnd (pivot, drawn, s.angles[(size_t) i]);
        view.keyPoints[(size_t) i] = pendulumEnd (pivot, drawn, p.angles[(size_t) i]);
        view.stringFeet[(size_t) i] = { stringSpacing * (double) p.angles[(size_t) i], stringBottom };
    }

    const double g = p.gravity, length = p.length;
    auto swingEnergy = [&] (int i) {
        // Energy per unit of mass: gravity times the height gained, plus half the speed squared.
        const double theta = s.angles[(size_t) i], rate = s.rates[(size_t) i];
        return (float) ((1.0 - std::cos (theta)) * g * length + rate * rate * length * length / 2.0);
    };
    view.leftEnergy = swingEnergy (0);
    view.rightEnergy = swingEnergy (1);
    // The same stretch whose pull stepCoupled applies, so without damping the two swing energies
    // and this one add up to a nearly constant sum.
    const double stretch = (std::sin ((double) s.angles[1]) - std::sin ((double) s.angles[0])) * length;
    view.springEnergy = (float) ((double) p.coupling * stretch * stretch / 2.0);

    view.harpChain = harpJoints (p, s);

    const double phase = s.linkagePhase;
    const double angle = twoPi * phase;
    const double a = p.trammelA, b = p.trammelB, arm = p.armLength;
    view.trammelPhase = (float) phase;
    view.tracer = ellipsePoint (p, phase);
    view.sensor = ellipsePoint (p, (double) p.sensorPhase);
    // In mode 2 the tip hangs at its own angle. Otherwise it follows the phase directly, on an
    // ellipse whose half axes are both longer by the arm.
    view.armTip = p.armMode == 2 ? pendulumEnd (view.tracer, arm, s.armAngle)
                                 : RoomPoint { (a + arm) * std::cos (angle), (b + arm) * std::sin (angle) };
    // Each slider stays on its axis at a fixed distance from the tracer, b for A and a for B. With
    // a = 2 and b = 1.2 the two stay 0.8 apart.
    view.sliderA = { (a - b) * std::cos (angle), 0.0 };
    view.sliderB = { 0.0, -(a - b) * std::sin (angle) };
}

//==============================================================================
bool MechanicsRoom::bind (RoomRefs<MechanicsRoom> room, Parameters& next, BindingCall call, const RoomParameterSource& source) noexcept
{
    // A coupled mode of 1 or more overrides the style. This has to come first because the choice
    // of angles below depends on it.
    next.mechanism = next.coupledMode >= 1 ? next.coupledMode + 2 : next.style;
    next.angles = next.mechanism == harp ? next.harpStrings : next.keyArcs;
    next.trammelB = next.trammelA * next.trammelRatio;
    // Only a length that was set is raised to the minimum; 0 must stay 0 for harpSecondLength to
    // derive one.
    if (next.secondLength > 0.0f)
        next.secondLength = std::max (next.secondLength, 0.18f);
    // Turns -1 into 0, which advanceLinkage reads as no note chosen. The shift would add up if
    // repeated, so next must bring unshifted notes to each call.
    for (auto& note : next.detectorNotes)
        note += 1;
    if (source.values != nullptr)
        next.gravity = source.values[param::gravity];

    // room.parameters must still hold the previous set at this point, or a switch to the coupled
    // pair would go unnoticed.
    const bool coupledEntered = next.mechanism == coupled && (call.entered || room.parameters.mechanism != coupled);
    if (coupledEntered && ! call.keepState)
        startCoupled (room.state);
    return false;
}

void MechanicsRoom::onNote (RoomRefs<MechanicsRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept
{
    const auto& p = room.parameters;
    auto& s = room.state;
    const double v = velocity;
    switch (p.mechanism)
    {
        case pendulumKeys:
        {
            const int count = std::clamp ((int) p.pendulumCount, 0, pendulumSlots);
            int nearest = -1, distance = 0;
            for (int i = 0; i < count; ++i)
            {
                const auto at = pendulumEnd (keyPivot (i), keyScale * pendulumLength (p, i), p.angles[(size_t) i]);
                const int d = std::abs (keyForPosition (at.x) - note);
                // Strictly less, so of two pendulums equally near the note the lower index wins.
                if (nearest < 0 || d < distance)
                {
                    nearest = i;
                    distance = d;
                }
            }
            if (nearest >= 0 && nearest != s.draggedPendulum)
            {
                // Replaces the present rate and aims at the pendulum's own key, so the swing heads
                // for the sound. Full velocity gives 4.5.
                const float kick = (float) (3.0 * v + 1.5);
                s.rates[(size_t) nearest] = s.angles[(size_t) nearest] > p.angles[(size_t) nearest] ? -kick : kick;
            }
            break;
        }
        case trammel:
        {
            if (s.tracerDragged)
                break;
            // Spreads the twelve pitch classes round the turn; the added 12 handles negative
            // notes. From phase 0.9, note 63 aims at 0.25 and the shorter way is +0.35, so the
            // phase jumps at once but the marks between 0.9 and 1.25 still sound.
            const double target = (double) (((note % 12) + 12) % 12) / 12.0;
            const double from = s.linkagePhase;
            const double step = std::remainder (target - from, 1.0);
            s.linkagePhase = target;
            appendAll (out, advanceLinkage (p, from, from + step, root));
            break;
        }
        case harp:
        {
            if (s.draggedLink >= 0)
                break;
            // Even notes push link 1 forward and odd ones link 2 backward. With three links, notes
            // leaving 2 when divided by 3 go to link 3 instead: 62 pushes it forward, 65 backward.
            const bool odd = (note & 1) != 0;
            const float kick = (float) (4.5 * v + 1.5) * (odd ? -1.0f : 1.0f);
            if (p.harpLinks >= 3 && ((note % 3) + 3) % 3 == 2)
                s.harpRate3 = kick;
            else if (odd)
                s.harpRate2 = kick;
            else
                s.harpRate1 = kick;
            break;
        }
        case coupled:
        {
            const int i = note & 1;
            if (i == s.draggedPendulum)
                break;
            // Added to the present rate and directed towards the vertical, so a note can speed a
            // swing up or brake it.
            const float kick = (float) (3.0 * v + 0.5);
            s.rates[(size_t) i] += s.angles[(size_t) i] > 0.0f ? -kick : kick;
            break;
        }
        default: break;
    }
}

void MechanicsRoom::onCommand (RoomRefs<MechanicsRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept
{
    const auto& p = room.parameters;
    auto& s = room.state;
    const double px = command.x, py = command.y;
    const int code = command.code;

    if (code >= 3 && code <= 6)
    {
        const int i = code - 3;
        // A handle is accepted only if the running machine has that pendulum; otherwise the state
        // stays untouched.
        const bool keys = p.mechanism == pendulumKeys && i < p.pendulumCount;
        const bool pair = p.mechanism == coupled && i < 2;
        if (! keys && ! pair)
            return;
        const auto pivot = keys ? keyPivot (i) : coupledPivot (i);
        const double limit = keys ? keyDragLimit : coupledDragLimit;
        s.angles[(size_t) i] = (float) std::clamp (std::atan2 (px - pivot.x, py - pivot.y), -limit, limit);
        s.rates[(size_t) i] = 0.0f;
        s.draggedPendulum = i;
        return;
    }

    if (code >= 7 && code <= 9 && p.mechanism == trammel)
    {
        const double a = p.trammelA, b = p.trammelB;
        const double phi = s.linkagePhase;
        double theta = 0.0;
        // Each handle's position is turned back into the angle that puts it there. For the tracer,
        // dividing by the half axes first makes the ellipse a circle.
        if (code == 7)
            theta = std::atan2 (py / b, px / a);
        else if (code == 8)
            theta = std::copysign (std::acos (std::clamp (px / (a - b), -1.0, 1.0)), std::sin (twoPi * phi));
        else
        {
            // The arcsine covers only the half where the cosine is positive, so the other half is
            // mirrored. The minus matches sliderB in fillSharedView.
            theta = std::asin (std::clamp (-py / (a - b), -1.0, 1.0));
            if (std::cos (twoPi * phi) < 0.0)
                theta = std::numbers::pi - theta;
        }
        const double step = std::remainder (theta / twoPi - phi, 1.0);
        // Read before the mark is set: the first command of a drag may jump far and moves the
        // tracer silently, while later ones sound what they sweep over.
        const bool wasDragged = s.tracerDragged != 0;
        s.linkagePhase = fractionalPart (phi + step);
        s.tracerDragged = 1;
        if (command.running && wasDragged)
            appendAll (out, advanceLinkage (p, phi, phi + step, command.root));
        return;
    }

    if (code >= 10 && code <= 12 && p.mechanism == harp)
    {
        const int k = code - 10;
        if (k == 2 && p.harpLinks < 3)
            return;
        // The angle is taken from the joint this link hangs from, in the chain's present pose.
        const auto joint = harpJoints (p, s)[(size_t) k];
        const float angle = (float) std::atan2 (px - joint.x, py - joint.y);
        (k == 0 ? s.harpAngle1 : k == 1 ? s.harpAngle2 : s.harpAngle3) = angle;
        s.harpRate1 = s.harpRate2 = s.harpRate3 = 0.0f;
        s.draggedLink = k;
        return;
    }

    if (code == 13 && p.mechanism == trammel && p.armMode == 2)
    {
        // Holding the arm does not stop the tracer; stepTrammel skips only the arm's own motion.
        const auto tracer = ellipsePoint (p, s.linkagePhase);
        s.armAngle = (float) std::atan2 (px - tracer.x, py - tracer.y);
        s.armRate = 0.0f;
        s.armDragged = 1;
    }
}

// Looks at the active room's number rather than at this room's own state, so a part still held
// here is let go by a release made in another room.
void MechanicsRoom::onAnyRoomCommand (RoomRefs<MechanicsRoom> room, const RoomCommand& command, int activeRoom) noexcept
{
    // Rooms 25 and above keep code 2 for themselves.
    if (command.code == 2 && activeRoom >= 0 && activeRoom <= 24)
        releaseDrags (room.state);
}

void MechanicsRoom::afterResetAll (RoomRefs<MechanicsRoom> room) noexcept
{
    // Two pendulums at rest at zero would never start, so the left one is pushed out again. Rates
    // and drag marks are left as they are.
    if (room.parameters.mechanism == coupled)
    {
        room.state.angles[0] = -0.43f;
        room.state.angles[1] = 0.0f;
    }
}
} // namespace kinetara

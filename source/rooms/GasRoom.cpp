/*
 * Simulates a two-dimensional gas of hard discs in a chamber with a moving piston on the right and
 * an optional heat bath along the bottom. restart and configure fill the chamber, a note only sets
 * a temporary piston goal, and tick does the motion and the sounding. Each tick is cut into
 * sub-steps that move the piston, then the molecules against the walls, then resolve overlapping
 * pairs. Over these it gathers the strongest impulse of each kind, from which at most one sound
 * per kind is made. All random draws share the generator in State, so their order affects the run.
 */
#include "rooms/GasRoom.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kinetara
{
namespace
{
    constexpr float top = GasRoom::radius;
    constexpr float bottom = GasRoom::chamberHeight - GasRoom::radius;   // 2.512
    constexpr float maxStep = 0.0304f;   // of a molecule per sub-step: 0.4 contact distances
    constexpr float soundingImpulse = 0.15f;

    bool isFree (const GasRoom::State& s, float x, float y) noexcept
    {
        for (int i = 0; i < s.moleculeCount; ++i)
        {
            const float dx = s.molecules[(size_t) i].x - x, dy = s.molecules[(size_t) i].y - y;
            if (dx * dx + dy * dy < GasRoom::contactSquared)
                return false;
        }
        return true;
    }

    // A hundred random tries, then the first free point of the lattice of contact steps.
    bool findPlace (GasRoom::State& s, float& x, float& y) noexcept
    {
        // Both searches keep the centre at least a radius from every wall at the piston's present
        // position. On failure x and y hold no usable place, and the caller has to go by the
        // result.
        const float P = s.pistonPosition;
        for (int attempt = 0; attempt < 100; ++attempt)
        {
            x = (float) (uniformOpen (s.random) * (double) (P - GasRoom::contact) + GasRoom::radius);
            y = (float) (uniformOpen (s.random) * 2.474 + GasRoom::radius);
            if (isFree (s, x, y))
                return true;
        }
        for (int row = 0; (y = GasRoom::radius + (float) row * GasRoom::contact) <= bottom; ++row)
            for (int column = 0; (x = GasRoom::radius + (float) column * GasRoom::contact) <= P - GasRoom::radius; ++column)
                if (isFree (s, x, y))
                    return true;
        return false;
    }

    // The strongest impulse of one kind in a tick, and where it was.
    struct Strongest
    {
        float impulse = 0.0f;
        float x = 0.0f, y = 0.0f;

        void offer (float j, float atX, float atY) noexcept
        {
            // The comparison is strict, so of equal impulses the first is kept.
            if (j > impulse)
                *this = { j, atX, atY };
        }
    };

    SoundEvent gasEvent (EventKind kind, const Strongest& s, int base, int root) noexcept
    {
        const float energy = std::min (std::sqrt (s.impulse) + 1.2f, 7.0f);
        // Higher places sound higher: y = 0 gives 8 semitones above the base, mid-height 4 and the
        // bottom 0.
        const int k = std::clamp ((int) ((1.0f - s.y / GasRoom::chamberHeight) * 8.0f), 0, 8);
        auto e = makeRoomEvent (kind, (s.x / GasRoom::chamberWidth - 0.5f) * 8.0f, (s.y / GasRoom::chamberHeight - 0.5f) * 5.0f,
                                energy, root + base + k);
        e.speed = energy;
        return e;
    }
} // namespace

RoomPoint GasRoom::thermalVelocity (State& s, double T) noexcept
{
    // A Box-Muller draw: each component is normal with variance T. Callers pass temperature
    // divided by mass, so heavier molecules start slower at the same temperature. A negative T
    // gives rest.
    const double r = std::sqrt (-2.0 * std::max (T, 0.0) * std::log (uniformOpen (s.random)));
    const double angle = 2.0 * std::numbers::pi * uniformOpen (s.random);
    return { r * std::cos (angle), r * std::sin (angle) };
}

void GasRoom::configure (State& s, const Parameters& p) noexcept
{
    const int wanted = std::clamp ((int) p.count, 0, capacity);
    // Lowering the count drops the last molecules and leaves the others moving as they were.
    // Raising it adds new ones until the wanted count is reached or no place is free, so the
    // result can be smaller than asked for.
    s.moleculeCount = std::min (s.moleculeCount, wanted);
    float x = 0.0f, y = 0.0f;
    while (s.moleculeCount < wanted && findPlace (s, x, y))
    {
        const int species = p.mixture == 0 ? 0 : p.mixture == 1 ? 1 : s.moleculeCount % 2;
        const auto v = thermalVelocity (s, (double) p.seedTemp / massOf (species));
        s.molecules[(size_t) s.moleculeCount++] = { x, y, (float) v.x, (float) v.y, species };
    }
}

void GasRoom::movePiston (State& s, float target) noexcept
{
    s.pistonTarget = std::clamp (target, minWidth, maxWidth);
    s.pistonPulseTime = pulseSeconds;
}

double GasRoom::kineticEnergy (const State& s) noexcept
{
    double sum = 0.0;
    for (int i = 0; i < s.moleculeCount; ++i)
    {
        const auto& m = s.molecules[(size_t) i];
        sum += 0.5 * massOf (m.species) * ((double) m.vx * m.vx + (double) m.vy * m.vy);
    }
    return sum;
}

double GasRoom::measure (const State& s) noexcept
{
    // In two dimensions the mean kinetic energy per molecule equals the temperature, in the units
    // used for seeding, so no further factor is needed.
    return s.moleculeCount > 0 ? kineticEnergy (s) / s.moleculeCount : 0.0;
}

double GasRoom::pressure (const State& s) noexcept
{
    return kineticEnergy (s) / ((double) s.pistonPosition * chamberHeight);
}

double GasRoom::speedDensity (double v, double T, double m) noexcept
{
    return T > 0.0 ? m / T * v * std::exp (-m * v * v / (2.0 * T)) : 0.0;
}

EventBatch GasRoom::tick (State& s, const Parameters& p, float dt, int root, float timeScale) noexcept
{
    EventBatch batch;
    const int n = s.moleculeCount;
    auto& molecules = s.molecules;

    float fastest = 0.0f;
    for (int i = 0; i < n; ++i)
        fastest = std::max (fastest, std::hypot (molecules[(size_t) i].vx, molecules[(size_t) i].vy));
    // A speed of 6 with dt = 1/60 covers 0.1, which needs 4 sub-steps. The limit of 12 is tested
    // before the cast, so a huge or infinite speed is never converted to int.
    const int steps = fastest * dt / maxStep < 12.0f ? std::max (1, (int) std::ceil (fastest * dt / maxStep)) : 12;
    const float h = dt / (float) steps;

    // For the length of its pulse a note's target overrides the width parameter; afterwards the
    // piston heads back to the width at its usual speed.
    const float goal = s.pistonPulseTime > 0.0f ? s.pistonTarget : std::clamp (p.width, minWidth, maxWidth);
    s.pistonPulseTime = std::max (s.pistonPulseTime - dt, 0.0f);

    Strongest piston, bath, collision;
    double impulseSum = 0.0;
    for (int step = 0; step < steps; ++step)
    {
        // The piston lands on its goal rather than passing it by a rounding.
        const float gap = goal - s.pistonPosition, reach = p.pistonSpeed * h;
        const float move = std::abs (gap) <= reach ? gap : std::copysign (reach, gap);
        s.pistonPosition = std::abs (gap) <= reach ? goal : s.pistonPosition + move;
        // The velocity comes from the distance really moved, so a piston that has arrived pushes
        // with u = 0 and the shorter landing step with less than full speed.
        const float u = move / h;
        const float B = s.pistonPosition - radius;

        for (int i = 0; i < n; ++i)
        {
            auto& m = molecules[(size_t) i];
            const float mass = massOf (m.species);
            m.x += m.vx * h;
            m.y += m.vy * h;

            if (m.x < radius)
            {
                m.x = std::min (contact - m.x, B);
                m.vx = std::abs (m.vx);
            }
            else if (m.x >= B)
            {
                m.x = std::max (2.0f * B - m.x, radius);
                // A molecule the piston is outrunning is only put back inside. Example for mass 1:
                // vx = 2 against a piston closing at u = -1 leaves with -4, an impulse of 6 and
                // work of 6. Compression thus heats the gas, and an expanding piston makes the
                // work negative.
                if (m.vx - u > 0.0f)
                {
                    // Reflected in the piston's frame.
                    const float impulse = 2.0f * mass * (m.vx - u);
                    const float before = m.vx;
                    m.vx = 2.0f * u - m.vx;
                    s.pistonWork += 0.5 * mass * ((double) m.vx * m.vx - (double) before * before);
                    impulseSum += impulse;
                    piston.offer (impulse, s.pistonPosition, m.y);
                }
            }

            if (m.y < top)
            {
                m.y = std::min (2.0f * top - m.y, bottom);
                m.vy = std::abs (m.vy);
            }
            else if (m.y >= bottom)
            {
                m.y = std::max (2.0f * bottom - m.y, top);
                if (! p.bath)
                    m.vy = -std::abs (m.vy);
                else if (m.vy > 0.0f)
                {
                    // Re-emitted upwards with the bath's thermal velocities.
                    const double T = (double) p.bathTemp / mass;
                    // The old energy has to be taken before the velocities are overwritten, since
                    // bathHeat records the difference, negative when the gas is cooled.
                    const double before = 0.5 * mass * ((double) m.vx * m.vx + (double) m.vy * m.vy);
                    const float vyBefore = m.vy;
                    m.vx = (float) thermalVelocity (s, T).x;
                    // Faster molecules leave a wall more often, so the vertical speed is drawn
                    // from the flux-weighted distribution. A plain normal draw here would leave
                    // the gas colder than the bath.
                    m.vy = (float) -std::sqrt (-2.0 * T * std::log (uniformOpen (s.random)));
                    s.bathHeat += 0.5 * mass * ((double) m.vx * m.vx + (double) m.vy * m.vy) - before;
                    bath.offer (mass * (vyBefore - m.vy), m.x, chamberHeight);
                }
            }
        }

        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j)
            {
                auto& a = molecules[(size_t) i];
                auto& b = molecules[(size_t) j];
                const float dx = b.x - a.x, dy = b.y - a.y;
                const float d2 = dx * dx + dy * dy;
                if (d2 >= contactSquared)
                    continue;
                const float d = std::sqrt (d2);
                // Two centres in the same place have no direction between them; the x axis stands
                // in and avoids a division by zero.
                const float nx = d < 1e-6f ? 1.0f : dx / d, ny = d < 1e-6f ? 0.0f : dy / d;
                const float wa = 1.0f / massOf (a.species), wb = 1.0f / massOf (b.species);
                // The overlap is shared by inverse mass, so the lighter molecule moves further and
                // the pair's centre of mass stays put.
                const float share = (contact - d) / (wa + wb);
                a.x -= nx * share * wa;
                a.y -= ny * share * wa;
                b.x += nx * share * wb;
                b.y += ny * share * wb;

                const float k = (b.vx - a.vx) * nx + (b.vy - a.vy) * ny;
                // Only approaching pairs exchange an impulse; a pair still overlapping but already
                // parting would otherwise be turned back. The impulse is elastic: for two masses
                // of 1 and k = -3, J is 3 and they swap their normal velocities.
                if (k < 0.0f)
                {
                    const float J = -2.0f * k / (wa + wb);
                    a.vx -= J * wa * nx;
                    a.vy -= J * wa * ny;
                    b.vx += J * wb * nx;
                    b.vy += J * wb * ny;
                    collision.offer (J, 0.5f * (a.x + b.x), 0.5f * (a.y + b.y));
                }
            }

        for (int i = 0; i < n; ++i)
        {
            auto& m = molecules[(size_t) i];
            // Separating pairs can push a molecule through a wall, so positions are clamped after
            // all pairs are done. Velocities stay as they are.
            m.x = std::clamp (m.x, radius, B);
            m.y = std::clamp (m.y, top, bottom);
        }
    }

    // The tick's impulse per unit of time and wall length, smoothed with a time constant of 1.15 s
    // so that single hits do not make the reading jump.
    s.pistonPressure += (impulseSum / ((double) dt * chamberHeight) - s.pistonPressure) * (1.0 - std::exp (-(double) dt / 1.15));

    // Each kind rests a while after it sounds; its timer stops at 0, where it may sound again.
    const struct
    {
        EventKind kind;
        const Strongest& strongest;
        int base;
    } kinds[] { { EventKind::gasPiston, piston, 48 }, { EventKind::gasThermal, bath, 72 }, { EventKind::gasMolecule, collision, 60 } };
    // The order of kinds fixes which refractory timer each one uses. Hits during the rest are
    // dropped, not saved up; a time scale above 1 lengthens the rest, and one below 1 does not
    // shorten it.
    for (size_t k = 0; k < std::size (kinds); ++k)
    {
        auto& timer = s.refractory[k];
        timer = std::max (timer - dt, 0.0f);
        if (kinds[k].strongest.impulse > soundingImpulse && timer <= 0.0f)
        {
            append (batch, gasEvent (kinds[k].kind, kinds[k].strongest, kinds[k].base, root));
            timer = refractorySeconds * std::max (timeScale, 1.0f);
        }
    }
    return batch;
}

bool GasRoom::bind (RoomRefs<GasRoom> room, const Parameters& next, BindingCall call) noexcept
{
    if (call.keepState)
        return false;
    // Species are assigned only when a molecule is placed, so another mixture needs a fresh start.
    if (call.entered || next.mixture != room.parameters.mixture)
        return true;
    // Exact comparison: a value that is not a number counts as changed.
    if (! (next.width == room.parameters.width))
        room.state.pistonPulseTime = 0.0f;
    // This compares with the molecules really present, so a count that did not fit is tried again
    // on later calls.
    if (next.count != room.state.moleculeCount)
        configure (room.state, next);
    return false;
}

void GasRoom::restart (RoomRefs<GasRoom> room) noexcept
{
    room.state = State {};
    // The piston has to be in place before configure, which seeds only up to its position.
    room.state.pistonPosition = std::clamp (room.parameters.width, minWidth, maxWidth);
    configure (room.state, room.parameters);
}

void GasRoom::onNote (RoomRefs<GasRoom> room, int note, float, int, ShortEventBatch&) noexcept
{
    // Note 36 and below keep the set width, note 60 goes halfway to the minimum and note 84 and
    // above all the way. Velocity has no effect, and the note itself adds no event.
    const float u = std::clamp ((float) (note - 36) / 48.0f, 0.0f, 1.0f);
    const float width = room.parameters.width;
    movePiston (room.state, width + (minWidth - width) * u);
}
} // namespace kinetara

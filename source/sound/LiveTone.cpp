/*
 * Turns a measured quantity of the current room into one soft, gliding tone. A room number selects
 * a rule from a table; the rule reads the Laboratory and passes a value and four control numbers
 * to makeToneTarget, which limits them and derives pitch, level, brightness and pan. LiveTone
 * stores that target in retarget, optionally snapped to a permitted note, and sound then glides
 * toward it one sample at a time. The rules keep no state between calls, so smoothing and pitch
 * memory live in LiveTone alone.
 */
#include "sound/LiveTone.h"

#include "rooms/BlackbodyRoom.h"
#include "rooms/BucklingRoom.h"
#include "rooms/CanalRoom.h"
#include "rooms/CircuitRoom.h"
#include "rooms/CrystalRoom.h"
#include "rooms/CycloidRoom.h"
#include "rooms/DecayRoom.h"
#include "rooms/DiffusionRoom.h"
#include "rooms/ElectricRoom.h"
#include "rooms/FaradayRoom.h"
#include "rooms/FoucaultRoom.h"
#include "rooms/GasRoom.h"
#include "rooms/GravlensRoom.h"
#include "rooms/IsingRoom.h"
#include "rooms/JetRoom.h"
#include "rooms/JunctionRoom.h"
#include "rooms/LorenzRoom.h"
#include "rooms/MagnetRoom.h"
#include "rooms/MechanicsRoom.h"
#include "rooms/MichelsonRoom.h"
#include "rooms/OilRoom.h"
#include "rooms/OpticsRoom.h"
#include "rooms/PaulRoom.h"
#include "rooms/PhotoRoom.h"
#include "rooms/PlasmaRoom.h"
#include "rooms/PolarRoom.h"
#include "rooms/ProbeRoom.h"
#include "rooms/ReactionRoom.h"
#include "rooms/RelativityRoom.h"
#include "rooms/RhythmRoom.h"
#include "rooms/RocheRoom.h"
#include "rooms/RotorRoom.h"
#include "rooms/SeismicRoom.h"
#include "rooms/SolarRoom.h"
#include "rooms/SpinRoom.h"
#include "rooms/StirlingRoom.h"
#include "rooms/TidesRoom.h"
#include "rooms/TorsionRoom.h"
#include "rooms/TunnelingRoom.h"
#include "rooms/VortexTunnelRoom.h"
#include "rooms/ZeemanRoom.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace kinetara
{
namespace
{
// The null name is the marker liveSoundMeasurement tests for; it hands such a row out as a null
// pointer.
constexpr LiveSoundMeasurement none { nullptr, nullptr, 0 };

// A row's position is its room number, while the rule table below is filled through each room's
// index, so both orders must agree: a row inserted in the middle would shift the labels of all
// later rooms. The unit has to match the scale of the value its rule reports, which is why a rule
// multiplies by 100 for a percentage. The last number picks an entry of toneColours.
constexpr std::array<LiveSoundMeasurement, liveSoundRoomCount> measurements {{
    { "Detector power", "%", 0 },
    { "Outer ring nominal beat rate", "Hz", 1 },
    { "Horizontal motion", "m", 1 },
    { "Orbital distance", "AU", 0 },
    { "Attractor Z", "", 2 },
    { "Capacitor voltage", "V", 2 },
    { "Jacobi constant", "", 0 },
    { "Analyzer transmission", "%", 0 },
    { "Track curvature magnitude", "1/m", 2 },
    { "Gas temperature", "", 2 },
    { "Magnetization", "%", 2 },
    { "Traveller's clock rate", "%", 0 },
    { "Maximum electron energy", "eV", 0 },
    { "Predicted station A P–S delay", "s", 1 },
    { "Probe potential", "V", 2 },
    { "Detector power", "%", 0 },
    { "Transmission probability", "%", 0 },
    { "Pendulum precession", "°/h", 1 },
    { "Induced EMF", "mV", 2 },
    { "Tracer mean square displacement", "µm²", 0 },
    { "Sampled wavelength", "nm", 0 },
    { "Probe A concentration", "%", 0 },
    { "Rotational energy", "", 2 },
    { "Einstein angle", "mas", 0 },
    { "Second harmonic power", "%", 0 },
    { "Terminal speed", "mm/s", 1 },
    { "Column deflection", "mm", 1 },
    { "RMS spectral shift", "GHz", 0 },
    none,   // Helmholtz Resonance: heard through its own audio
    { "Lift coefficient", "", 2 },
    { "Gas pressure", "kPa", 2 },
    { "Expected detector rate", "s⁻¹", 1 },
    { "Gauge A elevation", "m", 1 },
    { "Final spin-up probability", "%", 0 },
    { "Electric field at probe A", "", 2 },
    { "Cycloid bead speed", "m/s", 1 },
    none,   // Doppler and Mach: heard through its own audio
    { "Laser spot displacement", "mm", 0 },
    { "Radial tidal acceleration", "", 2 },
    { "Junction DC voltage", "µV", 2 },
    { "Selected ion radius", "mm", 0 },
    { "Neck radius", "mm", 1 },
    none,   // Spin Echo: heard through its own audio
    { "Gauge A wave height", "m", 1 },
}};

// Weights of the second and third harmonic for modes 0, 1 and 2. They are scaled by the target's
// brightness, so mode 2 at brightness 0.5 glides toward 0.08 and 0.18.
constexpr std::array<ToneColour, 3> toneColours {{ { 0.08f, 0.17f }, { 0.28f, 0.11f }, { 0.16f, 0.36f } }};

constexpr double twoPi = 2.0 * std::numbers::pi;

// A soft response around 1 that is 0 there and saturates on a log scale.
double softLog (double x) noexcept { return std::tanh (std::log (std::max (1e-9, x))); }

// Each mechanism reports a horizontal displacement as its value and lets that same displacement
// steer the pan, so the tone moves with the swing. Any mechanism without a case of its own is
// treated as a set of pendulums.
LiveToneTarget mechanicsTone (const Laboratory& laboratory, int root) noexcept
{
    using Room = MechanicsRoom;
    const auto& p = laboratory.parameters<Room>();
    const auto& s = laboratory.states().of<Room>();
    const double g = p.gravity;
    switch (p.mechanism)
    {
        case Room::trammel:
        {
            const double a = p.trammelA, b = p.trammelB;
            const auto at = Room::trammelPoint (p, s.linkagePhase, 0);
            // On the ellipse x = a cos θ, y = b sin θ the hypot is the path length per radian.
            // Multiplied by 2π and the turning rate it becomes the speed of the point, which
            // raises the level.
            return makeToneTarget (root, at.x, 0.45 + 0.22 * at.x / a + 0.11 * at.y,
                                   0.23 + twoPi * (double) p.trammelRate * std::hypot (a * at.y / b, b * at.x / a) / 13.0,
                                   std::abs (at.y) / 2.3, 0.25 * at.x);
        }
        case Room::harp:
        {
            // With fewer than three links l3 is zero, so the third link also drops out of the
            // total length in the pitch term. That term is neutral when sqrt(g / length) is 2.2,
            // about 2 m of chain at 9.8 m/s².
            const bool third = p.harpLinks >= 3;
            const double l1 = p.length, l2 = Room::harpSecondLength (p), l3 = third ? (double) p.thirdLength : 0.0;
            const double h = l1 * std::sin ((double) s.harpAngle1) + l2 * std::sin ((double) s.harpAngle2)
                           + (third ? l3 * std::sin ((double) s.harpAngle3) : 0.0);
            // The rates are summed with their signs before the absolute value is taken, so links
            // swinging against each other partly cancel and sound calmer.
            const double e = std::abs (l1 * s.harpRate1 + l2 * s.harpRate2 + (third ? l3 * s.harpRate3 : 0.0));
            return makeToneTarget (root, h, 0.5 + 0.36 * std::tanh (h) + 0.26 * softLog (std::sqrt (g / (l1 + l2 + l3)) / 2.2),
                                   0.25 + e / 6.0, e / 9.0, 0.77 * std::tanh (h));
        }
        case Room::coupled:
        {
            const double length = p.length;
            const double swing = length * std::sin ((double) s.angles[0]);
            const double e = std::abs ((double) s.rates[0]) * length;
            const double stretch = (std::sin ((double) s.angles[0]) - std::sin ((double) s.angles[1])) * length;
            // The spring energy, ½ · coupling · stretch². A coupling of 4 and a stretch of 0.5
            // give 0.5, which adds 0.125 to the level. It is zero while the first two pendulums
            // swing together.
            const double u = (double) p.coupling / 2.0 * stretch * stretch;
            const auto modes = Room::coupledModeFrequencies (p);
            return makeToneTarget (root, swing,
                                   0.38 + 0.24 * softLog (modes.x / 3.2) + 0.25 * softLog (0.25 * modes.y) + 0.16 * std::tanh (swing)
                                       - 0.2 * std::tanh ((double) p.damping / 1.2),
                                   0.25 + e / 5.0 + 0.25 * std::clamp (u, 0.0, 1.0), 0.25 * e + u, 0.77 * std::tanh (swing));
        }
        default:
        {
            const double length = Room::pendulumLength (p, 0);
            const double swing = length * std::sin ((double) s.angles[0]);
            const double e = std::abs ((double) s.rates[0]) * length;
            // The count is at least 1, so the division below cannot be by zero, and at most the
            // number of slots, so no length is asked for beyond them.
            const int count = std::clamp ((int) p.pendulumCount, 1, Room::pendulumSlots);
            double mean = 0.0;
            // Averages the small-swing rate sqrt(g / length) of the pendulums in units of 3 rad/s.
            // One pendulum of 1.09 m at 9.81 m/s² gives 1, where softLog adds nothing to the
            // pitch; shorter ones raise it.
            for (int i = 0; i < count; ++i)
                mean += std::sqrt (g / Room::pendulumLength (p, i)) / 3.0;
            mean /= count;
            return makeToneTarget (root, swing, 0.5 + 0.34 * std::tanh (swing) + 0.35 * softLog (mean), 0.25 + 0.25 * e, e / 3.0,
                                   0.77 * std::tanh (swing));
        }
    }
}

// The traced pulse's detector power, its spread of arrival times and where the detector sits.
LiveToneTarget opticsTone (const Laboratory& laboratory, int root) noexcept
{
    const auto& scene = laboratory.heap<OpticsRoom>().scene;
    const double P = std::clamp ((double) scene.meanArrival, 0.0, 1.0);
    // Floored at zero so the logarithm in the pitch never goes negative. With P = 0.25 and no
    // spread the pitch position is 0.15 + 0.29 = 0.44, and a wider spread lifts it.
    const double R = std::max (0.0, (double) scene.arrivalSpread);
    return makeToneTarget (root, 100.0 * P,
                           0.15 + 0.58 * std::sqrt (P) + 0.24 * std::log (1.0 + 16.0 * R) / 3.8,
                           0.15 + 0.78 * P,
                           0.13 + 0.74 * P,
                           0.25 * scene.detector.x / 4.8);
}

LiveToneTarget solarTone (const Laboratory& laboratory, int root) noexcept
{
    const auto& p = laboratory.parameters<SolarRoom>();
    const auto& state = laboratory.states().of<SolarRoom>();
    // The clamped focus indexes the planet table, the phases and the rates alike, so the three
    // describe the same planet.
    const int k = std::clamp ((int) p.focus, 0, SolarRoom::planetCount - 1);
    const auto& planet = SolarRoom::planets[(std::size_t) k];

    const auto at = SolarRoom::planetPosition (k, state.planetPhases[(std::size_t) k], 1.0);
    // The position is asked for at scale 1.0, then multiplied by the semi-major axis to give the
    // distance in AU. Leaving the rate term aside, 1 AU puts the pitch at 0.75 and 30 AU at about
    // 0.24, so distant planets sound lower.
    const double d = std::hypot (at.x, at.y) * planet.semiMajorAxis;
    return makeToneTarget (root, d,
                           0.75 - 0.15 * std::log (d) + 0.22 * softLog (p.rates.planetRate[(std::size_t) k] / 0.2),
                           0.55,
                           0.15 + 2.0 * planet.eccentricity,
                           0.72 * at.x);
}

LiveToneTarget lorenzTone (const Laboratory& laboratory, int root) noexcept
{
    const auto& p = laboratory.parameters<LorenzRoom>();
    const auto& state = laboratory.states().of<LorenzRoom>();
    const double x = state.a[0], y = state.a[1], z = state.a[2];
    const double sigma = (double) p.sigma;
    // sigma · (y − x) is the Lorenz equation for the rate of change of x, so quick sideways motion
    // brightens the tone. At z = 32.5 and sigma = 10 the pitch position is 0.13 + 0.34 = 0.47, as
    // the sigma term vanishes there.
    return makeToneTarget (root, z,
                           0.13 + 0.68 * std::clamp (z / 65.0, 0.0, 1.0) + 0.25 * softLog (sigma / 10.0),
                           0.25 + std::abs (x) / 30.0,
                           0.13 + std::abs (z - state.b[2]) / 30.0 + std::abs (sigma * (y - x)) / 200.0,
                           x / 27.0);
}

// The outer ring's nominal step rate; the level pulses with each step the primary bead sounds.
LiveToneTarget rhythmTone (const Laboratory& laboratory, int root) noexcept
{
    const auto& p = laboratory.parameters<RhythmRoom>();
    const double t = laboratory.states().of<RhythmRoom>().cycleTime;
    const int pulses = RhythmRoom::ringPulses (p, 0);
    // Steps per second for a cycle of `bars` bars with four beats each: 8 pulses at 120 bpm over 2
    // bars give 8 · 2 / 8 = 2 Hz. A bar count below 1 is counted as 1 to keep the divisor
    // positive.
    const double f = pulses * ((double) p.bpm / 60.0) / (4.0 * std::max (1, p.bars));
    const double n = pulses * t + (double) p.phases[0];
    // A host in pre-roll runs the clock below zero: the step is brought into the ring's 16 slots.
    const bool hit = (p.baseMask & 1) != 0 && RhythmRoom::isHit (p, 0, RhythmRoom::stepIndex (n, 16));
    // The fractional part of n is the time since the step began, so a sounding step starts at full
    // level and has fallen to exp(−4), about 0.02, halfway to the next. A muted ring or an empty
    // step asks for level 0.
    return makeToneTarget (root, f, std::log1p (f) / 3.0, hit ? std::exp (-8.0 * fractionalPart (n)) : 0.0, 3.0 * (double) p.drift, -0.38);
}

LiveToneTarget circuitTone (const Laboratory& laboratory, int root) noexcept
{
    const auto& p = laboratory.parameters<CircuitRoom>();
    const auto& state = laboratory.states().of<CircuitRoom>();

    // Before a release the capacitor waits charged to the set voltage.
    CircuitRoom::Response r { (double) p.V0, 0.0 };
    if (state.t > 0.0)
        r = CircuitRoom::responseAt (p, state.t, state.vc);

    const double v = r.voltage;
    // Divided by 2π to get hertz, then compared with 700 Hz: a circuit resonating there leaves the
    // pitch to the voltage alone, and a higher resonance raises it.
    const double resonance = CircuitRoom::angularFrequency (p) / twoPi;
    return makeToneTarget (root, v,
                           0.42 + 0.28 * std::tanh (v / 7.0) + 0.16 * softLog (resonance / 700.0),
                           0.3 + 0.0375 * std::abs (v),
                           std::abs (r.current) / 0.09,
                           v / 20.0);
}

LiveToneTarget relativityTone (const Laboratory& laboratory, int root) noexcept
{
    const auto& p = laboratory.parameters<RelativityRoom>();
    const auto& state = laboratory.states().of<RelativityRoom>();
    const double gamma = RelativityRoom::lorentzFactor (p);
    // The fraction of the light clock's period that has passed on the traveller's own time. The
    // level jumps to 0.9 at each tick and sinks toward 0.4, so the ticks spread out as the
    // traveller's clock slows.
    const double tickPhase = fractionalPart (RelativityRoom::travellerTime (p, state.t) / RelativityRoom::lightClockPeriod (p));
    // The value is the traveller's clock rate as a percentage: gamma = 2 gives 50 %, a pitch base
    // of 0.14 + 0.34 = 0.48 and a brightness of 0.5. At gamma = 1 the brightness is zero.
    return makeToneTarget (root, 100.0 / gamma,
                           0.14 + 0.68 / gamma - 0.17 * softLog (2.0 * (double) p.T / (gamma * (double) p.rate) / 5.0),
                           0.4 + 0.5 * std::exp (-6.0 * tickPhase),
                           1.0 - 1.0 / gamma,
                           0.38);
}

LiveToneTarget photoTone (const Laboratory& laboratory, int root) noexcept
{
    const auto& p = laboratory.parameters<PhotoRoom>();
    const double emax = PhotoRoom::maxElectronEnergy (p);
    // The root spreads out low energies: 1 eV lands at 0.5 and 4 eV at the top. A negative energy
    // is floored for the root alone, so the reported value keeps its sign.
    return makeToneTarget (root, emax, std::sqrt (0.25 * std::max (emax, 0.0)), 0.6 * PhotoRoom::currentAt (p, p.V), 0.25 * emax, 0.0);
}

LiveToneTarget isingTone (const Laboratory& laboratory, int root) noexcept
{
    const double m = IsingRoom::measure (laboratory.states().of<IsingRoom>());
    // m runs from −1 to 1 and is shifted to 0 to 1 for the pitch. m = 0.5 gives pitch 0.75, level
    // 0.6 and brightness 0.35; a disordered lattice near 0 is quieter but brighter than an aligned
    // one.
    return makeToneTarget (root, 100.0 * m, (m + 1.0) / 2.0, 0.35 + 0.5 * std::abs (m), 0.7 * (1.0 - std::abs (m)), 0.62 * m);
}

LiveToneTarget probeTone (const Laboratory& laboratory, int root) noexcept
{
    const auto& state = laboratory.states().of<ProbeRoom>();
    // The Jacobi constant of a probe at rest at L1: the lowest at which it can pass to the Moon.
    ProbeRoom::State atL1;
    atL1.x = 0.836915135383606;
    atL1.vy = 0.0;
    const double j1 = ProbeRoom::measure (atL1);

    const double j = ProbeRoom::measure (state);
    const double speed = std::hypot (state.vx, state.vy);
    // The tanh is zero when the probe's constant equals the one at L1, so the pitch passes its
    // middle value of 0.52, apart from the launch speed term, just where the passage opens or
    // closes.
    return makeToneTarget (root, j,
                           0.52 + 0.38 * std::tanh ((j - j1) / 0.24) + 0.17 * softLog ((double) laboratory.parameters<ProbeRoom>().speed),
                           0.3 + speed / 3.0,
                           speed / 1.5,
                           0.55 * state.x);
}

LiveToneTarget polarTone (const Laboratory& laboratory, int root) noexcept
{
    const double t = PolarRoom::transmitted (laboratory.parameters<PolarRoom>(), laboratory.states().of<PolarRoom>().phase);
    // The root makes the level rise sooner than the transmission: t = 0.25 gives level 0.5 but
    // brightness 0.25. The floor keeps a tiny negative rounding result out of the root.
    return makeToneTarget (root, 100.0 * t, 0.15 + 0.85 * t, std::sqrt (std::max (t, 0.0)), t, 0.0);
}

LiveToneTarget magnetTone (const Laboratory& laboratory, int root) noexcept
{
    // The pair counts as its electron.
    const auto& p = laboratory.parameters<MagnetRoom>();
    const double k = MagnetRoom::curvatureOf (p.species == 4 ? 0 : p.species, p.field, p.momentum);
    // The sign of the curvature reaches the pan alone. Particles bending equally in opposite
    // directions therefore share pitch, level and brightness but sit on opposite sides.
    return makeToneTarget (root, std::abs (k), std::log (1.0 + std::abs (k)) / 4.8, 0.45, std::abs (k) / 7.0,
                           std::tanh (0.4 * k));
}

LiveToneTarget gasTone (const Laboratory& laboratory, int root) noexcept
{
    const auto& p = laboratory.parameters<GasRoom>();
    const auto& state = laboratory.states().of<GasRoom>();
    const double E = GasRoom::measure (state);
    const double pitch = 0.5 * std::log (1.0 + E);
    // With the bath on, the weights of the two logarithms are 0.325 and 0.175, which add up to the
    // 0.5 used without it. A gas at the bath's temperature thus keeps its pitch when the bath is
    // switched on; otherwise the pitch leans toward the bath.
    return makeToneTarget (root, E, p.bath ? 0.65 * pitch + 0.175 * std::log (1.0 + p.bathTemp) : pitch,
                           0.3 + GasRoom::pressure (state) / 10.0, E / 3.5, 0.0);
}

LiveToneTarget seismicTone (const Laboratory& laboratory, int root) noexcept
{
    // The S-P delay station A would record from a quake at the set hypocentre.
    const auto& p = laboratory.parameters<SeismicRoom>();
    const auto& a = p.stations[0];
    const double dx = (double) a.x - (double) p.sourceX, dy = (double) a.y - (double) p.sourceY;
    const double distance = std::sqrt (dx * dx + dy * dy + (double) p.depth * (double) p.depth);
    // Each wave takes distance / speed to arrive, so the delay is the distance times the
    // difference of the inverse speeds. Speeds of 6 and 3 over a distance of 30 give 10 − 5 = 5 s
    // and a pitch position of about 0.9.
    const double g = (1.0 / SeismicRoom::sWaveSpeed (p) - 1.0 / (double) p.vP) * distance;
    return makeToneTarget (root, g, 0.5 * std::log1p (g), 0.6 * (double) p.strength, 0.25 * g, -0.48);
}

LiveToneTarget electricTone (const Laboratory& laboratory, int root) noexcept
{
    const auto& p = laboratory.parameters<ElectricRoom>();
    const auto f = ElectricRoom::fieldAt (p, { p.meterX, p.meterY });
    const double E = std::sqrt (f.ex * f.ex + f.ey * f.ey);
    // The signed potential moves the pitch either side of 0.5, with 8 V reaching about 0.88, while
    // the field strength sets level and brightness. A spot with zero potential can therefore still
    // sound loud.
    return makeToneTarget (root, f.phi, 0.5 + 0.5 * std::tanh (f.phi / 8.0), 0.5 + E / 40.0, E / 24.0, 0.25 * (double) p.meterX);
}

LiveToneTarget michelsonTone (const Laboratory& laboratory, int root) noexcept
{
    const auto& p = laboratory.parameters<MichelsonRoom>();
    const auto f = MichelsonRoom::atPhotodiode (p, laboratory.states().of<MichelsonRoom>());
    // The offset and factor add up to 1, so a dark fringe sits at 0.08 and a fully bright one at
    // the top. The visibility drives brightness separately, which lets washed-out fringes sound
    // duller at the same intensity.
    return makeToneTarget (root, 100.0 * f.intensity, 0.08 + 0.92 * f.intensity, f.intensity, f.visibility, 0.25 * p.probeX);
}

LiveToneTarget tunnelingTone (const Laboratory& laboratory, int root) noexcept
{
    const auto& p = laboratory.parameters<TunnelingRoom>();
    const double T = TunnelingRoom::solve (p, p.E).T;
    // The root opens up small probabilities in the pitch: T = 0.01 already reaches 0.1. Level and
    // brightness follow T itself, and the pan crosses the centre at T = 0.5.
    return makeToneTarget (root, 100.0 * T, std::sqrt (std::max (T, 0.0)), T, 0.25 + 0.65 * T, 0.75 * (T - 0.5));
}

LiveToneTarget foucaultTone (const Laboratory& laboratory, int root) noexcept
{
    const auto& p = laboratory.parameters<FoucaultRoom>();
    const auto& state = laboratory.states().of<FoucaultRoom>();
    // The factor 360 brings the rate to the degrees per hour named in the measurement table. Its
    // sign is kept in pitch and pan, while the brightness uses the magnitude.
    const double w = 360.0 * FoucaultRoom::measure (p.latitude);
    // The swing as released (0 at rest), loudest through the centre.
    const double a = (double) state.amplitude / 12.0;
    const double swing = std::abs (std::sin (2.0 * std::numbers::pi * state.swingPhase));
    // At a = 1 the level moves between 0.545 and 0.87 over the swing; at rest it stays at 0.22. A
    // swing period of 10 s is neutral for the pitch, and shorter ones raise it.
    return makeToneTarget (root, w, 0.4 + w / 41.0 + 0.24 * softLog (10.0 / FoucaultRoom::swingPeriod (p)) + 0.15 * a,
                           0.22 + 0.65 * a * (0.5 + 0.5 * swing), std::abs (w) / 25.0 + 0.5 * a, w / 20.0);
}

LiveToneTarget faradayTone (const Laboratory& laboratory, int root) noexcept
{
    // Scaled from volts to the millivolts of the measurement table. One saturating curve of it
    // then drives all four controls: 55 mV gives t = 0.76, hence pitch 0.88 and pan 0.55, and no
    // EMF means the middle pitch at the lowest level.
    const double e = 1000.0 * FaradayRoom::measure (laboratory.parameters<FaradayRoom>(), laboratory.states().of<FaradayRoom>());
    const double t = std::tanh (e / 55.0);
    return makeToneTarget (root, e, 0.5 + 0.5 * t, std::abs (t), std::abs (t), 0.72 * t);
}

LiveToneTarget diffusionTone (const Laboratory& laboratory, int root) noexcept
{
    const auto stats = DiffusionRoom::tracerStatistics (laboratory.states().of<DiffusionRoom>(), laboratory.parameters<DiffusionRoom>());
    const int nA = stats[0].count, nB = stats[1].count;
    // A divisor of 1 stands in when fewer than two tracers are counted, so an empty dish gives 0
    // and not 0 / 0, which makeToneTarget would reject.
    const double n = nA + nB < 2 ? 1.0 : (double) (nA + nB);
    // The mean over all tracers, weighted by group size: three at 1 µm² and one at 5 µm² average
    // 2, for a pitch position of 0.55. The pan leans toward the larger group, here (1 − 3) · 0.35
    // / 4 = −0.175.
    const double g = ((double) nA * stats[0].msd + (double) nB * stats[1].msd) / n;
    const double pitch = 0.5 * std::log (1.0 + std::max (g, 0.0));
    return makeToneTarget (root, g, pitch, 0.42, pitch, 0.35 * (double) (nB - nA) / n);
}

LiveToneTarget bucklingTone (const Laboratory& laboratory, int root) noexcept
{
    // The deflection the panel reads as PEAK DEFLECTION, in mm.
    const auto& p = laboratory.parameters<BucklingRoom>();
    const auto e = BucklingRoom::solveElastica (p, BucklingRoom::toneRatio (p, laboratory.states().of<BucklingRoom>()));
    // The solver's amplitude is a fraction of the column's length, so 0.02 on a 1 m column is 20
    // mm. The sign survives into pitch and pan, letting a column bent the other way sound lower
    // and on the other side.
    const double D = 1000.0 * e.amplitude * (double) p.length;
    return makeToneTarget (root, D, 0.49 + 0.31 * std::tanh (D / 55.0) + 0.25 * softLog (e.criticalForce / 300.0), 0.4 + std::abs (D) / 80.0,
                           0.3 * e.curvature, std::tanh (D / 55.0));
}

LiveToneTarget canalTone (const Laboratory& laboratory, int root) noexcept
{
    // The wave height at gauge A in metres; Z is the shallow-water speed (2.8 m/s at the defaults).
    const auto& p = laboratory.parameters<CanalRoom>();
    // The gauge reading is in units of the canal's depth, so the depth turns it into metres. At
    // the neutral wave speed H = 0.2 m gives pitch 0.56, level 0.66 and brightness 0.44.
    const double H = p.depth * CanalRoom::gaugeElevation (p, laboratory.states().of<CanalRoom>(), p.gateA);
    return makeToneTarget (root, H, 0.23 + 1.65 * H + 0.26 * softLog (p.solution.waveSpeed / 2.8), 0.2 + 2.3 * H, 2.2 * H, 1.2 * (p.gateA - 0.5));
}

LiveToneTarget crystalTone (const Laboratory& laboratory, int root) noexcept
{
    const auto& p = laboratory.parameters<CrystalRoom>();
    // The slider position is a fraction, multiplied by the length to give the depth in the crystal
    // at which the harmonic is read. A harmonic share of 0.25 is reported as 25 % and puts pitch,
    // level and brightness all at 0.5.
    const double h = CrystalRoom::harmonicFraction (CrystalRoom::solveConversion (p), (double) p.position * (double) p.length);
    const double r = std::sqrt (std::max (h, 0.0));
    return makeToneTarget (root, 100.0 * h, r, r, r, 1.3 * ((double) p.position - 0.5));
}

// The terminal speed of the droplet out, under the live settings and its charge.
LiveToneTarget oilTone (const Laboratory& laboratory, int root) noexcept
{
    const auto& p = laboratory.parameters<OilRoom>();
    const auto& s = laboratory.states().of<OilRoom>();
    const double v = OilRoom::dropletDynamics (p, s.charge, p.field).velocity;
    // The velocity is signed: a droplet held in balance sits at the middle pitch, dark and at
    // level 0.34, and motion either way moves the pitch off centre while raising level and
    // brightness.
    return makeToneTarget (root, v, 0.5 + 0.5 * std::tanh (v / 0.19), 0.34 + 1.6 * std::abs (v), 1.7 * std::abs (v), (double) s.x / 1.25);
}

// The lift coefficient on the cylinder; the shedding rate brightens it.
LiveToneTarget vortexTunnelTone (const Laboratory& laboratory, int root) noexcept
{
    const auto& p = laboratory.parameters<VortexTunnelRoom>();
    const auto& s = laboratory.states().of<VortexTunnelRoom>();
    const double lift = s.lift;
    // A Reynolds number of 85 is neutral, and doubling it adds 0.3 · ln 2, about 0.21, to the
    // pitch. The lift changes sign as vortices leave alternate sides, so pitch and pan sway with
    // the shedding.
    return makeToneTarget (root, lift,
                           0.42 + 0.12 * std::tanh (1.8 * lift) + 0.3 * std::log ((double) p.reynolds / 85.0)
                               + 0.3 * softLog (0.085 * (double) p.rate / (double) p.diameter / 3.6),
                           0.32 + std::abs (lift), 3.5 * (double) s.strouhal, std::tanh (1.3 * lift));
}

// The gas pressure at the crank; the hot space's share of the gas brightens and pans it.
LiveToneTarget stirlingTone (const Laboratory& laboratory, int root) noexcept
{
    const auto& p = laboratory.parameters<StirlingRoom>();
    const auto c = StirlingRoom::cycleStateAt (p, p.cycle, laboratory.states().of<StirlingRoom>().crankPhase);
    const double r = c.hotGasFraction;
    // The logarithm compresses the pressure: 45 kPa gives 0.22, and the level reaches its top at
    // 864 kPa. With the gas split evenly, r = 0.5 and the tone is centred.
    return makeToneTarget (root, c.pressure, std::log (1.0 + std::max (c.pressure, 0.0) / 45.0) / 3.1, 0.46 + c.pressure / 1600.0, r, 1.1 * (r - 0.5));
}

LiveToneTarget blackbodyTone (const Laboratory& laboratory, int root) noexcept
{
    // The radiance at the probe against an ideal emitter at the comparison (or the Sun's) temperature.
    const auto& p = laboratory.parameters<BlackbodyRoom>();
    const double lambda = p.probe;
    const double R = BlackbodyRoom::spectralRadiance (lambda, p.temperature, p.emissivity);
    // The reference radiance is the yardstick for loudness: a probe reading equal to it gives ln
    // 2, or level 0.43. The tiny floor in the next step prevents division by zero where the
    // reference emits practically nothing.
    const double R0 = BlackbodyRoom::spectralRadiance (lambda, p.reference ? (double) p.referenceTemp : 5772.0, 1.0);
    const double loudness = std::log (1.0 + R / std::max (1e-15, R0));
    const bool passes = ! p.filter || (lambda >= (double) p.filterLow && lambda <= (double) p.filterHigh);
    // Pitch falls as the wavelength grows, 0.64 at 530 nm and 0.33 at 1060 nm. A wavelength
    // outside the filter band asks for level 0 yet keeps its pitch and brightness.
    return makeToneTarget (root, lambda, 0.64 - 0.45 * std::log (lambda / 530.0), passes ? loudness / 1.6 : 0.0, 0.5 * loudness, 0.0);
}

LiveToneTarget reactionTone (const Laboratory& laboratory, int root) noexcept
{
    const auto& p = laboratory.parameters<ReactionRoom>();
    const auto& V = laboratory.states().of<ReactionRoom>().V;
    const double cA = ReactionRoom::sampleField (V, p.probes[0].x, p.probes[0].y);
    const double cB = ReactionRoom::sampleField (V, p.probes[1].x, p.probes[1].y);
    // Clamping comes before the roots, so a slightly negative concentration cannot produce an
    // invalid number. Both probes saturate at 0.5; a reading of 0.125 gives a root of 0.5 and, at
    // probe A, a level of 0.535.
    const auto unit = [] (double x) { return std::clamp (x, 0.0, 1.0); };
    return makeToneTarget (root, 100.0 * cA,
                           0.12 + 0.4 * unit (((double) p.feed + (double) p.kill) / 0.18) + 0.43 * std::sqrt (unit (2.0 * cA)),
                           0.22 + 0.63 * std::sqrt (unit (2.0 * cA)), std::sqrt (unit (2.0 * cB)), (double) p.probes[0].x / 3.0);
}

LiveToneTarget rotorTone (const Laboratory& laboratory, int root) noexcept
{
    const auto& state = laboratory.states().of<RotorRoom>();
    const double E = RotorRoom::measure (state);
    const double q = RotorRoom::axisAlignment (state);
    // The magnitude of the alignment trades loudness against brightness: fully aligned gives level
    // 0.78 and no overtones, fully crosswise 0.4 and full brightness. Its sign decides the side
    // the tone is heard on.
    return makeToneTarget (root, E, std::log1p (E) / 7.5, 0.4 + 0.38 * std::abs (q), 1.0 - std::abs (q), 0.7 * q);
}

LiveToneTarget gravlensTone (const Laboratory& laboratory, int root) noexcept
{
    const auto& p = laboratory.parameters<GravlensRoom>();
    const double angle = GravlensRoom::measure (p);
    // Closeness of source and lens on the sky: 1 when they line up, 0.5 at a separation of 1. It
    // drives level and brightness together, while the pitch depends on the Einstein angle, neutral
    // at 1.5 mas.
    const double near = 1.0 / (1.0 + std::hypot ((double) p.sourceX - (double) p.lensX, (double) p.sourceY - (double) p.lensY));
    return makeToneTarget (root, angle, 0.46 + 0.36 * softLog (angle / 1.5), near, near, 0.25 * (double) p.sourceX);
}

// The expected detector rate; the timbre follows the daughters' share of the radioactive nuclei.
LiveToneTarget decayTone (const Laboratory& laboratory, int root) noexcept
{
    const auto& p = laboratory.parameters<DecayRoom>();
    const auto& s = laboratory.states().of<DecayRoom>();
    const double R = DecayRoom::expectedRate (s, p);
    // The divisor is at least 1, so with no nuclei of either kind left the share is 0 and the
    // division stays defined.
    const double share = (double) s.daughterCount / (double) std::max (1, s.parentCount + s.daughterCount);
    return makeToneTarget (root, R, std::log1p (8.0 * R) / 3.8, std::sqrt (std::max (R, 0.0)), share, 0.0);
}

// The water at gauge A; the timbre and the pan follow its difference from gauge B.
LiveToneTarget tidesTone (const Laboratory& laboratory, int root) noexcept
{
    const auto& p = laboratory.parameters<TidesRoom>();
    const auto& s = laboratory.states().of<TidesRoom>();
    const double h = TidesRoom::elevationAt (p.forcing, p, s, TidesRoom::gaugeLongitude (s, p.gaugeA));
    // Both gauges are evaluated from the same state and forcing, so their difference belongs to
    // one instant. Heights of 0.5 m and 0.2 m give brightness 0.3 and a pan of about 0.34 toward
    // the right.
    const double hB = TidesRoom::elevationAt (p.forcing, p, s, TidesRoom::gaugeLongitude (s, p.gaugeB));
    return makeToneTarget (root, h, 0.5 + 0.5 * std::tanh (h / 0.6), 0.4 + 0.6 * std::abs (h), std::abs (h - hB), std::tanh (1.2 * (h - hB)));
}

// The final spin-up probability; loud with what A lets through, bright while the paths interfere.
LiveToneTarget spinTone (const Laboratory& laboratory, int root) noexcept
{
    // The analysis is stored with the parameters and no room state is read here, so this tone
    // changes just when that analysis does. P = 0.5 lands on the middle pitch in the centre; P =
    // 0.75 gives 0.69 and a pan of 0.35.
    const auto& a = laboratory.parameters<SpinRoom>().analysis;
    const double P = a.finalPlusProbability;
    return makeToneTarget (root, 100.0 * P, 0.12 + 0.76 * P, a.transmission, a.pathsResolved ? 0.12 : 0.65, 1.4 * (P - 0.5));
}

LiveToneTarget zeemanTone (const Laboratory& laboratory, int root) noexcept
{
    // The slit's offset B places the tone; the pattern's spread sets its pitch.
    const auto& p = laboratory.parameters<ZeemanRoom>();
    const double s = ZeemanRoom::rmsShift (p.pattern), B = (double) p.probe;
    // The level is the root of the spectrum at the slit, so faint lines remain distinct from an
    // empty gap. The pan reaches its limit of 0.82 at an offset of about 53 GHz.
    return makeToneTarget (root, s, 0.22 + 0.49 * std::tanh (s / 9.0) + 0.24 * std::tanh (B / 16.0),
                           std::sqrt (std::max (ZeemanRoom::spectrumAt (p.pattern, B, ZeemanRoom::allClasses), 0.0)), 0.18 + s / 16.0, B / 65.0);
}

// The field at probe A; the level follows the fundamental mode's amplitude |E1|.
LiveToneTarget plasmaTone (const Laboratory& laboratory, int root) noexcept
{
    const auto& p = laboratory.parameters<PlasmaRoom>();
    const auto& r = laboratory.heap<PlasmaRoom>();
    const double EA = PlasmaRoom::measure (r.electricField, p.probeA), EB = PlasmaRoom::measure (r.electricField, p.probeB);
    // The second probe brightens the tone by the size of its field and shifts the pan through the
    // difference, so equal fields at both probes keep the tone centred however strong they are.
    return makeToneTarget (root, EA, 0.5 + 0.5 * std::tanh (EA / 0.18), 0.35 + 2.0 * (double) r.fundamentalAmplitude, 3.0 * std::abs (EB),
                           std::tanh (3.0 * (EA - EB)));
}

// Bead A's speed now; the pitch leans on how fast it will arrive.
LiveToneTarget cycloidTone (const Laboratory& laboratory, int root) noexcept
{
    const auto& p = laboratory.parameters<CycloidRoom>();
    const auto& tracks = laboratory.heap<CycloidRoom>();
    const auto bead = CycloidRoom::beadStateAt (p, tracks, 0, laboratory.states().of<CycloidRoom>().raceTime);
    const double v = std::abs ((double) bead.speed);
    // The same bead evaluated at the end of the race. This does not depend on the race time, so it
    // offsets the pitch by a constant amount during a run, zero for an arrival at 7 m/s, while v
    // moves it.
    const double end = std::abs ((double) CycloidRoom::beadStateAt (p, tracks, 0, CycloidRoom::raceLength (tracks)).speed);
    return makeToneTarget (root, v, 0.26 + v / 18.0 + 0.27 * softLog (end / 7.0), 0.28 + v / 12.0, v / 20.0, (double) bead.x / 12.0);
}

LiveToneTarget torsionTone (const Laboratory& laboratory, int root) noexcept
{
    // The laser spot on the scale, in mm; the beam's swing rate brightens it.
    const auto& p = laboratory.parameters<TorsionRoom>();
    const auto& s = laboratory.states().of<TorsionRoom>();
    // Converted from metres to millimetres. A spot 4 mm off centre puts the pitch at 0.88, or 0.12
    // on the other side; the level keeps growing until nearly 14 mm.
    const double d = 1000.0 * TorsionRoom::measure (p, s.beamAngle);
    return makeToneTarget (root, d, 0.5 + 0.5 * std::tanh (d / 4.0), 0.38 + std::abs (d) / 22.0, 12000.0 * std::abs (s.angularVelocity),
                           std::tanh (d / 6.0));
}

// The radial tide at half the Hill radius; the pile's spin raises the pitch.
LiveToneTarget rocheTone (const Laboratory& laboratory, int root) noexcept
{
    const auto& p = laboratory.parameters<RocheRoom>();
    const auto& heap = laboratory.heap<RocheRoom>();
    // The floor of 0.03 keeps the sample point away from the centre when the Hill radius is very
    // small. A tide of 1 gives ln 9 / 3.2 = 0.69 on top of the 0.14 base before the spin is added.
    const double g = RocheRoom::measure (std::max (0.5 * (double) p.orbit.hillRadius, 0.03), 0.0, p, p.orbit).x;
    return makeToneTarget (root, g, 0.14 + std::log1p (8.0 * std::abs (g)) / 3.2 + 0.25 * std::tanh (RocheRoom::meanSpin (heap) / 0.8), 0.47,
                           heap.fragmented ? 0.82 : 0.15, 0.0);
}

// The DC voltage the junction develops, in microvolts; a Shapiro lock darkens the tone.
LiveToneTarget junctionTone (const Laboratory& laboratory, int root) noexcept
{
    const auto& p = laboratory.parameters<JunctionRoom>();
    const auto& s = laboratory.states().of<JunctionRoom>();
    // Scaled to the microvolts of the measurement table. The sign is kept, so a reversed voltage
    // lowers the pitch below its neutral position.
    const double V = 1e6 * JunctionRoom::characteristicVoltage (p) * s.filteredVoltage;
    const double e = p.rf * p.ic;   // the microwave current, microampere
    // The microwave current adds to both pitch and level: 5 µA gives tanh(ln 2) = 0.6, hence 0.15
    // more pitch, and about 0.08 more level. With no drive both terms are zero.
    return makeToneTarget (root, V, 0.43 + 0.32 * std::tanh (V / 120.0) + 0.25 * std::tanh (std::log (1.0 + e / 5.0)),
                           0.35 + 0.28 * std::clamp (e / 18.0, 0.0, 1.0), s.locked ? 0.12 : 0.58, 0.55 * std::tanh (s.phase));
}
LiveToneTarget paulTone (const Laboratory& laboratory, int root) noexcept
{
    // The selected ion's distance from the trap axis, in mm of the aperture.
    const auto& p = laboratory.parameters<PaulRoom>();
    const auto& s = laboratory.states().of<PaulRoom>();
    // One clamped index is used for the ion and for its stability entry, so position and
    // confinement refer to the same species and neither lookup leaves its array.
    const int species = PaulRoom::clampedSpecies (p.species);
    const auto& ion = s.ions[(std::size_t) species];
    const auto& sp = s.stability.species[(std::size_t) species];
    const double r = std::hypot ((double) ion.x, (double) ion.y);
    // r is a fraction of the aperture, which the radius turns into millimetres. An inactive ion
    // asks for level 0.05, which makeToneTarget maps to 0.0945, so it fades to the background
    // without going silent; an unconfined one sounds brighter.
    return makeToneTarget (root, r * p.radius, 0.14 + 0.6 * r + 0.15 * std::abs (sp.mathieuQ), ion.active != 0 ? 0.78 : 0.05,
                           sp.confined() ? 0.16 : 0.7, (double) ion.x);
}

// The neck radius in mm; G is the capillary time and t the room time, both in seconds.
LiveToneTarget jetTone (const Laboratory& laboratory, int root) noexcept
{
    const auto& p = laboratory.parameters<JetRoom>();
    const auto& jet = laboratory.heap<JetRoom>();
    const auto shape = JetRoom::shapeStats (jet, p, false);
    // The shape and the clock are dimensionless: the neck radius is a fraction of the jet radius,
    // and the time counts capillary times, so multiplying by G yields seconds.
    const double n = shape.neckRadius, R = p.radius, G = p.scales.capillaryTime, t = jet.time * G;
    // Capillary time grows as radius to the power 1.5; dividing that out leaves the liquid's own
    // slowness, neutral at 0.0027 s for a 0.8 mm jet. At t = 0 softLog's floor gives −1, not minus
    // infinity, so a fresh jet starts 0.15 higher and drops as time passes.
    return makeToneTarget (root, n * R,
                           0.55 + 0.35 * softLog (n * R / 0.8) - 0.34 * softLog (G / std::pow (R / 0.8, 1.5) / 0.0027) - 0.15 * softLog (t / 0.035),
                           0.35 + std::abs (1.0 - n), 0.22 * (1.0 - softLog (t / 0.035)) + (shape.bulgeRadius - n),
                           1.5 * (shape.probeRadiusB - shape.probeRadiusA));
}

// One rule per room that has one; a room adds its rule here when it is built.
using ToneRule = LiveToneTarget (*) (const Laboratory&, int) noexcept;

constexpr std::array<ToneRule, liveSoundRoomCount> toneRules = []
{
    // Value-initialised, so a room without an assignment below keeps a null rule, which
    // liveSoundValue checks before calling. Rooms heard through their own audio rely on this.
    std::array<ToneRule, liveSoundRoomCount> rules {};
    rules[OpticsRoom::index] = opticsTone;
    rules[RhythmRoom::index] = rhythmTone;
    rules[MechanicsRoom::index] = mechanicsTone;
    rules[SolarRoom::index] = solarTone;
    rules[LorenzRoom::index] = lorenzTone;
    rules[CircuitRoom::index] = circuitTone;
    rules[RelativityRoom::index] = relativityTone;
    rules[PhotoRoom::index] = photoTone;
    rules[IsingRoom::index] = isingTone;
    rules[ProbeRoom::index] = probeTone;
    rules[PolarRoom::index] = polarTone;
    rules[MagnetRoom::index] = magnetTone;
    rules[GasRoom::index] = gasTone;
    rules[SeismicRoom::index] = seismicTone;
    rules[ElectricRoom::index] = electricTone;
    rules[MichelsonRoom::index] = michelsonTone;
    rules[TunnelingRoom::index] = tunnelingTone;
    rules[FoucaultRoom::index] = foucaultTone;
    rules[FaradayRoom::index] = faradayTone;
    rules[DiffusionRoom::index] = diffusionTone;
    rules[BucklingRoom::index] = bucklingTone;
    rules[CrystalRoom::index] = crystalTone;
    rules[OilRoom::index] = oilTone;
    rules[BlackbodyRoom::index] = blackbodyTone;
    rules[ReactionRoom::index] = reactionTone;
    rules[RotorRoom::index] = rotorTone;
    rules[GravlensRoom::index] = gravlensTone;
    rules[VortexTunnelRoom::index] = vortexTunnelTone;
    rules[StirlingRoom::index] = stirlingTone;
    rules[DecayRoom::index] = decayTone;
    rules[TidesRoom::index] = tidesTone;
    rules[SpinRoom::index] = spinTone;
    rules[ZeemanRoom::index] = zeemanTone;
    rules[PlasmaRoom::index] = plasmaTone;
    rules[CycloidRoom::index] = cycloidTone;
    rules[TorsionRoom::index] = torsionTone;
    rules[RocheRoom::index] = rocheTone;
    rules[JunctionRoom::index] = junctionTone;
    rules[PaulRoom::index] = paulTone;
    rules[JetRoom::index] = jetTone;
    rules[CanalRoom::index] = canalTone;
    return rules;
}();

int nearestNote (double midi) noexcept
{
    // The limits lie one step outside the MIDI range 0 to 127, so an out-of-range pitch stays
    // recognisable as −1 or 128. A frequency of 0 has a note number of minus infinity and ends up
    // at −1.
    return (int) std::lround (std::clamp (midi, -1.0, 128.0));
}

double midiOf (double frequency) noexcept { return 12.0 * std::log2 (frequency / 440.0) + 69.0; }
} // namespace

// Returns null both for a room number out of range and for a room with a `none` row, so callers
// need one test. The pointer refers to the constant table and stays valid.
const LiveSoundMeasurement* liveSoundMeasurement (int room) noexcept
{
    if (room < 0 || room >= liveSoundRoomCount)
        return nullptr;
    const auto& row = measurements[(std::size_t) room];
    return row.name != nullptr ? &row : nullptr;
}

ToneColour toneColour (const LiveSoundMeasurement* row) noexcept
{
    // A null row falls back to the first colour, and the clamp keeps an unexpected mode inside the
    // three entries.
    const int mode = row != nullptr ? std::clamp ((int) row->mode, 0, 2) : 0;
    return toneColours[(std::size_t) mode];
}

// The cases are room numbers, the same positions as in the measurement table: 0 is the first
// detector power row, 5 the capacitor voltage and 43 the wave height at gauge A. Reordering the
// rooms means changing these too.
float roomToneGain (int room) noexcept
{
    switch (room)
    {
        case 0: case 17: case 21: case 27: return 1.25f;
        case 5: case 43: return 1.42f;
        default: return 1.0f;
    }
}

LiveToneTarget makeToneTarget (int root, double value, double p, double a, double b, double m) noexcept
{
    // One infinite or NaN input discards the whole target in favour of a default one. This has to
    // come first, because clamp lets a NaN through and it would then stay in LiveTone's smoothed
    // values.
    if (! (std::isfinite (value) && std::isfinite (p) && std::isfinite (a) && std::isfinite (b) && std::isfinite (m)))
        return {};

    LiveToneTarget t;
    t.value = value;
    // p spans two octaves above 110 Hz, moved by `root` semitones: p = 0.5 gives 220 Hz at root 0
    // and 261.6 Hz at root 3. Rules may overshoot 0 to 1 freely, since the clamp settles it here.
    t.frequency = (float) (110.0 * std::exp2 (2.0 * std::clamp (p, 0.0, 1.0) + root / 12.0));
    // The level runs from 0.09 to 0.18, so a rule that asks for 0 gets the quietest tone and not
    // silence.
    t.level = (float) (0.09 + 0.09 * std::clamp (a, 0.0, 1.0));
    t.brightness = (float) std::clamp (b, 0.0, 1.0);
    t.pan = (float) std::clamp (m, -0.82, 0.82);
    return t;
}

LiveToneTarget liveSoundValue (const Laboratory& laboratory, int room, int root) noexcept
{
    // The range test must stand before the table lookup. An invalid room and a room without a rule
    // both receive a default target.
    if (room < 0 || room >= liveSoundRoomCount || toneRules[(std::size_t) room] == nullptr)
        return {};
    return toneRules[(std::size_t) room] (laboratory, root);
}

float snapToneFrequency (float frequency, float previous, PitchClassMask mask) noexcept
{
    const double m = midiOf (frequency);
    // The notes just below and above the exact pitch are each moved to a permitted one, and the
    // nearer wins, with a tie going to the lower search.
    const int lo = nearestAllowedNote (nearestNote (std::floor (m)), mask);
    const int hi = nearestAllowedNote (nearestNote (std::ceil (m)), mask);
    int u = std::abs (m - hi) < std::abs (m - lo) ? hi : lo;

    const int held = nearestNote (midiOf (previous));
    // Bit n of the mask stands for pitch class n, with C as 0, so note 69 tests bit 9. The range
    // check runs first because a held value of −1 would make the shift count negative.
    const bool heldAllowed = held >= 0 && held <= 127 && (mask & (1u << (held % 12))) != 0;
    // The held note keeps a lead of 0.15 semitone, which stops flutter at the border between two
    // notes. Holding 57 with all notes permitted, a pitch of 57.55 stays, since 0.45 + 0.15
    // exceeds 0.55; 57.6 moves to 58.
    if (heldAllowed && std::abs (m - u) + 0.15 > std::abs (m - held))
        u = held;

    return (float) (440.0 * std::exp2 ((u - 69) / 12.0));
}

void LiveTone::retarget (const LiveToneTarget& fresh, PitchClassMask mask, double sampleRate) noexcept
{
    // Read before the target is replaced, because snapping needs the note chosen last time. It is
    // the previous target and not the gliding frequency, so a glide in progress does not disturb
    // the hold.
    const float previous = target.frequency;
    target = fresh;
    // An empty mask means free pitch: the frequency stays as the rule gave it.
    if (mask != 0)
        target.frequency = snapToneFrequency (target.frequency, previous, mask);
    // Restarts the wait in samples at a 240th of a second: 200 at 48 kHz. The minimum of 1 covers
    // sample rates below 240.
    countdown = std::max (1, (int) (sampleRate / 240.0));
}

// Produces one sample per call, as the phase advances by frequency / sampleRate. k is the share of
// the remaining gap closed each time. The loudness comes from targetGain; target.level is not read
// here, so the caller has to bring it in.
StereoPair LiveTone::sound (float targetGain, ToneColour colour, double sampleRate, float k) noexcept
{
    level += (targetGain - level) * k;
    // Once the fade-out is inaudible the level is set to exact zero and the work ends, as the
    // exponential approach would otherwise linger at ever smaller values. Pan, frequency and phase
    // freeze meanwhile and continue from there when the gain returns.
    if (targetGain == 0.0f && level < 1e-6f)
    {
        level = 0.0f;
        return {};
    }

    pan += (target.pan - pan) * k;
    frequency += (target.frequency - frequency) * k;
    phase += frequency / sampleRate;
    // Keeps the phase within one cycle, so it does not lose precision during a long tone.
    phase -= std::floor (phase);

    const double angle = twoPi * phase;
    const auto s = (float) std::sin (angle);
    const auto c = (float) std::cos (angle);

    // The overtone weights glide like the pitch does, so a new brightness or colour enters without
    // a step in the waveform.
    secondWeight += (target.brightness * colour.second - secondWeight) * k;
    thirdWeight += (target.brightness * colour.third - thirdWeight) * k;

    // 2sc equals sin 2θ and 3s − 4s³ equals sin 3θ, so both overtones come from the one sine and
    // cosine and stay locked in phase to the fundamental.
    const float x = (s + secondWeight * 2.0f * s * c + thirdWeight * (3.0f * s - 4.0f * s * s * s)) * level;
    // The squares of the two gains add up to 1, which holds the power steady across the pan.
    // Centre gives 0.707 on each side; the limit of 0.82 gives 0.3 left and 0.95 right, so neither
    // side falls silent.
    return { std::sqrt ((1.0f - pan) * 0.5f) * x, std::sqrt ((1.0f + pan) * 0.5f) * x };
}
} // namespace kinetara

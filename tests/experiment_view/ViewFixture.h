#pragma once

// The experiment view on its own, behind a link that records what it posts, with the room
// models its tests and the panel benchmark show it.

#include "experiment_view/ExperimentView.h"
#include "experiment_view/PanelTable.h"
#include "processor/Processor.h"
#include "rooms/BlackbodyRoom.h"
#include "rooms/BucklingRoom.h"
#include "rooms/CanalRoom.h"
#include "rooms/CircuitRoom.h"
#include "rooms/CrystalRoom.h"
#include "rooms/CycloidRoom.h"
#include "rooms/DecayRoom.h"
#include "rooms/DiffusionRoom.h"
#include "rooms/DopplerRoom.h"
#include "rooms/EchoRoom.h"
#include "rooms/ElectricRoom.h"
#include "rooms/FaradayRoom.h"
#include "rooms/FoucaultRoom.h"
#include "rooms/GasRoom.h"
#include "rooms/GravlensRoom.h"
#include "rooms/HelmholtzRoom.h"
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
#include "support/PixelProbe.h"
#include "ui/DrawingHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <span>
#include <vector>

namespace kinetara::test
{
// The processor's parameters, and every command kept instead of queued.
class RecordingLink final : public ViewLink
{
public:
    explicit RecordingLink (Processor& p) : processor (p) {}

    bool postUiCommand (const UiCommand& command) override
    {
        posted.push_back (command);
        return true;
    }
    bool postStroke (const float*, int, int) override { return false; }
    void placeWavePickup (int, TankPoint, bool) override {}
    using ViewLink::findParameter;
    juce::RangedAudioParameter* findParameter (const juce::String& id) override
    {
        return lacking.contains (id) ? nullptr : processor.getParameterTree().getParameter (id);
    }

    std::vector<UiCommand> posted;
    juce::StringArray lacking;   // IDs this link's parameter set leaves out

private:
    Processor& processor;
};

inline constexpr int panelWidth = 1184, panelHeight = 740;
// The shared room clock's ticks and the editor's snapshot rate.
inline constexpr int roomTicksPerSecond = 360, snapshotsPerSecond = 60;

// A room run by its clock at its busiest, one snapshot's worth of ticks at a time: room 5
// releases at the start and then every `releaseEvery` seconds (0: once); the other rooms with a
// recipe below run as their benchmarks do (room 6 flies its L1 orbit, room 7 scans at 2.5
// half-turns a second, room 10 sweeps from a random start, room 11 flies on repeat, room 12's lamp
// shines at its brightest, room 15's mirror B sweeps wide and fast, room 16's beam runs at 12 a
// second into a barrier that moves every snapshot, room 17's bob and room 18's magnet swing from one
// release, room 19 keeps near 420 tracers against absorbing walls). Rooms without a recipe keep their
// defaults.
struct RoomRun
{
    LabModel model {};
    double releaseEvery = 0.0;
    int ticks = 0;

    explicit RoomRun (int room, double releaseSeconds = 0.0) : releaseEvery (releaseSeconds) { model.room = room; }

    // Room 0 at its busiest: 96 rays through the stemmed glass, the pulse looping.
    std::unique_ptr<OpticsRoom::Heap> opticsHeap;
    void advanceOptics (int count)
    {
        auto& optics = model.section<OpticsRoom>();
        if (opticsHeap == nullptr)
        {
            optics.parameters.shapeChoice = 3;
            optics.parameters.dense = 96;
            opticsHeap = std::make_unique<OpticsRoom::Heap>();
            OpticsRoom::configure (*opticsHeap, OpticsRoom::setupOf (optics.parameters));
            OpticsRoom::display (optics.parameters, optics.state, *opticsHeap, optics.view);
        }
        auto& t = optics.state.pulseTime;
        for (int k = 0; k < count; ++k, ++ticks)
        {
            t += 1.0 / roomTicksPerSecond;
            if (t > optics.view.pulseLength + OpticsRoom::tail)
                OpticsRoom::launch (optics.state);
        }
        OpticsRoom::fillSharedView (optics.parameters, optics.state, model.shared.of<OpticsRoom>().view);
    }

    void advance (int count)
    {
        if (model.room == OpticsRoom::index)
            return advanceOptics (count);
        if (model.room == PaulRoom::index)
        {
            // Room 40 at its own clock's cap, 6,400 RF steps a second.
            auto& room = model.section<PaulRoom>();
            for (int i = 0; i < count * 160 / 9; ++i)
                PaulRoom::tick (room.state, room.parameters, room.state.stability, 0);
        }
        if (model.room == RelativityRoom::index)
        {
            auto& room = model.section<RelativityRoom>();
            room.parameters.rate = 3.5f;
            room.parameters.loop = true;
            for (int k = 0; k < count; ++k, ++ticks)
            {
                if (ticks == 0)
                    RelativityRoom::launchJourney (room.state);
                RelativityRoom::tick (room.state, room.parameters, 1.0f / (float) roomTicksPerSecond, 0);
            }
            return;
        }
        if (model.room == PhotoRoom::index)
        {
            auto& room = model.section<PhotoRoom>();
            room.parameters.lamp = true;
            room.parameters.flux = 14.0f;
            room.parameters.wavelength = 300.0f;
            room.parameters.V = 0.9f;
            for (int k = 0; k < count; ++k, ++ticks)
            {
                if (ticks % (roomTicksPerSecond / 10) == 0)
                    PhotoRoom::firePhoton (room.state, room.parameters, 1.0f);
                PhotoRoom::tick (room.state, room.parameters, 1.0f / (float) roomTicksPerSecond, 0);
            }
            return;
        }
        if (model.room == SolarRoom::index)
        {
            // Every moon playing, so that the map and the card show all they can.
            auto& solar = model.section<SolarRoom>();
            if (ticks == 0)
            {
                solar.parameters.moonMode = 2;
                SolarRoom::configure (solar.parameters.rates, solar.parameters);
                SolarRoom::restart (solar.state);
            }
            for (int k = 0; k < count; ++k, ++ticks)
                SolarRoom::tick (solar.state, solar.parameters, 1.0f / (float) roomTicksPerSecond, 0);
            return;
        }
        if (model.room == JunctionRoom::index)
        {
            // Sweeping slowly with the current-voltage trace shown: one step a tick keeps the whole
            // ring inside the window.
            auto& junction = model.section<JunctionRoom>();
            junction.parameters.sweep = junction.parameters.display = true;
            junction.parameters.sweepPeriod = 1400.0;
            for (int k = 0; k < count; ++k, ++ticks)
                JunctionRoom::tick (junction.state, junction.parameters, JunctionRoom::stepSize (junction.parameters), 0);
            JunctionRoom::display (junction.parameters, junction.state, junction.view);
            return;
        }
        if (model.room == EchoRoom::index)
        {
            // An echo train of eight at the slowest clock, 0.05 spin seconds a second, repeated:
            // 1,500 frames of history fit in one program's window.
            auto& echo = model.section<EchoRoom>();
            auto& p = echo.parameters;
            auto& s = echo.heap.main;
            if (ticks == 0)
            {
                p.protocol = EchoRoom::echoTrain;
                p.count = 8;
                p.clock = 0.05;
            }
            for (int k = 0; k < count; ++k, ++ticks)
            {
                if (s.running == 0 || s.time > 1.62)
                {
                    EventBatch out;
                    EchoRoom::handleCommand (s, p, p.isochromats, EchoRoom::programCode, 0, -1, false, out);
                }
                for (int step = (ticks * 5) / 18; step < ((ticks + 1) * 5) / 18; ++step)
                {
                    EventBatch out;
                    EchoRoom::tick (s, p, p.isochromats, EchoRoom::step, 0, -1, out);
                }
            }
            EchoRoom::display (p, echo.state, echo.heap, echo.view);
            return;
        }
        if (model.room == BucklingRoom::index)
        {
            // Cycling at its fastest and deepest, as its benchmark does; the builder's elastica with it.
            auto& buckling = model.section<BucklingRoom>();
            buckling.parameters.cycle = true;
            buckling.parameters.rate = 2.5f;
            buckling.parameters.depth = 0.6f;
            for (int k = 0; k < count; ++k, ++ticks)
                BucklingRoom::tick (buckling.state, buckling.parameters, 1.0f / (float) roomTicksPerSecond, 0);
            BucklingRoom::display (buckling.parameters, buckling.state, buckling.view);
            return;
        }
        if (model.room == JetRoom::index)
        {
            // At the own clock's cap of 1,950 steps a second, seeded again whenever the jet breaks.
            auto& jet = model.section<JetRoom>();
            for (int k = 0; k < count; ++k, ++ticks)
                for (int i = ticks * 1950 / roomTicksPerSecond; i < (ticks + 1) * 1950 / roomTicksPerSecond; ++i)
                {
                    if (jet.heap.runs == 0 || jet.heap.stop != JetRoom::running)
                        JetRoom::seedWave (jet.heap, jet.parameters, jet.parameters.mode, false);
                    JetRoom::tick (jet.heap, jet.parameters, jet.parameters.scales, 0);
                }
            JetRoom::display (jet.parameters, jet.state, jet.heap, jet.view);
            return;
        }
        if (model.room == CanalRoom::index)
        {
            // Three solitons repeating their encounter, as the room's benchmark runs them: 150
            // ticks a second, so five seconds fill the whole space-time history.
            auto& canal = model.section<CanalRoom>();
            auto& p = canal.parameters;
            if (ticks == 0)
            {
                p.count = 3;
                p.loop = true;
                p.solution = CanalRoom::configure (p);
                CanalRoom::restart (canal.state, p, true);
            }
            for (int k = 0; k < count; ++k, ++ticks)
                for (int i = ticks * 150 / roomTicksPerSecond; i < (ticks + 1) * 150 / roomTicksPerSecond; ++i)
                    CanalRoom::tick (canal.state, p, 1.0, 0);
            CanalRoom::display (p, canal.state, canal.view);
            return;
        }
        if (model.room == RhythmRoom::index)
        {
            // 24 steps and all sixteen extra beads on every ring at the fastest tempo, one call a
            // sample as the room clock makes them.
            auto& rhythm = model.section<RhythmRoom>();
            auto& p = rhythm.parameters;
            p.bpm = 320.0f;
            p.beadLimit = 16;
            p.divisions = { 24, 24, 24 };
            p.beads = { 0xffff, 0xffff, 0xffff };
            const RhythmRoom::Clock clock;
            for (int k = 0; k < count; ++k, ++ticks)
                for (int i = ticks * 400 / 3; i < (ticks + 1) * 400 / 3; ++i)   // 48 kHz in ticks of 1/360 s
                    RhythmRoom::tick (rhythm.state, p, clock);
            RhythmRoom::display (p, rhythm.state, rhythm.view);
            return;
        }
        if (model.room == MechanicsRoom::index)
        {
            // The three-link harp, as its benchmark swings it, with the builder's display points.
            auto& room = model.section<MechanicsRoom>();
            room.parameters.mechanism = MechanicsRoom::harp;
            room.parameters.harpLinks = 3;
            room.parameters.angles = room.parameters.harpStrings;
            for (int k = 0; k < count; ++k, ++ticks)
                MechanicsRoom::tick (room.state, room.parameters, 1.0f / (float) roomTicksPerSecond, 0);
            MechanicsRoom::display (room.parameters, room.state, room.view);
            return;
        }
        if (model.room == LorenzRoom::index)
        {
            auto& lorenz = model.section<LorenzRoom>();
            for (int k = 0; k < count; ++k, ++ticks)
                LorenzRoom::tick (lorenz.state, lorenz.parameters, 1.0f / (float) roomTicksPerSecond, 0);
            return;
        }
        if (model.room == IsingRoom::index)
            return advanceIsing (count);
        if (model.room == ProbeRoom::index)
        {
            // The L1 orbit from its start.
            auto& probe = model.section<ProbeRoom>();
            for (int k = 0; k < count; ++k, ++ticks)
            {
                if (ticks == 0)
                    ProbeRoom::restart (probe.state, probe.parameters);
                ProbeRoom::tick (probe.state, probe.parameters, 1.0f / (float) roomTicksPerSecond, 0);
            }
            return;
        }
        if (model.room == PolarRoom::index)
        {
            // The motor turning the analyzer at its fastest.
            auto& polar = model.section<PolarRoom>();
            polar.parameters.scan = true;
            polar.parameters.scanRate = 2.5f;
            polar.parameters.stages = PolarRoom::configure (polar.parameters);
            for (int k = 0; k < count; ++k, ++ticks)
                PolarRoom::tick (polar.state, polar.parameters, 1.0f / (float) roomTicksPerSecond, 0);
            return;
        }
        if (model.room == MichelsonRoom::index)
        {
            // Mirror B sweeping wide and fast: the image is new every tick.
            auto& michelson = model.section<MichelsonRoom>();
            michelson.parameters.sweep = true;
            michelson.parameters.amplitude = 1.2f;
            michelson.parameters.rate = 1.4f;
            for (int k = 0; k < count; ++k, ++ticks)
                MichelsonRoom::tick (michelson.state, michelson.parameters, 1.0f / (float) roomTicksPerSecond, 0);
            return;
        }
        if (model.room == TunnelingRoom::index)
        {
            // The beam at 12 a second into two barriers whose height moves every snapshot, so the
            // whole transmission curve is solved again each time.
            auto& tunneling = model.section<TunnelingRoom>();
            tunneling.parameters.beam = true;
            tunneling.parameters.flux = 12.0f;
            tunneling.parameters.doubleBarrier = true;
            tunneling.parameters.V = 0.3f + 0.001f * (float) ((ticks / (roomTicksPerSecond / snapshotsPerSecond)) % 100);
            for (int k = 0; k < count; ++k, ++ticks)
                TunnelingRoom::tick (tunneling.state, tunneling.parameters, 1.0f / (float) roomTicksPerSecond, 0);
            return;
        }
        if (model.room == MagnetRoom::index)
        {
            auto& magnet = model.section<MagnetRoom>();
            for (int k = 0; k < count; ++k, ++ticks)
            {
                if (ticks % (roomTicksPerSecond * 2 / 5) == 0)
                    MagnetRoom::launchParticle (magnet.state, magnet.parameters, 0.0f, 0.0f, 47.0 * ticks / 144, 0, 1.0f);
                MagnetRoom::tick (magnet.state, magnet.parameters, 1.0f / (float) roomTicksPerSecond, 0);
            }
            return;
        }
        if (model.room == GasRoom::index)
        {
            auto& gas = model.section<GasRoom>();
            double accumulator = 0.0;
            for (int k = 0; k < count; ++k, ++ticks)
            {
                if (ticks == 0)
                {
                    gas.parameters.count = 64;
                    gas.parameters.seedTemp = 5.0f;
                    gas.parameters.bath = true;
                    GasRoom::restart ({ gas.parameters, gas.state, accumulator });
                }
                if (ticks % roomTicksPerSecond == 0)
                    GasRoom::movePiston (gas.state, 2.0f);
                GasRoom::tick (gas.state, gas.parameters, 1.0f / (float) roomTicksPerSecond, 0, 1.0f);
            }
            return;
        }
        if (model.room == SeismicRoom::index)
        {
            auto& room = model.section<SeismicRoom>();
            for (int k = 0; k < count; ++k, ++ticks)
            {
                if (ticks % (6 * roomTicksPerSecond) == 0)
                    SeismicRoom::startQuake (room.state, room.parameters, { room.parameters.sourceX, room.parameters.sourceY }, 0, 64);
                SeismicRoom::tick (room.state, room.parameters, 1.0f / (float) roomTicksPerSecond, 0);
            }
            return;
        }
        if (model.room == BlackbodyRoom::index)
        {
            // The stream at its fastest through a narrow band, so that every tally grows.
            auto& room = model.section<BlackbodyRoom>();
            room.parameters.stream = true;
            room.parameters.rate = 16.0f;
            room.parameters.filter = true;
            room.parameters.filterLow = 450.0f;
            room.parameters.filterHigh = 900.0f;
            for (int k = 0; k < count; ++k, ++ticks)
                BlackbodyRoom::tick (room.state, room.parameters, 1.0f / (float) roomTicksPerSecond, 0);
            return;
        }
        if (model.room == ReactionRoom::index)
        {
            // Five seeds at the fastest rate, islands counted every twelfth iteration.
            auto& room = model.section<ReactionRoom>();
            room.parameters.rate = 300.0f;
            for (int k = 0; k < count; ++k, ++ticks)
                ReactionRoom::tick (room.state, room.parameters, 1.0f / (float) roomTicksPerSecond, 0);
            ReactionRoom::display (room.parameters, room.state, room.view);
            return;
        }
        if (model.room == ElectricRoom::index)
        {
            auto& room = model.section<ElectricRoom>();
            room.parameters.grounded = true;
            for (int k = 0; k < count; ++k, ++ticks)
            {
                if (ticks % (2 * roomTicksPerSecond) == 0)
                    ElectricRoom::launchTracer (room.state, room.parameters, { 1.2, -1.6 }, 0);
                ElectricRoom::tick (room.state, room.parameters, 1.0f / (float) roomTicksPerSecond, 0);
            }
            return;
        }
        if (model.room == FaradayRoom::index)
        {
            // Released once at the start and braked by the closed coil.
            auto& faraday = model.section<FaradayRoom>();
            for (int k = 0; k < count; ++k, ++ticks)
            {
                if (ticks == 0)
                    FaradayRoom::releaseMagnet (faraday.state, faraday.parameters.release, 0);
                FaradayRoom::tick (faraday.state, faraday.parameters, 1.0f / (float) roomTicksPerSecond, 0);
            }
            return;
        }
        if (model.room == FoucaultRoom::index)
        {
            // Released once at the start, swinging over its pegs at the default time lapse.
            auto& foucault = model.section<FoucaultRoom>();
            for (int k = 0; k < count; ++k, ++ticks)
            {
                if (ticks == 0)
                    FoucaultRoom::releaseBob (foucault.state, foucault.parameters.heading, foucault.parameters.amplitude, 0);
                FoucaultRoom::tick (foucault.state, foucault.parameters, 1.0f / (float) roomTicksPerSecond, 0);
            }
            return;
        }
        if (model.room == DiffusionRoom::index)
        {
            // Both species kept near 420 against absorbing walls, injected by turns either side.
            auto& diffusion = model.section<DiffusionRoom>();
            diffusion.parameters.absorb = true;
            for (int k = 0; k < count; ++k, ++ticks)
            {
                if (ticks % 18 == 0)
                {
                    const int species = (ticks / 18) % 2;
                    DiffusionRoom::injectTracers (diffusion.state, species == 0 ? -1.9f : 1.9f, 0.0f, species, 96, 0);
                }
                DiffusionRoom::tick (diffusion.state, diffusion.parameters, 1.0f / (float) roomTicksPerSecond, 0);
            }
            return;
        }
        if (model.room == CrystalRoom::index)
        {
            // A pulse every 0.05 s keeps twelve in flight, the crystal full.
            auto& room = model.section<CrystalRoom>();
            room.parameters.comparison = true;
            for (int k = 0; k < count; ++k, ++ticks)
            {
                if (ticks % (roomTicksPerSecond / 20) == 0)
                    CrystalRoom::firePulse (room.state, room.parameters, 60, 1.0f);
                CrystalRoom::tick (room.state, room.parameters, 1.0f / (float) roomTicksPerSecond, 0);
            }
            return;
        }
        if (model.room == OilRoom::index)
        {
            // Fall and rise trials in turn, the field lifting the drop, thermal steps on.
            auto& room = model.section<OilRoom>();
            room.parameters.reveal = true;
            room.parameters.speed = 20.0f;
            for (int k = 0; k < count; ++k, ++ticks)
            {
                if (! room.state.moving)
                    OilRoom::releaseDroplet (room.state, room.parameters, room.state.mode == OilRoom::fallTrial ? OilRoom::riseTrial : OilRoom::fallTrial,
                                             {}, 0);
                OilRoom::tick (room.state, room.parameters, 1.0f / (float) roomTicksPerSecond, 0);
            }
            return;
        }
        if (model.room == RotorRoom::index)
        {
            auto& room = model.section<RotorRoom>();
            room.parameters.spin = 4.0f;
            for (int k = 0; k < count; ++k, ++ticks)
            {
                if (ticks % (2 * roomTicksPerSecond) == 0)
                    RotorRoom::release (room.state, room.parameters, 0);
                RotorRoom::tick (room.state, room.parameters, 1.0f / (float) roomTicksPerSecond, 0);
            }
            return;
        }
        if (model.room == GravlensRoom::index)
        {
            auto& room = model.section<GravlensRoom>();
            room.parameters.echo = 0.65f;
            for (int k = 0; k < count; ++k, ++ticks)
            {
                if (ticks % (roomTicksPerSecond / 20) == 0)
                    GravlensRoom::flashSource (room.state, room.parameters, 0, 1.0);
                GravlensRoom::tick (room.state, room.parameters, 1.0f / (float) roomTicksPerSecond, 0);
            }
            GravlensRoom::display (room.parameters, room.state, room.view);
            return;
        }
        if (model.room == DecayRoom::index)
        {
            // A full sample of the stretched Cs-137 chain, shielded by lead, every species showing.
            auto& room = model.section<DecayRoom>();
            if (ticks == 0)
            {
                room.parameters.chain = 2;
                room.parameters.stretch = true;
                room.parameters.sample = DecayRoom::capacity;
                room.parameters.halfLife = 3.0f;
                room.parameters.material = DecayRoom::lead;
                room.parameters.thickness = 4.0f;
                room.parameters.counting = DecayRoom::configure (room.parameters);
                DecayRoom::restart (room.state, room.parameters);
            }
            for (int k = 0; k < count; ++k, ++ticks)
                DecayRoom::tick (room.state, room.parameters, 1.0f / (float) roomTicksPerSecond, 0);
            return;
        }
        if (model.room == TidesRoom::index)
        {
            // 36 astronomical hours a second, the basin ringing near the semidiurnal period.
            auto& room = model.section<TidesRoom>();
            if (ticks == 0)
            {
                room.parameters.clock = 36.0f;
                room.parameters.response = TidesRoom::dampedBasin;
                room.parameters.basinPeriod = 6.2f;
                room.parameters.forcing = TidesRoom::configure (room.parameters);
            }
            for (int k = 0; k < count; ++k, ++ticks)
                TidesRoom::tick (room.state, room.parameters, 1.0f / (float) roomTicksPerSecond, 0);
            TidesRoom::display (room.parameters, room.state, room.view);
            return;
        }
        if (model.room == SpinRoom::index)
        {
            // The recombined beam from the continuous source at 18 atoms a second, topped up to 64
            // in flight by a burst each snapshot.
            auto& room = model.section<SpinRoom>();
            if (ticks == 0)
            {
                room.parameters.layout = SpinRoom::coherent;
                room.parameters.autoSource = true;
                room.parameters.rate = 18.0f;
                room.parameters.analysis = SpinRoom::configure (room.parameters);
            }
            SpinRoom::fireBurst (room.state, room.parameters, 16, 0, 0.76f);
            for (int k = 0; k < count; ++k, ++ticks)
                SpinRoom::tick (room.state, room.parameters, 1.0f / (float) roomTicksPerSecond, 0);
            return;
        }
        if (model.room == ZeemanRoom::index)
        {
            // The six D2 components repeating at the fastest scan.
            auto& room = model.section<ZeemanRoom>();
            room.parameters.source = 3;
            room.parameters.automatic = true;
            room.parameters.sweep = 2.0f;
            room.parameters.pattern = ZeemanRoom::configure (room.parameters);
            for (int k = 0; k < count; ++k, ++ticks)
                ZeemanRoom::tick (room.state, room.parameters, 1.0f / (float) roomTicksPerSecond, 0);
            return;
        }
        if (model.room == HelmholtzRoom::index)
        {
            // Chamber A struck four times a second: both modes ringing, advanced at 48 kHz.
            auto& room = model.section<HelmholtzRoom>();
            constexpr double step = 1.0 / 48000.0;
            if (room.parameters.resonatorStep != step)
            {
                room.parameters.modes = HelmholtzRoom::configure (room.parameters);
                room.parameters.resonators = HelmholtzRoom::resonatorCoefficients (room.parameters.modes, room.parameters.quality, step);
                room.parameters.resonatorStep = step;
            }
            for (int k = 0; k < count; ++k, ++ticks)
            {
                if (ticks % (roomTicksPerSecond / 4) == 0)
                    HelmholtzRoom::excite (room.state, room.parameters.modes, HelmholtzRoom::chamberA, 1.0f, 0);
                for (int i = 0; i < 48000 / roomTicksPerSecond; ++i)
                    HelmholtzRoom::renderSample (room.state, room.parameters.modes, room.parameters.resonators, step);
            }
            return;
        }
        if (model.room == VortexTunnelRoom::index)
        {
            // The wake shedding at the step cap, its flow snapshot built as the laboratory builds it.
            using Tunnel = VortexTunnelRoom;
            auto& room = model.section<Tunnel>();
            if (tunnel == nullptr)
            {
                tunnel = std::make_shared<TunnelBlocks>();
                room.parameters.rate = 950.0f;
                Tunnel::restart (tunnel->lattice.work, tunnel->lattice, room.state, room.parameters);
            }
            for (int k = 0; k < count; ++k, ++ticks)
                for (tunnel->due += 950.0 / roomTicksPerSecond; tunnel->due >= 1.0; tunnel->due -= 1.0)
                    if (! Tunnel::stepLattice (tunnel->lattice.work, tunnel->lattice, room.state, room.parameters))
                        Tunnel::restart (tunnel->lattice.work, tunnel->lattice, room.state, room.parameters);
            Tunnel::buildDisplay (tunnel->lattice.work, tunnel->lattice, room.state, room.parameters, room.view);
            return;
        }
        if (model.room == StirlingRoom::index)
        {
            // Turning at 3 turns a second, the cycle made as the binding makes it.
            auto& room = model.section<StirlingRoom>();
            room.parameters.speed = 3.0f;
            room.parameters.cycle = StirlingRoom::configure (room.parameters);
            for (int k = 0; k < count; ++k, ++ticks)
                StirlingRoom::tick (room.state, room.parameters, 1.0f / (float) roomTicksPerSecond, 0);
            StirlingRoom::display (room.parameters, room.state, room.view);
            return;
        }
        if (model.room == PlasmaRoom::index)
        {
            // The streams from a quiet start, one kick at the start; a step per tick.
            auto& plasma = model.section<PlasmaRoom>();
            for (int k = 0; k < count; ++k, ++ticks)
            {
                if (ticks == 0)
                {
                    PlasmaRoom::restart (plasma.heap, plasma.parameters);
                    PlasmaRoom::kick (plasma.heap, 0.25, 0.18, 60);
                }
                PlasmaRoom::tick (plasma.heap, plasma.parameters, 0);
            }
            return;
        }
        if (model.room == CycloidRoom::index)
        {
            // A race launched at the start, ticked through, the builder's view with it.
            auto& cycloid = model.section<CycloidRoom>();
            if (ticks == 0)
            {
                cycloid.heap = CycloidRoom::configure (cycloid.parameters);
                CycloidRoom::launch (cycloid.state, cycloid.parameters, cycloid.heap, 0, 1.0f);
            }
            for (int k = 0; k < count; ++k, ++ticks)
                CycloidRoom::tick (cycloid.state, cycloid.parameters, cycloid.heap, 1.0 / roomTicksPerSecond);
            CycloidRoom::display (cycloid.parameters, cycloid.state, cycloid.heap, cycloid.view);
            return;
        }
        if (model.room == DopplerRoom::index)
        {
            // Eight supersonic passes in flight, a new one every tenth of a second once a slot is free.
            auto& room = model.section<DopplerRoom>();
            auto& heap = room.heap;
            room.parameters.speed = 700.0f;
            room.parameters.shape = DopplerRoom::oddHarmonics;
            EventBatch events;
            for (int k = 0; k < count; ++k, ++ticks)
            {
                if (ticks % (roomTicksPerSecond / 10) == 0)
                    DopplerRoom::launchTransmitter (heap, room.parameters, 220.0, 0, 1.0f);
                for (int i = 0; i < 48000 / roomTicksPerSecond; ++i, events.count = 0)
                    DopplerRoom::renderSample (heap, room.parameters, 1.0 / 48000.0, 1.0f, events);
            }
            DopplerRoom::buildDisplay (heap, room.parameters, room.view);
            return;
        }
        if (model.room == TorsionRoom::index)
        {
            // Released every second at the fastest clock, about once a swing, so the record refits often.
            auto& room = model.section<TorsionRoom>();
            room.parameters.clock = 600.0;
            for (int k = 0; k < count; ++k, ++ticks)
            {
                if (ticks % roomTicksPerSecond == 0)
                    TorsionRoom::handleCommand (room.state, room.parameters, TorsionRoom::releaseCode, 0, 0.95f, 0.0);
                TorsionRoom::tick (room.state, room.parameters, 1.0f / (float) roomTicksPerSecond, 0);
            }
            return;
        }
        if (model.room == RocheRoom::index)
        {
            // Inside the limit with bonds that snap, kicked twice a second: traces, bonds and
            // fragments all show. The room steps at 720 a second, twice per tick here.
            auto& room = model.section<RocheRoom>();
            auto& heap = room.heap;
            if (ticks == 0)
            {
                room.parameters.distance = 1.3f;
                room.parameters.cohesion = 0.6f;
                room.parameters.orbit = RocheRoom::configure (room.parameters);
                RocheRoom::restart (heap, room.parameters);
            }
            for (int k = 0; k < count; ++k, ++ticks)
            {
                if (ticks % (roomTicksPerSecond / 2) == 0)
                    RocheRoom::disturb (heap, { heap.grains[0].x, heap.grains[0].y + 0.65 }, { 0.0, 0.28 }, 60, 0.9f);
                for (int step = 0; step < 2; ++step)
                    RocheRoom::tick (heap, room.parameters, room.parameters.orbit, 0);
            }
            RocheRoom::display (room.parameters, room.state, heap, room.view);
            return;
        }
        if (model.room != CircuitRoom::index)
            return;
        auto& circuit = model.section<CircuitRoom>();
        const int releaseTicks = (int) (releaseEvery * roomTicksPerSecond);
        for (int k = 0; k < count; ++k, ++ticks)
        {
            if (ticks == 0 || (releaseTicks > 0 && ticks % releaseTicks == 0))
                CircuitRoom::discharge (circuit.state, circuit.parameters.V0, 0);
            CircuitRoom::tick (circuit.state, circuit.parameters, 1.0f / (float) roomTicksPerSecond, 0);
        }
    }

    struct TunnelBlocks
    {
        VortexTunnelRoom::Heap lattice;
        double due = 0.0;
    };
    std::shared_ptr<TunnelBlocks> tunnel;

    // Room 10 from a random start at its fastest, the field cycling at full amplitude.
    void advanceIsing (int count)
    {
        auto& ising = model.section<IsingRoom>();
        if (! ising.state.initialised)
        {
            ising.parameters.initial = IsingRoom::random;
            ising.parameters.rate = 35.0f;
            ising.parameters.cycle = true;
            ising.parameters.amplitude = 2.0f;
            ising.parameters.frequency = 0.75f;
            IsingRoom::restart (ising.state, ising.parameters);
        }
        for (int k = 0; k < count; ++k, ++ticks)
            IsingRoom::tick (ising.state, ising.parameters, 1.0f / (float) roomTicksPerSecond, 0, 1.0f);
    }
};

inline bool hasRecipe (int room)
{
    return room == OpticsRoom::index || room == RhythmRoom::index || room == MechanicsRoom::index || room == SolarRoom::index
        || room == LorenzRoom::index || room == CircuitRoom::index || room == ProbeRoom::index
        || room == PolarRoom::index || room == MagnetRoom::index || room == GasRoom::index || room == IsingRoom::index
        || room == RelativityRoom::index || room == PhotoRoom::index || room == SeismicRoom::index || room == ElectricRoom::index
        || room == MichelsonRoom::index || room == TunnelingRoom::index || room == FoucaultRoom::index || room == FaradayRoom::index
        || room == DiffusionRoom::index || room == BlackbodyRoom::index || room == ReactionRoom::index || room == RotorRoom::index
        || room == GravlensRoom::index || room == CrystalRoom::index || room == OilRoom::index || room == BucklingRoom::index
        || room == DecayRoom::index || room == TidesRoom::index || room == SpinRoom::index
        || room == ZeemanRoom::index || room == HelmholtzRoom::index || room == VortexTunnelRoom::index || room == StirlingRoom::index || room == PlasmaRoom::index || room == CycloidRoom::index
        || room == DopplerRoom::index || room == TorsionRoom::index || room == RocheRoom::index
        || room == JunctionRoom::index
        || room == PaulRoom::index
        || room == JetRoom::index
        || room == EchoRoom::index
        || room == CanalRoom::index;
}

// The first room that has no panel yet.
inline int roomWithoutPanel()
{
    int room = 0;
    while (findPanel (room) != nullptr)
        ++room;
    return room;
}

inline std::unique_ptr<LabSnapshot> snapshotOf (const LabModel& model)
{
    auto snapshot = std::make_unique<LabSnapshot>();
    snapshot->experimentsActive = 1;
    snapshot->labModel = model;
    return snapshot;
}

inline juce::Image paintView (ExperimentView& view, double nowMs)
{
    juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
    juce::Graphics g (image);
    view.paintAt (g, nowMs);
    return image;
}

// As the editor's window paints the view: into a picture of its own without alpha, where kept
// pictures are copied rather than blended.
inline juce::Image paintOwnPicture (ExperimentView& view, double nowMs)
{
    juce::Image image (juce::Image::RGB, view.getWidth(), view.getHeight(), true);
    const ScopedOpaqueTarget target;
    juce::Graphics g (image);
    view.paintAt (g, nowMs);
    return image;
}

// With KINETARA_CAPTURE_DIR set, keeps a picture for a person to look at.
inline void writeCapture (const juce::Image& image, const juce::String& name)
{
    const auto dir = juce::SystemStats::getEnvironmentVariable ("KINETARA_CAPTURE_DIR", {});
    if (dir.isEmpty())
        return;
    juce::File file (juce::File (dir).getChildFile (name));
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}

inline bool samePixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// How many distinct colours the image holds, counted up to `enough`.
inline int distinctColours (const juce::Image& image, int enough = 64)
{
    std::vector<juce::uint32> seen;
    for (int y = 0; y < image.getHeight(); y += 3)
        for (int x = 0; x < image.getWidth(); x += 3)
        {
            const auto argb = image.getPixelAt (x, y).getARGB();
            if (std::find (seen.begin(), seen.end(), argb) == seen.end())
            {
                seen.push_back (argb);
                if ((int) seen.size() >= enough)
                    return enough;
            }
        }
    return (int) seen.size();
}

class ViewTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
    Processor processor;
    RecordingLink link { processor };
    std::unique_ptr<ExperimentView> view = makeExperimentView (link);
    double now = 1.0e6;

    ViewTest() { view->setBounds (0, 0, panelWidth, panelHeight); }

    void show (const LabModel& model) { view->updateAt (*snapshotOf (model), now); }

    // A view of the same size that was shown only these models, in turn, and so kept no picture
    // of what `view` showed before: what `view` must look like after the same models.
    std::unique_ptr<ExperimentView> freshView (std::span<const LabModel> shown)
    {
        auto fresh = makeExperimentView (link);
        fresh->setBounds (view->getBounds());
        for (const auto& model : shown)
            fresh->updateAt (*snapshotOf (model), now);
        return fresh;
    }
    std::unique_ptr<ExperimentView> freshView (const LabModel& model) { return freshView ({ &model, 1 }); }
    juce::Image paintedFresh (std::span<const LabModel> shown) { return paintView (*freshView (shown), now); }
    juce::Image paintedFresh (const LabModel& model) { return paintedFresh ({ &model, 1 }); }

    // A parameter's value in its own units, as the view's gestures left it.
    float plain (const char* id)
    {
        auto* p = processor.getParameterTree().getParameter (id);
        return p->convertFrom0to1 (p->getValue());
    }

    juce::MouseEvent press (juce::Point<float> at, juce::ModifierKeys mods, int clicks = 1)
    {
        return { juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                 view.get(), view.get(), juce::Time (0), at, juce::Time (0), clicks, false };
    }
    static juce::ModifierKeys left() { return juce::ModifierKeys::leftButtonModifier; }
    static juce::ModifierKeys right() { return juce::ModifierKeys::rightButtonModifier; }
};
} // namespace kinetara::test

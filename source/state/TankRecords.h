// Stored form of the Wave Tank records: sources, fields, the whole tank and a stored pose around it.
#pragma once

#include "lab/WavePose.h"
#include "state/StateCodec.h"

#include <cmath>

namespace kinetara
{

// A pose's description passes its spheres to the overload for FallingSphereSlots, so both names
// must mean one type.
static_assert (std::is_same_v<FallingSphereSlots, decltype (WavePose::fallingSpheres)>);

template <class Io, RecordOf<TankPoint> P>
void describe (Io& io, P& p)
{
    io (p.x, p.y);
}

template <class Io, RecordOf<WaveDetector> D>
void describe (Io& io, D& d)
{
    io (d.level);
    io.int32 (d.hold);
}

// The fixed fields come first; what follows depends on the type and cell count just read, so those
// are checked before they are used.
template <class Io, RecordOf<WaveSource> S>
void describe (Io& io, S& s)
{
    constexpr int oscillatorBurst = 4;

    io.kind (s.type);
    io.int32 (s.age);
    io (s.strength);
    io.int32 (s.cellCount);
    io (s.travel, s.base, s.centre);
    // Type 4 exists from version 15 on; older data may hold only 0 to 3. cellCount bounds the loop
    // below and must fit the arrays.
    if (! io.check (within (s.type, 0, io.version >= 15 ? oscillatorBurst : 3) && within (s.cellCount, 0, WaveSource::maxCells)))
        return;

    if (s.type == oscillatorBurst)
    {
        io (s.frequency, s.phase);
        io.int32 (s.duration);
        // The conditions are written as what must hold, so a NaN strength or phase fails too. The
        // age may reach the duration but not pass it.
        io.check (s.strength > 0.0f && s.strength <= 1.0f && within (s.frequency, 1.0f, 8.0f) && std::fabs (s.phase) <= 180.0f
                  && within (s.duration, 18, 288) && within (s.age, 0, s.duration));
    }

    // A cell index outside the grid would reach past the tank's arrays on the audio thread.
    for (int i = 0; i < s.cellCount && io.ok; ++i)
    {
        io.int32 (s.cells[(size_t) i]);
        io (s.weights[(size_t) i]);
        io.check (within (s.cells[(size_t) i], 0, WaveTank::cellCount - 1));
    }
}

template <class Io, RecordOf<WaveField> F>
void describe (Io& io, F& f)
{
    io (f.height, f.speed, f.sources);
}

template <class Io, RecordOf<WaveTank> T>
void describe (Io& io, T& t)
{
    io.kind (t.outline, t.geometry);
    io (t.slitWidth, t.dispersion, t.movingToneSpeed, t.plateFrequency, t.platePhases, t.plateDrive);
    io.int32 (t.openCellCount);
    io (t.built, t.waveCoefficient, t.damping, t.wallReflection, t.wallSign);
    // A slot index and a number of slots: below, the index must stay under the slot count, while
    // the number may equal it.
    io.count (t.nextDropField, t.dropFieldCount);
    io.uint32 (t.warmUp);
    // openCellCount and dropFieldCount set how many items are walked further down, so a bad value
    // has to stop here.
    if (! io.check (within (t.outline, 0, 4) && within (t.geometry, 0, 5) && within (t.openCellCount, 0, WaveTank::cellCount)
                    && t.nextDropField < WaveTank::dropFieldSlots && t.dropFieldCount <= WaveTank::dropFieldSlots))
        return;

    // Before version 7 only the first two pickups were stored.
    io (firstOf (t.pickups, io.version >= 7 ? WaveTank::pickupCount : 2));
    if (io.version >= 7)
    {
        // Pickups A and B are always on.
        io.uint32 (t.pickupMask);
        // The two low bits must be set and nothing above bit 3: 3, 7, 11 and 15 pass, 4 does not.
        io.check (t.pickupMask <= 15 && (t.pickupMask & 3u) == 3u);
    }

    io (t.mediumFactor, t.curvature);
    io.flags (t.openMask, t.wallMask);

    // Open cells never lie on the first or the last row.
    for (int i = 0; i < t.openCellCount && io.ok; ++i)
    {
        io.int32 (t.openCells[(size_t) i]);
        // The range leaves out one full row at each end, so an index plus or minus one row stays
        // inside the grid.
        io.check (within (t.openCells[(size_t) i], WaveTank::columns, WaveTank::cellCount - WaveTank::columns - 1));
    }

    // Only the drop fields in use are stored, but the ages are passed whole.
    io (t.surface, t.listening, firstOf (t.dropFields, t.dropFieldCount));
    io.uint32 (t.dropFieldAges);

    if (io.version >= 3)
    {
        io (t.detectors);
        return;
    }

    // Before version 3 a zone kept one level and hold for all three of its detectors.
    std::array<float, WaveTank::zoneCount> levels {};
    std::array<std::int32_t, WaveTank::zoneCount> holds {};
    // Writing an old version keeps the first detector of each zone: zone 1 owns detectors 3 to 5
    // and stores number 3. When reading, these values are overwritten by the next two calls.
    for (size_t g = 0; g < levels.size(); ++g)
    {
        levels[g] = t.detectors[g * 3].level;
        holds[g] = t.detectors[g * 3].hold;
    }
    io (levels);
    io.int32 (holds);

    // Gives a zone's single level and hold to all three of its detectors, once both arrays have
    // been read without failure.
    if constexpr (Io::reading)
        if (io.ok)
            for (size_t g = 0; g < levels.size(); ++g)
                for (size_t k = 0; k < 3; ++k)
                    t.detectors[g * 3 + k] = { levels[g], holds[g] };
}

template <class Io, RecordOf<FallingSphere> F>
void describe (Io& io, F& f)
{
    io (f.x, f.y, f.height, f.speed, f.active);
}

// Not walked as a plain array: older versions store fewer slots.
template <class Io, RecordOf<FallingSphereSlots> F>
void describe (Io& io, F& slots)
{
    io (firstOf (slots, io.version >= 7 ? WavePose::fallingSphereSlots : 3));
}

template <class Io, RecordOf<TankGrain> G>
void describe (Io& io, G& g)
{
    // Bounds for a grain's offset on each axis and for its settle count; anything outside, NaN
    // offsets included, is refused.
    constexpr float maxOffset = 2.83f;
    constexpr int maxSettle = 11;

    io (g.x, g.y);
    io.int32 (g.settle);
    io.check (std::fabs (g.x) <= maxOffset && std::fabs (g.y) <= maxOffset && within (g.settle, 0, maxSettle));
}

template <class Io, RecordOf<TankGrains> G>
void describe (Io& io, G& g)
{
    // Older versions store two crest detectors, as they do two pickups.
    const int crestDetectors = io.version >= 7 ? TankGrains::pickupCount : 2;

    io.int32 (g.grainCount, g.settledCount, g.settleCooldown);
    io (firstOf (g.armed, crestDetectors));
    io.int32 (firstOf (g.hold, crestDetectors));
    // grainCount sets how many grains follow and must fit the array; settled grains are a part of
    // them.
    if (! io.check (within (g.grainCount, 0, TankGrains::capacity) && within (g.settledCount, 0, g.grainCount)))
        return;

    io (firstOf (g.grains, g.grainCount));
}

template <class Io, RecordOf<WavePose> P>
void describe (Io& io, P& p)
{
    // The flag comes first: an empty pose consists of nothing else.
    io (p.stored);
    if (! io.ok || ! p.stored)
        return;

    io.kind (p.tank, p.waveExperiment);
    io.phase (p.phases);
    if (! io.check (within (p.tank, 0, 4) && within (p.waveExperiment, 0, 5)))
        return;

    io (p.listeningOutputs);
    // Called by name so that the slot description, with its version-dependent count, is used.
    describe (io, p.fallingSpheres);
    io (p.waveTank);

    // On the Chladni plate a pose records outline 0 whatever outline the tank was configured with.
    const bool outlineMatches = p.waveTank.outline == p.tank || (p.waveExperiment == WaveTank::chladniPlate && p.tank == 0);
    // The pose and its tank both store the outline and the experiment; a pair that disagrees is
    // refused.
    io.check (outlineMatches && p.waveTank.geometry == p.waveExperiment);

    // Later additions follow at the end, each behind the version that brought it, so an older blob
    // simply stops earlier. Their order must not change.
    if (io.version >= 4)
        io (p.grains);

    if (io.version >= 7)
    {
        io (p.tankParametersStored);
        // The parameters are present only when the flag before them is set.
        if (p.tankParametersStored)
            io (p.tankParameters);
    }

    if (io.version >= 15)
    {
        io (p.oscillatorParametersStored);
        if (p.oscillatorParametersStored)
            io (p.oscillatorParameters);
    }
}

} // namespace kinetara

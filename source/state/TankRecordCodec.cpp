// Stored form of the Wave Tank records: sources, fields and the whole tank.
#include "state/StateCodec.h"

#include "lab/WavePose.h"

#include <cmath>

namespace kinetara
{

namespace
{
    constexpr int oscillatorBurst = 4;
    constexpr int firstInnerRowCell = WaveTank::columns;                        // 42
    constexpr int lastInnerRowCell = WaveTank::cellCount - WaveTank::columns - 1; // 1133

    int highestSourceType (int version) { return version >= 15 ? oscillatorBurst : 3; }

    bool isSourceHeadValid (const WaveSource& s, int version)
    {
        return s.type >= 0 && s.type <= highestSourceType (version)
            && s.cellCount >= 0 && s.cellCount <= WaveSource::maxCells;
    }

    bool isOscillatorValid (const WaveSource& s)
    {
        return s.strength > 0.0f && s.strength <= 1.0f
            && s.frequency >= 1.0f && s.frequency <= 8.0f
            && std::fabs (s.phase) <= 180.0f
            && s.duration >= 18 && s.duration <= 288
            && s.age >= 0 && s.duration >= s.age;
    }

    // A cell index outside the grid would reach past the tank's arrays on the audio thread.
    bool isCellIndexValid (int index) { return index >= 0 && index < WaveTank::cellCount; }

    bool isTankHeadValid (const WaveTank& t)
    {
        return t.outline >= 0 && t.outline <= 4
            && t.geometry >= 0 && t.geometry <= 5
            && t.openCellCount >= 0 && t.openCellCount <= WaveTank::cellCount
            && t.nextDropField < WaveTank::dropFieldSlots
            && t.dropFieldCount <= WaveTank::dropFieldSlots;
    }

    bool isPickupMaskValid (std::uint32_t mask) { return mask <= 15 && (mask & 3u) == 3u; }

    bool isOpenCellValid (int cell) { return cell >= firstInnerRowCell && cell <= lastInnerRowCell; }

    int storedPickupCount (int version) { return version >= 7 ? WaveTank::pickupCount : 2; }
    static_assert (std::is_same_v<FallingSphereSlots, decltype (WavePose::fallingSpheres)>);

    int storedFallingSphereCount (int version) { return version >= 7 ? WavePose::fallingSphereSlots : 3; }
    int storedCrestDetectorCount (int version) { return version >= 7 ? TankGrains::pickupCount : 2; }

    constexpr float maxGrainOffset = 2.83f;
    constexpr int maxGrainSettle = 11;

    bool isGrainsHeadValid (const TankGrains& g)
    {
        return g.grainCount >= 0 && g.grainCount <= TankGrains::capacity
            && g.settledCount >= 0 && g.settledCount <= g.grainCount;
    }

    bool isGrainValid (const TankGrain& g)
    {
        return std::fabs (g.x) <= maxGrainOffset && std::fabs (g.y) <= maxGrainOffset
            && g.settle >= 0 && g.settle <= maxGrainSettle;
    }

    bool isPhaseValid (double phase) { return phase >= 0.0 && phase < 1.0; }

    bool isPoseHeadValid (const WavePose& p)
    {
        return p.tank >= 0 && p.tank <= 4
            && p.waveExperiment >= 0 && p.waveExperiment <= 5
            && isPhaseValid (p.phases[0]) && isPhaseValid (p.phases[1]) && isPhaseValid (p.phases[2]);
    }

    // On the Chladni plate a pose records outline 0 whatever outline the tank was configured with.
    bool poseMatchesItsTank (const WavePose& p)
    {
        const bool outlineMatches = p.waveTank.outline == p.tank || (p.waveExperiment == WaveTank::chladniPlate && p.tank == 0);
        return outlineMatches && p.waveTank.geometry == p.waveExperiment;
    }
}

//==============================================================================
void StateWriter::writeWaveSource (const WaveSource& s, int version)
{
    writeEventKind (s.type);
    writeInt32 (s.age);
    writeFloat (s.strength);
    writeInt32 (s.cellCount);
    writeFloat (s.travel);
    writeFloat (s.base.x);
    writeFloat (s.base.y);
    writeFloat (s.centre.x);
    writeFloat (s.centre.y);

    if (! check (isSourceHeadValid (s, version)))
        return;

    if (s.type == oscillatorBurst)
    {
        writeFloat (s.frequency);
        writeFloat (s.phase);
        writeInt32 (s.duration);
        check (isOscillatorValid (s));
    }

    for (int i = 0; i < s.cellCount && ok; ++i)
    {
        writeInt32 (s.cells[(size_t) i]);
        writeFloat (s.weights[(size_t) i]);
        check (isCellIndexValid (s.cells[(size_t) i]));
    }
}

bool StateReader::readWaveSource (WaveSource& s, int version)
{
    std::int64_t type = 0;
    if (readRaw (type))
    {
        s.type = static_cast<std::int32_t> (type);
        check (type >= 0 && type <= 245);
    }

    readInt32 (s.age);
    readFloat (s.strength);
    readInt32 (s.cellCount);
    readFloat (s.travel);
    readFloat (s.base.x);
    readFloat (s.base.y);
    readFloat (s.centre.x);
    readFloat (s.centre.y);

    if (! (ok && check (isSourceHeadValid (s, version))))
        return false;

    if (s.type == oscillatorBurst)
    {
        readFloat (s.frequency);
        readFloat (s.phase);
        readInt32 (s.duration);
        check (ok && isOscillatorValid (s));
    }

    for (int i = 0; i < s.cellCount && ok; ++i)
    {
        readInt32 (s.cells[(size_t) i]);
        readFloat (s.weights[(size_t) i]);
        check (ok && isCellIndexValid (s.cells[(size_t) i]));
    }

    return ok;
}

void StateWriter::writeWaveField (const WaveField& f, int version)
{
    for (auto h : f.height)
        writeFloat (h);
    for (auto v : f.speed)
        writeFloat (v);
    for (const auto& source : f.sources)
        if (ok)
            writeWaveSource (source, version);
}

bool StateReader::readWaveField (WaveField& f, int version)
{
    for (auto& h : f.height)
        readFloat (h);
    for (auto& v : f.speed)
        readFloat (v);
    for (auto& source : f.sources)
        if (ok)
            readWaveSource (source, version);
    return ok;
}

//==============================================================================
void StateWriter::writeWaveTank (const WaveTank& t, int version)
{
    writeEventKind (t.outline);
    writeEventKind (t.geometry);
    writeFloat (t.slitWidth);
    writeFloat (t.dispersion);
    writeFloat (t.movingToneSpeed);
    writeFloat (t.plateFrequency);
    writeFloat (t.platePhases[0]);
    writeFloat (t.platePhases[1]);
    writeFloat (t.plateDrive);
    writeInt32 (t.openCellCount);
    writeBool (t.built);
    writeFloat (t.waveCoefficient);
    writeFloat (t.damping);
    writeFloat (t.wallReflection);
    writeFloat (t.wallSign);
    writeCount (t.nextDropField);
    writeCount (t.dropFieldCount);
    writeUInt32 (t.warmUp);

    if (! check (isTankHeadValid (t)))
        return;

    for (int i = 0; i < storedPickupCount (version); ++i)
    {
        writeFloat (t.pickups[(size_t) i].x);
        writeFloat (t.pickups[(size_t) i].y);
    }

    if (version >= 7)
    {
        writeUInt32 (t.pickupMask);
        check (isPickupMaskValid (t.pickupMask));
    }

    for (auto m : t.mediumFactor)
        writeFloat (m);
    for (auto c : t.curvature)
        writeFloat (c);
    for (auto open : t.openMask)
        writeBool (open != 0);
    for (auto wall : t.wallMask)
        writeBool (wall != 0);

    for (int i = 0; i < t.openCellCount; ++i)
    {
        writeInt32 (t.openCells[(size_t) i]);
        check (isOpenCellValid (t.openCells[(size_t) i]));
    }

    writeWaveField (t.surface, version);
    writeWaveField (t.listening, version);
    for (std::uint64_t i = 0; i < t.dropFieldCount && ok; ++i)
        writeWaveField (t.dropFields[(size_t) i], version);

    for (auto age : t.dropFieldAges)
        writeUInt32 (age);

    if (version >= 3)
    {
        for (const auto& d : t.detectors)
        {
            writeFloat (d.level);
            writeInt32 (d.hold);
        }
    }
    else
    {
        for (int g = 0; g < WaveTank::zoneCount; ++g)
            writeFloat (t.detectors[(size_t) g * 3].level);
        for (int g = 0; g < WaveTank::zoneCount; ++g)
            writeInt32 (t.detectors[(size_t) g * 3].hold);
    }
}

bool StateReader::readWaveTank (WaveTank& t, int version)
{
    readEventKind (t.outline);
    readEventKind (t.geometry);
    readFloat (t.slitWidth);
    readFloat (t.dispersion);
    readFloat (t.movingToneSpeed);
    readFloat (t.plateFrequency);
    readFloat (t.platePhases[0]);
    readFloat (t.platePhases[1]);
    readFloat (t.plateDrive);
    readInt32 (t.openCellCount);
    readBool (t.built);
    readFloat (t.waveCoefficient);
    readFloat (t.damping);
    readFloat (t.wallReflection);
    readFloat (t.wallSign);
    readCount (t.nextDropField);
    readCount (t.dropFieldCount);
    readUInt32 (t.warmUp);

    if (! (ok && check (isTankHeadValid (t))))
        return false;

    for (int i = 0; i < storedPickupCount (version); ++i)
    {
        readFloat (t.pickups[(size_t) i].x);
        readFloat (t.pickups[(size_t) i].y);
    }

    if (version >= 7 && readUInt32 (t.pickupMask))
        check (isPickupMaskValid (t.pickupMask));

    for (auto& m : t.mediumFactor)
        readFloat (m);
    for (auto& c : t.curvature)
        readFloat (c);

    bool flag = false;
    for (auto& open : t.openMask)
        if (readBool (flag))
            open = flag ? 1 : 0;
    for (auto& wall : t.wallMask)
        if (readBool (flag))
            wall = flag ? 1 : 0;

    for (int i = 0; i < t.openCellCount && ok; ++i)
        if (readInt32 (t.openCells[(size_t) i]))
            check (isOpenCellValid (t.openCells[(size_t) i]));

    readWaveField (t.surface, version);
    readWaveField (t.listening, version);
    for (std::uint64_t i = 0; i < t.dropFieldCount && ok; ++i)
        readWaveField (t.dropFields[(size_t) i], version);

    for (auto& age : t.dropFieldAges)
        readUInt32 (age);

    if (version >= 3)
    {
        for (auto& d : t.detectors)
        {
            readFloat (d.level);
            readInt32 (d.hold);
        }
    }
    else
    {
        std::array<float, WaveTank::zoneCount> levels {};
        std::array<std::int32_t, WaveTank::zoneCount> holds {};
        for (auto& level : levels)
            readFloat (level);
        for (auto& hold : holds)
            readInt32 (hold);

        if (ok)
            for (size_t g = 0; g < levels.size(); ++g)
                for (size_t k = 0; k < 3; ++k)
                    t.detectors[g * 3 + k] = { levels[g], holds[g] };
    }

    return ok;
}

//==============================================================================
void StateWriter::writeFallingSpheres (const FallingSphereSlots& slots, int version)
{
    for (int i = 0; i < storedFallingSphereCount (version); ++i)
    {
        const auto& f = slots[(size_t) i];
        writeFloat (f.x);
        writeFloat (f.y);
        writeFloat (f.height);
        writeFloat (f.speed);
        writeBool (f.active);
    }
}

bool StateReader::readFallingSpheres (FallingSphereSlots& slots, int version)
{
    for (int i = 0; i < storedFallingSphereCount (version) && ok; ++i)
    {
        auto& f = slots[(size_t) i];
        readFloat (f.x);
        readFloat (f.y);
        readFloat (f.height);
        readFloat (f.speed);
        readBool (f.active);
    }
    return ok;
}

void StateWriter::writeTankGrains (const TankGrains& g, int version)
{
    writeInt32 (g.grainCount);
    writeInt32 (g.settledCount);
    writeInt32 (g.settleCooldown);
    for (int i = 0; i < storedCrestDetectorCount (version); ++i)
        writeBool (g.armed[(size_t) i]);
    for (int i = 0; i < storedCrestDetectorCount (version); ++i)
        writeInt32 (g.hold[(size_t) i]);

    if (! check (isGrainsHeadValid (g)))
        return;

    for (int i = 0; i < g.grainCount && ok; ++i)
    {
        const auto& grain = g.grains[(size_t) i];
        writeFloat (grain.x);
        writeFloat (grain.y);
        writeInt32 (grain.settle);
        check (isGrainValid (grain));
    }
}

bool StateReader::readTankGrains (TankGrains& g, int version)
{
    readInt32 (g.grainCount);
    readInt32 (g.settledCount);
    readInt32 (g.settleCooldown);
    for (int i = 0; i < storedCrestDetectorCount (version); ++i)
        readBool (g.armed[(size_t) i]);
    for (int i = 0; i < storedCrestDetectorCount (version); ++i)
        readInt32 (g.hold[(size_t) i]);

    if (! (ok && check (isGrainsHeadValid (g))))
        return false;

    for (int i = 0; i < g.grainCount && ok; ++i)
    {
        auto& grain = g.grains[(size_t) i];
        readFloat (grain.x);
        readFloat (grain.y);
        readInt32 (grain.settle);
        check (ok && isGrainValid (grain));
    }
    return ok;
}

//==============================================================================
void StateWriter::writeWavePose (const WavePose& p, int version)
{
    writeBool (p.stored);
    if (! p.stored)
        return;

    writeEventKind (p.tank);
    writeEventKind (p.waveExperiment);
    for (auto phase : p.phases)
        writeDouble (phase);

    if (! check (isPoseHeadValid (p)))
        return;

    for (auto output : p.listeningOutputs)
        writeFloat (output);

    writeFallingSpheres (p.fallingSpheres, version);
    writeWaveTank (p.waveTank, version);
    check (poseMatchesItsTank (p));

    if (version >= 4)
        writeTankGrains (p.grains, version);

    if (version >= 7)
    {
        writeBool (p.tankParametersStored);
        if (p.tankParametersStored)
            for (auto value : p.tankParameters)
                writeFloat (value);
    }

    if (version >= 15)
    {
        writeBool (p.oscillatorParametersStored);
        if (p.oscillatorParametersStored)
            writeFloats9 (p.oscillatorParameters.data());
    }
}

bool StateReader::readWavePose (WavePose& p, int version)
{
    readBool (p.stored);
    if (! ok || ! p.stored)
        return ok;

    readEventKind (p.tank);
    readEventKind (p.waveExperiment);
    for (auto& phase : p.phases)
        readDouble (phase);

    if (! (ok && check (isPoseHeadValid (p))))
        return false;

    for (auto& output : p.listeningOutputs)
        readFloat (output);

    readFallingSpheres (p.fallingSpheres, version);
    readWaveTank (p.waveTank, version);
    check (ok && poseMatchesItsTank (p));

    if (version >= 4)
        readTankGrains (p.grains, version);

    if (version >= 7 && readBool (p.tankParametersStored) && p.tankParametersStored)
        for (auto& value : p.tankParameters)
            readFloat (value);

    if (version >= 15 && readBool (p.oscillatorParametersStored) && p.oscillatorParametersStored)
        readFloats9 (p.oscillatorParameters.data());

    return ok;
}

} // namespace kinetara

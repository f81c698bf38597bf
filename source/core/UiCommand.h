/*
 * Defines the fixed-size message that carries an editor gesture to the audio thread, and the
 * numbers its type field takes. A sender sets the type and the fields it needs; the others stay
 * zero.
 */
#pragma once

#include <cstdint>
#include <type_traits>

namespace kinetara
{
// One gesture from the editor to the audio thread. The same 24 bytes are stored in a take.
struct UiCommand
{
    int32_t type = 0;
    float x = 0.0f, y = 0.0f;
    int32_t code = 0;
    float x2 = 0.0f, y2 = 0.0f;
};

// Six four-byte fields leave no padding; an added field stops the build here.
static_assert (sizeof (UiCommand) == 24);
static_assert (std::is_trivially_copyable_v<UiCommand>);

namespace UiCommandType
{
    enum : int32_t
    {
        // Stored takes hold these numbers, so renumbering would change what their commands mean.
        dropSphere = 0,
        spawnSphere = 1,
        grabSphere = 2,
        dragSphere = 3,
        releaseSphere = 4,
        resetSimulation = 5,
        tankDropUp = 6,
        tankDropDown = 7,
        exciteSources = 8,
        clearWaves = 9,
        tankWallSegment = 10,
        clearTankWalls = 11,
        addBarrier = 12,
        clearBarriers = 13,
        storePose = 14,
        recallPose = 15,
        startRewind = 16,
        stopRewind = 17,
        editSphere = 18,
        addBarrierOfKind = 19,
        fallingSphere = 20,
        barrierStrokeSegment = 21,
        tankWallStrokeSegment = 22,
        sphereDetail = 23,
        roomCommand = 24,
        scatterGrains = 25,
        removeSphere = 26,
        removeFallingSphere = 27,
        resetOscillatorPhases = 28,
        guidePulse = 29,
        startTankSources = 30,
        probeLaunch = 31,
        roomLaunch = 32,
        paintSpin = 33,
        tracer = 34,
        // Equals the highest number, 34, and has to move when a type is added after tracer.
        last = tracer
    };
}
} // namespace kinetara

/*
 * Recalls stored wave tank poses and edits the tank's pickups on behalf of the interface. A recall
 * first posts a command to the engine, then brings the parameters into line with the pose, and
 * last rewrites the published snapshot so that the display agrees. Pickup changes go through the
 * parameters, with the mask written after the positions. A replaying take blocks both recalling
 * and placing.
 */
#include "processor/Processor.h"

#include "lab/WaveTank.h"

namespace kinetara
{
namespace
{
    // Two entries per pickup, x before y: pickup p has its ids at 2p and 2p + 1.
    constexpr const char* pickupPositionIds[] { "pickupLX", "pickupLY", "pickupRX", "pickupRY",
                                                "pickupCX", "pickupCY", "pickupDX", "pickupDY" };
    // Matched by position with the pose's tankParameters, so both must keep the same order; the
    // oscillator ids below follow the same rule.
    constexpr const char* tankPoseIds[WavePose::tankParameterCount] {
        "tankWall", "waveSource", "waveSpeed", "waveDamp", "slitWidth", "dispersion", "sourceSpeed", "plateHz", "plateSustain", "gravity" };
    constexpr const char* oscillatorPoseIds[WavePose::oscillatorParameterCount] {
        "waveOscHz", "waveOscPhase", "waveOscDuration", "waveOscAX", "waveOscAY", "waveOscALevel", "waveOscBX", "waveOscBY", "waveOscBLevel" };

    float plainValue (const juce::AudioProcessorValueTreeState& tree, const char* id)
    {
        const auto* raw = tree.getRawParameterValue (id);
        return raw != nullptr ? raw->load() : 0.0f;
    }
} // namespace

int Processor::currentWaveOutline() const
{
    // The plate has no outline of its own: a plate pose fits whatever "tank" is set to.
    const int experiment = (int) plainValue (parameters, "waveExperiment");
    return experiment == WaveTank::chladniPlate ? 0 : (int) plainValue (parameters, "tank");
}

// The answer holds for the moment of the call, so recallWavePose tests the fit again under its own
// lock.
bool Processor::isWavePoseRecallable (int slot) const
{
    if (slot < 0 || slot > 2)
        return false;
    const juce::ScopedLock lock (poseLock);
    return engine.wavePoseFits (slot, currentWaveOutline(), (int) plainValue (parameters, "waveExperiment"));
}

// An unchanged mask returns before the gesture begins, which spares the host an empty edit. The
// comparison is made on normalised values, the form the parameter stores.
void Processor::setPickupMask (int mask)
{
    auto* parameter = parameters.getParameter ("pickupMask");
    if (parameter == nullptr)
        return;
    const float normalised = parameter->convertTo0to1 ((float) mask);
    if (normalised == parameter->getValue())
        return;
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (normalised);
    parameter->endChangeGesture();
}

// poseLock is held from the fit test to the end, so the pose that was tested is the one that is
// read.
void Processor::recallWavePose (int slot)
{
    const juce::ScopedLock lock (poseLock);
    const int experiment = (int) plainValue (parameters, "waveExperiment");
    if (slot < 0 || slot > 2 || ! engine.wavePoseFits (slot, currentWaveOutline(), experiment))
        return;

    const int state = takeStatus.state.load (std::memory_order_relaxed);
    if (plainValue (parameters, "lab") < 0.5f || plainValue (parameters, "workshopActive") >= 0.5f || state == TakeStatus::playing)
        return;

    UiCommand command;
    command.type = UiCommandType::recallPose;
    // Slots are sent counting from 1: slot 0 goes out as code 1.
    command.code = slot + 1;
    // The command goes first because a refusal can still leave the parameters and the snapshot
    // untouched.
    if (! postUiCommand (command))
        return;

    // Far too large for the stack; a recall is a click.
    auto pose = std::make_unique<WavePose>();
    engine.readWavePose (slot, *pose);

    for (int p = 0; p < WaveTank::pickupCount; ++p)
    {
        setParameterById (pickupPositionIds[2 * p], pose->waveTank.pickups[(size_t) p].x);
        setParameterById (pickupPositionIds[2 * p + 1], pose->waveTank.pickups[(size_t) p].y);
    }
    setPickupMask ((int) pose->waveTank.pickupMask);
    // The two groups are stored independently; a pose without one of them leaves those parameters
    // at their present values.
    if (pose->tankParametersStored)
        for (size_t i = 0; i < pose->tankParameters.size(); ++i)
            setParameterById (tankPoseIds[i], pose->tankParameters[i]);
    if (pose->oscillatorParametersStored)
        for (size_t i = 0; i < pose->oscillatorParameters.size(); ++i)
            setParameterById (oscillatorPoseIds[i], pose->oscillatorParameters[i]);

    // A take that records, or waits to start, keeps the snapshot its own audio publishes.
    if (state == TakeStatus::recording || takeCommand.load() != 0)
        return;

    // Must stay below the parameter writes: read earlier, it would be the slit width from before
    // the recall.
    const float slit = plainValue (parameters, "slitWidth");
    // Tested against the outline and experiment of the recalled pose, which the snapshot is about
    // to show.
    std::array<bool, 3> fits {};
    for (int i = 0; i < 3; ++i)
        fits[(size_t) i] = engine.wavePoseFits (i, pose->tank, pose->waveExperiment);

    engine.editPublishedSnapshot ([&] (LabSnapshot& s, PickupHistory& pickups)
    {
        s.waveTankActive = 1;
        s.experimentsActive = 0;
        s.grains = pose->grains;
        // The pickup history and the counters restart together, so nothing counted before the
        // recall is carried into the new picture.
        pickups.validFrom.fill (0);
        pickups.writeCounter = 0;
        pickups.eventMask = 0;
        s.limiterReduction = 0.0f;
        s.eventCounter = 0;
        s.soundedNoteCounter = 0;
        // Only the published copy rises here; the next publish carries it into the working one.
        ++s.clearCounter;
        s.copyTank (pose->waveTank, pose->fallingSpheres, pose->tank, pose->waveExperiment, slit);
        for (size_t i = 0; i < 3; ++i)
            s.poseAvailable[i] = fits[i] ? 1 : 0;
    });
}

// Accepts pickups 2 and 3; bits 0 and 1 are set in the mask whether a pickup is added or removed.
void Processor::placeWavePickup (int index, juce::Point<float> position, bool add)
{
    if ((index != 2 && index != 3) || takeStatus.state.load (std::memory_order_relaxed) == TakeStatus::playing)
        return;

    const int mask = (int) plainValue (parameters, "pickupMask");
    // Removing pickup 2 from mask 15 gives 15 & ~4 = 11; adding pickup 3 to mask 3 gives 3 | 8 =
    // 11.
    int next = (mask | 3) & ~(1 << index);
    if (add)
    {
        setParameterById (pickupPositionIds[2 * index], position.x);
        setParameterById (pickupPositionIds[2 * index + 1], position.y);
        next = mask | (1 << index) | 3;
    }
    setPickupMask (next);
}
} // namespace kinetara

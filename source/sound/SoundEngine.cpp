/*
 * Joins the parts of the sound engine and fixes the order in which they are prepared, stepped,
 * captured and restored. The parts share one sample clock, one set of change flags and the
 * parameter handles, all members of the engine. A piece starts in prepareSubBlock, where settings,
 * reset, loaded project and commands follow one another before the control step is finished.
 * Capture and restore walk the same parts, so state added to one of these walks needs its
 * counterpart in the other.
 */
#include "sound/SoundEngine.h"

#include "sound/SceneSnapshot.h"

#include <algorithm>
#include <cmath>

namespace kinetara
{
// Members are built in the order of their declaration in the class, not of this list. Arguments
// such as control.areas() or output.motion() call into a part, so control, output and particleLab
// must stay declared ahead of the parts that use them. Parts passed on before they are built, such
// as rooms to midiIn, may only be bound as references during construction.
SoundEngine::SoundEngine()
    : control (p, clock, flags, { particleLab, tankHub, output, routing, rooms, resets, voiceBank, helpers, soundWaves }),
      particleLab (clock, control.controls(), control.labSettings(), flags, routing, helpers),
      tankHub (clock, control.areas(), control.controls(), p, flags, routing),
      midiIn ({ control.areas(), control.controls(), control.labSettings(), p }, flags, particleLab, tankHub, rooms, soundWaves),
      voiceBank ({ clock, control.areas(), particleLab.world(), output.motion(), midiIn, noteParameters, voiceParameters }),
      routing ({ clock, control.areas(), control.controls(), control.grid(), p }, flags, voiceBank, midiIn, tankHub),
      helpers ({ clock, control.areas(), control.labSettings(), particleLab.world(), p }, voiceBank),
      rooms ({ clock, p, control.controls() }, flags, routing, resets),
      soundWaves ({ clock, soundWaveParameters, p.run }, flags),
      publisher ({ p, control.areas(), control.labSettings(), particleLab, tankHub, routing, output, rooms, soundWaves }, flags),
      resets (control.controls(), flags, { particleLab, tankHub, helpers, output, routing, voiceBank, publisher }),
      project (particleLab, tankHub, publisher, cp.poseSlot, flags),
      commands (p, cp, control.areas(), flags, { particleLab, tankHub, routing, rooms, publisher, resets, soundWaves })
{
}

SoundEngine::~SoundEngine() = default;

int SoundEngine::bindParameters (const ParameterSnapshot& snapshot)
{
    noteParameters = NoteParameters::bind (snapshot);
    voiceParameters = VoiceParameters::bind (snapshot);
    rooms.bindParameters (snapshot);
    return p.bind (snapshot) + soundWaveParameters.bind (snapshot);
}

// The clock comes first because parts read it while they prepare: the sound waves size their trace
// from clock.rate. Control is prepared before output, which takes the lookahead from control's
// grid.
void SoundEngine::prepareToPlay (double sampleRate, float quantizeValue)
{
    clock.rate = sampleRate;
    // At 48000 Hz this is 0.0075 ticks per sample, so 360 ticks pass each second at any rate.
    clock.ticksPerSample = 360.0 / sampleRate;
    clock.samplesRendered = 0;

    control.prepare (sampleRate, quantizeValue);
    output.prepare (sampleRate, control.grid().lookahead, masterGainOf (p));
    tankHub.prepare (sampleRate);
    particleLab.prepare();
    voiceBank.prepare (sampleRate);
    routing.prepare();
    midiIn.prepare();
    helpers.restart();
    rooms.silenceTone();
    soundWaves.prepare (sampleRate);
    flags.allNotesOffRequest = true;
}

// Running notes are ended by note-offs at the offset, then the voices are cut without a release.
// midiIn.prepare() is reused here to drop the held keys.
void SoundEngine::silenceAll (int sampleOffset) noexcept
{
    voiceBank.releaseDueMidiNotes (sampleOffset, true);
    voiceBank.silenceVoices();
    midiIn.prepare();
    soundWaves.leaveArea();
    output.resetReverb();
    output.clearLookahead();
    routing.clearQueues();
    flags.sceneDirty = true;
}

void SoundEngine::prepareSubBlock (const TakeBlock& context, int startOffset, bool firstLivePiece,
                                   std::span<const UiCommand> commandsOfBlock) noexcept
{
    control.takeSettings (context, startOffset);

    // The reset to the piece's scene; the tank surface calms and every room starts again.
    if (context.reset != 0)
    {
        resets.resetSimulation();
        tankHub.restart();
        rooms.resetAll();
    }

    // A loaded project applies after the reset to its scene and before the block's commands.
    if (firstLivePiece)
    {
        // The flag is checked here so that a load enters with live input, not in a replayed piece.
        publisher.applyLoadedWavePoses();
        project.applyPending();
    }

    // The processor hands the block's drained commands with the first live piece, or a replayed
    // piece's recorded ones.
    for (const auto& command : commandsOfBlock)
        commands.handle (command, startOffset);

    // Runs after the commands, so the control step closes on the state they leave behind.
    control.finish (startOffset);
}

void SoundEngine::captureSnapshot (SceneSnapshot& s, WorldHistory& ring) const noexcept
{
    const bool experiments = control.areas().experimentsActive;
    const auto& laboratory = rooms.laboratory();

    particleLab.capture (s.lab);
    particleLab.captureHistory (ring);
    tankHub.capture (s.tank);
    rooms.capture (s.rooms);
    // A heap room's block is kept only while it runs; any other is rebuilt when it next starts.
    forEachRoom<BuiltRooms> ([&] (auto room)
    {
        using Room = typename decltype (room)::type;
        if constexpr (HasStateHeap<Room>)
        {
            auto& copy = s.roomHeaps.template of<Room>();
            // At most one room heap is valid: the active room's, and none outside the experiments.
            // An invalid copy keeps the old contents of its block, so valid must be checked before
            // the block is read. The assignment writes through the pointer and needs a block that
            // already exists.
            copy.valid = experiments && laboratory.activeRoom() == Room::index;
            if (copy.valid)
                *copy.block = laboratory.template heap<Room>();
        }
    });
    soundWaves.capture (s.soundWaves, s.effect);
    publisher.capture (s.poses);
    helpers.capture (s.helpers);
    voiceBank.capture (s.instruments);
    midiIn.capture (s.heldNotes);
    routing.capture (s.router);
    control.capture (s.control);
    output.capture (s.output);
    s.sampleCounter = clock.samplesRendered;
    s.allNotesOffRequest = flags.allNotesOffRequest;
}

void SoundEngine::restoreSnapshot (const SceneSnapshot& s, const WorldHistory& ring) noexcept
{
    auto& laboratory = rooms.laboratory();

    particleLab.restore (s.lab);
    particleLab.restoreHistory (ring);
    tankHub.restore (s.tank);
    rooms.restore (s.rooms);
    forEachRoom<BuiltRooms> ([&] (auto room)
    {
        using Room = typename decltype (room)::type;
        if constexpr (HasStateHeap<Room>)
        {
            const auto& copy = s.roomHeaps.template of<Room>();
            auto& live = laboratory.template heap<Room>();
            // The whole block is copied back, its own valid mark included. Without a copy the live
            // heap is marked invalid, so that state from after the capture cannot be taken for the
            // restored room's.
            if (copy.valid)
                live = *copy.block;
            else
                live.valid = false;
        }
    });
    soundWaves.restore (s.soundWaves, s.effect);
    publisher.restore (s.poses);
    helpers.restore (s.helpers);
    voiceBank.restore (s.instruments);
    midiIn.restore (s.heldNotes);
    routing.restore (s.router);
    control.restore (s.control);
    output.restore (s.output);
    clock.samplesRendered = s.sampleCounter;
    // Assigned, not merged: a request raised since the capture is replaced by the captured one.
    // The clock's rate and ticksPerSample are not written here and stay as prepareToPlay set them.
    flags.allNotesOffRequest = s.allNotesOffRequest;
    flags.sceneDirty = true;
    flags.projectDirty = true;
}

// Reserving changes capacity, not size, so both arrays keep their contents. A lookahead of 0 still
// reserves one element.
void SoundEngine::reserveSnapshot (SceneSnapshot& s, double sampleRate, int lookahead)
{
    s.effect.memory.reserve ((size_t) EffectUnit::memorySize (sampleRate));
    s.output.lookaheadRing.reserve ((size_t) std::max (1, lookahead));
}
} // namespace kinetara

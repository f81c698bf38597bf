/*
 * Carries a performance take through loading, recording, replay and clearing. The state calls
 * leave a loaded take in a pending slot under takeLock, and the audio thread swaps it with the
 * live one. Recording appends each block's items to shared arrays, and replay walks the same
 * arrays with cursors, cutting recorded blocks into pieces that fit the host's buffer. A replay
 * borrows the engine: startReplay saves the live state into liveBackup and endTakeReplay puts it
 * back.
 */
#include "processor/Processor.h"

#include <algorithm>
#include <cmath>

namespace kinetara
{
// ---- The state calls' side ----

void Processor::placeLoadedTake (std::unique_ptr<TakeRecording> loaded)
{
    // A take whose blocks do not index its items would send a replay outside them.
    if (loaded != nullptr && (loaded->take.empty() || ! loaded->take.isConsistent()))
        loaded.reset();

    // The arrays and snapshots are prepared before takeLock is taken, so the audio thread's
    // tryEnter is not refused for as long as the allocation lasts.
    if (loaded != nullptr)
    {
        // Recording into it later, and captures into its start, must not allocate.
        auto& t = loaded->take;
        if (t.blocks.capacity() < TakeLimits::blocks || t.changes.capacity() < TakeLimits::changes
            || t.commands.capacity() < TakeLimits::commands || t.midi.capacity() < TakeLimits::midi
            || t.points.capacity() < TakeLimits::points)
            reserveTakeLimits (t);
        // recordTakeBlock compares with this array and copies into it without resizing it;
        // parameters beyond its size would be left out of the take.
        t.lastValues.assign (registry.count(), 0.0f);
        t.rewind();
        if (loaded->start == nullptr)
            loaded->start = std::make_unique<SceneSnapshot>();
        if (loaded->ring == nullptr)
            loaded->ring = std::make_unique<WorldHistory>();
        SoundEngine::reserveSnapshot (*loaded->start, snapshotRate.load(), snapshotLookahead.load());
        // readTakeForSave reports no take while this count is 0, so it is set once the blocks and
        // the start state are ready.
        loaded->completeBlocks.store ((std::int32_t) t.blocks.size(), std::memory_order_release);
    }

    // Declared outside the locked scope, so the replaced take is destroyed after the lock is
    // released.
    std::unique_ptr<TakeRecording> replaced;
    {
        const juce::ScopedLock lock (takeLock);
        // The cached texts name their take by address, and a take allocated later can get the
        // address of one freed here. Both are dropped, so an old text cannot pass for a new take.
        savedTakeText.valid = loadedTakeText.valid = false;
        // One ring is kept at most: the retired take's comes first, and the pending one's is kept
        // only when the spare slot is still empty.
        for (auto* leaving : { &retiredTake, &pendingTake })
            if (*leaving != nullptr && spareRing == nullptr)
                spareRing = std::move ((*leaving)->ring);
        retiredTake.reset();
        replaced = std::move (pendingTake);
        pendingTake = std::move (loaded);
        takePending.store (true, std::memory_order_release);
    }
}

void Processor::freeRetiredTake()
{
    // Declared before the lock, so it is destroyed after it: the take's memory is freed with
    // takeLock already open again.
    std::unique_ptr<TakeRecording> retired;
    const juce::ScopedLock lock (takeLock);
    retired = std::move (retiredTake);
    if (retired != nullptr && spareRing == nullptr)
        spareRing = std::move (retired->ring);
}

// ---- The audio thread's side ----

void Processor::swapInLoadedTake() noexcept
{
    // Under takeLock, which the caller holds.
    if (pendingTake != nullptr)
    {
        // placeLoadedTake empties retiredTake under the same lock before it sets a pending take,
        // so this move finds the slot empty and frees nothing on the audio thread.
        retiredTake = std::move (take);
        take = std::move (pendingTake);
        // Without a message manager nothing could deliver the update; the old take then stays in
        // its slot until freeRetiredTake or the next placeLoadedTake.
        if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
            triggerAsyncUpdate();
    }
    else
    {
        take->take.clear();
        take->rate = 0.0;
        take->completeBlocks.store (0, std::memory_order_release);
        // Outdates a text cached for the old content. The swap above needs no count, since
        // heldTake gives the same take before and after it.
        ++takeEdits;
    }
    takePending.store (false, std::memory_order_release);
    takeState = take->take.empty() ? TakeStatus::none : TakeStatus::ready;
    replayedSamples = 0;
    takeStatus.rateMatches.store (take->rate == 0.0 || take->rate == currentSampleRate);
    publishTakeStatus();
}

void Processor::applyTakeCommand (int command) noexcept
{
    // A start or a clear that meets a save waits a block, unless the editor asked again meanwhile.
    auto defer = [this] (int c)
    {
        int none = 0;
        takeCommand.compare_exchange_strong (none, c);
    };

    switch (command)
    {
        case 1: if (! startRecording()) defer (1); break;
        case 2: startReplay(); break;
        case 3: setTakeIdle (false); break;
        case 4: if (! clearTake()) defer (4); break;
        default: break;
    }
}

bool Processor::startRecording() noexcept
{
    // Never waits: when a save holds the lock this returns false with nothing changed, and
    // applyTakeCommand posts the command again.
    if (! takeLock.tryEnter())
        return false;

    // The reset comes before the capture, so the saved start state is the one the recording really
    // goes on from.
    engine.resetReverb();
    engine.captureSnapshot (*take->start, *take->ring);
    take->take.clear();
    take->rate = currentSampleRate;
    take->completeBlocks.store (0, std::memory_order_release);
    ++takeEdits;
    takeLock.exit();

    takeState = TakeStatus::recording;
    takeStatus.rateMatches.store (true);
    publishTakeStatus();
    return true;
}

void Processor::startReplay() noexcept
{
    auto& t = take->take;
    // Lengths and positions in a take are counted in samples, so a take recorded at 44100 Hz is
    // not started at 48000 Hz.
    if (takeState == TakeStatus::recording || t.empty() || take->rate != currentSampleRate)
        return;

    // The live state is saved before anything changes the engine, because endTakeReplay returns to
    // it. The live notes are released before the restore replaces the state that knows them, and
    // the notes of the start state are sent after it.
    engine.captureSnapshot (*liveBackup, *liveBackupRing);
    engine.releaseAllMidiNotes (0);
    engine.restoreSnapshot (*take->start, *take->ring);
    engine.resendSoundingNotes (0);
    t.rewind();
    replayedSamples = 0;
    takeState = TakeStatus::playing;
    publishTakeStatus();
}

bool Processor::clearTake() noexcept
{
    if (! takeLock.tryEnter())
        return false;

    take->take.clear();
    take->rate = 0.0;
    take->completeBlocks.store (0, std::memory_order_release);
    ++takeEdits;
    takeLock.exit();

    takeState = TakeStatus::none;
    takeStatus.rateMatches.store (true);
    publishTakeStatus();
    return true;
}

void Processor::setTakeIdle (bool full) noexcept
{
    // An empty take becomes none even when full is set, for example when recording stops before
    // its first block.
    if (take->take.empty())
        takeState = TakeStatus::none;
    else
        takeState = full ? TakeStatus::full : TakeStatus::ready;
    publishTakeStatus();
}

void Processor::publishTakeStatus() noexcept
{
    // A cleared take has rate 0, which cannot serve as a divisor, so the current rate stands in.
    const double rate = take->rate > 0.0 ? take->rate : currentSampleRate;
    takeStatus.state.store (takeState);
    takeStatus.lengthSeconds.store ((double) take->take.lengthSamples / rate);
    takeStatus.positionSeconds.store ((double) replayedSamples / rate);
}

// Takes a block whole or not at all: everything is counted against the limits before the first
// append. A refused block therefore leaves the take as it was, and the appends stay within the
// reserved capacity.
bool Processor::recordTakeBlock (TakeBlock context, const juce::MidiBuffer& midi) noexcept
{
    auto& t = take->take;
    const auto count = std::min (registry.count(), t.lastValues.size());
    const float* values = registry.snapshot().data();
    // The first block stores every parameter it covers, which gives the replay a full set of
    // values; later blocks store only differences.
    const bool first = t.blocks.empty();

    // A NaN on either side counts as a change.
    auto changed = [&] (size_t i) { return first || ! (values[i] == t.lastValues[i]); };

    size_t changes = 0;
    for (size_t i = 0; i < count; ++i)
        if (changed (i))
            ++changes;

    auto accepted = [&] (const juce::MidiMessageMetadata& m)
    {
        return m.samplePosition >= 0 && m.samplePosition < context.samples && isTakeMidiEvent (m.data, m.numBytes);
    };
    size_t midiCount = 0;
    for (const auto m : midi)
        if (accepted (m))
            ++midiCount;

    const auto points = automation.pointCount();
    const auto commands = (size_t) drainedCount;
    const auto maximumLength = (std::int64_t) std::llround (TakeLimits::seconds * currentSampleRate);
    // The block count is tested with >= because this block adds one more. The other sums already
    // include the new items, so filling an array exactly to its limit is accepted.
    if (t.blocks.size() >= TakeLimits::blocks || t.changes.size() + changes > TakeLimits::changes
        || t.commands.size() + commands > TakeLimits::commands || t.midi.size() + midiCount > TakeLimits::midi
        || t.points.size() + points > TakeLimits::points || t.lengthSamples + context.samples > maximumLength)
        return false;

    for (size_t i = 0; i < count; ++i)
        if (changed (i))
            t.changes.push_back ({ (std::uint16_t) i, 0, values[i] });
    std::copy (values, values + count, t.lastValues.begin());

    t.commands.insert (t.commands.end(), drainedCommands.begin(), drainedCommands.begin() + (std::ptrdiff_t) commands);
    t.points.insert (t.points.end(), automation.points(), automation.points() + points);
    // The engine reads seven bits of each data byte; the take stores what it reads.
    for (const auto m : midi)
        if (accepted (m))
            t.midi.push_back ({ m.samplePosition, m.data[0], (std::uint8_t) (m.data[1] & 0x7f), (std::uint8_t) (m.data[2] & 0x7f), 0 });

    // Changes and commands are kept as counts per block, MIDI and points as running ends. With 3
    // events in the first block and 2 in the second, midiEnd is 3, then 5, and replay finds the
    // second block's events as 5 - 3 = 2.
    context.changes = (std::uint16_t) changes;
    context.commands = (std::uint16_t) commands;
    context.midiEnd = (std::int32_t) t.midi.size();
    context.pointEnd = (std::int32_t) t.points.size();
    t.blocks.push_back (context);
    t.lengthSamples += context.samples;
    // The block's items are in place before a save can count it.
    take->completeBlocks.store ((std::int32_t) t.blocks.size(), std::memory_order_release);
    ++takeEdits;
    takeStatus.lengthSeconds.store ((double) t.lengthSamples / take->rate);
    return true;
}

// Returns how many samples of the buffer the take filled, which is fewer than the buffer holds
// when the take ends inside it. The cursors live in the take, so a recorded block can continue in
// the next call.
int Processor::replayTake (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) noexcept
{
    auto& t = take->take;
    const int numSamples = buffer.getNumSamples();
    const auto blocks = (std::int64_t) t.blocks.size();
    const auto count = registry.count();
    float* values = automation.replayValues();
    float* snapshot = registry.snapshot().data();

    int h = 0;
    while (h < numSamples && t.nextBlock < blocks)
    {
        const auto& block = t.blocks[(size_t) t.nextBlock];
        const bool pieceStarts = t.positionInBlock == 0 || t.positionInBlock >= t.nextBoundary;

        // A recorded block begins: its parameter values, then its automation from them.
        if (t.positionInBlock == 0)
        {
            for (int k = 0; k < block.changes; ++k)
            {
                const auto& change = t.changes[(size_t) t.nextChange + (size_t) k];
                // A stored index beyond the registered parameters is skipped, so it cannot write
                // outside the array. Values without a change carry over from the block before.
                if (change.index < count)
                    values[change.index] = change.value;
            }
            t.nextChange += block.changes;
            std::copy (values, values + count, snapshot);
            automation.buildAutomationQueue (automation.replayQueue(), t.points.data() + t.nextPoint,
                                             (size_t) (block.pointEnd - t.nextPoint), values);
            t.nextPoint = block.pointEnd;
            t.nextBoundary = 0;
        }

        if (pieceStarts)
        {
            const bool firstPiece = t.positionInBlock == 0;
            t.pieceStart = t.positionInBlock;
            t.nextBoundary = automation.advanceAutomation (automation.replayQueue(), t.positionInBlock, block.samples);

            auto piece = block;
            // Moves the musical position to the start of this piece. At 120 BPM and 48000 Hz a
            // sample is 1/24000 quarter note, so a piece that starts 240 samples into a block at
            // 4.0 gets 4.01.
            piece.position = block.position + t.positionInBlock * block.quarterNotesPerSample;
            piece.samples = t.nextBoundary - t.positionInBlock;
            std::span<const UiCommand> commands;
            if (firstPiece)
            {
                commands = { t.commands.data() + t.nextCommand, (size_t) block.commands };
                t.nextCommand += block.commands;
            }
            else
            {
                // The reset and the commands belong to the recorded block's first piece; repeating
                // them here would apply them again at each automation boundary.
                piece.reset = 0;
                piece.continued = 1;
                piece.commands = 0;
            }
            // Loaded projects and poses wait for the live part.
            engine.prepareSubBlock (piece, h, false, commands);
            if (engine.takeLatencyChange() && juce::MessageManager::getInstanceWithoutCreating() != nullptr)
                triggerAsyncUpdate();
        }
        else
        {
            // Gives where the piece began relative to this buffer. When a 512-sample piece is
            // played in buffers of 256, the second call has h = 0 and position 256, which gives
            // -256.
            engine.continuePiece (h - (t.positionInBlock - t.pieceStart));
        }

        const ReplayPiece replay { { t.midi.data() + t.nextMidi, (size_t) (block.midiEnd - t.nextMidi) },
                                   h - t.positionInBlock, ! pieceStarts };
        const int length = std::min (t.nextBoundary - t.positionInBlock, numSamples - h);
        engine.renderSubBlock (buffer, midi, h, length, true, replay);

        h += length;
        replayedSamples += length;
        t.positionInBlock += length;
        if (t.positionInBlock >= block.samples)
        {
            // This cursor moves only at the block's end, because each piece is handed all the MIDI
            // of its block. The change, command and point cursors already moved when the block
            // began.
            t.nextMidi = block.midiEnd;
            ++t.nextBlock;
            t.positionInBlock = 0;
        }
    }

    takeStatus.positionSeconds.store ((double) replayedSamples / currentSampleRate);

    if (t.nextBlock >= blocks)
    {
        // With h equal to numSamples there is no sample left in this buffer to carry the note
        // releases, so the ending is left pending.
        if (h < numSamples)
            endTakeReplay (h);
        else
            replayEndPending = true;
    }
    return h;
}

void Processor::endTakeReplay (int offset) noexcept
{
    engine.releaseAllMidiNotes (offset);
    engine.restoreSnapshot (*liveBackup, *liveBackupRing);
    // The backup was captured before startReplay released the live notes, so it can still hold
    // them as sounding; they are dropped after the restore.
    engine.forgetMidiNotes();
    takeState = take->take.empty() ? TakeStatus::none : TakeStatus::ready;
    publishTakeStatus();
}
} // namespace kinetara

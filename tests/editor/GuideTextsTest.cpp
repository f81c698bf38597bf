/*
 * Tests the guide lookups on their own, without an editor: sample rows are compared word for word,
 * the texts are checked for length and uniqueness, and indexes off either end must give the
 * nearest row. Where two lookups should agree, the tests compare the returned pointers, so the
 * same row is required and not just equal wording.
 */
#include "views/GuideTexts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kinetara
{
namespace
{
    // The three texts as one key for the uniqueness check. Two guides may therefore share one
    // text, as long as they differ in another.
    std::string all (const GuideText* g) { return std::string (g->physics) + "|" + g->hear + "|" + g->use; }
} // namespace

TEST (GuideTexts, TheExampleRowsReadAsWritten)
{
    const auto* fall = particleLabGuide (0);
    EXPECT_STREQ (fall->physics, "A body accelerates under the selected gravity and transfers energy when it reaches the floor. "
                                 "The materials affect how much it rebounds.");
    EXPECT_STREQ (fall->use, "Drag the body up and release, or press Drop sphere. Compare Earth and Moon at the same height.");
    EXPECT_STREQ (waveTankGuide (2)->hear, "A pickup near a maximum measures a stronger signal than one near a cancellation band. "
                                           "Interference cues can be enabled separately.");
    EXPECT_STREQ (soundWavesGuide (false, false)->hear,
                  "MIDI In shows the keys you press and the traces show their playback pitches. Turn on Lock MIDI pitch to play "
                  "C4 at 261.6 Hz at any time scale. With the lock off, C4 at 0.25x sounds two octaves lower.");
    EXPECT_STREQ (experimentGuide (2, 0)->hear, "A key crossing triggers a pitched event. The Live sound follows horizontal movement.");
}

// Every experiment the user can open has three texts of its own; room 2 answers by mechanism and
// every other room ignores the mechanism.
TEST (GuideTexts, EveryExperimentHasItsOwnThreeTexts)
{
    std::set<std::string> seen;
    const auto take = [&] (const GuideText* g) {
        for (const char* text : { g->physics, g->hear, g->use })
        {
            EXPECT_GT (std::string (text).size(), 20u);
            // A guide text has to be a single paragraph.
            EXPECT_EQ (std::string (text).find ('\n'), std::string::npos);
        }
        // `insert` reports false for a key already in the set, so the guide that repeats an
        // earlier one is named by its physics text.
        EXPECT_TRUE (seen.insert (all (g)).second) << g->physics;
    };
    for (int room = 0; room < 44; ++room)
    {
        if (room == 2)
            continue;
        take (experimentGuide (room, 0));
        // Mechanism 3 is valid for room 2 but must make no difference here.
        EXPECT_EQ (experimentGuide (room, 3), experimentGuide (room, 0)) << room;
    }
    for (int mechanism = 0; mechanism < 4; ++mechanism)
        take (experimentGuide (2, mechanism));
    for (int scene = 0; scene < 16; ++scene)
        take (particleLabGuide (scene));
    for (int scene = 0; scene < 6; ++scene)
        take (waveTankGuide (scene));
    take (soundWavesGuide (false, false));
    take (soundWavesGuide (true, false));
    take (soundWavesGuide (true, true));
    // 43 rooms, 4 mechanisms, 16 Particle Lab scenes, 6 Wave Tank scenes and 3 Sound Waves states
    // make 72. Adding an experiment means changing this sum and the loop bounds above.
    EXPECT_EQ (seen.size(), 72u);

    // Effects count only with the waveguide on, so this fourth combination has no text of its own.
    EXPECT_EQ (soundWavesGuide (false, true), soundWavesGuide (false, false));
}

// A replayed take hands the lookups whatever indexes it recorded.
TEST (GuideTexts, IndexesOutsideATableGiveItsFirstOrLastRow)
{
    struct Case
    {
        const GuideText* below;
        const GuideText* above;
        const GuideText* first;
        const GuideText* last;
    };
    // For 99 the last rows are room 43, mechanism 3, Particle Lab scene 15 and Wave Tank scene 5.
    // The second row holds the room at 2 and runs the mechanism out of range.
    const Case cases[] {
        { experimentGuide (-1, 0), experimentGuide (99, 0), experimentGuide (0, 0), experimentGuide (43, 0) },
        { experimentGuide (2, -1), experimentGuide (2, 99), experimentGuide (2, 0), experimentGuide (2, 3) },
        { particleLabGuide (-1), particleLabGuide (99), particleLabGuide (0), particleLabGuide (15) },
        { waveTankGuide (-1), waveTankGuide (99), waveTankGuide (0), waveTankGuide (5) },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (c.below, c.first);
        EXPECT_EQ (c.above, c.last);
    }
}
} // namespace kinetara

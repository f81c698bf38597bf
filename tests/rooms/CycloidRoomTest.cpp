/*
 * Checks the bead races of the cycloid room in both modes: mode 0 runs three different tracks from
 * start to finish, and mode 1 lets three beads slide in one cycloid bowl. Configuring computes
 * gate and finish times in advance, launching starts a state, and ticking sounds each moment the
 * race time passes. The tracks must come from the same parameters as the race. In the events, 182
 * is the launch, 183 to 185 are the gates and 186 to 188 the arrivals of the first to third bead.
 */
#include "rooms/CycloidRoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace kinetara::test
{
namespace
{
    using Room = CycloidRoom;

    // The starts are signed, one per bead, and the sign picks the side of the bowl.
    Room::Parameters bowlOf (std::array<float, 3> starts)
    {
        Room::Parameters p;
        p.mode = 1;
        p.starts = starts;
        return p;
    }

    // Every event of a launched run, ticked to its end.
    std::vector<SoundEvent> race (const Room::Parameters& p, const Room::Tracks& tracks, double step = 1.0 / 360.0)
    {
        Room::State s;
        // The launch event is returned by launch itself and not by a tick, so it is put first by
        // hand.
        std::vector<SoundEvent> events { Room::launch (s, p, tracks, 0, 1.0f) };
        // running turns false once the race is over, or is never true when there is nothing to
        // run. The limit only guards against a race that does not end.
        for (int i = 0; i < 1000000 && s.running; ++i)
        {
            const auto batch = Room::tick (s, p, tracks, step);
            events.insert (events.end(), batch.events.begin(), batch.events.begin() + batch.count);
        }
        return events;
    }

    std::vector<int> kindsOf (const std::vector<SoundEvent>& events)
    {
        std::vector<int> kinds;
        for (const auto& e : events)
            kinds.push_back (e.kind);
        return kinds;
    }
} // namespace

TEST (CycloidRoom, TheCycloidJoinsStartAndFinishAndWinsTheDefaultRace)
{
    const Room::Parameters p;
    const auto t = std::make_unique<Room::Tracks> (Room::configure (p));
    // Fraction 1 along the first track must land on the finish, which shows that the angle span
    // and radius were solved correctly.
    const auto end = Room::trackPoint (p, t->angleSpan, t->radius, 0, 1.0);
    EXPECT_NEAR (end.x, p.span, 1e-9);
    EXPECT_NEAR (end.y, p.height, 1e-9);
    EXPECT_LT (t->tracks[0].finish, t->tracks[1].finish);
    EXPECT_LT (t->tracks[0].finish, t->tracks[2].finish);

    // The straight ramp from rest in closed form: L / (v_end / 2).
    const double ramp = std::hypot (p.span, p.height) / (std::sqrt (2.0 * p.gravity * p.height) / 2.0);
    EXPECT_NEAR (t->tracks[1].finish, ramp, 1e-6 * ramp);

    // One launch, one gate and one arrival per bead; the arrivals in the order of their times.
    const auto events = race (p, *t);
    std::vector<int> arrivals;
    int gates = 0;
    for (const auto kind : kindsOf (events))
    {
        if (kind >= 186)
            arrivals.push_back (kind);
        gates += kind >= 183 && kind <= 185 ? 1 : 0;
    }
    EXPECT_EQ (kindsOf (events).front(), 182);
    EXPECT_EQ (gates, 3);
    // Which of the other two tracks is faster depends on the custom shape, so the expected order
    // is taken from the computed times.
    const bool straightBeforeCustom = t->tracks[1].finish < t->tracks[2].finish;
    EXPECT_EQ (arrivals, (std::vector<int> { 186, straightBeforeCustom ? 187 : 188, straightBeforeCustom ? 188 : 187 }));
    // The cycloid's arrival sounds at the finish.
    for (const auto& e : events)
        if (e.kind == 186)
        {
            EXPECT_NEAR (e.x, 3.8f, 1e-4f);
            EXPECT_NEAR (e.y, 1.9f, 1e-4f);
        }
}

TEST (CycloidRoom, AHoopTakesRootTwoTimesLongerEverywhere)
{
    for (const int mode : { 0, 1 })
    {
        SCOPED_TRACE (mode);
        Room::Parameters slide;
        slide.mode = mode;
        auto hoop = slide;
        hoop.body = 3;
        const auto a = std::make_unique<Room::Tracks> (Room::configure (slide));
        const auto b = std::make_unique<Room::Tracks> (Room::configure (hoop));
        // A rolling hoop puts as much energy into spinning as into moving, which halves its
        // acceleration. Times grow with the inverse root of the acceleration, hence the factor
        // sqrt(2) for every gate and finish.
        EXPECT_DOUBLE_EQ (b->acceleration, a->acceleration / 2.0);
        for (int track = 0; track < 3; ++track)
        {
            EXPECT_NEAR (b->tracks[(size_t) track].finish, std::sqrt (2.0) * a->tracks[(size_t) track].finish, 1e-9);
            EXPECT_NEAR (b->tracks[(size_t) track].gate, std::sqrt (2.0) * a->tracks[(size_t) track].gate, 1e-9);
            // The time tables are compared only in the race, at every 64th entry.
            for (size_t j = 0; mode == 0 && j < a->tracks[0].times.size(); j += 64)
                EXPECT_NEAR (b->tracks[(size_t) track].times[j], std::sqrt (2.0) * a->tracks[(size_t) track].times[j], 1e-9);
        }
    }
}

TEST (CycloidRoom, BowlBeadsArriveTogetherAndOnlyThoseAboveTheGatePassIt)
{
    const struct
    {
        const char* what;
        std::array<float, 3> starts;
        std::vector<int> kinds;   // after the launch: the lowest start passes its gate first, all arrive in one tick
    } cases[] {
        { "the defaults", { -0.82f, 0.56f, 0.3f }, { 185, 184, 183, 186, 187, 188 } },
        { "C below the gate", { -0.82f, 0.56f, 0.1f }, { 184, 183, 186, 187, 188 } },
        { "C at the bottom", { -0.82f, 0.56f, 0.01f }, { 184, 183, 186, 187 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto p = bowlOf (c.starts);
        const auto t = std::make_unique<Room::Tracks> (Room::configure (p));
        // A quarter of the swing, the same for any start height: this is the tautochrone property
        // of the cycloid. With a bowl depth of h = 2r the rate sqrt(g / (4r)) becomes sqrt(g /
        // (2h)).
        const double together = (std::numbers::pi / 2.0) / t->angularRate;
        EXPECT_NEAR (t->angularRate, std::sqrt (p.gravity / (2.0 * p.height)), 1e-12);
        for (int bead = 0; bead < 3; ++bead)
            EXPECT_EQ (t->tracks[(size_t) bead].finish, std::abs (c.starts[(size_t) bead]) >= 0.015f ? together : 0.0);

        auto kinds = kindsOf (race (p, *t));
        ASSERT_FALSE (kinds.empty());
        EXPECT_EQ (kinds.front(), 182);
        kinds.erase (kinds.begin());
        EXPECT_EQ (kinds, c.kinds);
    }
}

TEST (CycloidRoom, MomentsOfOneTickSoundBeadByBead)
{
    const Room::Parameters p;
    const auto t = std::make_unique<Room::Tracks> (Room::configure (p));
    // One step of 1000 s covers the entire race. The events then come out bead by bead, gate
    // before arrival, and not sorted by time as they are across small steps.
    EXPECT_EQ (kindsOf (race (p, *t, 1000.0)), (std::vector<int> { 182, 183, 186, 184, 187, 185, 188 }));
}

TEST (CycloidRoom, ALaunchWithNothingToRunSoundsButDoesNotRun)
{
    // All three starts are within 0.015 of the bottom, so no bead has a finish time and the race
    // length is 0.
    const auto p = bowlOf ({ 0.01f, -0.01f, 0.0f });
    const auto t = std::make_unique<Room::Tracks> (Room::configure (p));
    EXPECT_EQ (Room::raceLength (*t), 0.0);
    Room::State s;
    const auto e = Room::launch (s, p, *t, 2, 0.5f);
    EXPECT_EQ (e.kind, 182);
    // The launch still answers with its event, here 48 above the root of 2 that was passed in.
    EXPECT_EQ (e.note, 50);
    EXPECT_FLOAT_EQ (e.energy, 0.36f);
    EXPECT_FLOAT_EQ (e.x, 0.0f);
    EXPECT_FLOAT_EQ (e.y, (0.3f - 0.5f) * 3.8f);
    EXPECT_FALSE (s.running);
    EXPECT_EQ (Room::tick (s, p, *t, 1.0 / 360.0).count, 0);
}

TEST (CycloidRoom, BindingRestartsForTheShapeAndOnlyRetimesForTheGate)
{
    Room::Parameters parameters;
    Room::State state;
    double accumulator = 0.0;
    auto tracks = std::make_unique<Room::Tracks> (Room::configure (parameters));
    // The references let bind replace the parameters and tracks in place, while the tests keep
    // looking at the same objects.
    RoomRefs<Room> refs { parameters, state, accumulator, tracks.get() };
    Room::launch (state, parameters, *tracks, 0, 1.0f);
    for (int i = 0; i < 100; ++i)
        Room::tick (state, parameters, *tracks, 1.0 / 360.0);
    // Taken after 100 ticks, when the race time is no longer 0, so an unwanted reset would show.
    const auto running = state;

    const struct
    {
        const char* what;
        void (*change) (Room::Parameters&);
        bool restarts, retimes;
    } changes[] {
        { "gate", [] (Room::Parameters& q) { q.gate = 0.6f; }, false, true },
        { "clock", [] (Room::Parameters& q) { q.clock = 3.0f; }, false, false },
        { "starts in the race", [] (Room::Parameters& q) { q.starts[1] = -0.2f; }, false, false },
        { "span", [] (Room::Parameters& q) { q.span = 9.0f; }, true, true },
        { "launch speed", [] (Room::Parameters& q) { q.initialSpeed = 2.0f; }, true, true },
        { "body", [] (Room::Parameters& q) { q.body = 1; }, true, true },
        { "mode", [] (Room::Parameters& q) { q.mode = 1; }, true, true },
    };
    for (const auto& c : changes)
    {
        SCOPED_TRACE (c.what);
        // Back to the defaults before each case, so that next differs from the bound parameters in
        // one field only.
        parameters = {};
        *tracks = Room::configure (parameters);
        const double gateBefore = tracks->tracks[1].gate, finishBefore = tracks->tracks[1].finish;
        auto next = parameters;
        c.change (next);
        // bind only reports that a restart is needed and leaves carrying it out to its caller.
        EXPECT_EQ (Room::bind (refs, next, {}), c.restarts);
        EXPECT_EQ (tracks->tracks[1].gate != gateBefore || tracks->tracks[1].finish != finishBefore, c.retimes);
        EXPECT_EQ (state.raceTime, running.raceTime);   // the binding itself never touches the race
    }
}
} // namespace kinetara::test

// kinetara-sim scene: runs one Particle Lab scene without a host and counts what it sounds.
#include "Commands.h"

#include "../common/CommandLine.h"
#include "lab/SphereWorld.h"
#include "parameters/ParameterTables.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>


namespace kinetara::sim
{

namespace
{
    // The world settings that loading each experiment sets before its reset.
    struct SceneSetup
    {
        // The four whole numbers are passed unchanged to the SphereWorldSettings fields of the
        // same names.
        int shape;
        int ball;
        int wall;
        int field;
        float strength;
        float bounce;
        bool split;
    };

    // The row number is the scene index, so the rows must stay in the same order as sceneNames.
    // Too many rows fail to compile, but a missing one would compile and leave the last scene with
    // zeros.
    constexpr std::array<SceneSetup, SphereWorld::sceneCount> sceneSetups { {
        { 0, 1, 0, 0, 9.81f, 1.0f, false },    // Free Fall
        { 2, 3, 2, 0, 2.5f, 1.06f, false },    // Ricochet
        { 1, 1, 1, 0, 3.8f, 1.18f, true },     // Fission
        { 3, 2, 1, 2, 6.1f, 1.09f, false },    // Orbit
        { 4, 3, 1, 0, 3.5f, 1.18f, false },    // Pulse Circle
        { 0, 0, 2, 0, 9.81f, 0.93f, false },   // Plinko Lab
        { 0, 2, 0, 0, 9.81f, 1.0f, false },    // Pendulum Wave
        { 2, 1, 2, 3, 3.7f, 0.93f, false },    // Charge Lab
        { 0, 2, 0, 0, 9.81f, 1.2f, false },    // Newton's Cradle
        { 0, 1, 0, 1, 9.5f, 0.93f, false },    // Harmonograph
        { 0, 1, 1, 4, 4.0f, 0.98f, false },    // Cyclotron
        { 0, 3, 2, 0, 0.0f, 1.2f, false },     // Wormhole
        { 0, 2, 0, 0, 9.81f, 0.95f, false },   // Chaos Pendulum
        { 3, 3, 2, 0, 0.0f, 1.2f, false },     // Escape Arena
        { 0, 2, 0, 0, 0.0f, 1.11f, false },    // Domino Chain
        { 0, 2, 0, 1, 11.0f, 0.96f, false },   // Coupled Springs
    } };

    // A name left out would compile too, leaving a null pointer at the end that is later handed to
    // printf.
    constexpr std::array<const char*, SphereWorld::sceneCount> sceneNames { {
        "Free Fall", "Ricochet", "Fission", "Orbit", "Pulse Circle", "Plinko Lab", "Pendulum Wave", "Charge Lab",
        "Newton's Cradle", "Harmonograph", "Cyclotron", "Wormhole", "Chaos Pendulum", "Escape Arena", "Domino Chain",
        "Coupled Springs" } };

    // The + 1 gives curveCross, the highest kind counted separately, a slot of its own; anything
    // above it is added to otherKinds.
    constexpr int particleLabKinds = kindNumber (EventKind::curveCross) + 1;

    // The scene range and the limit of 24 spheres are written out as text, while the checks use
    // SphereWorld::sceneCount and SphereWorld::maxSpheres; keep them in step.
    const cli::Command command { "kinetara-sim", "scene", { "INDEX" },
                                 "Runs Particle Lab scene INDEX (0 to 15) at 360 ticks per second and prints its sound events\n"
                                 "  counted by kind.",
                                 { { "seconds", "S", "simulated seconds, 0.01 to 3600 (default 10)" },
                                   { "spheres", "K", "add spheres until K are live, 0 to 24" } } };
}

int runSceneCommand (int argc, const char* const* argv)
{
    const auto args = cli::Arguments::parse (command, argc, argv);
    if (args.helpRequested())
    {
        std::fputs (cli::helpText (command).c_str(), stdout);
        return 0;
    }

    long long index = -1;
    const auto& word = args.positional (0);
    if (! cli::parseWholeNumber (word, index) || index < 0 || index >= SphereWorld::sceneCount)
        throw cli::UsageError ("INDEX: expected a Particle Lab scene from 0 to 15, got " + cli::inQuotes (word));
    const int scene = (int) index;
    const double seconds = args.number ("seconds", 10.0, 0.01, 3600.0, "a number of seconds");
    // The default of -1 lies below the accepted range and means that no target was given; the
    // filling loop then adds nothing. A target below the scene's own number of spheres also
    // changes nothing, as spheres are only added.
    const int sphereTarget = args.integer ("spheres", -1, 0, SphereWorld::maxSpheres, "a number of spheres");

    // The world is large; keep it off the stack.
    static SphereWorld world;
    const auto& setup = sceneSetups[(size_t) scene];
    SphereWorldSettings settings;
    settings.shape = setup.shape;
    settings.ball = setup.ball;
    settings.wall = setup.wall;
    settings.field = setup.field;
    settings.strength = setup.strength;
    settings.bounce = setup.bounce;
    settings.split = setup.split;
    world.applySettings (settings);
    world.resetScene (scene);

    // Extra spheres on a fixed grid near the top, so that every run is the same.
    for (int k = 0; world.sphereCount < sphereTarget && k < 96; ++k)
    {
        const Vec2 position { -3.6f + 0.9f * (float) (k % 9), -1.9f + 0.75f * (float) (k / 9 % 5) };
        const Vec2 velocity { 1.3f * std::cos ((float) k * 2.4f), 1.3f * std::sin ((float) k * 2.4f) };
        world.addSphere (position, velocity, -1, 0.2f);
    }
    // Taken after the extra spheres are added, so the "at start" figure includes them.
    const int startSpheres = world.sphereCount;

    // Free Fall waits for the Drop button; press it once so the run shows the fall.
    bool released = false;
    // The test looks for a parked sphere and not for a scene number, so any scene that starts with
    // one gets the release. The flag is kept for the report.
    for (int i = 0; i < world.sphereCount; ++i)
        released = released || world.spheres[(size_t) i].parked;
    if (released)
        world.dropSphere();

    // Rounds to the nearest whole tick: 10 seconds give 3600 ticks, and the shortest run, 0.01
    // seconds or 3.6 ticks, gives 4.
    const auto ticks = (long long) std::llround (seconds * 360.0);
    std::array<long long, particleLabKinds> counts {};
    long long otherKinds = 0, total = 0, fullTicks = 0;
    float fastest = 0.0f;

    for (long long t = 0; t < ticks; ++t)
    {
        const auto batch = world.step();
        total += batch.count;
        // A batch at capacity has no room for another event, so this count warns the reader that
        // the totals might be short.
        if (batch.count >= EventBatch::capacity)
            ++fullTicks;
        for (int e = 0; e < batch.count; ++e)
        {
            const int kind = batch.events[(size_t) e].kind;
            // The check keeps the array index in range, and the else branch makes the counted
            // kinds and otherKinds add up to total.
            if (kind >= 0 && kind < particleLabKinds)
                ++counts[(size_t) kind];
            else
                ++otherKinds;
        }
        // Speeds are sampled once after each step, so the speeds before the first step are not
        // included. sphereCount is read afresh because the number of spheres can change during the
        // run.
        for (int i = 0; i < world.sphereCount; ++i)
            fastest = std::max (fastest, length (world.spheres[(size_t) i].velocity()));
    }

    int outside = 0;
    // Scene 12, Chaos Pendulum, leaves its first two spheres out of this count. The test is made
    // once, after the last tick, so a sphere that left the chamber and came back is not counted.
    for (int i = scene == 12 ? 2 : 0; i < world.sphereCount; ++i)
        if (! world.chamber.contains (world.spheres[(size_t) i].position(), world.spheres[(size_t) i].radius))
            ++outside;

    std::printf ("scene %d \"%s\": %.2f s (%lld ticks), spheres %d at start, %d at end\n", scene,
                 sceneNames[(size_t) scene], seconds, ticks, startSpheres, world.sphereCount);
    if (released)
        std::printf ("(the parked sphere was released by Drop sphere at the start)\n");
    std::printf ("%-6s %-18s %-16s %10s\n", "kind", "id", "name", "events");
    // Kinds without events get no row. k indexes eventTypes directly, so that table must have at
    // least particleLabKinds entries, in order of kind.
    for (int k = 0; k < particleLabKinds; ++k)
        if (counts[(size_t) k] > 0)
            std::printf ("%-6d %-18s %-16s %10lld\n", k, eventTypes[(size_t) k].id, eventTypes[(size_t) k].name,
                         counts[(size_t) k]);
    if (otherKinds > 0)
        std::printf ("other kinds: %lld\n", otherKinds);
    // The rate divides by the seconds asked for, not by the rounded ticks, which matters only in
    // very short runs.
    std::printf ("total events %lld (%.1f per second), ticks with a full batch %lld\n", total,
                 seconds > 0.0 ? (double) total / seconds : 0.0, fullTicks);
    // The limit of 88 is printed text; nothing here compares the speed with it. The line is left
    // open so that a circular chamber can add its radius before the newline.
    std::printf ("fastest sphere %.3f (limit 88), spheres outside the chamber %d, total energy %.4f",
                 (double) fastest, outside, (double) world.totalEnergy());
    if (world.chamber.isCircle())
        std::printf (", chamber radius %.3f", (double) world.chamber.radius);
    std::printf ("\n");
    return 0;
}

} // namespace kinetara::sim

// kinetara-sim tank EXPERIMENT [--seconds S] [--png F.png]
// Runs a Wave Tank experiment with the instrument's default settings and a fixed script of drops,
// prints every sound event and a coarse picture of the surface at the end.
#include "Commands.h"

#include "../common/Files.h"
#include "lab/TankGrains.h"
#include "lab/WaveTank.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#if defined(__SSE__)
 #include <xmmintrin.h>
#endif

namespace kinetara::sim
{
namespace
{
// The position of a name is the experiment number that parseExperiment returns and
// WaveTank::configure receives. experimentTitles is read with the same number, so both lists must
// keep the same order.
const char* const experimentNames[] = { "open", "single-slit", "double-slit", "refraction", "barrier", "chladni" };
const char* const experimentTitles[] = { "Open tank", "Single slit", "Double slit", "Refraction", "Solid barrier", "Chladni plate" };

// Instrument defaults of the tank parameters.
constexpr int defaultOutline = 2;  // Ellipse
// The banner in runTankCommand spells out "Ellipse, steel walls" as fixed text, so a change to
// this value or to defaultOutline needs the same change there.
constexpr int defaultWall = 2;     // Steel
constexpr float defaultWaveSpeed = 0.71f;
constexpr float defaultWaveDamp = 0.18f;
constexpr float defaultSlitWidth = 1.0f;
constexpr float defaultPlateHz = 150.0f;
constexpr float defaultSourceSpeed = 0.56f;
constexpr float defaultSensitivity = 1.0f;
constexpr float defaultCrest = 0.043f;
const std::array<int, 4> defaultCrestNotes { 64, 76, 68, 72 };

struct ScriptedDrop
{
    // time counts in seconds from the start of a round, not of the run; x and y are tank
    // coordinates with the origin at the centre.
    float time, x, y, strength;
};

// Repeats every 1.5 s: a drop left of the barrier column, then a second one beside it so that two
// excitations overlap.
constexpr float scriptPeriod = 1.5f;
// Entries must stay sorted by time and below scriptPeriod, because the loop in runTankCommand
// stops at the first drop that is not yet due and would deliver a misplaced one late.
constexpr ScriptedDrop script[] = { { 0.0f, -2.4f, 0.0f, 1.0f }, { 0.25f, -2.4f, 1.0f, 1.0f } };

const char* kindName (int kind)
{
    switch (kind)
    {
        case 17: return "Drop";
        case 18: return "Reflection";
        case 19: return "Reinforcement";
        case 20: return "Cancellation";
        case 29: return "Pickup crest";
        case 30: return "Grain settling";
        case 33: return "Pickup C crest";
        case 34: return "Pickup D crest";
        default: return "Event";
    }
}

// Names must match exactly, including case. A single digit is the second way in, and -1 tells the
// caller that neither matched.
int parseExperiment (const char* text)
{
    for (int i = 0; i < 6; ++i)
        if (std::strcmp (text, experimentNames[i]) == 0)
            return i;
    if (std::strlen (text) == 1 && text[0] >= '0' && text[0] <= '5')
        return text[0] - '0';
    return -1;
}

// The bands are symmetric around rest, and a limit belongs to the weaker band: 0.05 gives the
// single quote and -0.05 the comma, while 0.06 gives '+' and -0.06 gives '-'. The mask is tested
// first, so a closed cell shows '#' whatever height is stored for it.
char cellGlyph (const WaveTank& tank, int k)
{
    if (tank.openMask[(std::size_t) k] == 0)
        return '#';
    const float h = tank.surface.height[(std::size_t) k];
    if (h < -0.2f) return '=';
    if (h < -0.05f) return '-';
    if (h < -0.01f) return ',';
    if (h <= 0.01f) return ' ';
    if (h <= 0.05f) return '\'';
    if (h <= 0.2f) return '+';
    return '*';
}

// Builds the picture in layers, where a later one overwrites an earlier one: surface, grains,
// pickups. A pickup letter therefore hides a grain in the same cell, and several grains in one
// cell appear as a single 'o'.
void printSurface (const WaveTank& tank, const TankGrains& grains, bool plate)
{
    std::vector<std::string> lines ((std::size_t) WaveTank::rows, std::string ((std::size_t) WaveTank::columns, ' '));
    for (int i = 0; i < WaveTank::rows; ++i)
        for (int j = 0; j < WaveTank::columns; ++j)
            lines[(std::size_t) i][(std::size_t) j] = cellGlyph (tank, i * WaveTank::columns + j);

    int column = 0, row = 0;
    if (plate)
        for (int g = 0; g < grains.grainCount; ++g)
            if (WaveTank::cellAt ({ grains.grains[(std::size_t) g].x, grains.grains[(std::size_t) g].y }, column, row))
                lines[(std::size_t) row][(std::size_t) column] = 'o';

    for (int p = 0; p < WaveTank::pickupCount; ++p)
        if (tank.pickupEnabled (p) && WaveTank::cellAt (tank.pickups[(std::size_t) p], column, row))
            lines[(std::size_t) row][(std::size_t) column] = (char) ('A' + p);

    for (const auto& line : lines)
        std::printf ("  |%s|\n", line.c_str());
    std::printf ("  '#' closed  '*' '+' '\\'' crest  ',' '-' '=' trough%s  A-D pickups\n", plate ? "  'o' grain" : "");
}

//==============================================================================
// The picture: the surface at the end, coloured on a scale symmetric around rest that reaches the
// largest height of the open water, with the drawn walls, the barrier and its slits, a slower
// medium, the pickups and a legend of the scale and the time.
constexpr int cellPixels = 20;
// The help text states 840 x 644, which is 42 columns and 28 rows of 20 pixels plus the legend's
// 84, so a change to these sizes must be repeated there.
constexpr int tankWidth = WaveTank::columns * cellPixels;   // 840
constexpr int tankHeight = WaveTank::rows * cellPixels;     // 560
constexpr int legendHeight = 84;

// range must be above zero, which drawTank ensures. Heights beyond it are clamped to the end
// colours; with a range of 0.1, a height of -0.05 gives t = -0.5 and a colour halfway between
// white and blue.
juce::Colour heightColour (float h, float range)
{
    // Troughs blue, rest white, crests red.
    const float t = juce::jlimit (-1.0f, 1.0f, h / range);
    const auto rest = juce::Colour (0xfff7f7f7);
    return t < 0.0f ? rest.interpolatedWith (juce::Colour (0xff2166ac), -t)
                    : rest.interpolatedWith (juce::Colour (0xffb2182b), t);
}

// Moves the origin from the centre of the tank to the top left corner, then scales from tank units
// to cells and on to pixels. y is not flipped, so a larger y lies lower in the picture.
juce::Point<float> toPixels (TankPoint p)
{
    return { (p.x + WaveTank::halfWidth) / WaveTank::cellSize * (float) cellPixels,
             (p.y + WaveTank::halfHeight) / WaveTank::cellSize * (float) cellPixels };
}

void paintSurface (juce::Image& image, const WaveTank& tank, float range)
{
    const auto outside = juce::Colour (0xff2a2d36), barrier = juce::Colour (0xff5b6070), wall = juce::Colour (0xff8a6a4a);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < tankHeight; ++y)
        for (int x = 0; x < tankWidth; ++x)
        {
            // Integer division finds the cell, whose masks decide between water and solid, so
            // solid areas keep the blocky edges of the grid. A drawn wall is tested before the
            // barrier and wins where both claim a cell.
            const int column = x / cellPixels, row = y / cellPixels;
            const auto k = (std::size_t) (row * WaveTank::columns + column);
            auto colour = outside;
            if (tank.openMask[k] != 0)
            {
                // The inverse of toPixels, taken at the middle of the pixel. Water is sampled at
                // this point and not once per cell: pixel x = 30 lies in column 1 but is sampled
                // 1.525 cells from the left edge.
                const TankPoint p { ((float) x + 0.5f) / (float) cellPixels * WaveTank::cellSize - WaveTank::halfWidth,
                                    ((float) y + 0.5f) / (float) cellPixels * WaveTank::cellSize - WaveTank::halfHeight };
                colour = heightColour (WaveTank::sampleField (tank.surface.height, p), range);
            }
            else if (tank.wallMask[k] != 0)
                colour = wall;
            else if (WaveTank::insideObstacle (tank.geometry, WaveTank::cellCentre (column, row), tank.slitWidth))
                colour = barrier;
            pixels.setPixelColour (x, y, colour);
        }
}

// The edges between open cells of different wave speed.
void paintMediumBoundary (juce::Graphics& g, const WaveTank& tank)
{
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    for (int row = 0; row < WaveTank::rows; ++row)
        for (int column = 0; column < WaveTank::columns; ++column)
        {
            const auto k = (std::size_t) (row * WaveTank::columns + column);
            const float m = tank.mediumFactor[k];
            const float x = (float) (column * cellPixels), y = (float) (row * cellPixels);
            const auto differs = [&] (std::size_t other)
            {
                return tank.openMask[k] != 0 && tank.openMask[other] != 0 && tank.mediumFactor[other] != m;
            };
            // The bounds test must come before differs: in the last column k + 1 is the first cell
            // of the next row, and below the last row the index would leave the arrays.
            if (column + 1 < WaveTank::columns && differs (k + 1))
                g.drawLine (x + (float) cellPixels, y, x + (float) cellPixels, y + (float) cellPixels, 2.0f);
            if (row + 1 < WaveTank::rows && differs (k + (std::size_t) WaveTank::columns))
                g.drawLine (x, y + (float) cellPixels, x + (float) cellPixels, y + (float) cellPixels, 2.0f);
        }
}

// Each slit: an open run of the barrier's column between barrier cells, marked and named.
void paintSlits (juce::Graphics& g, const WaveTank& tank)
{
    int column = 0, row = 0;
    if (! WaveTank::cellAt ({ 0.12f, 0.0f }, column, row))
        return;
    const auto isOpen = [&] (int r) { return tank.openMask[(std::size_t) (r * WaveTank::columns + column)] != 0; };
    const auto isBarrier = [&] (int r)
    {
        // The loop below asks for r - 1 and end, which can be -1 or the row count, so the range is
        // tested here; beyond the grid there is no barrier.
        return r >= 0 && r < WaveTank::rows && WaveTank::insideObstacle (tank.geometry, WaveTank::cellCentre (column, r), tank.slitWidth);
    };

    // Walks the column in runs of equal openness. The inner loop accepts row r itself, so end is
    // at least r + 1 and the outer loop, which has no step of its own, moves on.
    for (int r = 0; r < WaveTank::rows;)
    {
        int end = r;
        while (end < WaveTank::rows && isOpen (end) == isOpen (r))
            ++end;
        // An open run without barrier on both sides is not a slit. With rows 10 to 12 open between
        // barrier rows 9 and 13, end is 13 and the marks lie at y = 200 and y = 260.
        if (isOpen (r) && isBarrier (r - 1) && isBarrier (end))
        {
            const float x = (float) (column * cellPixels), top = (float) (r * cellPixels), bottom = (float) (end * cellPixels);
            g.setColour (juce::Colours::black);
            g.drawLine (x - 6.0f, top, x + (float) cellPixels + 6.0f, top, 3.0f);
            g.drawLine (x - 6.0f, bottom, x + (float) cellPixels + 6.0f, bottom, 3.0f);
            g.drawText ("slit", juce::Rectangle<float> (x + (float) cellPixels + 8.0f, (top + bottom) / 2.0f - 9.0f, 40.0f, 18.0f),
                        juce::Justification::centredLeft);
        }
        r = end;
    }
}

void paintLegend (juce::Graphics& g, const WaveTank& tank, bool plate, float range, double seconds, const char* title)
{
    g.setColour (juce::Colour (0xff1c1e24));
    g.fillRect (0, tankHeight, tankWidth, legendHeight);

    const juce::Rectangle<int> bar (24, tankHeight + 32, 360, 16);
    // Dividing by the width less one puts the full range on both ends: x = 0 gives -range and x =
    // 359 gives +range. The colours come from heightColour, as on the surface, so the scale
    // matches it.
    for (int x = 0; x < bar.getWidth(); ++x)
    {
        g.setColour (heightColour (((float) x / (float) (bar.getWidth() - 1) * 2.0f - 1.0f) * range, range));
        g.fillRect (bar.getX() + x, bar.getY(), 1, bar.getHeight());
    }
    g.setColour (juce::Colours::white);
    g.drawRect (bar.expanded (1), 1);
    g.setFont (juce::Font (15.0f));
    g.drawText (plate ? "plate displacement (trough blue, crest red)" : "surface height above rest (trough blue, crest red)",
                juce::Rectangle<int> (bar.getX(), tankHeight + 8, 420, 20), juce::Justification::centredLeft);
    const juce::Rectangle<int> labels (bar.getX(), bar.getBottom() + 4, bar.getWidth(), 20);
    g.drawText (juce::String (-range, 4), labels, juce::Justification::centredLeft);
    g.drawText ("0", labels, juce::Justification::centred);
    g.drawText (juce::String (range, 4), labels, juce::Justification::centredRight);

    const juce::Rectangle<int> info (420, tankHeight + 8, tankWidth - 436, 20);
    g.drawText (juce::String (title) + " at " + juce::String (seconds, 3) + " s", info, juce::Justification::centredRight);
    g.setFont (juce::Font (13.0f));
    g.setColour (juce::Colours::lightgrey);
    g.drawText ("dark: outside the tank   slate: barrier   brown: drawn wall", info.translated (0, 24),
                juce::Justification::centredRight);
    g.drawText (juce::String ("green A-D: pickups") + (plate ? "   yellow: grains" : "")
                    + (tank.geometry == 3 ? "   black line: slower medium" : ""),
                info.translated (0, 44), juce::Justification::centredRight);
}

// Scales the colours to the largest height or depth among the open cells, so the same height can
// look different in two pictures. Paints from back to front, and a change of order would let a
// lower layer cover a higher one.
juce::Image drawTank (const WaveTank& tank, const TankGrains& grains, bool plate, double seconds, const char* title)
{
    float range = 0.0f;
    for (int k = 0; k < WaveTank::cellCount; ++k)
        if (tank.openMask[(std::size_t) k] != 0)
            range = std::max (range, std::abs (tank.surface.height[(std::size_t) k]));
    // A perfectly still surface would give a range of zero and heightColour would divide zero by
    // zero; the floor keeps the result white.
    range = std::max (range, 1.0e-6f);

    juce::Image image (juce::Image::RGB, tankWidth, tankHeight + legendHeight, true);
    paintSurface (image, tank, range);

    juce::Graphics g (image);
    g.setFont (juce::Font (15.0f));
    paintMediumBoundary (g, tank);
    paintSlits (g, tank);

    if (plate)
    {
        g.setColour (juce::Colour (0xffe6c83c));
        for (int i = 0; i < grains.grainCount; ++i)
        {
            const auto c = toPixels ({ grains.grains[(std::size_t) i].x, grains.grains[(std::size_t) i].y });
            g.fillEllipse (c.x - 2.0f, c.y - 2.0f, 4.0f, 4.0f);
        }
    }

    for (int p = 0; p < WaveTank::pickupCount; ++p)
    {
        if (! tank.pickupEnabled (p))
            continue;
        const auto c = toPixels (tank.pickups[(std::size_t) p]);
        const juce::Rectangle<float> disc (c.x - 11.0f, c.y - 11.0f, 22.0f, 22.0f);
        g.setColour (juce::Colour (0xff1a9641));
        g.fillEllipse (disc);
        g.setColour (juce::Colours::white);
        g.drawEllipse (disc, 2.0f);
        g.drawText (juce::String::charToString ((juce::juce_wchar) ('A' + p)), disc, juce::Justification::centred);
    }

    paintLegend (g, tank, plate, range, seconds, title);
    return image;
}


const cli::Command command { "kinetara-sim", "tank", { "EXPERIMENT" },
                             "Runs a Wave Tank experiment (open, single-slit, double-slit, refraction, barrier, chladni or 0 to 5)\n"
                             "  with the instrument's defaults and a fixed script of drops, and prints its events and surface.",
                             { { "seconds", "S", "simulated seconds, 0.01 to 3600 (default 3)" },
                               { "png", "F.png", "also draw the surface at the end into F.png (840 x 644)" } } };
} // namespace

// Checks the arguments, steps the tank and the grains tick by tick while printing events, then
// prints the results and draws the picture if asked. Returns 0 on success or help and 1 if the
// picture cannot be written; bad arguments leave as UsageError, which main turns into its exit
// code.
int runTankCommand (int argc, const char* const* argv)
{
    const auto args = cli::Arguments::parse (command, argc, argv);
    if (args.helpRequested())
    {
        std::fputs (cli::helpText (command).c_str(), stdout);
        return 0;
    }

    const auto& name = args.positional (0);
    const int experiment = parseExperiment (name.c_str());
    if (experiment < 0)
        throw cli::UsageError ("EXPERIMENT: expected open, single-slit, double-slit, refraction, barrier, chladni or 0 to 5, got "
                               + cli::inQuotes (name));
    const double seconds = args.number ("seconds", 3.0, 0.01, 3600.0, "a number of seconds");
    cli::OutputPath png;
    // The path is checked before the simulation, so an unusable one is reported at once and not
    // after a long run.
    if (args.has ("png"))
    {
        try
        {
            png = cli::OutputPath::check ("png", juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (args.text ("png"))));
        }
        catch (const cli::UsageError& e)
        {
            // Puts a more specific text after the option name by cutting the first seven
            // characters, which relies on the caught message starting with "--png: ".
            throw cli::UsageError ("--png: cannot write: " + std::string (e.what()).substr (std::strlen ("--png: ")));
        }
    }

#if defined(__SSE__)
    // 0x8000 turns denormal results into zero and 0x0040 treats denormal inputs as zero; the OR
    // keeps the other control bits. The setting belongs to the calling thread and has to precede
    // the simulation.
    _mm_setcsr (_mm_getcsr() | 0x8040);  // flush denormals, as the audio thread does
#endif

    const bool plate = experiment == WaveTank::chladniPlate;
    auto tank = std::make_unique<WaveTank>();
    auto grains = std::make_unique<TankGrains>();
    tank->plateFrequency = defaultPlateHz;
    tank->movingToneSpeed = defaultSourceSpeed;
    tank->configure (defaultOutline, defaultWall, defaultWaveSpeed, defaultWaveDamp, experiment, defaultSlitWidth, 0.0f);
    tank->setPickups (tank->pickups, 15u);

    std::printf ("Wave Tank: %s, Ellipse, steel walls, %d open cells, %.3g s\n",
                 experimentTitles[experiment], tank->openCellCount, seconds);

    // Time runs in whole ticks, rounded to the nearest: at 72 ticks a second, 3 s is 216 ticks and
    // 0.01 s is 0.72, rounded to 1.
    const auto ticks = (long) std::lround (seconds * WaveTank::ticksPerSecond);
    const int listeningPerTick = WaveTank::listeningStepsPerSecond / WaveTank::ticksPerSecond;  // 66, rest carried
    int listeningCarry = 0;
    std::array<float, 4> listeningPeak {};
    int counts[64] = {};
    // Counts drops across the rounds. Divided by the script's length it gives the round, and the
    // remainder gives the entry: index 3 is entry 1 of round 1, due at 1.5 + 0.25 = 1.75 s.
    long nextScripted = 0;

    for (long t = 0; t < ticks; ++t)
    {
        const double now = (double) t / WaveTank::ticksPerSecond;

        // Scripted drops due by this tick.
        for (;;)
        {
            const long round = nextScripted / (long) std::size (script);
            const auto& d = script[(std::size_t) (nextScripted % (long) std::size (script))];
            const double due = (double) round * scriptPeriod + d.time;
            // The small tolerance keeps a rounding error from pushing a drop into the next tick.
            // The loop goes on after a drop, so several due in one tick are released together.
            if (due > now + 1e-9)
                break;
            ++nextScripted;
            // Released before step, so the drop is part of the tick it is printed under. It is
            // counted by hand because it does not pass through print below.
            tank->dropAt ({ d.x, d.y }, 0, d.strength);
            ++counts[17];
            std::printf ("  %7.3f s  %-15s x=%+.2f y=%+.2f strength=%.2f\n", now, "Drop", d.x, d.y, d.strength);
        }

        auto batch = tank->step (plate, defaultSensitivity);
        auto pickups = grains->update (*tank, plate, plate, defaultCrest, defaultCrestNotes);

        auto print = [&] (const SoundEvent& e)
        {
            // Guards the array: a kind outside 0 to 63 is still printed but missing from the
            // summary.
            if (e.kind >= 0 && e.kind < 64)
                ++counts[e.kind];
            std::printf ("  %7.3f s  %-15s x=%+.2f y=%+.2f energy=%.3f", now, kindName (e.kind), e.x, e.y, e.energy);
            if (e.note >= 0)
                std::printf (" note=%d", e.note);
            std::printf ("\n");
        };
        for (int i = 0; i < batch.count; ++i)
            print (batch.events[(std::size_t) i]);
        for (int i = 0; i < pickups.count; ++i)
            print (pickups.events[(std::size_t) i]);

        // The listening path: 4,800 steps per simulated second spread over the ticks.
        listeningCarry += WaveTank::listeningStepsPerSecond - listeningPerTick * WaveTank::ticksPerSecond;
        // The division's remainder is saved up until it makes one more step. At 72 ticks a second
        // each tick leaves 48, so the ticks take 66, 67 and 67 steps in turn, 200 for three ticks
        // and 4,800 a second.
        int steps = listeningPerTick;
        if (listeningCarry >= WaveTank::ticksPerSecond)
        {
            listeningCarry -= WaveTank::ticksPerSecond;
            ++steps;
        }
        for (int s = 0; s < steps; ++s)
        {
            const auto r = tank->readPickups();
            for (int p = 0; p < 4; ++p)
                listeningPeak[(std::size_t) p] = std::max (listeningPeak[(std::size_t) p], std::abs (r[(std::size_t) p]));
        }
    }

    std::printf ("\nsurface at %.3f s%s:\n", (double) ticks / WaveTank::ticksPerSecond,
                 plate ? " (plate displacement)" : "");
    printSurface (*tank, *grains, plate);

    std::printf ("\nevents:");
    bool any = false;
    for (int k = 0; k < 64; ++k)
        if (counts[k] > 0)
        {
            std::printf ("%s %s %d", any ? "," : "", kindName (k), counts[k]);
            any = true;
        }
    std::printf ("%s\n", any ? "" : " none");
    std::printf ("listening path peaks: A %.4f  B %.4f  C %.4f  D %.4f\n",
                 listeningPeak[0], listeningPeak[1], listeningPeak[2], listeningPeak[3]);
    if (plate)
        std::printf ("grains: %d scattered, %d settled, plate drive %.3f\n", grains->grainCount, grains->settledCount, tank->plateDrive);

    if (png.isSet())
    {
        const auto image = drawTank (*tank, *grains, plate, (double) ticks / WaveTank::ticksPerSecond, experimentTitles[experiment]);
        juce::String error;
        // The text report is already printed by now, so a failed write costs the picture but not
        // the results; the reason goes to stderr.
        if (! cli::writeOutput (png, [&] (juce::OutputStream& out) { return juce::PNGImageFormat().writeImageToStream (image, out); }, error))
        {
            std::fprintf (stderr, "kinetara-sim: %s\n", error.toRawUTF8());
            return 1;
        }
        std::printf ("wrote %s\n", png.shown().toRawUTF8());
    }
    return 0;
}

} // namespace kinetara::sim

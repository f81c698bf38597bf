// kinetara-sim tank <experiment> --seconds N [--png file]
// Runs a Wave Tank experiment with the instrument's default settings and a fixed script of drops,
// prints every sound event and a coarse picture of the surface at the end.
#include "Commands.h"

#include "lab/TankGrains.h"
#include "lab/WaveTank.h"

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
const char* const experimentNames[] = { "open", "single-slit", "double-slit", "refraction", "barrier", "chladni" };
const char* const experimentTitles[] = { "Open tank", "Single slit", "Double slit", "Refraction", "Solid barrier", "Chladni plate" };

// Instrument defaults of the tank parameters.
constexpr int defaultOutline = 2;  // Ellipse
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
    float time, x, y, strength;
};

// Repeats every 1.5 s: a drop left of the barrier column, then a second one beside it so that two
// excitations overlap.
constexpr float scriptPeriod = 1.5f;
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

int parseExperiment (const char* text)
{
    for (int i = 0; i < 6; ++i)
        if (std::strcmp (text, experimentNames[i]) == 0)
            return i;
    if (std::strlen (text) == 1 && text[0] >= '0' && text[0] <= '5')
        return text[0] - '0';
    return -1;
}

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
// A PNG with stored (uncompressed) deflate blocks: no library needed for a picture this small.
std::uint32_t crc32 (const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0)
{
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i)
    {
        crc ^= data[i];
        for (int b = 0; b < 8; ++b)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void putBig (std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        out.push_back ((std::uint8_t) (v >> s));
}

void putChunk (std::vector<std::uint8_t>& file, const char* type, const std::vector<std::uint8_t>& data)
{
    putBig (file, (std::uint32_t) data.size());
    std::vector<std::uint8_t> body (type, type + 4);
    body.insert (body.end(), data.begin(), data.end());
    file.insert (file.end(), body.begin(), body.end());
    putBig (file, crc32 (body.data(), body.size()));
}

bool writePng (const char* path, const WaveTank& tank, const TankGrains& grains, bool plate)
{
    constexpr int scale = 8;
    constexpr int width = WaveTank::columns * scale, height = WaveTank::rows * scale;

    std::vector<std::uint8_t> raw;
    for (int y = 0; y < height; ++y)
    {
        raw.push_back (0);  // no filter
        for (int x = 0; x < width; ++x)
        {
            const int k = (y / scale) * WaveTank::columns + x / scale;
            std::uint8_t r = 40, g = 40, b = 48;
            if (tank.openMask[(std::size_t) k] != 0)
            {
                const float h = std::clamp (tank.surface.height[(std::size_t) k] * 4.0f, -1.0f, 1.0f);
                r = (std::uint8_t) (h > 0 ? 255 : 255 * (1 + h));
                g = (std::uint8_t) (255 * (1 - std::abs (h)));
                b = (std::uint8_t) (h < 0 ? 255 : 255 * (1 - h));
            }
            raw.insert (raw.end(), { r, g, b });
        }
    }

    auto paint = [&] (TankPoint p, std::uint8_t r, std::uint8_t g, std::uint8_t b, int radius)
    {
        const int cx = (int) ((p.x + WaveTank::halfWidth) / WaveTank::cellSize * scale);
        const int cy = (int) ((p.y + WaveTank::halfHeight) / WaveTank::cellSize * scale);
        for (int y = std::max (cy - radius, 0); y <= std::min (cy + radius, height - 1); ++y)
            for (int x = std::max (cx - radius, 0); x <= std::min (cx + radius, width - 1); ++x)
            {
                auto* px = &raw[(std::size_t) (y * (width * 3 + 1) + 1 + x * 3)];
                px[0] = r; px[1] = g; px[2] = b;
            }
    };
    if (plate)
        for (int i = 0; i < grains.grainCount; ++i)
            paint ({ grains.grains[(std::size_t) i].x, grains.grains[(std::size_t) i].y }, 230, 200, 60, 1);
    for (int p = 0; p < WaveTank::pickupCount; ++p)
        if (tank.pickupEnabled (p))
            paint (tank.pickups[(std::size_t) p], 20, 160, 20, 3);

    std::vector<std::uint8_t> z { 0x78, 0x01 };
    std::uint32_t a = 1, bsum = 0;
    for (auto byte : raw)
    {
        a = (a + byte) % 65521u;
        bsum = (bsum + a) % 65521u;
    }
    for (std::size_t pos = 0; pos < raw.size(); pos += 65535)
    {
        const auto len = (std::uint16_t) std::min<std::size_t> (65535, raw.size() - pos);
        z.push_back (pos + len == raw.size() ? 1 : 0);
        z.insert (z.end(), { (std::uint8_t) len, (std::uint8_t) (len >> 8), (std::uint8_t) ~len, (std::uint8_t) (~len >> 8) });
        z.insert (z.end(), raw.begin() + (std::ptrdiff_t) pos, raw.begin() + (std::ptrdiff_t) (pos + len));
    }
    putBig (z, (bsum << 16) | a);

    std::vector<std::uint8_t> file { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A };
    std::vector<std::uint8_t> header;
    putBig (header, width);
    putBig (header, height);
    header.insert (header.end(), { 8, 2, 0, 0, 0 });  // 8-bit RGB
    putChunk (file, "IHDR", header);
    putChunk (file, "IDAT", z);
    putChunk (file, "IEND", {});

    std::FILE* f = std::fopen (path, "wb");
    if (f == nullptr)
        return false;
    const bool ok = std::fwrite (file.data(), 1, file.size(), f) == file.size();
    return std::fclose (f) == 0 && ok;
}

int usage()
{
    std::fprintf (stderr,
                  "usage: kinetara-sim tank <experiment> --seconds N [--png file]\n"
                  "  experiment: open, single-slit, double-slit, refraction, barrier, chladni (or 0..5)\n");
    return 2;
}
} // namespace

int runTankCommand (int argc, char** argv)
{
    int experiment = -1;
    double seconds = 3.0;
    const char* pngPath = nullptr;

    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--seconds") == 0 && i + 1 < argc)
        {
            char* end = nullptr;
            seconds = std::strtod (argv[++i], &end);
            if (end == argv[i] || *end != '\0' || ! (seconds > 0.0) || seconds > 3600.0)
                return usage();
        }
        else if (std::strcmp (argv[i], "--png") == 0 && i + 1 < argc)
            pngPath = argv[++i];
        else if (std::strcmp (argv[i], "--help") == 0 || std::strcmp (argv[i], "-h") == 0)
            return usage();
        else if (experiment < 0 && argv[i][0] != '-')
            experiment = parseExperiment (argv[i]);
        else
            return usage();
    }
    if (experiment < 0)
        return usage();

#if defined(__SSE__)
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

    const auto ticks = (long) std::lround (seconds * WaveTank::ticksPerSecond);
    const int listeningPerTick = WaveTank::listeningStepsPerSecond / WaveTank::ticksPerSecond;  // 66, rest carried
    int listeningCarry = 0;
    std::array<float, 4> listeningPeak {};
    int counts[64] = {};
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
            if (due > now + 1e-9)
                break;
            ++nextScripted;
            tank->dropAt ({ d.x, d.y }, 0, d.strength);
            ++counts[17];
            std::printf ("  %7.3f s  %-15s x=%+.2f y=%+.2f strength=%.2f\n", now, "Drop", d.x, d.y, d.strength);
        }

        auto batch = tank->step (plate, defaultSensitivity);
        auto pickups = grains->update (*tank, plate, plate, defaultCrest, defaultCrestNotes);

        auto print = [&] (const SoundEvent& e)
        {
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

    if (pngPath != nullptr)
    {
        if (! writePng (pngPath, *tank, *grains, plate))
        {
            std::fprintf (stderr, "cannot write %s\n", pngPath);
            return 1;
        }
        std::printf ("wrote %s\n", pngPath);
    }
    return 0;
}

} // namespace kinetara::sim

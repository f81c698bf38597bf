#pragma once

#include "core/RecordDescription.h"
#include "rooms/RoomFramework.h"

#include <array>
#include <cstdint>

namespace kinetara
{
// Room 20: the thermal spectrum of a grey emitter, Planck's law on a logarithmic wavelength axis
// from 100 nm to 16 µm. Single photons drawn from the photon-number spectrum sound as notes whose
// pitch falls with wavelength; a band-pass filter sends the photons outside it as a quieter event
// of their own. Wavelengths in nm, temperatures in K.
struct BlackbodyRoom
{
    static constexpr int index = 20;

    struct Parameters
    {
        float temperature = 5772.0f;
        float emissivity = 1.0f;
        float referenceTemp = 2856.0f;
        float filterLow = 380.0f;     // the binding keeps the two edges sorted
        float filterHigh = 780.0f;
        float probe = 500.0f;
        float rate = 4.0f;            // photons per second while streaming
        bool reference = false;
        bool filter = false;
        bool stream = false;
    };

    enum PhotonClass : int
    {
        ultraviolet = 0,
        visible = 1,
        infrared = 2,
        filteredOut = 3,
    };

    struct State
    {
        std::array<std::uint32_t, 4> counts {};   // by PhotonClass
        std::uint32_t random = 0x4F92C76B;
        float streamAccumulator = 0.0f;            // fraction of the next streamed photon
        double lastWavelength = 0.0;               // 0 before the first photon
    };

    struct Colour
    {
        double r = 0.0, g = 0.0, b = 0.0;
    };

    static constexpr RoomClock clock = RoomClock::shared;
    static constexpr EventKind firstKind = EventKind::blackbodyUV;
    static constexpr EventKind lastKind = EventKind::blackbodyRead;
    static constexpr RoomBounds bounds { -4.2f, 4.2f, 0.0f, 0.0f };
    static constexpr std::array<int, 2> commandCodes { 0, 24 };
    static constexpr int snapshotGate = 32;

    static constexpr double c2 = 14387768.775039338;          // hc / k in nm K
    static constexpr double wienConstant = 2897771.9551851726;   // nm K
    static constexpr double peakWavelength (double T) noexcept { return wienConstant / T; }

    // W m⁻² sr⁻¹ nm⁻¹; exactly 0 once the exponent passes 700.
    static double spectralRadiance (double wavelength, double T, double emissivity) noexcept;
    static double totalExitance (double T, double emissivity) noexcept;
    // The share of a blackbody's power between the two wavelengths (lambda1 < lambda2).
    static double bandFraction (double T, double lambda1, double lambda2) noexcept;
    static double wavelengthToAxis (double wavelength) noexcept;
    static double axisToWavelength (double a) noexcept;
    // The display colour of a blackbody, sRGB in 0..1, brightest component 1.
    static Colour colourOf (double T) noexcept;
    static PhotonClass classify (double wavelength, const Parameters& p) noexcept;

    static OptionalEvent emitPhoton (State& state, const Parameters& p, int noteBase, float velocity) noexcept;
    static SoundEvent readProbe (const Parameters& p, int root) noexcept;
    static EventBatch tick (State& state, const Parameters& p, float dt, int root) noexcept;

    // Roles. Entry restarts the room. Note 48 reads the probe, any other note emits a photon a
    // semitone per note from 60 (at most an octave either way); code 24 reads, code 0 is note 60.
    static bool bind (RoomRefs<BlackbodyRoom> room, Parameters& next, BindingCall call) noexcept;
    static void restart (RoomRefs<BlackbodyRoom> room) noexcept;
    static void onNote (RoomRefs<BlackbodyRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept;
    static void onCommand (RoomRefs<BlackbodyRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept;
};

template <class Io, RecordOf<BlackbodyRoom::Parameters> P>
void describe (Io& io, P& p)
{
    io (p.temperature, p.emissivity, p.referenceTemp, p.filterLow, p.filterHigh, p.probe, p.rate);
    io (p.reference, p.filter, p.stream);
}

template <class Io, RecordOf<BlackbodyRoom::State> S>
void describe (Io& io, S& s)
{
    io.uint32 (s.counts[0], s.counts[1], s.counts[2], s.counts[3]);
    io.uint32 (s.random);
    io.check (s.random != 0);
    io.clamped (0.0f, 1.0f, s.streamAccumulator);
    io (s.lastWavelength);
    io.check (s.lastWavelength >= 0.0);
}
} // namespace kinetara

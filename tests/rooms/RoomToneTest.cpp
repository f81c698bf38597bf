#include "support/RoomFixture.h"

#include <gtest/gtest.h>

namespace kinetara::test
{
namespace
{
bool silent (const juce::AudioBuffer<float>& audio)
{
    for (int c = 0; c < audio.getNumChannels(); ++c)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            if (audio.getSample (c, i) != 0.0f)
                return false;
    return true;
}
} // namespace

// Listening turns the circuit's voltage into a tone and the snapshot shows the reading; a tone no
// longer listened to fades to exact silence.
TEST (RoomTone, ListeningSoundsTheReadingAndFadesToSilence)
{
    RoomFixture room (CircuitRoom::index);
    EXPECT_EQ (room.run (0.5).peak, 0.0f);
    EXPECT_EQ (room.soundEngine().workingSnapshot().liveMeasurementShown, 0);

    room.set (param::workshopListen, 1.0f);
    const auto heard = room.run (0.5);
    EXPECT_GT (heard.peak, 0.05f);
    EXPECT_TRUE (heard.audioFinite);
    EXPECT_TRUE (heard.events.empty());

    const auto& shown = room.soundEngine().workingSnapshot();
    EXPECT_EQ (shown.liveMeasurementShown, 1);
    EXPECT_DOUBLE_EQ (shown.liveSoundValue, room.get (param::circuitVoltage));   // not released yet
    EXPECT_GT (shown.liveSoundLevel, 0.09f);

    // Run off: the room stands still and the tone is not offered.
    room.set (param::run, 0.0f);
    room.run (0.5);
    EXPECT_TRUE (silent (room.audio()));
    EXPECT_EQ (room.soundEngine().workingSnapshot().liveMeasurementShown, 0);

    room.set (param::run, 1.0f);
    room.run (0.5);
    EXPECT_FALSE (silent (room.audio()));
    room.set (param::workshopListen, 0.0f);
    room.run (0.5);
    EXPECT_TRUE (silent (room.audio()));
}
} // namespace kinetara::test

namespace kinetara::test
{
// What the rooms' tones read at their defaults, as the snapshot shows it.
TEST (RoomTone, ReadingsOfTheRoomsAtTheirDefaults)
{
    const struct
    {
        int room;
        double reading;
    } cases[] {
        { RelativityRoom::index, 60.0 },          // the ship's clock at 1 / gamma of the station's, beta 0.8
        { PhotoRoom::index, 0.961347 },           // 405 nm on cesium: 3.0613 - 2.1 eV
        { SeismicRoom::index, 1.371272 },         // 11.52 km to station A at 1 / 3.5 - 1 / 6 s/km
        { ElectricRoom::index, 0.0 },             // the probe midway between +2 and -2
        { MichelsonRoom::index, 100.0 },          // the bright centre fringe at full visibility
        { TunnelingRoom::index, 92.36377 },        // 0.24 eV through 0.35 eV over 0.6 nm: the light mass tunnels easily
        { CrystalRoom::index, 39.706593 },        // 3.85 mm into the crystal, near phase match at 1064 nm
        { OilRoom::index, 0.254957 },             // 1.4 um, three electrons, 900 V over 2 mm: rising
        { BlackbodyRoom::index, 500.0 },          // the probe's wavelength
        { RotorRoom::index, 61.962791 },          // the waiting release: 1.3 Hz about I2, tilted 6 degrees
        { GravlensRoom::index, 1.235707 },        // the Einstein angle of 1.5 solar masses halfway to 8 kpc
    };
    for (const auto& c : cases)
    {
        RoomFixture room (c.room);
        room.set (param::workshopListen, 1.0f);
        const auto heard = room.run (0.5);
        EXPECT_GT (heard.peak, 0.02f) << c.room;
        EXPECT_TRUE (heard.audioFinite);
        EXPECT_NEAR (room.soundEngine().workingSnapshot().liveSoundValue, c.reading, 1e-5) << c.room;
    }
}
} // namespace kinetara::test

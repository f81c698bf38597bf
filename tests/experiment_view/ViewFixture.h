#pragma once

// The experiment view on its own, behind a link that records what it posts, with the room
// models its tests and the panel benchmark show it.

#include "experiment_view/ExperimentView.h"
#include "experiment_view/PanelTable.h"
#include "processor/Processor.h"
#include "rooms/CircuitRoom.h"
#include "rooms/ElectricRoom.h"
#include "rooms/PhotoRoom.h"
#include "rooms/SeismicRoom.h"
#include "rooms/RelativityRoom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace kinetara::test
{
// The processor's parameters, and every command kept instead of queued.
class RecordingLink final : public ViewLink
{
public:
    explicit RecordingLink (Processor& p) : processor (p) {}

    bool postUiCommand (const UiCommand& command) override
    {
        posted.push_back (command);
        return true;
    }
    bool postStroke (const float*, int, int) override { return false; }
    void placeWavePickup (int, TankPoint, bool) override {}
    juce::RangedAudioParameter* findParameter (const juce::String& id) override
    {
        return processor.getParameterTree().getParameter (id);
    }

    std::vector<UiCommand> posted;

private:
    Processor& processor;
};

inline constexpr int panelWidth = 1184, panelHeight = 740;
// The shared room clock's ticks and the editor's snapshot rate.
inline constexpr int roomTicksPerSecond = 360, snapshotsPerSecond = 60;

// A room run by its clock at its busiest, one snapshot's worth of ticks at a time: room 5
// releases at the start and then every `releaseEvery` seconds (0: once); room 11 flies its journey
// on repeat at the fastest presentation speed; room 12's lamp shines at its brightest with a photon
// fired every tenth of a second besides; room 13 starts a quake every 6 s, so its waves are in
// flight; room 14 is grounded with a tracer thrown from the probe every 2 s. Rooms without a recipe
// here keep their defaults.
struct RoomRun
{
    LabModel model {};
    double releaseEvery = 0.0;
    int ticks = 0;

    explicit RoomRun (int room, double releaseSeconds = 0.0) : releaseEvery (releaseSeconds) { model.room = room; }

    void advance (int count)
    {
        if (model.room == RelativityRoom::index)
        {
            auto& room = model.section<RelativityRoom>();
            room.parameters.rate = 3.5f;
            room.parameters.loop = true;
            for (int k = 0; k < count; ++k, ++ticks)
            {
                if (ticks == 0)
                    RelativityRoom::launchJourney (room.state);
                RelativityRoom::tick (room.state, room.parameters, 1.0f / (float) roomTicksPerSecond, 0);
            }
            return;
        }
        if (model.room == PhotoRoom::index)
        {
            auto& room = model.section<PhotoRoom>();
            room.parameters.lamp = true;
            room.parameters.flux = 14.0f;
            room.parameters.wavelength = 300.0f;
            room.parameters.V = 0.9f;
            for (int k = 0; k < count; ++k, ++ticks)
            {
                if (ticks % (roomTicksPerSecond / 10) == 0)
                    PhotoRoom::firePhoton (room.state, room.parameters, 1.0f);
                PhotoRoom::tick (room.state, room.parameters, 1.0f / (float) roomTicksPerSecond, 0);
            }
            return;
        }
        if (model.room == SeismicRoom::index)
        {
            auto& room = model.section<SeismicRoom>();
            for (int k = 0; k < count; ++k, ++ticks)
            {
                if (ticks % (6 * roomTicksPerSecond) == 0)
                    SeismicRoom::startQuake (room.state, room.parameters, { room.parameters.sourceX, room.parameters.sourceY }, 0, 64);
                SeismicRoom::tick (room.state, room.parameters, 1.0f / (float) roomTicksPerSecond, 0);
            }
            return;
        }
        if (model.room == ElectricRoom::index)
        {
            auto& room = model.section<ElectricRoom>();
            room.parameters.grounded = true;
            for (int k = 0; k < count; ++k, ++ticks)
            {
                if (ticks % (2 * roomTicksPerSecond) == 0)
                    ElectricRoom::launchTracer (room.state, room.parameters, { 1.2, -1.6 }, 0);
                ElectricRoom::tick (room.state, room.parameters, 1.0f / (float) roomTicksPerSecond, 0);
            }
            return;
        }
        if (model.room != CircuitRoom::index)
            return;
        auto& circuit = model.section<CircuitRoom>();
        const int releaseTicks = (int) (releaseEvery * roomTicksPerSecond);
        for (int k = 0; k < count; ++k, ++ticks)
        {
            if (ticks == 0 || (releaseTicks > 0 && ticks % releaseTicks == 0))
                CircuitRoom::discharge (circuit.state, circuit.parameters.V0, 0);
            CircuitRoom::tick (circuit.state, circuit.parameters, 1.0f / (float) roomTicksPerSecond, 0);
        }
    }
};

inline bool hasRecipe (int room)
{
    return room == CircuitRoom::index || room == RelativityRoom::index || room == PhotoRoom::index || room == SeismicRoom::index
           || room == ElectricRoom::index;
}

inline std::unique_ptr<LabSnapshot> snapshotOf (const LabModel& model)
{
    auto snapshot = std::make_unique<LabSnapshot>();
    snapshot->experimentsActive = 1;
    snapshot->labModel = model;
    return snapshot;
}

inline juce::Image paintView (ExperimentView& view, double nowMs)
{
    juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
    juce::Graphics g (image);
    view.paintAt (g, nowMs);
    return image;
}

// With KINETARA_CAPTURE_DIR set, keeps a picture for a person to look at.
inline void writeCapture (const juce::Image& image, const juce::String& name)
{
    const auto dir = juce::SystemStats::getEnvironmentVariable ("KINETARA_CAPTURE_DIR", {});
    if (dir.isEmpty())
        return;
    juce::File file (juce::File (dir).getChildFile (name));
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}

inline bool samePixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// How many distinct colours the image holds, counted up to `enough`.
inline int distinctColours (const juce::Image& image, int enough = 64)
{
    std::vector<juce::uint32> seen;
    for (int y = 0; y < image.getHeight(); y += 3)
        for (int x = 0; x < image.getWidth(); x += 3)
        {
            const auto argb = image.getPixelAt (x, y).getARGB();
            if (std::find (seen.begin(), seen.end(), argb) == seen.end())
            {
                seen.push_back (argb);
                if ((int) seen.size() >= enough)
                    return enough;
            }
        }
    return (int) seen.size();
}

class ViewTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
    Processor processor;
    RecordingLink link { processor };
    std::unique_ptr<ExperimentView> view = makeExperimentView (link);
    double now = 1.0e6;

    ViewTest() { view->setBounds (0, 0, panelWidth, panelHeight); }

    void show (const LabModel& model) { view->updateAt (*snapshotOf (model), now); }

    juce::MouseEvent press (juce::Point<float> at, juce::ModifierKeys mods, int clicks = 1)
    {
        return { juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                 view.get(), view.get(), juce::Time (0), at, juce::Time (0), clicks, false };
    }
    static juce::ModifierKeys left() { return juce::ModifierKeys::leftButtonModifier; }
    static juce::ModifierKeys right() { return juce::ModifierKeys::rightButtonModifier; }
};
} // namespace kinetara::test

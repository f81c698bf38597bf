#pragma once

// The Stage on its own, with the processor behind its link, and the snapshots and mouse events
// that its tests hand it.

#include "editor/EditorFixture.h"
#include "editor/ProcessorViewLink.h"
#include "views/Stage.h"

#include <memory>
#include <vector>

namespace kinetara::test
{
inline std::vector<UiCommand> drainCommands (Processor& processor)
{
    // Nothing runs the audio thread in these tests, so the test may play its part.
    auto& fifo = const_cast<CommandFifo&> (processor.getCommandFifo());
    auto out = std::make_unique<std::array<UiCommand, CommandFifo::capacity>>();
    const int n = fifo.drain (*out);
    return { out->begin(), out->begin() + n };
}

// With KINETARA_CAPTURE_DIR set, keeps a picture for a person to look at.
inline void writeCapture (const juce::Image& image, const char* name)
{
    const auto dir = juce::SystemStats::getEnvironmentVariable ("KINETARA_CAPTURE_DIR", {});
    if (dir.isEmpty())
        return;
    juce::File file (juce::File (dir).getChildFile (name));
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}

inline Sphere sphereAt (float x, float y, int id, float radius = 0.31f)
{
    Sphere s;
    s.x = x;
    s.y = y;
    s.id = id;
    s.radius = radius;
    return s;
}

class StageTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
    Processor processor;
    ProcessorViewLink link { processor };
    std::unique_ptr<Stage> stage = makeStage (link);
    std::unique_ptr<LabSnapshot> snap = std::make_unique<LabSnapshot>();

    StageTest()
    {
        stage->setBounds (0, 0, 1000, 600);
        snap->clearCounter = 1;
    }

    void addSphere (float x, float y, int id)
    {
        snap->spheres[(size_t) snap->sphereCount++] = sphereAt (x, y, id);
    }

    // Every layer at once: 24 spinning spheres with vectors and paths, suns, pegs, gates, water,
    // vortex, barriers, events and the log.
    void showBusyScene()
    {
        snap->scene = 13;
        snap->field = 2;
        snap->pegsOn = 1;
        snap->buoyancy = 1;
        snap->vortex = 1.0f;
        snap->sunWeights = { 1.0f, 0.5f, 0.0f, 0.0f };
        snap->sunPositions = { { { -0.72f, 0.0f }, { 0.72f, 0.0f }, {}, {} } };
        for (int i = 0; i < 24; ++i)
        {
            addSphere (-3.0f + 0.25f * (float) i, 0.5f * std::sin ((float) i), i + 1);
            snap->spheres[(size_t) i].material = i % 5 - 1;
            snap->spheres[(size_t) i].spin = 1.0f;
            snap->spheres[(size_t) i].vx = 2.0f;
        }
        snap->barrierCount = 2;
        snap->barriers[0] = { -2.0f, 2.0f, 2.0f, 2.2f, 1, 1.0f, 0.05f, 0.0f };
        snap->barriers[1] = { 1.0f, 1.0f, 1.0f, 1.0f, 0, 1.0f, 0.0f, 0.0f };   // zero length: skipped, not divided by
        snap->eventCounter = 2;
        snap->events[1] = { 0.0f, 2.0f, 1.0f, 3, 1, -1, -1, 0, 0 };
        snap->events[2] = { 4.0f, 0.0f, 0.6f, 1, 2, -1, 2, -1, 0 };
        snap->soundedNoteCounter = 1;
        snap->soundedNotes[1] = { 0.0f, 0.0f, 1.0f, 1, 1, 64, -1, -1, 0 };
        stage->showVectors = true;
        stage->showLog = true;
        show();
        for (int k = 0; k < 3; ++k)
        {
            for (auto& s : snap->spheres)
                s.x += 0.05f;
            show();
        }
    }

    void show() { stage->update (*snap); }

    juce::MouseEvent event (Vec2 world, juce::ModifierKeys mods, std::int64_t ms, int clicks = 1)
    {
        const auto p = stage->worldToView (world);
        return { juce::Desktop::getInstance().getMainMouseSource(), p, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                 stage.get(), stage.get(), juce::Time (ms), p, juce::Time (ms), clicks, false };
    }

    static juce::ModifierKeys left() { return juce::ModifierKeys::leftButtonModifier; }
    static juce::ModifierKeys leftShift()
    {
        return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    }
    static juce::ModifierKeys right() { return juce::ModifierKeys::rightButtonModifier; }

    float plain (const char* id)
    {
        auto* p = processor.getParameterTree().getParameter (id);
        return p->convertFrom0to1 (p->getValue());
    }
};
} // namespace kinetara::test

// Busy frames of every scene, drawn in one pass and as the editor draws them (a heavy one in
// halves). With KINETARA_STAGE_FRAMES_WRITE=DIR each frame is also written there (raw
// premultiplied ARGB, and a PNG to look at); with
// KINETARA_STAGE_FRAMES_COMPARE=DIR each frame must equal the one written there, pixel for pixel,
// which is how a change to the painting is checked against the code before it.

#include "editor/BusyStageScene.h"
#include "editor/EditorGeometry.h"
#include "editor/EditorFixture.h"
#include "editor/ProcessorViewLink.h"
#include "views/Stage.h"

#include <cstdlib>

namespace kinetara::test
{
namespace
{
    struct FrameCase
    {
        int width, height, scene;
        float scale = 1.0f;   // device pixels per point
        juce::String name() const
        {
            return juce::String (width) + "x" + juce::String (height) + "-scene" + juce::String (scene)
                   + (scale != 1.0f ? "-x" + juce::String (scale) : juce::String());
        }
    };

    // The benchmark's sizes, the Stage's own in the default and the largest window (guide open and
    // hidden), and a screen of two device pixels per point.
    std::vector<FrameCase> frameCases()
    {
        std::vector<FrameCase> cases { { 860, 560, 13 }, { 860, 560, 9, 2.0f }, { 860, 560, 13, 2.0f } };
        for (int scene = 0; scene < 16; ++scene)
            cases.push_back ({ 1200, 780, scene });
        for (const auto& [width, height] : { std::pair { 1184, 740 }, std::pair { 1610, 1000 } })
            for (const bool guide : { true, false })
            {
                geometry::EditorView view;
                view.width = width;
                view.height = height;
                view.guideOpen = guide;
                const auto bounds = geometry::editorGeometry (view).mainView;
                for (int scene = 0; scene < 16; ++scene)
                    cases.push_back ({ bounds.getWidth(), bounds.getHeight(), scene });
            }
        return cases;
    }

    juce::MemoryBlock rawPixels (const juce::Image& image)
    {
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        juce::MemoryBlock block;
        for (int y = 0; y < image.getHeight(); ++y)
            block.append (data.getLinePointer (y), (size_t) (image.getWidth() * data.pixelStride));
        return block;
    }

    struct Difference
    {
        int pixels = 0, largest = 0;
    };

    Difference compare (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
    {
        Difference d;
        if (a.getSize() != b.getSize())
            return { -1, 255 };
        const auto* p = static_cast<const juce::uint8*> (a.getData());
        const auto* q = static_cast<const juce::uint8*> (b.getData());
        for (size_t i = 0; i < a.getSize(); i += 4)
        {
            int largest = 0;
            for (size_t c = 0; c < 4; ++c)
                largest = std::max (largest, std::abs ((int) p[i + c] - (int) q[i + c]));
            if (largest > 0)
                ++d.pixels;
            d.largest = std::max (d.largest, largest);
        }
        return d;
    }
} // namespace

TEST (StageFrames, EveryBusySceneIsTheSameInBandsAndMatchesItsReference)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    Processor processor;
    ProcessorViewLink link { processor };
    const auto writeDir = juce::SystemStats::getEnvironmentVariable ("KINETARA_STAGE_FRAMES_WRITE", {});
    const auto compareDir = juce::SystemStats::getEnvironmentVariable ("KINETARA_STAGE_FRAMES_COMPARE", {});

    for (const auto& c : frameCases())
    {
        auto stage = makeStage (link);
        stage->setBounds (0, 0, c.width, c.height);
        stage->showVectors = true;
        stage->showLog = true;
        auto snapshot = std::make_unique<LabSnapshot>();
        fillBusyScene (*snapshot, c.scene);

        // The same frames as the benchmark: trails full, then a few painted frames so that the
        // cached layers have settled as they do on screen.
        double now = 1.0e6;
        int frame = 0;
        const auto step = [&]
        {
            moveBusyScene (*snapshot, frame++);
            now += busyFrameMs;
            stage->updateAt (*snapshot, now);
        };
        for (; frame < busyWarmUpFrames;)
            step();
        const auto paint = [&] (bool parallel)
        {
            juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) c.width * c.scale),
                               juce::roundToInt ((float) c.height * c.scale), true);
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (c.scale));
            stage->parallelPaint = parallel;
            stage->paintAt (g, now);
            return image;
        };
        for (int k = 0; k < 3; ++k)
        {
            paint (true);
            step();
        }

        // The gate rings are filled through a rotation, which JUCE composes with the band's own
        // origin: the rounding of a few edge points, and so a pixel's coverage, may move by a level.
        const int bandTolerance = c.scene == 13 ? 1 : 0;
        const auto single = rawPixels (paint (false));
        const auto banded = paint (true);
        const auto bandedPixels = rawPixels (banded);
        const auto bandDifference = compare (single, bandedPixels);
        EXPECT_LE (bandDifference.largest, bandTolerance) << c.name() << ": " << bandDifference.pixels << " pixels differ";

        if (writeDir.isNotEmpty())
        {
            const juce::File dir (writeDir);
            dir.createDirectory();
            dir.getChildFile (c.name() + ".raw").replaceWithData (single.getData(), single.getSize());
            auto png = dir.getChildFile (c.name() + ".png");
            png.deleteFile();
            juce::FileOutputStream out (png);
            juce::PNGImageFormat().writeImageToStream (banded, out);
        }
        if (compareDir.isNotEmpty())
        {
            juce::MemoryBlock reference;
            ASSERT_TRUE (juce::File (compareDir).getChildFile (c.name() + ".raw").loadFileAsData (reference)) << c.name();
            const auto d = compare (reference, single);
            EXPECT_EQ (d.pixels, 0) << c.name() << ": " << d.pixels << " pixels differ, by at most " << d.largest;
            const auto b = compare (reference, bandedPixels);
            EXPECT_LE (b.largest, bandTolerance) << c.name() << " in bands: " << b.pixels << " pixels differ";
        }
    }
}
} // namespace kinetara::test

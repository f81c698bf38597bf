#include "editor/EditorFixture.h"
#include "editor/ExperimentPages.h"
#include "editor/ParticleLabPages.h"
#include "editor/SoundWavesPage.h"
#include "editor/WaveTankPages.h"
#include "parameters/RoomSelection.h"

#include <set>

namespace kinetara::test
{
namespace
{
    // The parameters each page's controls write, found by moving every slider, box and toggle of the
    // page to its ends and watching which parameters change: whatever binds them (a table row, a
    // combined chooser, a rebinding callback), a control that no longer writes a parameter, or
    // writes another, shows.
    class BoundParameters : public EditorTest
    {
    protected:
        std::set<juce::String> written;
        std::vector<float> before;

        void remember()
        {
            before.clear();
            for (auto* p : processor.getParameters())
                before.push_back (p->getValue());
        }

        // Records what changed since remember(), and puts it back.
        void collect()
        {
            const auto& all = processor.getParameters();
            for (size_t i = 0; i < before.size(); ++i)
                if (auto* p = dynamic_cast<juce::RangedAudioParameter*> (all[(int) i]); p != nullptr && p->getValue() != before[i])
                {
                    written.insert (p->getParameterID());
                    p->setValueNotifyingHost (before[i]);
                }
        }

        // A control moved, then the parameters it wrote put back: a bound control follows them back.
        template <typename Action>
        void change (Action action)
        {
            remember();
            action();
            collect();
        }

        void move (juce::Component& c)
        {
            if (auto* slider = dynamic_cast<juce::Slider*> (&c))
            {
                const double was = slider->getValue();
                for (double v : { slider->getMinimum(), slider->getMaximum() })
                {
                    change ([&] { slider->setValue (v, juce::sendNotificationSync); });
                    change ([&] { slider->setValue (was, juce::sendNotificationSync); });
                }
            }
            else if (auto* box = dynamic_cast<juce::ComboBox*> (&c))
            {
                const int was = box->getSelectedId();
                for (int i = 0; i < box->getNumItems(); ++i)
                {
                    change ([&] { box->setSelectedId (box->getItemId (i), juce::sendNotificationSync); });
                    change ([&] { box->setSelectedId (was, juce::sendNotificationSync); });
                }
            }
            else if (auto* button = dynamic_cast<juce::Button*> (&c); button != nullptr && button->getClickingTogglesState())
            {
                const bool was = button->getToggleState();
                change ([&] { button->setToggleState (! was, juce::sendNotificationSync); });
                change ([&] { button->setToggleState (was, juce::sendNotificationSync); });
            }
        }

        void moveEntry (const ControlEntry& entry)
        {
            if (auto* f = std::get_if<Fader*> (&entry.target))
                move ((*f)->slider);
            else if (auto* ch = std::get_if<Chooser*> (&entry.target))
                move ((*ch)->box);
            else if (auto* c = std::get_if<juce::Component*> (&entry.target))
                move (**c);
        }

        // Every control of the editor's tree that is a member of `page`.
        template <typename Page>
        void movePage (const Page& page)
        {
            const auto* first = reinterpret_cast<const char*> (&page);
            std::function<void (juce::Component&)> visit = [&] (juce::Component& parent)
            {
                for (auto* child : parent.getChildren())
                {
                    const auto* at = reinterpret_cast<const char*> (child);
                    if (at >= first && at < first + sizeof (Page))
                        move (*child);
                    visit (*child);
                }
            };
            visit (*editor);
        }

        juce::String line (const juce::String& name)
        {
            juce::String text = name + ":";
            for (const auto& id : written)
                text << " " << id;
            written.clear();
            return text + "\n";
        }
    };
} // namespace

// Compared with the list taken from the editor as it was before its room controls moved into their
// own units; KINETARA_UPDATE_BOUND_PARAMETERS=1 writes the list anew.
TEST_F (BoundParameters, EveryPageWritesTheParametersItDidBefore)
{
    juce::String text;
    movePage (access.particleLab());
    text << line ("Particle Lab");
    movePage (access.waveTankPages());
    text << line ("Wave Tank");
    movePage (access.soundWavesPage());
    text << line ("Sound Waves");
    auto& pages = access.experimentPages();
    for (int room = 0; room < roomCount; ++room)
        if (const auto* panel = pages.panelOf (room); panel != nullptr)
        {
            for (const auto& r : panel->rows)
                for (const auto& cell : r.cells)
                    moveEntry (cell);
            text << line ("Room " + juce::String (room));
        }

    const juce::File golden (juce::String (KINETARA_SOURCE_DIR) + "/tests/golden/editor/bound-parameters.txt");
    if (juce::SystemStats::getEnvironmentVariable ("KINETARA_UPDATE_BOUND_PARAMETERS", {}) == "1")
    {
        golden.getParentDirectory().createDirectory();
        golden.replaceWithText (text, false, false, "\n");
    }
    EXPECT_EQ (text.toStdString(), golden.loadFileAsString().toStdString());
}
} // namespace kinetara::test

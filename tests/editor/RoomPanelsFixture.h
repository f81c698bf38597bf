#pragma once

// The experiment pages of an editor, with the helpers that their tests share.

#include "editor/EditorFixture.h"
#include "editor/ExperimentPages.h"
#include "parameters/RoomSelection.h"
#include "support/GestureCount.h"

#include <span>
#include <vector>

namespace kinetara::test
{
// Records the room the parameters make active after every write to any of them.
struct ActiveRooms : juce::AudioProcessorParameter::Listener
{
    explicit ActiveRooms (juce::AudioProcessorValueTreeState& t) : tree (t)
    {
        for (const char* id : ids())
            tree.getParameter (id)->addListener (this);
    }
    ~ActiveRooms() override
    {
        for (const char* id : ids())
            tree.getParameter (id)->removeListener (this);
    }

    static std::vector<const char*> ids()
    {
        std::vector<const char*> all { "workshopMode" };
        for (int k = 0; k < roomSelectorCount; ++k)
            all.push_back (roomSelectorId (k));
        return all;
    }

    // From the parameters themselves: the raw values may not have followed yet.
    float plain (const char* id) const
    {
        auto* p = tree.getParameter (id);
        return p->convertFrom0to1 (p->getValue());
    }

    int now() const
    {
        RoomSelectorValues selectors {};
        for (int k = 0; k < roomSelectorCount; ++k)
            selectors[(size_t) k] = plain (roomSelectorId (k));
        return activeRoom (selectors, plain ("workshopMode"));
    }

    void parameterValueChanged (int, float) override { seen.push_back (now()); }
    void parameterGestureChanged (int, bool starting) override { gestures += starting ? 1 : 0; }

    juce::AudioProcessorValueTreeState& tree;
    std::vector<int> seen;
    int gestures = 0;
};

// Each tab shows its page's controls alone; the two buttons sit side by side below every page
// but the last, the cues'.
inline void expectTabsShowTheirPages (std::span<juce::TextButton> tabs, const std::vector<std::vector<juce::Component*>>& onPage,
                                      juce::Component& left, juce::Component& right)
{
    const int count = (int) tabs.size();
    for (int page = 0; page < count; ++page)
    {
        SCOPED_TRACE (page);
        tabs[(size_t) page].onClick();
        for (int tab = 0; tab < count; ++tab)
            EXPECT_EQ (tabs[(size_t) tab].getToggleState(), tab == page);
        for (int other = 0; other < count; ++other)
            for (auto* control : onPage[(size_t) other])
                EXPECT_EQ (control->isVisible(), other == page) << control->getName();
        const bool cues = page == count - 1;
        EXPECT_EQ (left.isVisible(), ! cues);
        EXPECT_EQ (right.isVisible(), ! cues);
        if (! cues)
        {
            EXPECT_EQ (right.getY(), left.getY());
            EXPECT_GT (right.getX(), left.getRight());
            EXPECT_GE (left.getY(), onPage[(size_t) page].back()->getBottom());
        }
    }
}

class RoomPanels : public EditorTest
{
protected:
    Editor::ExperimentPages& pages = access.experimentPages();
    juce::ComboBox& chooser = pages.roomChooser.box;

    float plain (const juce::String& id)
    {
        auto* p = processor.getParameterTree().getParameter (id);
        return p->convertFrom0to1 (p->getValue());
    }

    void choose (int room) { chooser.setSelectedId (room + 1, juce::sendNotificationSync); }

    // Every room has a row of its own: a test that needs a room without one takes the row out, and
    // puts it back when it is done.
    Editor::ExperimentPages::RoomPanel takeRow (int room)
    {
        auto& panels = pages.panels;
        const auto at = std::find_if (panels.begin(), panels.end(), [room] (const auto& panel) { return panel.room == room; });
        EXPECT_NE (at, panels.end());
        auto own = std::move (*at);
        panels.erase (at);
        return own;
    }

    void showExperiments()
    {
        editor->setSize (1184, 740);
        setPlain ("workshopActive", 1.0f);
        editor->syncWithProcessor();
    }

    std::vector<UiCommand> drainCommands()
    {
        auto& fifo = const_cast<CommandFifo&> (processor.getCommandFifo());
        auto out = std::make_unique<std::array<UiCommand, CommandFifo::capacity>>();
        const int n = fifo.drain (*out);
        return { out->begin(), out->begin() + n };
    }
};
} // namespace kinetara::test

#include "editor/EditorFixture.h"
#include "editor/ExperimentPages.h"
#include "editor/ParticleLabPages.h"
#include "parameters/ParameterDefinitions.h"
#include "parameters/ParameterTables.h"
#include "parameters/RoomSelection.h"
#include "rooms/BucklingRoom.h"
#include "rooms/CanalRoom.h"
#include "rooms/CrystalRoom.h"
#include "rooms/JetRoom.h"
#include "rooms/CycloidRoom.h"
#include "rooms/DecayRoom.h"
#include "rooms/DiffusionRoom.h"
#include "rooms/DopplerRoom.h"
#include "rooms/EchoRoom.h"
#include "rooms/FaradayRoom.h"
#include "rooms/FoucaultRoom.h"
#include "rooms/HelmholtzRoom.h"
#include "rooms/IsingRoom.h"
#include "rooms/JunctionRoom.h"
#include "rooms/PlasmaRoom.h"
#include "rooms/StirlingRoom.h"
#include "rooms/TidesRoom.h"
#include "rooms/TorsionRoom.h"
#include "rooms/VortexTunnelRoom.h"
#include "rooms/ZeemanRoom.h"
#include "views/Stage.h"

#include <set>
#include <span>
#include <vector>

namespace kinetara::test
{
namespace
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

    struct GestureCount : juce::AudioProcessorParameter::Listener
    {
        explicit GestureCount (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
        ~GestureCount() override { parameter.removeListener (this); }
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool starting) override { begins += starting ? 1 : 0; }

        juce::AudioProcessorParameter& parameter;
        int begins = 0;
    };
    // Each tab shows its page's controls alone; the two buttons sit side by side below every page
    // but the last, the cues'.
    void expectTabsShowTheirPages (std::span<juce::TextButton> tabs, const std::vector<std::vector<juce::Component*>>& onPage,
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
} // namespace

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

TEST_F (RoomPanels, ChooserListsTheRoomsByItemIdRoomPlusOne)
{
    EXPECT_EQ (chooser.getName(), "Room");
    EXPECT_EQ (chooser.getTooltip(), "Choose the physics experiment room.");
    EXPECT_EQ (chooser.getNumItems(), 44);
    const std::pair<int, const char*> items[] {
        { 1, "Optics" }, { 3, "Mechanics" }, { 4, "Solar System" }, { 5, "Lorenz Attractor" },
        { 6, "RLC Circuit" }, { 7, "Three-Body Lab" }, { 44, "Soliton Canal" },
    };
    for (const auto& [id, text] : items)
        EXPECT_EQ (chooser.getItemText (chooser.indexOfItemId (id)), juce::String (text)) << id;
    // The defaults make Optics active.
    EXPECT_EQ (chooser.getSelectedId(), 1);
}

TEST_F (RoomPanels, ChoosingARoomWritesItsSelectorsAndLeavesTheOthers)
{
    struct Case { int startMode; int room; float mode, extended; int switchOn; };
    const Case cases[] {
        // A laboratory sets the mode, clears the extended room and every switch.
        { 2, 0, 0.0f, 0.0f, -1 },
        { 0, 1, 1.0f, 0.0f, -1 },
        { 0, 2, 2.0f, 0.0f, -1 },
        // An extended room leaves the mode as it was.
        { 2, 3, 2.0f, 1.0f, -1 },
        { 1, 4, 1.0f, 2.0f, -1 },
        // A workshop room turns its switch on and leaves mode and extended room alone.
        { 1, 5, 1.0f, 2.0f, 5 },
        { 1, 43, 1.0f, 2.0f, 43 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "room " << c.room);
        choose (4);   // leaves the extended room at 2 for the workshop rows
        setPlain ("workshopMode", (float) c.startMode);
        if (c.room >= 5)
            setPlain ("workshopExtended", 2.0f);
        choose (c.room);

        EXPECT_EQ (plain ("workshopMode"), c.mode);
        EXPECT_EQ (plain ("workshopExtended"), c.extended);
        for (int row = 0; row < workshopRoomCount; ++row)
            EXPECT_EQ (plain (workshopRooms[(size_t) row].switchId), row + firstWorkshopRoom == c.switchOn ? 1.0f : 0.0f) << row;
        // A switch beats both the mode and the extended room.
        EXPECT_EQ (chooser.getSelectedId(), c.room + 1);
    }
}

TEST_F (RoomPanels, ChooserFollowsTheHostByThePrecedenceOfTheRooms)
{
    struct Case { const char* what; std::vector<std::pair<const char*, float>> writes; int room; };
    const Case cases[] {
        { "two switches: the higher room", { { "workshopCircuit", 1.0f }, { "workshopGas", 1.0f } }, 9 },
        { "the higher turned off: the other", { { "workshopGas", 0.0f } }, 5 },
        { "no switch: the extended room", { { "workshopCircuit", 0.0f }, { "workshopExtended", 1.0f }, { "workshopMode", 2.0f } }, 3 },
        { "extended room cleared: the mode", { { "workshopExtended", 0.0f } }, 2 },
        { "a switch at one half counts", { { "workshopProbe", 0.5f } }, 6 },
        { "just below one half does not", { { "workshopProbe", 0.49f } }, 2 },
    };
    for (const auto& c : cases)
    {
        for (const auto& [id, value] : c.writes)
        {
            auto* p = processor.getParameterTree().getParameter (id);
            p->setValueNotifyingHost (p->convertTo0to1 (value));
        }
        EXPECT_EQ (chooser.getSelectedId(), c.room + 1) << c.what;
        EXPECT_EQ (pages.selectedRoom(), c.room) << c.what;
    }
}

TEST_F (RoomPanels, AChoiceNeverRunsAThirdRoomBetweenItsWrites)
{
    // Moves up and down the table, from and to the laboratories and the extended rooms.
    const std::pair<int, int> moves[] {
        { 5, 20 }, { 20, 5 }, { 0, 5 }, { 5, 0 }, { 3, 10 }, { 10, 4 }, { 4, 0 }, { 0, 3 },
        { 2, 1 }, { 1, 4 }, { 4, 3 }, { 43, 2 }, { 6, 43 }, { 3, 5 },
    };
    for (const auto& [from, to] : moves)
    {
        SCOPED_TRACE (testing::Message() << from << " to " << to);
        choose (from);
        ActiveRooms rooms (processor.getParameterTree());
        ASSERT_EQ (rooms.now(), from);
        choose (to);

        ASSERT_FALSE (rooms.seen.empty());
        EXPECT_EQ (rooms.seen.back(), to);
        for (const int room : rooms.seen)
            EXPECT_TRUE (room == from || room == to) << "room " << room << " ran between the writes";
        // One gesture per parameter that changed.
        EXPECT_EQ (rooms.gestures, (int) rooms.seen.size());
        EXPECT_EQ (chooser.getSelectedId(), to + 1);
    }

    // Choosing the room that already runs writes nothing.
    choose (12);
    ActiveRooms rooms (processor.getParameterTree());
    pages.roomChosen();
    EXPECT_TRUE (rooms.seen.empty());
    EXPECT_EQ (rooms.gestures, 0);
}

TEST_F (RoomPanels, SyncLaysOutOnlyOnceTheEditorHasAWidth)
{
    editor->setSize (0, 0);
    setPlain ("workshopActive", 1.0f);
    editor->syncWithProcessor();
    setPlain ("workshopCircuit", 1.0f);
    EXPECT_EQ (chooser.getSelectedId(), 6);
    EXPECT_FALSE (pages.circuit.discharge.isVisible());

    // Sized, a host's change of room lays the new panel out at once.
    setPlain ("workshopCircuit", 0.0f);
    editor->setSize (1184, 740);
    EXPECT_FALSE (pages.circuit.discharge.isVisible());
    setPlain ("workshopCircuit", 1.0f);
    EXPECT_TRUE (pages.circuit.discharge.isVisible());
}

TEST_F (RoomPanels, CircuitPanelPlacesItsRowsInTheColumn)
{
    showExperiments();
    choose (5);
    ASSERT_TRUE (access.experimentPages().circuit.discharge.isVisible());

    // The column's inner area at 1184 x 740: tabs, heading, then the panel from y 196.
    using R = juce::Rectangle<int>;
    struct Case { juce::Component* component; R bounds; };
    auto& c = pages.circuit;
    const Case cases[] {
        { &pages.controlsTab, R (916, 136, 116, 29) },
        { &pages.routingTab, R (1037, 136, 116, 29) },
        { &c.discharge, R (916, 196, 237, 27) },
        { &c.criticalResistance, R (916, 229, 237, 27) },
        { &c.resistance.caption, R (916, 262, 153, 17) },
        { &c.resistance.readout, R (1069, 262, 84, 17) },
        { &c.resistance.slider, R (916, 279, 237, 19) },
        { &c.inductance.slider, R (916, 315, 237, 19) },
        { &c.capacitance.caption, R (916, 334, 153, 17) },
        { &c.voltage.slider, R (916, 387, 237, 19) },
        { &access.particleLab().audioButton, R (916, 680, 114, 32) },
        { &access.particleLab().midiButton, R (1038, 680, 115, 32) },
    };
    for (const auto& k : cases)
    {
        EXPECT_EQ (k.component->getBounds(), k.bounds) << k.component->getName();
        EXPECT_TRUE (k.component->isVisible()) << k.component->getName();
    }
    EXPECT_EQ (access.heading(), R (916, 165, 237, 31));
    EXPECT_TRUE (pages.controlsTab.getToggleState());

    // Take strip: "Pause" at the right end, "Reset motion" 8 px before it.
    auto& pause = access.particleLab().pauseButton;
    EXPECT_TRUE (pause.isVisible());
    EXPECT_EQ (pause.getWidth(), 82);
    EXPECT_EQ (pages.resetMotionButton.getRight(), pause.getX() - 8);
    EXPECT_EQ (pages.resetMotionButton.getWidth(), 113);
    EXPECT_TRUE (chooser.isVisible());
    EXPECT_EQ (access.experimentView().getBounds(), access.mainView());
    EXPECT_TRUE (access.experimentView().isVisible());
    EXPECT_FALSE (access.stage().isVisible());

    // Another room hides the circuit's panel; a room without a row leaves the column empty.
    choose (13);
    EXPECT_FALSE (c.discharge.isVisible());
    EXPECT_FALSE (c.resistance.slider.isVisible());
    EXPECT_TRUE (pages.resetMotionButton.isVisible());
}

// Each room's controls in its panel's order, down the column, with their own tooltips.
TEST_F (RoomPanels, RoomControlsStackInTheirPanelsOrder)
{
    showExperiments();
    auto& m = pages.magnet;
    auto& g = pages.gas;
    const struct
    {
        int room;
        std::vector<juce::Component*> controls;
        std::vector<std::pair<juce::Component*, const char*>> tips;
    } cases[] {
        { 8,
          { &m.species.box, &m.field.slider, &m.momentum.slider, &m.heading.slider, &m.sweep.slider, &m.inject },
          { { &m.species.box, "Inject one particle or compare an electron and a positron at equal transverse momentum." },
            { &m.sweep.slider, "Set the presentation speed along the track. The magnetic curvature is independent of this speed." } } },
        { 9,
          { &g.mixture.box, &g.count.slider, &g.width.slider, &g.rate.slider, &g.seedTemp.slider, &g.bathTemp.slider, &g.bath },
          { { &g.mixture.box, "Relative masses are one and four. The mixture contains both at roughly equal counts." },
            { &g.bath, "Enable heat exchange at the bottom wall. The remaining walls stay insulated." } } },
    };
    for (const auto& c : cases)
    {
        choose (c.room);
        int top = 0;
        for (auto* control : c.controls)
        {
            EXPECT_TRUE (control->isVisible()) << c.room << " " << control->getName();
            EXPECT_GT (control->getY(), top) << c.room << " " << control->getName();
            top = control->getY();
        }
        for (const auto& [control, tip] : c.tips)
            EXPECT_EQ (dynamic_cast<juce::SettableTooltipClient*> (control)->getTooltip(), juce::String (tip));
    }
}

TEST_F (RoomPanels, GasBathEnergyIsEnabledOnlyWithTheThermalWall)
{
    showExperiments();
    choose (9);
    auto& gas = pages.gas;
    for (const bool bath : { false, true, false })
    {
        setPlain ("gasBath", bath ? 1.0f : 0.0f);
        editor->syncWithProcessor();
        EXPECT_EQ (gas.bath.getToggleState(), bath);
        EXPECT_EQ (gas.bathTemp.slider.isEnabled(), bath);
    }
}

// The separation and its tuning matter only for two barriers; the tuning writes the resonant gap
// of the controls as shown, as one gesture, and nothing when no resonance fits.
TEST_F (RoomPanels, TunnelingGapIsTunedOnlyForTheDoubleBarrier)
{
    showExperiments();
    choose (TunnelingRoom::index);
    auto& tunneling = pages.tunneling;
    for (const bool two : { false, true, false })
    {
        setPlain ("tunnelDouble", two ? 1.0f : 0.0f);
        editor->syncWithProcessor();
        EXPECT_EQ (tunneling.gap.slider.isEnabled(), two);
        EXPECT_EQ (tunneling.tuneGap.isEnabled(), two);
    }
    EXPECT_EQ (tunneling.mass.caption.getText(), juce::String (juce::CharPointer_UTF8 ("Effective mass (m\xe2\x82\x91)")));

    struct Case { const char* what; float height; bool found; };
    const Case cases[] { { "the defaults", 0.35f, true }, { "no barrier reflects nothing", 0.0f, false } };
    auto* gap = processor.getParameterTree().getParameter ("tunnelGap");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        setPlain ("tunnelGap", 1.25f);
        setPlain ("tunnelHeight", c.height);
        editor->syncWithProcessor();
        TunnelingRoom::Parameters shown;
        shown.V = c.height;
        const auto expected = TunnelingRoom::resonantGap (shown);
        ASSERT_EQ (expected.has_value(), c.found);
        GestureCount gestures (*gap);
        tunneling.tuneGap.onClick();
        EXPECT_NEAR (plain ("tunnelGap"), c.found ? (float) *expected : 1.25f, 0.002f);
        EXPECT_EQ (gestures.begins, c.found ? 1 : 0);
    }
}

TEST_F (RoomPanels, AReplayShowsTheRecordedRoomsViewAndNoControls)
{
    showExperiments();
    choose (5);
    auto recorded = std::make_unique<LabSnapshot>();
    recorded->experimentsActive = 1;
    publish (*recorded);
    setTake (TakeStatus::playing, 20.0, 1.0, true);

    auto& view = access.experimentView();
    EXPECT_TRUE (view.isVisible());
    EXPECT_FALSE (view.isEnabled());
    EXPECT_EQ (view.getBounds(), access.mainView());
    for (juce::Component* c : { (juce::Component*) &chooser, (juce::Component*) &pages.circuit.discharge,
                                (juce::Component*) &pages.resetMotionButton, (juce::Component*) &pages.controlsTab })
        EXPECT_FALSE (c->isVisible()) << c->getName();

    setTake (TakeStatus::ready, 20.0, 0.0, true);
    EXPECT_TRUE (view.isEnabled());
    EXPECT_TRUE (pages.circuit.discharge.isVisible());
    EXPECT_TRUE (chooser.isVisible());

    // Elsewhere the view is hidden.
    access.labButton (0).onClick();
    EXPECT_FALSE (view.isVisible());
    EXPECT_FALSE (chooser.isVisible());
}

TEST_F (RoomPanels, RoutingTabShowsTheRoutingPageInPlaceOfThePanel)
{
    showExperiments();
    choose (5);
    pages.routingTab.onClick();
    auto& lab = access.particleLab();
    EXPECT_TRUE (pages.routingShown);
    EXPECT_TRUE (pages.routingTab.getToggleState());
    EXPECT_FALSE (pages.controlsTab.getToggleState());
    EXPECT_FALSE (pages.circuit.discharge.isVisible());

    using R = juce::Rectangle<int>;
    auto& routing = access.eventRouting();
    EXPECT_EQ (lab.rootKey.caption.getBounds(), R (916, 196, 64, 17));
    EXPECT_EQ (lab.rootKey.box.getBounds(), R (916, 213, 64, 28));
    EXPECT_EQ (lab.scale.box.getBounds(), R (987, 213, 166, 28));
    EXPECT_EQ (routing.eventType.getBounds(), R (916, 268, 237, 28));
    EXPECT_EQ (routing.channel.getBounds(), R (916, 322, 78, 28));
    EXPECT_EQ (routing.instrument.getBounds(), R (1002, 322, 151, 28));
    EXPECT_EQ (routing.note.slider.getBounds(), R (916, 373, 237, 19));
    EXPECT_EQ (routing.followChord.getBounds(), R (916, 397, 116, 27));
    EXPECT_EQ (routing.constrainNotes.getBounds(), R (1037, 397, 116, 27));
    EXPECT_EQ (routing.timing.box.getBounds(), R (916, 446, 115, 28));
    EXPECT_EQ (pages.liveSound.cueDensity.box.getBounds(), R (1038, 446, 115, 28));
    EXPECT_EQ (lab.level.readout.getBounds(), R (987, 481, 43, 17));
    EXPECT_EQ (lab.level.slider.getBounds(), R (916, 498, 114, 19));
    EXPECT_EQ (lab.decay.slider.getBounds(), R (1038, 498, 115, 19));
    // The circuit has live sound: its level and tuning come before the instrument.
    EXPECT_EQ (pages.liveSound.level.slider.getBounds(), R (916, 534, 237, 19));
    EXPECT_EQ (pages.liveSound.tune.getBounds(), R (916, 553, 237, 27));
    EXPECT_EQ (lab.instrument.box.getBounds(), R (916, 603, 237, 28));
    EXPECT_TRUE (pages.liveSound.toggle.isVisible());

    // A room heard through its own audio ends with Level | Decay and the instrument.
    choose (HelmholtzRoom::index);
    EXPECT_FALSE (pages.liveSound.tune.isVisible());
    EXPECT_FALSE (pages.liveSound.level.slider.isVisible());
    EXPECT_FALSE (pages.liveSound.toggle.isVisible());
    EXPECT_EQ (lab.instrument.box.getBounds(), R (916, 534, 237, 28));

    choose (5);
    pages.controlsTab.onClick();
    EXPECT_FALSE (lab.rootKey.box.isVisible());
    EXPECT_TRUE (pages.circuit.discharge.isVisible());
}

TEST_F (RoomPanels, ButtonsPostTheirRoomCommands)
{
    showExperiments();
    choose (5);
    drainCommands();
    struct Case { juce::Button* button; int code; };
    const Case cases[] { { &pages.circuit.discharge, 0 }, { &pages.magnet.inject, 0 },    { &pages.michelson.measure, 0 },
                         { &pages.tunneling.inject, 0 },  { &pages.relativity.start, 0 },  { &pages.seismic.trigger, 0 },
                         { &pages.electric.release, 0 },  { &pages.blackbody.sample, 0 },  { &pages.blackbody.read, 24 },
                         { &pages.reaction.seed, 26 },    { &pages.reaction.clear, 28 },   { &pages.rotor.release, 0 },
                         { &pages.gravlens.flash, 0 },    { &pages.crystal.send, 0 },
                         { &pages.crystal.readProbe, 30 },
                         { &pages.oil.timeFall, 32 },     { &pages.oil.timeField, 33 },    { &pages.oil.capture, 34 },
                         { &pages.oil.remove, 35 },       { &pages.buckling.upper, 37 },   { &pages.buckling.lower, 38 },
                         { &pages.buckling.pulse, 39 },   { &pages.decay.load, 50 },       { &pages.decay.clear, 51 },
                         { &pages.tides.align, 52 },     { &pages.spin.send, 53 },        { &pages.spin.clear, 54 },
                         { &pages.resetMotionButton, 1 },
                         { &pages.zeeman.scan, 0 },       { &pages.zeeman.read, 40 },
                         { &pages.helmholtz.pulseA, 41 }, { &pages.helmholtz.pulseB, 42 }, { &pages.helmholtz.lower, 43 },
                         { &pages.helmholtz.upper, 44 },  { &pages.doppler.start, 57 },    { &pages.torsion.calibrate, 58 },
                         { &pages.torsion.plus, 59 },     { &pages.torsion.minus, 60 },    { &pages.torsion.pluckBeam, 61 },
                         { &pages.paul.launch, 0 },       { &pages.paul.launchAll, 96 },
                         { &pages.vortexTunnel.gustUp, 45 }, { &pages.vortexTunnel.gustDown, 46 }, { &pages.stirling.turn, 47 },
                         { &pages.roche.disturb, 0 } };
    for (const auto& c : cases)
    {
        c.button->onClick();
        const auto posted = drainCommands();
        ASSERT_EQ (posted.size(), 1u) << c.button->getName();
        EXPECT_EQ (posted[0].type, UiCommandType::roomCommand);
        EXPECT_EQ (posted[0].code, c.code);
        EXPECT_EQ (posted[0].x, 0.0f);
        EXPECT_EQ (posted[0].y, 0.0f);
        EXPECT_EQ (posted[0].x2, 0.0f);
        EXPECT_EQ (posted[0].y2, 0.0f);
    }
}

TEST_F (RoomPanels, InjectButtonsPostTheirSpeciesAtTheirInlets)
{
    showExperiments();
    choose (DiffusionRoom::index);
    drainCommands();
    EXPECT_EQ (pages.diffusion.divider.caption.getText(), juce::String (juce::CharPointer_UTF8 ("Membrane X (\xc2\xb5m)")));
    const struct
    {
        juce::Button* button;
        int code;
        float x;
    } cases[] { { &pages.diffusion.injectA, 20, -1.9f }, { &pages.diffusion.injectB, 21, 1.9f } };
    for (const auto& c : cases)
    {
        c.button->onClick();
        const auto posted = drainCommands();
        ASSERT_EQ (posted.size(), 1u);
        EXPECT_EQ (posted[0].type, UiCommandType::roomCommand);
        EXPECT_EQ (posted[0].code, c.code);
        EXPECT_EQ (posted[0].x, c.x);
        EXPECT_EQ (posted[0].y, 0.0f);
    }
}

TEST_F (RoomPanels, CriticalResistanceComesFromTheSlidersAsOneGesture)
{
    struct Case { float inductance, capacitance, ohms; };
    const Case cases[] {
        { 10.0f, 5.0f, 89.44f },    // 2 sqrt (0.01 / 5e-6)
        { 24.0f, 2.0f, 219.09f },
        { 4.0f, 20.0f, 28.28f },
    };
    auto* ohms = processor.getParameterTree().getParameter ("circuitOhms");
    for (const auto& c : cases)
    {
        setPlain ("circuitInductance", c.inductance);
        setPlain ("circuitCapacitance", c.capacitance);
        GestureCount gestures (*ohms);
        pages.circuit.criticalResistance.onClick();
        EXPECT_NEAR (plain ("circuitOhms"), c.ohms, 0.006f);
        EXPECT_EQ (gestures.begins, 1);

        // Already critical: nothing is written.
        pages.circuit.criticalResistance.onClick();
        EXPECT_EQ (gestures.begins, 1);
    }
}

TEST_F (RoomPanels, IsingPanelPlacesItsRowsAndSetsTheCriticalTemperature)
{
    showExperiments();
    choose (IsingRoom::index);
    using R = juce::Rectangle<int>;
    struct Case { juce::Component* component; R bounds; };
    auto& c = pages.ising;
    const Case cases[] {
        { &c.initial.caption, R (916, 196, 237, 17) },
        { &c.initial.box, R (916, 213, 237, 28) },
        { &c.temperature.caption, R (916, 248, 153, 17) },
        { &c.order.slider, R (916, 445, 237, 19) },
        { &c.cycle, R (916, 464, 237, 27) },
        { &c.criticalTemperature, R (916, 497, 237, 27) },
    };
    for (const auto& k : cases)
    {
        EXPECT_EQ (k.component->getBounds(), k.bounds) << k.component->getName();
        EXPECT_TRUE (k.component->isVisible()) << k.component->getName();
    }
    EXPECT_FALSE (pages.circuit.discharge.isVisible());
    EXPECT_EQ (c.initial.box.getTooltip(), "Reseed the lattice as random, fully aligned, or divided into two domains.");

    c.cycle.setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (plain ("isingCycle"), 1.0f);

    auto* temperature = processor.getParameterTree().getParameter ("isingTemperature");
    GestureCount gestures (*temperature);
    c.criticalTemperature.onClick();
    EXPECT_NEAR (plain ("isingTemperature"), 2.2691853f, 0.0005f);
    EXPECT_EQ (gestures.begins, 1);
}

TEST_F (RoomPanels, FadersReadTheirParametersOwnText)
{
    auto& resistance = pages.circuit.resistance;
    auto* p = processor.getParameterTree().getParameter ("circuitOhms");
    EXPECT_EQ (resistance.readout.getText(), p->getText (p->getValue(), 16));
    setPlain ("circuitOhms", 250.0f);
    EXPECT_EQ (resistance.readout.getText(), p->getText (p->getValue(), 16));
    EXPECT_NE (resistance.readout.getText(), juce::String());
    EXPECT_EQ (resistance.slider.getTooltip(), "Drag to adjust Resistance (ohm). Click the value to type it.");
    EXPECT_EQ (pages.circuit.discharge.getTooltip(),
               "Start the source-free discharge with the current components and initial voltage.");
}

TEST_F (RoomPanels, ARoomsRowEnablesItsControlsAndTicksOnlyForItsRoom)
{
    // A room row of the kind later rooms add: a button enabled by a condition, and a tick of its own.
    juce::TextButton tune;
    bool allowed = false;
    int ticks = 0;
    editor->addChildComponent (tune);
    constexpr int room = EchoRoom::index;
    auto own = takeRow (room);
    pages.panels.push_back ({ room, { panelRows::buttonRow (placed (tune)) }, { { &tune, [&allowed] { return allowed; } } },
                              [&ticks] { ++ticks; } });
    const juce::ScopeGuard forget { [this, &own]
    {
        pages.panels.back() = std::move (own);
    } };

    showExperiments();
    choose (room);
    EXPECT_TRUE (tune.isVisible());
    EXPECT_FALSE (tune.isEnabled());
    allowed = true;
    editor->resized();
    EXPECT_TRUE (tune.isEnabled());

    ticks = 0;
    editor->syncWithProcessor();
    EXPECT_EQ (ticks, 1);
    choose (5);
    EXPECT_FALSE (tune.isVisible());
    editor->syncWithProcessor();
    EXPECT_EQ (ticks, 1);

    // The tick runs the room's part only while the rooms are shown.
    choose (room);
    access.labButton (0).onClick();
    editor->syncWithProcessor();
    EXPECT_EQ (ticks, 1);
}

TEST_F (RoomPanels, PageTabsShowTheirPageAndKeepItPerRoom)
{
    // Two pages as a room with pages writes them: a tab per page, rows by page, in place of the
    // room's own row.
    constexpr int room = EchoRoom::index;
    auto own = takeRow (room);
    std::array<juce::TextButton, 2> tab;
    juce::TextButton first, second;
    std::vector<ControlRow> rows;
    for (int page = 0; page < 2; ++page)
    {
        auto entry = pages.pageTab (room, page, tab[(size_t) page], page == 0 ? "Sample" : "Detector", "A page.");
        tab[(size_t) page].onClick = entry.onClick;
        editor->addChildComponent (tab[(size_t) page]);
    }
    for (auto* b : { &first, &second })
        editor->addChildComponent (*b);
    rows.push_back (panelRows::togglePair25 (placed (tab[0]), placed (tab[1])));
    rows.push_back (panelRows::buttonRow (placed (first)).onlyWhen (pages.onPage (room, 0)));
    rows.push_back (panelRows::buttonRow (placed (second)).onlyWhen (pages.onPage (room, 1)));
    pages.panels.push_back ({ room, rows, {}, {} });
    const juce::ScopeGuard forget { [this, &own]
    {
        pages.panels.back() = std::move (own);
        pages.pageTabs.clear();
    } };

    showExperiments();
    choose (room);
    EXPECT_TRUE (first.isVisible());
    EXPECT_FALSE (second.isVisible());
    EXPECT_TRUE (tab[0].getToggleState());
    EXPECT_FALSE (tab[1].getToggleState());

    tab[1].onClick();
    EXPECT_FALSE (first.isVisible());
    EXPECT_TRUE (second.isVisible());
    EXPECT_EQ (second.getY(), first.getY());
    EXPECT_TRUE (tab[1].getToggleState());
    EXPECT_FALSE (tab[0].getToggleState());

    // Another room and back: the page stays where it was left.
    choose (5);
    choose (room);
    EXPECT_TRUE (second.isVisible());
    EXPECT_EQ (pages.pageIndex[room], 1);
    EXPECT_EQ (pages.pageIndex[5], 0);
}

// The ion trap's three pages: each shows its own controls, the launch buttons on all but "Cues",
// the event switches only there; the page survives a visit to another room.
// Spin Echo's four pages: each shows its own controls, the pulse buttons on all but "Cues", the
// cue level and the event switches only there.
TEST_F (RoomPanels, EchoPagesSplitPulsesSampleSignalAndCues)
{
    showExperiments();
    choose (EchoRoom::index);
    auto& echo = pages.echo;
    const struct
    {
        int page;
        bool pulses, sample, signal, cues;
    } cases[] { { 1, false, true, false, false }, { 2, false, false, true, false }, { 3, false, false, false, true }, { 0, true, false, false, false } };
    for (const auto& c : cases)
    {
        echo.tabs[(size_t) c.page].onClick();
        EXPECT_EQ (echo.protocol.box.isVisible(), c.pulses) << c.page;
        EXPECT_EQ (echo.refocusPhase.slider.isVisible(), c.pulses) << c.page;
        EXPECT_EQ (echo.field.slider.isVisible(), c.sample) << c.page;
        EXPECT_EQ (echo.clock.slider.isVisible(), c.sample) << c.page;
        EXPECT_EQ (echo.gate.slider.isVisible(), c.signal) << c.page;
        EXPECT_EQ (echo.fieldPitch.isVisible(), c.signal) << c.page;
        EXPECT_EQ (echo.cueGain.slider.isVisible(), c.cues) << c.page;
        for (auto* button : { &echo.run, &echo.tip, &echo.refocus, &echo.equilibrium })
            EXPECT_EQ (button->isVisible(), ! c.cues) << c.page;
        EXPECT_TRUE (echo.tabs[(size_t) c.page].getToggleState()) << c.page;
    }
}

TEST_F (RoomPanels, PaulPagesSplitFieldIonsAndCues)
{
    showExperiments();
    choose (PaulRoom::index);
    auto& paul = pages.paul;
    const struct
    {
        int page;
        bool field, ions, launch;
    } cases[] { { 1, false, true, true }, { 2, false, false, false }, { 0, true, false, true } };
    for (const auto& c : cases)
    {
        paul.tabs[(size_t) c.page].onClick();
        EXPECT_EQ (paul.drive.slider.isVisible(), c.field) << c.page;
        EXPECT_EQ (paul.strobe.isVisible(), c.field) << c.page;
        EXPECT_EQ (paul.massC.slider.isVisible(), c.ions) << c.page;
        EXPECT_EQ (paul.species.box.isVisible(), c.ions) << c.page;
        EXPECT_EQ (paul.launch.isVisible(), c.launch) << c.page;
        EXPECT_EQ (paul.launchAll.isVisible(), c.launch) << c.page;
        EXPECT_TRUE (paul.tabs[(size_t) c.page].getToggleState()) << c.page;
    }
    paul.tabs[1].onClick();
    choose (5);
    choose (PaulRoom::index);
    EXPECT_TRUE (paul.massA.slider.isVisible());
    EXPECT_EQ (pages.pageIndex[PaulRoom::index], 1);
}

// Four pages by their tabs, each with only its rows; the two seed buttons stay below the first
// three pages and leave with the cues; the page in view survives a visit to another room.
TEST_F (RoomPanels, JetPagesShowTheirRowsAndKeepThePage)
{
    showExperiments();
    choose (JetRoom::index);
    auto& c = pages.jet;
    const std::vector<std::vector<juce::Component*>> onPage {
        { &c.radius.slider, &c.density.slider, &c.tension.slider, &c.viscosity.slider, &c.length.slider, &c.clock.slider },
        { &c.mode.box, &c.amplitude.slider, &c.phase.slider, &c.pulse.slider },
        { &c.probeA.slider, &c.probeB.slider, &c.neck.slider, &c.bulge.slider },
        {},
    };
    expectTabsShowTheirPages (c.tabs, onPage, c.seedWave, c.uniform);
    // Paired rows share their line, in recipe order.
    c.tabs[0].onClick();
    EXPECT_EQ (c.density.slider.getY(), c.radius.slider.getY());
    EXPECT_GT (c.tension.slider.getY(), c.radius.slider.getY());
    c.tabs[1].onClick();
    EXPECT_LT (c.mode.box.getY(), c.amplitude.slider.getY());
    EXPECT_EQ (c.phase.slider.getY(), c.amplitude.slider.getY());

    c.tabs[2].onClick();
    choose (5);
    choose (JetRoom::index);
    EXPECT_TRUE (c.bulge.slider.isVisible());
    EXPECT_EQ (pages.pageIndex[JetRoom::index], 2);

    drainCommands();
    for (const auto& [button, code] : { std::pair { &c.seedWave, 128 }, std::pair { &c.uniform, 129 } })
    {
        button->onClick();
        const auto posted = drainCommands();
        ASSERT_EQ (posted.size(), 1u);
        EXPECT_EQ (posted[0].type, UiCommandType::roomCommand);
        EXPECT_EQ (posted[0].code, code);
    }
    c.tabs[0].onClick();
}

TEST_F (RoomPanels, SlotToggleReplacesWhatItsSlotHeld)
{
    juce::TextButton first, second;
    const juce::ScopeGuard detach { [this] { pages.slotAttachments[0].reset(); } };
    setPlain ("optFocus", 0.0f);
    setPlain ("optLoop", 0.0f);
    pages.bindSlotToggle (0, first, "Reference points", param::optFocus);
    pages.bindSlotToggle (0, second, "Repeat pulse", param::optLoop);
    EXPECT_TRUE (second.getClickingTogglesState());
    EXPECT_EQ (second.getTooltip(), "Select Repeat pulse.");

    setPlain ("optFocus", 1.0f);
    setPlain ("optLoop", 1.0f);
    EXPECT_FALSE (first.getToggleState());   // its attachment went with the slot
    EXPECT_TRUE (second.getToggleState());
}

TEST_F (RoomPanels, SolarPagesSplitOrbitAndNotes)
{
    showExperiments();
    choose (3);
    auto& solar = pages.solar;
    using R = juce::Rectangle<int>;
    EXPECT_EQ (solar.orbitTab.getBounds(), R (916, 196, 116, 27));
    EXPECT_EQ (solar.notesTab.getBounds(), R (1037, 196, 116, 27));
    EXPECT_TRUE (solar.orbitTab.getToggleState());
    EXPECT_EQ (solar.focus.caption.getY(), 231);
    for (auto* shown : std::initializer_list<juce::Component*> { &solar.focus.box, &solar.clock.box, &solar.moonMode.box,
                                                                  &solar.speed.slider, &solar.gate.slider, &solar.moonGate.slider,
                                                                  &solar.bothEnds })
        EXPECT_TRUE (shown->isVisible()) << shown->getName();
    EXPECT_FALSE (solar.body.box.isVisible());
    EXPECT_FALSE (solar.note.slider.isVisible());

    solar.notesTab.onClick();
    EXPECT_TRUE (solar.notesTab.getToggleState());
    EXPECT_EQ (solar.body.caption.getBounds(), R (916, 231, 237, 17));
    EXPECT_EQ (solar.body.box.getBounds(), R (916, 248, 237, 28));
    EXPECT_TRUE (solar.note.slider.isVisible());
    EXPECT_FALSE (solar.focus.box.isVisible());
    EXPECT_EQ (solar.body.box.getText(), "Jupiter");
}

// Orbit holds the settings and the cohesion presets, Cues the event switches; the disturbance
// button is on both. Each preset click writes the cohesion as one whole gesture, even when the
// value is already there.
TEST_F (RoomPanels, RochePagesAndCohesionPresets)
{
    showExperiments();
    choose (38);
    auto& roche = pages.roche;
    const std::initializer_list<juce::Component*> orbitOnly { &roche.distance.slider, &roche.density.slider, &roche.cohesion.slider,
                                                                &roche.damping.slider, &roche.spin.slider,    &roche.kick.slider,
                                                                &roche.gate.slider,     &roche.clock.slider,   &roche.zoom.slider,
                                                                &roche.loose,           &roche.bonded,         &roche.bonds,
                                                                &roche.traces };
    EXPECT_TRUE (roche.orbitTab.getToggleState());
    for (auto* c : orbitOnly)
        EXPECT_TRUE (c->isVisible()) << c->getName();
    EXPECT_TRUE (roche.disturb.isVisible());
    const int disturbOnOrbit = roche.disturb.getY();

    roche.cuesTab.onClick();
    EXPECT_TRUE (roche.cuesTab.getToggleState());
    for (auto* c : orbitOnly)
        EXPECT_FALSE (c->isVisible()) << c->getName();
    EXPECT_TRUE (roche.disturb.isVisible());
    EXPECT_NE (roche.disturb.getY(), disturbOnOrbit);
    roche.orbitTab.onClick();

    auto* cohesion = processor.getParameterTree().getParameter ("rocheCohesion");
    GestureCount gestures (*cohesion);
    const struct
    {
        juce::Button* button;
        float cohesion;
    } cases[] { { &roche.bonded, 0.85f }, { &roche.bonded, 0.85f }, { &roche.loose, 0.0f }, { &roche.loose, 0.0f } };
    int expected = 0;
    for (const auto& c : cases)
    {
        c.button->onClick();
        EXPECT_NEAR (plain ("rocheCohesion"), c.cohesion, 1e-6f);
        EXPECT_EQ (gestures.begins, ++expected);
    }
}

TEST_F (RoomPanels, LorenzPanelIsSevenFadersAndTheSecondTrajectory)
{
    showExperiments();
    choose (4);
    auto& l = pages.lorenz;
    using R = juce::Rectangle<int>;
    EXPECT_EQ (l.sigma.caption.getBounds(), R (916, 196, 153, 17));
    EXPECT_EQ (l.rotation.slider.getBounds(), R (916, 429, 237, 19));
    EXPECT_EQ (l.second.getBounds(), R (916, 448, 237, 27));
    EXPECT_EQ (l.second.getToggleState(), true);
    EXPECT_EQ (l.separation.slider.getTooltip(),
               "Change trajectory B's initial X position relative to A. This restarts both trajectories.");
    choose (3);
    EXPECT_FALSE (l.sigma.slider.isVisible());
}

// The note Fader edits the body the selector shows: a moon's pick moves its binding over and
// the readout shows that body's note at once.
TEST_F (RoomPanels, ChoosingABodyRebindsTheOrbitalNote)
{
    auto& solar = pages.solar;
    setPlain ("solarNote9", -2.0f);
    solar.note.slider.setValue (70.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (plain ("solarNote4"), 70.0f);

    solar.body.box.setSelectedId (10, juce::sendNotificationSync);   // Phobos, body 9
    EXPECT_EQ (solar.note.readout.getText(), "Off");
    solar.note.slider.setValue (50.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (plain ("solarNote9"), 50.0f);
    EXPECT_FLOAT_EQ (plain ("solarNote4"), 70.0f);
    setPlain ("solarNote9", 61.0f);
    EXPECT_DOUBLE_EQ (solar.note.slider.getValue(), 61.0);
}

TEST_F (RoomPanels, EveryParameterTheRoomsNameIsInTheLayout)
{
    std::set<juce::String> layout;
    for (const auto& d : parameterDefinitions())
        layout.insert (d.id);
    const auto& ids = editor->boundParameterIds();
    for (const char* id : { "workshopMode", "workshopExtended", "workshopCircuit", "workshopCanal", "circuitOhms",
                            "circuitInductance", "circuitCapacitance", "circuitVoltage" })
        EXPECT_TRUE (ids.contains (id)) << id;
    for (const auto& id : ids)
        EXPECT_EQ (layout.count (id), 1u) << id;
}

// The stopping voltage of the controls as shown, rounded up onto the voltage's 0.001 V grid.
TEST_F (RoomPanels, StoppingVoltageComesFromTheControlsAsOneGesture)
{
    struct Case { const char* what; float cathode, function, wavelength, volts; };
    const Case cases[] {
        { "cesium at 405 nm", 0.0f, 2.25f, 405.0f, 0.962f },
        { "copper at 405 nm: below threshold", 3.0f, 2.25f, 405.0f, 0.0f },
        { "custom 2.25 eV at 300 nm", 4.0f, 2.25f, 300.0f, 1.883f },
        { "sodium at 220 nm", 1.0f, 2.25f, 220.0f, 3.276f },
    };
    auto* voltage = processor.getParameterTree().getParameter ("photoVoltage");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        setPlain ("photoVoltage", 5.0f);
        setPlain ("photoCathode", c.cathode);
        setPlain ("photoFunction", c.function);
        setPlain ("photoWavelength", c.wavelength);
        GestureCount gestures (*voltage);
        pages.photo.stoppingVoltage.onClick();
        EXPECT_NEAR (plain ("photoVoltage"), c.volts, 1e-4f);
        EXPECT_EQ (gestures.begins, 1);
        pages.photo.stoppingVoltage.onClick();   // already there: nothing is written
        EXPECT_EQ (gestures.begins, 1);
    }
}

TEST_F (RoomPanels, PhotoPanelShowsTheWorkFunctionOnlyForACustomCathode)
{
    showExperiments();
    choose (12);
    auto& photo = pages.photo;
    EXPECT_TRUE (photo.fire.isVisible());
    EXPECT_TRUE (photo.lamp.isVisible());
    EXPECT_EQ (photo.fire.getY(), photo.lamp.getY());
    EXPECT_FALSE (photo.workFunction.slider.isVisible());
    const int wavelengthTop = photo.wavelength.caption.getY();

    setPlain ("photoCathode", 4.0f);
    EXPECT_TRUE (photo.workFunction.slider.isVisible());
    EXPECT_EQ (photo.wavelength.caption.getY(), wavelengthTop + 36);
    EXPECT_EQ (photo.cathode.box.getTooltip(),
               "The work functions are representative values. Custom lets you set any work function in the supported range.");

    drainCommands();
    photo.fire.onClick();
    const auto posted = drainCommands();
    ASSERT_EQ (posted.size(), 1u);
    EXPECT_EQ (posted[0].code, 0);
    setPlain ("photoCathode", 0.0f);
}

// Each room's controls stand in its recipe's order down the column, each with its tooltip.
TEST_F (RoomPanels, RoomRowsPlaceTheirControlsInRecipeOrder)
{
    struct Case
    {
        int room;
        std::vector<juce::Component*> order;
        std::vector<std::pair<juce::Component*, const char*>> tooltips;
    };
    auto& probe = pages.probe;
    auto& polar = pages.polar;
    auto& michelson = pages.michelson;
    auto& tunneling = pages.tunneling;
    auto& diffusion = pages.diffusion;
    const Case cases[] {
        { TunnelingRoom::index,
          { &tunneling.energy.slider, &tunneling.height.slider, &tunneling.width.slider, &tunneling.gap.slider, &tunneling.mass.slider,
            &tunneling.flux.slider, &tunneling.inject, &tunneling.doubleBarrier, &tunneling.tuneGap },
          { { &tunneling.log, "Show transmission in decibels down to \xe2\x88\x92" "60 dB. The probability readout stays in percent." },
            { &tunneling.inject, "Run one experiment using the displayed transmission probability. MIDI notes also inject particles." } } },
        { MichelsonRoom::index,
          { &michelson.mirrorA.slider, &michelson.mirrorB.slider, &michelson.wavelength.slider, &michelson.coherence.slider,
            &michelson.armB.slider, &michelson.pattern.slider, &michelson.amplitude.slider, &michelson.rate.slider, &michelson.measure,
            &michelson.rings },
          { { &michelson.mirrorB.slider, "Set the physical mirror offset in micrometres. The returning beam traverses this distance twice." },
            { &michelson.otherPort, "Switch to the other interferometer output. Bright and dark positions exchange." } } },
        { DiffusionRoom::index,
          { &diffusion.dA.slider, &diffusion.passA.slider, &diffusion.divider.slider, &diffusion.probeRadius.slider, &diffusion.burst.slider,
            &diffusion.injectA, &diffusion.membrane, &diffusion.density },
          { { &diffusion.dB.slider, "Set the diffusivity in square micrometres per second. Zero keeps this species stationary." },
            { &diffusion.passB.slider, "Set the probability that an attempted hop through the membrane succeeds. Zero blocks this species." },
            { &diffusion.absorb, "Remove walkers that reach an outside wall. In reflection mode walkers stay inside." } } },
        { PolarRoom::index,
          { &polar.source.box, &polar.middle.box, &polar.inputAngle.slider, &polar.firstAngle.slider, &polar.middleAngle.slider,
            &polar.analyzer.slider, &polar.scanRate.slider, &polar.scan, &polar.read },
          { { &polar.source.box, "Choose horizontally or obliquely linear, circular, or unpolarized light." },
            { &polar.scan, "Sweep the analyzer and play separate notes at transmission maxima and minima." },
            { &polar.read, "Measure transmitted light. Angle and intensity determine the note. Complete extinction is silent." } } },
        { ProbeRoom::index,
          { &probe.preset.box, &probe.speed.slider, &probe.kick.slider, &probe.section.slider },
          { { &probe.kick.slider, "Change the preset's initial Y velocity and start the probe again." },
            { &probe.section.slider, "The probe plays a different note when it crosses this line in either direction." } } },
    };
    showExperiments();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.room);
        choose (c.room);
        int previousBottom = 0;
        for (auto* component : c.order)
        {
            EXPECT_TRUE (component->isVisible()) << component->getName();
            EXPECT_GE (component->getY(), previousBottom) << component->getName();
            previousBottom = component->getBottom();
        }
        if (c.room == MichelsonRoom::index)
        {
            EXPECT_EQ (michelson.mirrorA.caption.getText(), juce::String (juce::CharPointer_UTF8 ("Mirror A (\xc2\xb5m)")));
            EXPECT_EQ (michelson.sweep.getY(), michelson.measure.getY());   // side by side
        }
        for (const auto& [component, text] : c.tooltips)
            EXPECT_EQ (dynamic_cast<juce::SettableTooltipClient*> (component)->getTooltip(), juce::String::fromUTF8 (text));
    }
}

// The input axis matters only for linear light, the middle axis only with an optic fitted; the
// motor toggle follows its switch, and the reading posts code 0.
TEST_F (RoomPanels, PolarizationBenchEnablesItsAxesAndReads)
{
    auto& polar = pages.polar;
    showExperiments();
    choose (PolarRoom::index);
    struct Case
    {
        float source, middle;
        bool inputAxis, middleAxis;
    };
    const Case cases[] { { 0.0f, 1.0f, true, true }, { 2.0f, 1.0f, false, true }, { 1.0f, 0.0f, false, false }, { 0.0f, 3.0f, true, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.source) + " " + juce::String (c.middle));
        setPlain ("polarSource", c.source);
        setPlain ("polarMiddle", c.middle);
        editor->resized();
        EXPECT_EQ (polar.inputAngle.slider.isEnabled(), c.inputAxis);
        EXPECT_EQ (polar.middleAngle.slider.isEnabled(), c.middleAxis);
    }

    setPlain ("polarScan", 1.0f);
    EXPECT_TRUE (polar.scan.getToggleState());
    drainCommands();
    polar.read.onClick();
    const auto posted = drainCommands();
    ASSERT_EQ (posted.size(), 1u);
    EXPECT_EQ (posted[0].type, UiCommandType::roomCommand);
    EXPECT_EQ (posted[0].code, 0);
}

// The source Faders follow the table's charge IDs; the plane and contour toggles share a row.
TEST_F (RoomPanels, ElectricPanelBindsTheSourceChargesAndPairsItsToggles)
{
    showExperiments();
    choose (14);
    auto& electric = pages.electric;
    const char* ids[] { "electricAQ", "electricBQ", "electricCQ" };
    const float values[] { -3.5f, 1.25f, 0.5f };
    for (size_t i = 0; i < 3; ++i)
    {
        setPlain (ids[i], values[i]);
        EXPECT_NEAR (electric.charges[i].slider.getValue(), values[i], 1e-4) << ids[i];
        EXPECT_TRUE (electric.charges[i].slider.isVisible()) << ids[i];
    }
    EXPECT_TRUE (electric.ground.isVisible());
    EXPECT_EQ (electric.ground.getY(), electric.contours.getY());
    EXPECT_LT (electric.release.getY(), electric.ground.getY());
    EXPECT_FALSE (pages.seismic.trigger.isVisible());
    setPlain ("electricAQ", 2.0f);
    setPlain ("electricBQ", -2.0f);
    setPlain ("electricCQ", 0.0f);
}

// "Match phase" sets the axis to the matching angle of the pump wavelength the Fader shows.
TEST_F (RoomPanels, MatchPhaseWritesTheMatchingAngleOfThePump)
{
    showExperiments();
    choose (24);
    EXPECT_TRUE (pages.crystal.matchPhase.isVisible());
    EXPECT_EQ (pages.crystal.irradiance.caption.getText(), juce::String (juce::CharPointer_UTF8 ("GW/cm\xc2\xb2")));
    auto* angle = processor.getParameterTree().getParameter ("crystalAngle");
    for (const float wavelength : { 1064.0f, 800.0f, 1350.0f })
    {
        setPlain ("crystalAngle", 5.0f);
        setPlain ("crystalWavelength", wavelength);
        GestureCount gestures (*angle);
        pages.crystal.matchPhase.onClick();
        EXPECT_NEAR (plain ("crystalAngle"), CrystalRoom::phaseMatchingAngle (wavelength), 1e-3) << wavelength;
        EXPECT_EQ (gestures.begins, 1);
    }
}

// The pendulum's controls in their order, the latitude presets in even slots, each writing its
// latitude, and the release posting code 0.
TEST_F (RoomPanels, FoucaultPresetsSetTheLatitudeAndTheBobIsReleased)
{
    showExperiments();
    choose (FoucaultRoom::index);
    auto& f = pages.foucault;
    int top = 0;
    for (juce::Component* control : std::initializer_list<juce::Component*> { &f.latitude.slider, &f.presets[0], &f.length.slider,
                                                                             &f.lapseRate.slider, &f.swingSpeed.slider, &f.heading.slider,
                                                                             &f.amplitude.slider, &f.release })
    {
        EXPECT_TRUE (control->isVisible()) << control->getName();
        EXPECT_GT (control->getY(), top) << control->getName();
        top = control->getY();
    }
    EXPECT_EQ (f.latitude.caption.getText(), juce::String (juce::CharPointer_UTF8 ("Latitude (\xc2\xb0)")));
    EXPECT_EQ (f.gate.slider.getY(), f.heading.slider.getY());
    EXPECT_EQ (f.lapse.getY(), f.release.getY());

    const struct
    {
        const char* caption;
        float latitude;
        int width;
    } presets[] { { "N. pole", 90.0f, 55 }, { "Paris", 48.85f, 55 }, { "Equator", 0.0f, 55 }, { "S. pole", -90.0f, 56 } };
    for (size_t i = 0; i < 4; ++i)
    {
        auto& b = f.presets[i];
        SCOPED_TRACE (presets[i].caption);
        EXPECT_EQ (b.getButtonText(), presets[i].caption);
        EXPECT_EQ (b.getWidth(), presets[i].width);
        EXPECT_EQ (b.getTooltip(), "Set the latitude to " + juce::String (presets[i].caption) + ".");
        setPlain ("foucaultLatitude", 12.0f);
        b.onClick();
        EXPECT_NEAR (plain ("foucaultLatitude"), presets[i].latitude, 0.006f);
    }

    drainCommands();
    f.release.onClick();
    const auto posted = drainCommands();
    ASSERT_EQ (posted.size(), 1u);
    EXPECT_EQ (posted[0].type, UiCommandType::roomCommand);
    EXPECT_EQ (posted[0].code, 0);
}

// The coil's controls in their order, captions beyond ASCII included, and the release posting
// code 0.
TEST_F (RoomPanels, FaradayControlsStackAndTheMagnetIsReleased)
{
    showExperiments();
    choose (FaradayRoom::index);
    auto& f = pages.faraday;
    int top = 0;
    for (juce::Component* control : std::initializer_list<juce::Component*> { &f.moment.slider, &f.turns.slider, &f.resistance.slider,
                                                                             &f.inductance.slider, &f.release.slider, &f.frequency.slider,
                                                                             &f.magnet, &f.drive })
    {
        EXPECT_TRUE (control->isVisible()) << control->getName();
        EXPECT_GT (control->getY(), top) << control->getName();
        top = control->getY();
    }
    EXPECT_EQ (f.radius.slider.getY(), f.release.slider.getY());
    EXPECT_EQ (f.trigger.slider.getY(), f.frequency.slider.getY());
    EXPECT_EQ (f.open.getY(), f.magnet.getY());
    EXPECT_EQ (f.moment.caption.getText(), juce::String (juce::CharPointer_UTF8 ("Dipole moment (A\xc2\xb7m\xc2\xb2)")));
    EXPECT_EQ (f.resistance.caption.getText(), juce::String (juce::CharPointer_UTF8 ("Resistance (\xce\xa9)")));
    EXPECT_EQ (f.drive.getTooltip(), "Make an ideal external drive maintain the oscillation. Switch it off to let the coil slow the magnet through magnetic feedback.");

    drainCommands();
    f.magnet.onClick();
    const auto posted = drainCommands();
    ASSERT_EQ (posted.size(), 1u);
    EXPECT_EQ (posted[0].type, UiCommandType::roomCommand);
    EXPECT_EQ (posted[0].code, 0);
}

// The column's Faders two to a row in recipe order, then the branch pair, the pulse beside the
// cycle toggle, and the guides.
TEST_F (RoomPanels, BucklingPanelPairsItsControlsInRecipeOrder)
{
    showExperiments();
    choose (BucklingRoom::index);
    auto& b = pages.buckling;
    const std::vector<std::pair<juce::Component*, juce::Component*>> rows {
        { &b.mode.box, nullptr },          { &b.length.slider, &b.width.slider }, { &b.thickness.slider, &b.elastic.slider },
        { &b.load.slider, &b.height.slider }, { &b.rate.slider, &b.depth.slider }, { &b.upper, &b.lower },
        { &b.pulse, &b.cycle },            { &b.guide, nullptr },
    };
    int previousBottom = 0;
    for (const auto& [first, second] : rows)
    {
        EXPECT_TRUE (first->isVisible()) << first->getName();
        EXPECT_GE (first->getY(), previousBottom) << first->getName();
        if (second != nullptr)
        {
            EXPECT_EQ (second->getY(), first->getY()) << second->getName();
            EXPECT_GT (second->getX(), first->getRight()) << second->getName();
        }
        previousBottom = first->getBottom();
    }
    setPlain ("bucklingCycle", 1.0f);
    EXPECT_TRUE (b.cycle.getToggleState());
    setPlain ("bucklingCycle", 0.0f);
}

// Four pages by their tabs: each shows only its own rows, the launch buttons stay below the first
// three and leave with the cues; the page in view survives a visit to another room.
TEST_F (RoomPanels, CanalPagesShowTheirRowsAndKeepThePage)
{
    showExperiments();
    choose (CanalRoom::index);
    auto& c = pages.canal;
    const std::vector<std::vector<juce::Component*>> onPage {
        { &c.depth.slider, &c.gravity.slider, &c.span.slider, &c.clock.slider, &c.drift.slider, &c.reference, &c.loop },
        { &c.count.slider, &c.heightA.slider, &c.startA.slider, &c.heightB.slider, &c.startB.slider, &c.heightC.slider, &c.startC.slider },
        { &c.gateA.slider, &c.gateB.slider, &c.level.slider },
        {},
    };
    expectTabsShowTheirPages (c.tabs, onPage, c.launch, c.home);
    // Paired rows share their line.
    c.tabs[1].onClick();
    EXPECT_EQ (c.startB.slider.getY(), c.heightB.slider.getY());
    EXPECT_GT (c.heightB.slider.getY(), c.heightA.slider.getY());

    c.tabs[2].onClick();
    choose (5);
    choose (CanalRoom::index);
    EXPECT_TRUE (c.level.slider.isVisible());
    EXPECT_TRUE (c.tabs[2].getToggleState());

    drainCommands();
    for (const auto& [button, code] : { std::pair { &c.launch, 160 }, std::pair { &c.home, 161 } })
    {
        button->onClick();
        const auto posted = drainCommands();
        ASSERT_EQ (posted.size(), 1u);
        EXPECT_EQ (posted[0].type, UiCommandType::roomCommand);
        EXPECT_EQ (posted[0].code, code);
    }
    c.tabs[0].onClick();
}
// The tunnel's column: the field chooser, four Fader pairs, the two gusts side by side, the vectors.
TEST_F (RoomPanels, VortexTunnelPanelPairsItsControlsInRecipeOrder)
{
    showExperiments();
    choose (VortexTunnelRoom::index);
    auto& f = pages.vortexTunnel;
    const std::vector<std::pair<juce::Component*, juce::Component*>> rows {
        { &f.view.box, nullptr },           { &f.reynolds.slider, &f.diameter.slider }, { &f.rate.slider, &f.lift.slider },
        { &f.probeLevel.slider, &f.pulse.slider }, { &f.x.slider, &f.y.slider },   { &f.gustUp, &f.gustDown },
        { &f.vectors, nullptr },
    };
    int previousBottom = 0;
    for (const auto& [first, second] : rows)
    {
        EXPECT_TRUE (first->isVisible()) << first->getName();
        EXPECT_GE (first->getY(), previousBottom) << first->getName();
        if (second != nullptr)
        {
            EXPECT_EQ (second->getY(), first->getY()) << second->getName();
            EXPECT_GT (second->getX(), first->getRight()) << second->getName();
        }
        previousBottom = first->getBottom();
    }
    EXPECT_EQ (f.gustUp.getHeight(), 26);
    setPlain ("flowVectors", 1.0f);
    EXPECT_TRUE (f.vectors.getToggleState());
    setPlain ("flowVectors", 0.0f);
    EXPECT_EQ (f.rate.slider.getTooltip(), "Set the number of lattice steps per second at 1x. The audio thread caps the tunnel at 950 steps per second.");
}

// The engine's column: five Fader pairs, then the crank button beside the repeat toggle.
TEST_F (RoomPanels, StirlingPanelPairsItsControlsInRecipeOrder)
{
    showExperiments();
    choose (StirlingRoom::index);
    auto& st = pages.stirling;
    const std::vector<std::pair<juce::Component*, juce::Component*>> rows {
        { &st.cold.slider, &st.hot.slider },          { &st.phase.slider, &st.charge.slider }, { &st.coldStroke.slider, &st.hotStroke.slider },
        { &st.deadVolume.slider, &st.clearance.slider }, { &st.speed.slider, &st.gate.slider }, { &st.turn, &st.repeat },
    };
    int previousBottom = 0;
    for (const auto& [first, second] : rows)
    {
        EXPECT_TRUE (first->isVisible()) << first->getName();
        EXPECT_GE (first->getY(), previousBottom) << first->getName();
        EXPECT_EQ (second->getY(), first->getY()) << second->getName();
        EXPECT_GT (second->getX(), first->getRight()) << second->getName();
        previousBottom = first->getBottom();
    }
    setPlain ("stirlingCycle", 0.0f);
    EXPECT_FALSE (st.repeat.getToggleState());
    setPlain ("stirlingCycle", 1.0f);
    EXPECT_TRUE (st.repeat.getToggleState());
    EXPECT_EQ (st.phase.caption.getText(), "Phase lead (deg)");
}

TEST_F (RoomPanels, BlackbodyPresetsSetTheTemperatureAndPairsShareARow)
{
    showExperiments();
    choose (20);
    auto& blackbody = pages.blackbody;
    const float kelvin[] { 2856.0f, 5772.0f, 12000.0f };
    for (size_t i = 0; i < 3; ++i)
    {
        blackbody.presets[i].onClick();
        EXPECT_EQ (plain ("blackbodyTemperature"), kelvin[i]) << i;
        EXPECT_NEAR (blackbody.temperature.slider.getValue(), kelvin[i], 1e-3) << i;
    }
    EXPECT_TRUE (blackbody.presets[0].getTooltip().endsWith ("2856 kelvin."));
    EXPECT_EQ (blackbody.presets[0].getY(), blackbody.presets[2].getY());
    EXPECT_EQ (blackbody.edgeA.slider.getY(), blackbody.edgeB.slider.getY());
    EXPECT_EQ (blackbody.sample.getY(), blackbody.read.getY());
    EXPECT_EQ (blackbody.compare.getY(), blackbody.bandPass.getY());
    EXPECT_LT (blackbody.bandPass.getY(), blackbody.stream.getY());
    EXPECT_TRUE (blackbody.stream.isVisible());
    EXPECT_FALSE (pages.electric.release.isVisible());
}

// Each recipe writes the feed, then the decay, each as a gesture of its own.
TEST_F (RoomPanels, ReactionRecipesWriteFeedThenDecay)
{
    showExperiments();
    choose (21);
    struct Recorder : juce::AudioProcessorParameter::Listener
    {
        std::vector<juce::String> order;
        void parameterValueChanged (int index, float) override { order.push_back (index == feed ? "feed" : "kill"); }
        void parameterGestureChanged (int, bool) override {}
        int feed = -1;
    } recorder;
    auto* feed = processor.getParameterTree().getParameter ("reactionFeed");
    auto* kill = processor.getParameterTree().getParameter ("reactionKill");
    recorder.feed = feed->getParameterIndex();
    const struct
    {
        int recipe;
        float feed, kill;
    } cases[] { { 1, 0.0367f, 0.0649f }, { 2, 0.029f, 0.057f }, { 0, 0.0545f, 0.062f } };
    for (const auto& c : cases)
    {
        feed->addListener (&recorder);
        kill->addListener (&recorder);
        recorder.order.clear();
        pages.reaction.recipes[(size_t) c.recipe].onClick();
        feed->removeListener (&recorder);
        kill->removeListener (&recorder);
        EXPECT_NEAR (plain ("reactionFeed"), c.feed, 1e-5f) << c.recipe;
        EXPECT_NEAR (plain ("reactionKill"), c.kill, 1e-5f) << c.recipe;
        ASSERT_GE (recorder.order.size(), 2u);
        EXPECT_EQ (recorder.order.front(), "feed");
        EXPECT_EQ (recorder.order.back(), "kill");
    }
    EXPECT_EQ (pages.reaction.feed.slider.getY(), pages.reaction.kill.slider.getY());
    EXPECT_EQ (pages.reaction.seed.getY(), pages.reaction.clear.getY());
    EXPECT_TRUE (pages.reaction.wrap.isVisible());
    EXPECT_FALSE (pages.blackbody.stream.isVisible());
}

// "Align star" writes the lens's x, then its y, to the star, and nothing once they coincide; the
// core radius is enabled only for the Plummer sphere.
TEST_F (RoomPanels, GravlensAlignsTheStarAndEnablesTheCoreOnlyForThePlummerSphere)
{
    showExperiments();
    choose (23);
    auto& lens = pages.gravlens;
    setPlain ("gravlensLensX", 1.25f);
    setPlain ("gravlensLensY", -0.5f);
    GestureCount x (*processor.getParameterTree().getParameter ("gravlensSourceX"));
    GestureCount y (*processor.getParameterTree().getParameter ("gravlensSourceY"));
    lens.align.onClick();
    EXPECT_NEAR (plain ("gravlensSourceX"), 1.25f, 1e-3f);
    EXPECT_NEAR (plain ("gravlensSourceY"), -0.5f, 1e-3f);
    EXPECT_EQ (x.begins + y.begins, 2);
    lens.align.onClick();
    EXPECT_EQ (x.begins + y.begins, 2);

    for (const float profile : { 0.0f, 1.0f, 0.0f })
    {
        setPlain ("gravlensProfile", profile);
        editor->syncWithProcessor();
        EXPECT_EQ (lens.core.slider.isEnabled(), profile > 0.0f);
        EXPECT_EQ (lens.core.readout.isEnabled(), profile > 0.0f);
    }
    EXPECT_EQ (lens.mass.caption.getText(), juce::String (juce::CharPointer_UTF8 ("Mass (M\xe2\x98\x89)")));
}
// The decay room's two pages each stack their controls in recipe order; the page in view
// survives a visit to another room.
TEST_F (RoomPanels, DecayPagesSplitTheSampleAndTheDetector)
{
    auto& d = pages.decay;
    const std::vector<juce::Component*> samplePage { &d.chain.box, &d.halfLife.slider, &d.addition.slider, &d.load, &d.stretch };
    const std::vector<juce::Component*> detectorPage { &d.material.box, &d.counter.box, &d.distance.slider, &d.thickness.slider,
                                                       &d.deadTime.slider };
    const auto stacked = [] (const std::vector<juce::Component*>& shown, const std::vector<juce::Component*>& hidden)
    {
        int previousBottom = 0;
        for (auto* c : shown)
        {
            EXPECT_TRUE (c->isVisible()) << c->getName();
            EXPECT_GE (c->getY(), previousBottom) << c->getName();
            previousBottom = c->getBottom();
        }
        for (auto* c : hidden)
            EXPECT_FALSE (c->isVisible()) << c->getName();
    };

    showExperiments();
    choose (DecayRoom::index);
    stacked (samplePage, detectorPage);
    EXPECT_EQ (d.sample.slider.getY(), d.halfLife.slider.getY());   // paired
    EXPECT_EQ (d.clear.getY(), d.load.getY());
    EXPECT_EQ (d.halfLife.caption.getText(), juce::String (juce::CharPointer_UTF8 ("Parent t\xc2\xbd (s)")));
    EXPECT_TRUE (d.sampleTab.getToggleState());

    d.detectorTab.onClick();
    stacked (detectorPage, samplePage);
    EXPECT_EQ (d.aperture.slider.getY(), d.distance.slider.getY());
    EXPECT_EQ (d.material.box.getTooltip(), juce::String ("A flat metal sheet attenuates the selected gamma line. Choose Clear path to remove it."));

    choose (5);
    EXPECT_FALSE (d.distance.slider.isVisible());
    choose (DecayRoom::index);
    stacked (detectorPage, samplePage);
    EXPECT_TRUE (d.detectorTab.getToggleState());
}
// The day length is enabled only while the spin is free, the basin's period and damping only
// for the damped basin; each follows its control at once, and the sliders pair by the recipe.
TEST_F (RoomPanels, TidalForcesEnablingFollowsLockSpinAndOceanResponse)
{
    auto& t = pages.tides;
    showExperiments();
    choose (TidesRoom::index);
    EXPECT_EQ (t.solar.slider.getY(), t.spin.slider.getY());
    EXPECT_EQ (t.moonOffset.slider.getY(), t.clock.slider.getY());
    EXPECT_GE (t.align.getY(), t.clock.slider.getBottom());
    EXPECT_EQ (t.locked.getY(), t.align.getY());
    const struct
    {
        bool locked;
        int response;
        bool spin, basin;
    } cases[] { { false, 1, true, false }, { true, 1, false, false }, { true, 2, false, true }, { false, 2, true, true } };
    for (const auto& c : cases)
    {
        t.locked.setToggleState (c.locked, juce::sendNotificationSync);
        t.response.box.setSelectedId (c.response, juce::sendNotificationSync);
        EXPECT_EQ (t.spin.slider.isEnabled(), c.spin) << c.locked << " " << c.response;
        EXPECT_EQ (t.basinPeriod.slider.isEnabled(), c.basin) << c.locked << " " << c.response;
        EXPECT_EQ (t.damping.slider.isEnabled(), c.basin) << c.locked << " " << c.response;
        EXPECT_TRUE (t.distance.slider.isEnabled());
    }
}
// The Stern-Gerlach pages split the axes from the beam, the protocol and the cue buttons on both;
// the path phase and overlap are enabled each tick only for recombined, untagged, open paths.
TEST_F (RoomPanels, SternGerlachPagesAndThePathControls)
{
    auto& sp = pages.spin;
    showExperiments();
    choose (SpinRoom::index);
    for (auto* c : { (juce::Component*) &sp.layout.box, (juce::Component*) &sp.sourcePolar.slider, (juce::Component*) &sp.purity.slider,
                     (juce::Component*) &sp.send })
        EXPECT_TRUE (c->isVisible()) << c->getName();
    EXPECT_FALSE (sp.phase.slider.isVisible());
    EXPECT_EQ (sp.clear.getY(), sp.send.getY());
    sp.beamTab.onClick();
    for (auto* c : { (juce::Component*) &sp.layout.box, (juce::Component*) &sp.phase.slider, (juce::Component*) &sp.autoSource,
                     (juce::Component*) &sp.send })
        EXPECT_TRUE (c->isVisible()) << c->getName();
    EXPECT_FALSE (sp.sourcePolar.slider.isVisible());

    const struct
    {
        int layout;
        bool tag, up, down, enabled;
    } cases[] { { 1, false, true, true, false }, { 2, false, true, true, true }, { 2, true, true, true, false },
                { 2, false, false, true, false }, { 2, false, true, false, false } };
    for (const auto& c : cases)
    {
        sp.layout.box.setSelectedId (c.layout, juce::sendNotificationSync);
        sp.tag.setToggleState (c.tag, juce::sendNotificationSync);
        sp.openUp.setToggleState (c.up, juce::sendNotificationSync);
        sp.openDown.setToggleState (c.down, juce::sendNotificationSync);
        pages.sync();
        EXPECT_EQ (sp.phase.slider.isEnabled(), c.enabled) << c.layout << c.tag << c.up << c.down;
        EXPECT_EQ (sp.overlap.slider.isEnabled(), c.enabled) << c.layout << c.tag << c.up << c.down;
    }
}
// Optics: the geometry decides which shape's fader shows, the parabolic mirror always has its beam
// width and no toggles, any other geometry shows the width only with parallel rays; items
// without a panel of their own, and none, show the Optics panel.
TEST_F (RoomPanels, OpticsPanelFollowsItsGeometry)
{
    showExperiments();
    choose (0);
    auto& o = pages.optics;
    ASSERT_TRUE (o.geometry.box.isVisible());
    EXPECT_EQ (o.geometry.box.getSelectedId(), 1);

    const struct
    {
        float shape, extended;
        bool parallel;
        bool egg, corner, glass, toggles, width;
    } cases[] {
        { 0.0f, 0.0f, false, false, false, false, true, false },
        { 1.0f, 0.0f, false, true, false, false, true, false },
        { 2.0f, 0.0f, false, false, true, false, true, false },
        { 3.0f, 0.0f, false, false, false, true, true, false },
        { 3.0f, 0.0f, true, false, false, true, true, true },
        { 0.0f, 1.0f, false, false, false, false, false, true },   // the parabolic mirror
        { 0.0f, 1.0f, true, false, false, false, false, true },
        { 0.0f, 4.0f, true, false, false, false, true, true },     // the flower
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.shape) + " " + juce::String (c.extended) + (c.parallel ? " parallel" : ""));
        setPlain ("optParallel", c.parallel ? 1.0f : 0.0f);
        setPlain ("optShape", c.shape);
        setPlain ("optExtended", c.extended);
        EXPECT_EQ (o.egg.slider.isVisible(), c.egg);
        EXPECT_EQ (o.corner.slider.isVisible(), c.corner);
        EXPECT_EQ (o.index.slider.isVisible(), c.glass);
        EXPECT_EQ (o.parallel.isVisible(), c.toggles);
        EXPECT_EQ (o.beads.isVisible(), c.toggles);
        EXPECT_EQ (o.aperture.slider.isVisible(), c.width);
        EXPECT_TRUE (o.reference.isVisible());
        EXPECT_EQ (o.reference.getY(), o.repeat.getY());
    }

    // The glass and its index: the slot toggles sit one fader lower than for the ellipse.
    setPlain ("optExtended", 0.0f);
    setPlain ("optShape", 0.0f);
    const int plainTop = o.reference.getY();
    setPlain ("optShape", 3.0f);
    EXPECT_EQ (o.reference.getY(), plainTop + 36);

    // Choosing the geometry writes both parameters in one gesture each.
    o.geometry.box.setSelectedId (6, juce::sendNotificationSync);   // "Butterfly"
    EXPECT_EQ (plain ("optShape"), 3.0f);
    EXPECT_EQ (plain ("optExtended"), 2.0f);
    o.geometry.box.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (plain ("optShape"), 1.0f);
    EXPECT_EQ (plain ("optExtended"), 0.0f);

    // A workshop room without a panel of its own shows the Optics panel; Rhythm does not.
    {
        auto own = takeRow (EchoRoom::index);
        const juce::ScopeGuard putBack { [this, &own] { pages.panels.push_back (std::move (own)); } };
        choose (EchoRoom::index);
        EXPECT_TRUE (o.geometry.box.isVisible());
    }
    choose (1);
    EXPECT_FALSE (o.geometry.box.isVisible());
    chooser.setSelectedId (0, juce::dontSendNotification);
    editor->resized();
    EXPECT_TRUE (o.geometry.box.isVisible());
}

// "Pattern" decides which ring controls show; "Free tempo" waits while the host leads.
TEST_F (RoomPanels, RhythmPanelFollowsItsPattern)
{
    showExperiments();
    choose (1);
    auto& r = pages.rhythm;
    const struct
    {
        float style, extended;
        int id;
        bool drift, pulses, hits, melody;
    } cases[] {
        { 0.0f, 0.0f, 1, false, true, false, false },  { 1.0f, 0.0f, 2, false, false, false, false },
        { 2.0f, 0.0f, 3, true, true, false, false },   { 0.0f, 1.0f, 4, false, true, true, false },
        { 1.0f, 2.0f, 5, false, false, false, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        setPlain ("rhythmStyle", c.style);
        setPlain ("rhythmExtended", c.extended);
        editor->resized();
        EXPECT_EQ (r.pattern.box.getSelectedId(), c.id);
        EXPECT_EQ (r.drift.slider.isVisible(), c.drift);
        EXPECT_EQ (r.pulses.slider.isVisible(), c.pulses);
        EXPECT_EQ (r.hits.slider.isVisible(), c.hits);
        EXPECT_EQ (r.exampleMelody.isVisible(), c.melody);
        EXPECT_TRUE (r.note.slider.isVisible() && r.phase.slider.isVisible() && r.editRing.box.isVisible());
    }

    // Choosing an item writes both parameters.
    r.pattern.box.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (plain ("rhythmStyle"), 2.0f);
    EXPECT_FLOAT_EQ (plain ("rhythmExtended"), 0.0f);

    EXPECT_TRUE (r.tempo.slider.isEnabled());
    setPlain ("rhythmSync", 1.0f);
    editor->resized();
    EXPECT_TRUE (r.sync.getToggleState());
    EXPECT_FALSE (r.tempo.slider.isEnabled());
}

// "Edit ring" moves the four ring Faders to the chosen ring, with their own readouts.
TEST_F (RoomPanels, EditRingRebindsTheRingFaders)
{
    auto& r = pages.rhythm;
    EXPECT_EQ (r.note.readout.getText(), "C4");
    EXPECT_EQ (r.editRing.box.getText(), "A  /  Outer");
    setPlain ("rhythmPhaseB", 0.25f);
    r.editRing.box.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (r.note.readout.getText(), "G4");
    EXPECT_EQ (r.phase.readout.getText(), juce::String (juce::CharPointer_UTF8 ("90\xc2\xb0")));
    EXPECT_EQ (r.pulses.readout.getText(), "5");

    r.hits.slider.setValue (7.0, juce::sendNotificationSync);
    r.note.slider.setValue (62.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (plain ("rhythmHitsB"), 7.0f);
    EXPECT_FLOAT_EQ (plain ("rhythmNoteB"), 62.0f);
    EXPECT_FLOAT_EQ (plain ("rhythmHitsA"), 3.0f);
    EXPECT_FLOAT_EQ (plain ("rhythmNoteA"), 60.0f);
    EXPECT_EQ (r.note.readout.getText(), "D4");
}

TEST_F (RoomPanels, ExampleMelodyWritesItsBeadsAndPostsOneReset)
{
    drainCommands();
    setPlain ("rhythmPhaseB", 0.5f);
    pages.rhythm.exampleMelody.onClick();
    const struct
    {
        const char* id;
        float value;
    } written[] { { "rhythmBaseMask", 5.0f },     { "rhythmBeadLimit", 16.0f },  { "rhythmBeadsA", 4368.0f },
                  { "rhythmBeadsB", 17476.0f },   { "rhythmBeadsC", 2178.0f },   { "rhythmPhaseB", 0.0f },
                  { "rhythmBeadNote0_0", 60.0f }, { "rhythmBeadNote0_12", 64.0f }, { "rhythmBeadNote1_14", 72.0f },
                  { "rhythmBeadNote2_11", 55.0f }, { "rhythmBeadNote2_1", 55.0f } };
    for (const auto& w : written)
        EXPECT_FLOAT_EQ (plain (w.id), w.value) << w.id;
    const auto posted = drainCommands();
    ASSERT_EQ (posted.size(), 1u);
    EXPECT_EQ (posted[0].type, UiCommandType::roomCommand);
    EXPECT_EQ (posted[0].code, 1);
}

// The Mechanics panel by mechanism: what shows, the first length's caption and the harp's third
// length from three links.
TEST_F (RoomPanels, MechanicsShowsTheRowsOfItsMechanism)
{
    showExperiments();
    choose (2);
    auto& m = pages.mechanics;
    auto& lab = access.particleLab();
    struct Case
    {
        float style, coupled;
        const char* caption;
        std::vector<juce::Component*> shown, hidden;
    };
    const std::vector<Case> cases {
        { 0.0f, 0.0f, "Base length (m)", { &m.spread.slider, &m.count.slider, &lab.gravity.slider, &lab.gravityReference },
          { &m.coupling.slider, &m.ratio.slider, &m.width.slider } },
        { 1.0f, 0.0f, "", { &m.width.slider, &m.axisRatio.slider, &m.rate.slider, &m.tracks.slider, &m.trackRadius.slider, &m.sensor.slider, &m.armMode.box },
          { &m.firstLength.slider, &lab.gravity.slider, &m.armLength.slider, &m.armDamping.slider } },
        { 2.0f, 0.0f, "First length (m)", { &m.firstLength.slider, &m.secondLength.slider, &m.ratio.slider, &m.links.slider },
          { &m.thirdLength.slider, &m.spread.slider } },
        { 0.0f, 1.0f, "Shared length (m)", { &m.firstLength.slider, &m.coupling.slider, &m.damping.slider }, { &m.count.slider, &m.links.slider } },
    };
    for (const auto& c : cases)
    {
        setPlain ("mechanicStyle", c.style);
        setPlain ("coupledMode", c.coupled);
        editor->resized();
        SCOPED_TRACE (m.mechanism.box.getText());
        EXPECT_TRUE (m.mechanism.box.isVisible());
        for (auto* shown : c.shown)
            EXPECT_TRUE (shown->isVisible()) << shown->getName();
        for (auto* hidden : c.hidden)
            EXPECT_FALSE (hidden->isVisible()) << hidden->getName();
        if (*c.caption != 0)
        {
            EXPECT_EQ (m.firstLength.caption.getText(), c.caption);
        }
    }

    setPlain ("mechanicStyle", 2.0f);
    setPlain ("coupledMode", 0.0f);
    m.links.slider.setValue (3.0, juce::sendNotificationSync);
    EXPECT_TRUE (m.thirdLength.slider.isVisible());

    setPlain ("mechanicStyle", 1.0f);
    setPlain ("trammelArmMode", 2.0f);
    editor->resized();
    EXPECT_TRUE (m.armLength.slider.isVisible());
    EXPECT_TRUE (m.armDamping.slider.isVisible());
}

TEST_F (RoomPanels, HarpRatioDragIsOneGestureOfRatioTimesFirstLength)
{
    showExperiments();
    auto& m = pages.mechanics;
    setPlain ("pendulumSpread", 0.25f);
    setPlain ("pendulumLength", 0.8f);
    setPlain ("harpSecondLength", 0.0f);
    // Unset, both Faders show (spread + 1) x first length and the parameter stays 0.
    EXPECT_NEAR (m.secondLength.slider.getValue(), 1.0, 1e-6);
    EXPECT_NEAR (m.ratio.slider.getValue(), 1.25, 1e-3);
    EXPECT_EQ (plain ("harpSecondLength"), 0.0f);
    EXPECT_NEAR (m.ratio.slider.getMinimum(), 0.18 / 0.8, 1e-6);
    EXPECT_NEAR (m.ratio.slider.getMaximum(), 2.45 / 0.8, 1e-6);

    auto* second = processor.getParameterTree().getParameter ("harpSecondLength");
    GestureCount gestures (*second);
    m.ratio.slider.onDragStart();
    for (const double ratio : { 1.5, 2.0, 0.5 })
    {
        m.ratio.slider.setValue (ratio, juce::sendNotificationSync);
        EXPECT_NEAR (plain ("harpSecondLength"), ratio * 0.8, 2e-3);
    }
    m.ratio.slider.onDragEnd();
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_NEAR (m.secondLength.slider.getValue(), 0.4, 2e-3);
}

// Rows of one or two controls in recipe order: a pair shares its row, the second to the right.
TEST_F (RoomPanels, SpectrumAndResonanceRowsPairTheirControlsInRecipeOrder)
{
    using Row = std::pair<juce::Component*, juce::Component*>;
    auto& z = pages.zeeman;
    auto& h = pages.helmholtz;
    const struct
    {
        int room;
        std::vector<Row> rows;
        const char* toggleId;
        juce::Button* toggle;
    } cases[] {
        { ZeemanRoom::index,
          { { &z.source.box, nullptr }, { &z.filter.box, nullptr }, { &z.field.slider, &z.observer.slider },
            { &z.temperature.slider, &z.resolution.slider }, { &z.span.slider, &z.sweep.slider }, { &z.probe.slider, nullptr },
            { &z.scan, &z.read }, { &z.repeat, &z.sublevels } },
          "zeemanAutomatic", &z.repeat },
        { HelmholtzRoom::index,
          { { &h.volumeA.slider, &h.volumeB.slider }, { &h.radius.slider, &h.length.slider }, { &h.linkRadius.slider, &h.linkLength.slider },
            { &h.quality.slider, &h.level.slider }, { &h.pickup.slider, nullptr }, { &h.pulseA, &h.pulseB }, { &h.lower, &h.upper },
            { &h.connected, &h.monitor } },
          "helmholtzMonitor", &h.monitor },
    };
    showExperiments();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.room);
        choose (c.room);
        int previousBottom = 0;
        for (const auto& [first, second] : c.rows)
        {
            EXPECT_TRUE (first->isVisible()) << first->getName();
            EXPECT_GE (first->getY(), previousBottom) << first->getName();
            if (second != nullptr)
            {
                EXPECT_TRUE (second->isVisible()) << second->getName();
                EXPECT_EQ (second->getY(), first->getY()) << second->getName();
                EXPECT_GT (second->getX(), first->getRight()) << second->getName();
            }
            previousBottom = first->getBottom();
        }
        setPlain (c.toggleId, 1.0f);
        EXPECT_TRUE (c.toggle->getToggleState());
        setPlain (c.toggleId, 0.0f);
        EXPECT_FALSE (c.toggle->getToggleState());
    }
}

// The streams show their drift and spread, the packet its thermal speed in their place; the
// impulse button posts code 55.
TEST_F (RoomPanels, PlasmaPanelShowsTheRegimesOwnSpeedsAndSendsTheImpulse)
{
    showExperiments();
    choose (PlasmaRoom::index);
    auto& p = pages.plasma;
    for (const float regime : { 1.0f, 0.0f })
    {
        SCOPED_TRACE (regime);
        setPlain ("plasmaRegime", regime);
        editor->syncWithProcessor();
        editor->resized();
        const bool packet = regime > 0.0f;
        EXPECT_EQ (p.thermal.slider.isVisible(), packet);
        EXPECT_EQ (p.drift.slider.isVisible(), ! packet);
        EXPECT_EQ (p.spread.slider.isVisible(), ! packet);
        juce::Component* speeds = packet ? &p.thermal.slider : &p.drift.slider;
        const std::vector<juce::Component*> order { &p.regime.box, &p.waveNumber.slider, speeds, &p.velocityView.slider,
                                                    &p.gate.slider, &p.probeA.slider, &p.impulseButton };
        int previousBottom = 0;
        for (auto* component : order)
        {
            EXPECT_TRUE (component->isVisible()) << component->getName();
            EXPECT_GE (component->getY(), previousBottom) << component->getName();
            previousBottom = component->getBottom();
        }
        EXPECT_EQ (p.seed.slider.getY(), p.waveNumber.slider.getY());
        EXPECT_EQ (p.probeB.slider.getY(), p.probeA.slider.getY());
    }
    drainCommands();
    p.impulseButton.onClick();
    const auto posted = drainCommands();
    ASSERT_EQ (posted.size(), 1u);
    EXPECT_EQ (posted[0].code, 55);
    EXPECT_EQ (posted[0].x, 0.0f);
}

// The preset follows the gravity Fader by the first row within 0.006, keeps a selection that still
// matches, and writes a row's gravity as one gesture; "Custom" writes nothing.
TEST_F (RoomPanels, CycloidGravityPresetFollowsAndWritesTheTrackGravity)
{
    showExperiments();
    choose (CycloidRoom::index);
    auto& box = pages.cycloid.gravityPreset.box;
    EXPECT_EQ (box.getName(), "Track gravity preset");
    EXPECT_EQ (box.getNumItems(), 14);
    const auto idOf = [&box] (const char* name) {
        for (int i = 0; i < box.getNumItems(); ++i)
            if (box.getItemText (i) == name)
                return box.getItemId (i);
        return 0;
    };

    const struct
    {
        const char* from;   // the selection before
        float gravity;
        const char* shown;
    } follows[] {
        { "Custom", 9.81f, "Earth" },  { "Earth", 9.82f, "Custom" }, { "Venus", 8.87f, "Venus" },
        { "Uranus", 8.87f, "Uranus" }, { "Custom", 8.87f, "Venus" },  { "Earth", 274.0f, "Sun" },
    };
    for (const auto& f : follows)
    {
        SCOPED_TRACE (testing::Message() << f.from << " " << f.gravity);
        setPlain ("cycloidGravity", 20.0f);
        box.setSelectedId (idOf (f.from), juce::dontSendNotification);
        setPlain ("cycloidGravity", f.gravity);
        EXPECT_EQ (box.getText(), juce::String (f.shown));
    }

    GestureCount gestures (*processor.getParameterTree().getParameter ("cycloidGravity"));
    box.setSelectedId (idOf ("Mars"), juce::sendNotificationSync);
    EXPECT_NEAR (plain ("cycloidGravity"), 3.71f, 1e-3f);
    EXPECT_EQ (gestures.begins, 1);
    box.setSelectedId (idOf ("Custom"), juce::sendNotificationSync);
    EXPECT_NEAR (plain ("cycloidGravity"), 3.71f, 1e-3f);
    EXPECT_EQ (gestures.begins, 1);
}

// Cues shows the event switches' rows in place of the track controls; the page survives a visit
// to another room; the bowl trades the race's width and curve for the three starts.
TEST_F (RoomPanels, CycloidPagesAndModesShowTheirControls)
{
    showExperiments();
    choose (CycloidRoom::index);
    auto& c = pages.cycloid;
    c.cuesTab.onClick();
    EXPECT_FALSE (c.gravity.slider.isVisible());
    EXPECT_TRUE (c.release.isVisible());
    choose (5);
    choose (CycloidRoom::index);
    EXPECT_FALSE (c.gravity.slider.isVisible());
    EXPECT_TRUE (c.cuesTab.getToggleState());
    c.trackTab.onClick();

    for (const float mode : { 1.0f, 0.0f })
    {
        SCOPED_TRACE (mode);
        setPlain ("cycloidMode", mode);
        editor->syncWithProcessor();
        editor->resized();
        const bool trough = mode > 0.0f;
        for (auto& start : c.starts)
            EXPECT_EQ (start.slider.isVisible(), trough);
        EXPECT_EQ (c.span.slider.isVisible(), ! trough);
        EXPECT_EQ (c.curveX.slider.isVisible(), ! trough);
        EXPECT_TRUE (c.height.slider.isVisible());
        EXPECT_TRUE (c.gravity.slider.isVisible());
        EXPECT_TRUE (c.gravityPreset.box.isVisible());
        // The drop sits beside the gravity in the trough and beside the width in the race.
        EXPECT_EQ (c.height.slider.getY(), trough ? c.gravity.slider.getY() : c.span.slider.getY());
        EXPECT_GE (c.release.getY(), c.gate.slider.getBottom());
    }
    drainCommands();
    c.release.onClick();
    const auto posted = drainCommands();
    ASSERT_EQ (posted.size(), 1u);
    EXPECT_EQ (posted[0].code, 56);
}

// A stationary course has no speed to set; "Start pass" stays on every page, the cues too.
TEST_F (RoomPanels, DopplerSpeedFollowsTheCourseAndStartStaysOnEveryPage)
{
    showExperiments();
    choose (DopplerRoom::index);
    auto& d = pages.doppler;
    d.tabs[0].onClick();
    for (const auto& [direction, enabled] : { std::pair { 2.0f, false }, { 1.0f, true }, { 0.0f, true } })
    {
        setPlain ("dopplerDirection", direction);
        editor->syncWithProcessor();
        EXPECT_EQ (d.speed.slider.isEnabled(), enabled) << direction;
    }
    for (int page = 0; page < 3; ++page)
    {
        d.tabs[(size_t) page].onClick();
        EXPECT_TRUE (d.start.isVisible()) << page;
        EXPECT_EQ (d.direction.box.isVisible(), page == 0);
        EXPECT_EQ (d.monitor.isVisible(), page == 1);
    }
}

// Three pages: the apparatus and the optics keep the four buttons below them; the cues page shows
// the nine cue switches alone.
TEST_F (RoomPanels, TorsionPagesShowTheirControlsAndTheCuesAlone)
{
    showExperiments();
    choose (TorsionRoom::index);
    auto& t = pages.torsion;
    const struct
    {
        int page;
        std::vector<juce::Component*> shown, hidden;
    } cases[] {
        { 0, { &t.sourceMass.slider, &t.pluck.slider, &t.calibrate, &t.minus }, { &t.mirror.slider, &t.reveal } },
        { 1, { &t.mirror.slider, &t.magnify.slider, &t.reveal, &t.calibrate, &t.plus }, { &t.sourceMass.slider } },
        { 2, {}, { &t.sourceMass.slider, &t.mirror.slider, &t.calibrate, &t.pluckBeam, &t.plus, &t.minus } },
    };
    for (const auto& c : cases)
    {
        t.tabs[(size_t) c.page].onClick();
        EXPECT_EQ (pages.pageIndex[TorsionRoom::index], c.page);
        EXPECT_TRUE (t.tabs[(size_t) c.page].getToggleState());
        for (auto* shown : c.shown)
            EXPECT_TRUE (shown->isVisible()) << c.page << " " << shown->getName();
        for (auto* hidden : c.hidden)
            EXPECT_FALSE (hidden->isVisible()) << c.page << " " << hidden->getName();
    }
    // The buttons sit in two pairs below the last Fader pair of the apparatus.
    t.tabs[0].onClick();
    EXPECT_GT (t.calibrate.getY(), t.inputG.slider.getBottom());
    EXPECT_EQ (t.pluckBeam.getY(), t.calibrate.getY());
    EXPECT_GT (t.plus.getY(), t.calibrate.getBottom());
    EXPECT_EQ (t.minus.getY(), t.plus.getY());
}
// Three pages: each shows its own pairs, the pulse buttons stay under the first two, and the Cues
// page holds only the event switches. A page survives a visit to another room.
TEST_F (RoomPanels, JunctionPagesSplitDriveCircuitAndCues)
{
    showExperiments();
    choose (JunctionRoom::index);
    auto& j = pages.junction;
    const std::vector<juce::Component*> drive { &j.bias.slider, &j.rf.slider, &j.frequency.slider, &j.beta.slider, &j.pulse.slider,
                                                &j.clock.slider, &j.sweepSpan.slider, &j.sweepPeriod.slider, &j.sweep };
    const std::vector<juce::Component*> circuit { &j.ic.slider, &j.resistance.slider, &j.gate.slider, &j.traceSpan.slider, &j.display };
    const std::vector<juce::Component*> buttons { &j.positive, &j.negative };
    const struct
    {
        juce::TextButton* tab;
        int page;
        std::vector<const std::vector<juce::Component*>*> shown, hidden;
    } cases[] {
        { &j.driveTab, 0, { &drive, &buttons }, { &circuit } },
        { &j.circuitTab, 1, { &circuit, &buttons }, { &drive } },
        { &j.cuesTab, 2, {}, { &drive, &circuit, &buttons } },
    };
    for (const auto& c : cases)
    {
        c.tab->onClick();
        EXPECT_EQ (pages.pageIndex[(size_t) JunctionRoom::index], c.page);
        EXPECT_TRUE (c.tab->getToggleState());
        for (const auto* group : c.shown)
        {
            int top = 0;
            for (auto* control : *group)
            {
                EXPECT_TRUE (control->isVisible()) << c.page << " " << control->getName();
                EXPECT_GE (control->getY(), top) << c.page << " " << control->getName();
                top = control->getY();
            }
        }
        for (const auto* group : c.hidden)
            for (auto* control : *group)
                EXPECT_FALSE (control->isVisible()) << c.page << " " << control->getName();
    }
    EXPECT_EQ (j.bias.slider.getY(), j.rf.slider.getY());
    EXPECT_EQ (j.positive.getY(), j.negative.getY());

    choose (BucklingRoom::index);
    choose (JunctionRoom::index);
    EXPECT_EQ (pages.pageIndex[(size_t) JunctionRoom::index], 2);
    EXPECT_TRUE (j.cuesTab.getToggleState());

    j.driveTab.onClick();
    drainCommands();
    for (const auto& [button, code] : { std::pair { &j.positive, 64 }, std::pair { &j.negative, 65 } })
    {
        button->onClick();
        const auto posted = drainCommands();
        ASSERT_EQ (posted.size(), 1u);
        EXPECT_EQ (posted[0].type, UiCommandType::roomCommand);
        EXPECT_EQ (posted[0].code, code);
    }
}
} // namespace kinetara::test

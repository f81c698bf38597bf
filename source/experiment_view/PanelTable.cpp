/*
 * Maps room numbers and drag ids to the constant rows that describe how each panel paints and
 * reacts. The rows themselves are defined with their panels; here their addresses are gathered
 * into one fixed table, and the two lookups scan it from the start and return null when nothing
 * matches. A caller that gets null for a room can fall back on the plain painter at the end, which
 * draws a frame and the room's name. That name is put together from three sources, chosen by the
 * range the room number falls in.
 */
#include "experiment_view/PanelTable.h"

#include "experiment_view/DrawingKit.h"
#include "experiment_view/ExperimentView.h"
#include "experiment_view/panels/BlackbodyPanel.h"
#include "experiment_view/panels/BucklingPanel.h"
#include "experiment_view/panels/CanalPanel.h"
#include "experiment_view/panels/CircuitPanel.h"
#include "experiment_view/panels/CrystalPanel.h"
#include "experiment_view/panels/CycloidPanel.h"
#include "experiment_view/panels/DecayPanel.h"
#include "experiment_view/panels/DiffusionPanel.h"
#include "experiment_view/panels/DopplerPanel.h"
#include "experiment_view/panels/EchoPanel.h"
#include "experiment_view/panels/ElectricPanel.h"
#include "experiment_view/panels/FaradayPanel.h"
#include "experiment_view/panels/FoucaultPanel.h"
#include "experiment_view/panels/GasPanel.h"
#include "experiment_view/panels/GravlensPanel.h"
#include "experiment_view/panels/HelmholtzPanel.h"
#include "experiment_view/panels/IsingPanel.h"
#include "experiment_view/panels/JetPanel.h"
#include "experiment_view/panels/JunctionPanel.h"
#include "experiment_view/panels/LorenzPanel.h"
#include "experiment_view/panels/MagnetPanel.h"
#include "experiment_view/panels/MechanicsPanel.h"
#include "experiment_view/panels/MichelsonPanel.h"
#include "experiment_view/panels/OilPanel.h"
#include "experiment_view/panels/OpticsPanel.h"
#include "experiment_view/panels/PaulPanel.h"
#include "experiment_view/panels/PhotoPanel.h"
#include "experiment_view/panels/PlasmaPanel.h"
#include "experiment_view/panels/PolarPanel.h"
#include "experiment_view/panels/ProbePanel.h"
#include "experiment_view/panels/ReactionPanel.h"
#include "experiment_view/panels/RelativityPanel.h"
#include "experiment_view/panels/RhythmPanel.h"
#include "experiment_view/panels/RochePanel.h"
#include "experiment_view/panels/RotorPanel.h"
#include "experiment_view/panels/SeismicPanel.h"
#include "experiment_view/panels/SolarPanel.h"
#include "experiment_view/panels/SpinPanel.h"
#include "experiment_view/panels/StirlingPanel.h"
#include "experiment_view/panels/TidesPanel.h"
#include "experiment_view/panels/TorsionPanel.h"
#include "experiment_view/panels/TunnelingPanel.h"
#include "experiment_view/panels/VortexTunnelPanel.h"
#include "experiment_view/panels/ZeemanPanel.h"
#include "parameters/ParameterDefinitions.h"
#include "parameters/RoomSelection.h"

#include <array>

namespace kinetara
{
namespace
{
    // One row per panel, in room order.
    constexpr std::array rows { &opticsPanel,    &rhythmPanel,    &mechanicsPanel, &solarPanel,     &lorenzPanel,    &circuitPanel,   &probePanel,      &polarPanel,
                                &magnetPanel,    &gasPanel,       &isingPanel,     &relativityPanel, &photoPanel,
                                &seismicPanel,   &electricPanel,  &michelsonPanel, &tunnelingPanel,  &foucaultPanel,
                                &faradayPanel,   &diffusionPanel, &blackbodyPanel, &reactionPanel,   &rotorPanel,
                                &gravlensPanel,  &crystalPanel,   &oilPanel,       &bucklingPanel,   &zeemanPanel,
                                &helmholtzPanel, &vortexTunnelPanel, &stirlingPanel, &decayPanel,     &tidesPanel,     &spinPanel,       &plasmaPanel,
                                &cycloidPanel,   &dopplerPanel,   &torsionPanel,   &rochePanel,     &junctionPanel,   &paulPanel,   &jetPanel,   &echoPanel,   &canalPanel };
} // namespace

// The span points into the constant table, which lives as long as the program, so a caller may
// keep it.
std::span<const PanelRow* const> panelRows() noexcept
{
    return rows;
}

// Compares the number stored in each row, not its place in the table, so a row listed out of order
// is still found. If two rows carried the same number, the first would win.
const PanelRow* findPanel (int room) noexcept
{
    for (const auto* row : rows)
        if (row->room == room)
            return row;
    return nullptr;
}

// Both ends of a range count. A row that leaves the defaults 0 and -1 has an empty range and
// matches nothing, so id 0, which means no drag, doesn't land on it. Ranges of different rows must
// not overlap, or the earlier row would take the other's drags.
const PanelRow* findPanelOfDrag (std::int32_t dragId) noexcept
{
    for (const auto* row : rows)
        if (dragId >= row->firstDragId && dragId <= row->lastDragId)
            return row;
    return nullptr;
}

juce::String roomDisplayName (int room)
{
    // Rooms 0-2 are the choices of the laboratory selector, 3 and 4 those of the additional one
    // after its "Original rooms", the rest the workshop rooms in order.
    auto choice = [] (const char* id, int index) -> juce::String
    {
        const auto* row = findParameterRow (id);
        // A missing parameter or an index past its choices gives an empty name instead of reading
        // outside the table.
        return row != nullptr && index >= 0 && index < row->choiceCount ? juce::String::fromUTF8 (row->choices[index]) : juce::String();
    };
    if (room >= 0 && room < 3)
        return choice ("workshopMode", room);
    // Choice 0 is the additional selector's "Original rooms", so the index is shifted by two: room
    // 3 reads choice 1 and room 4 reads choice 2.
    if (room >= 3 && room < firstWorkshopRoom)
        return choice ("workshopExtended", room - 2);
    // The workshop table starts at zero, so the first workshop room reads entry 0; the upper bound
    // keeps the index inside the known rooms.
    if (room >= firstWorkshopRoom && room < roomCount)
        return juce::String::fromUTF8 (workshopRooms[(std::size_t) (room - firstWorkshopRoom)].displayName);
    return {};
}

// Takes the room number from the model the view shows, so the heading and the name agree within
// one paint. The frame covers the whole view and therefore has to come before the text.
void paintRoomWithoutPanel (juce::Graphics& g, const ExperimentView& view)
{
    const auto b = view.getLocalBounds().toFloat();
    const float innerWidth = juce::jmax (0.0f, b.getWidth() - 42.0f);
    view.drawFrame (g, { juce::Colour (0xff181d27), juce::Colour (0xff10131a), b.getCentre(), b.getTopLeft(),
                            ExperimentColours::caption.withAlpha (0.22f), 0.6f });
    // The two lines share the height left after 16 pixels above and below. At height 100 the
    // heading gets 19 and the name 36; at height 40 the heading takes the remaining 8 and the name
    // gets 0, not a negative height.
    const float titleHeight = juce::jmax (0.0f, juce::jmin (19.0f, b.getHeight() - 32.0f));
    drawFittedText (g, "EXPERIMENT ROOM " + juce::String (view.shownModel().room),
                    { b.getX() + 21.0f, b.getY() + 16.0f, innerWidth, titleHeight }, ExperimentColours::caption, 11.0f,
                    true, juce::Justification::centredLeft);
    drawFittedText (g, roomDisplayName (view.shownModel().room),
                    { b.getX() + 21.0f, b.getY() + 16.0f + titleHeight, innerWidth,
                      juce::jmax (0.0f, juce::jmin (36.0f, b.getHeight() - 32.0f - titleHeight)) },
                    ExperimentColours::ink, 26.0f, true, juce::Justification::centredLeft);
}
} // namespace kinetara

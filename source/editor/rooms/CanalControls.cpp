/*
 * Builds a tabbed panel for solitary waves in a channel. Rows of every page sit in one list, and a
 * page condition attached to a row decides whether it is shown, so switching tabs needs no
 * rebuilding. The tab row carries no condition and stays visible on all four pages. The launch row
 * is shared by three pages, and the event switches receive their condition in a separate pass
 * before they are joined on.
 */
#include "editor/ExperimentPages.h"

#include "rooms/CanalRoom.h"

namespace kinetara
{
// The argument only chooses the overload. Row conditions are stored in the panel and evaluated
// later, so they must not refer to locals of this function.
void Editor::ExperimentPages::build (CanalControls&)
{
    using namespace panelRows;
    {
        // A reference, so the rows bind the panel's own controls.
        auto& c = canal;
        // Page numbers follow the order of the tab captions below: 0 Water, 1 Waves, 2 Gauges, 3
        // Cues. Reordering or inserting a tab means renumbering these conditions, or rows would
        // appear under the wrong caption.
        const auto water = onPage (CanalRoom::index, 0), waves = onPage (CanalRoom::index, 1), gauges = onPage (CanalRoom::index, 2),
                   cues = onPage (CanalRoom::index, 3);
        // Captures the page condition by value so that it outlives this call. It keeps the launch
        // row on the first three pages.
        const auto notCues = [cues] { return ! cues(); };
        auto tabButtons = pageTabButtons (CanalRoom::index, c.tabs,
                                          { { "Water", "Set the depth, gravity and moving frame." },
                                            { "Waves", "Adjust the incoming solitons." },
                                            { "Gauges", "Set both wave gauges and their shared elevation gate." },
                                            { "Cues", "Select the seven sound events independently." } });
        // Counted with both ends, 239 to 245 makes seven events, the number named in the Cues
        // tooltip.
        auto cueRows = eventSwitchRows (239, 245);
        // Iterates by reference and stores the result back; working on copies would leave the
        // switches without a condition and visible on every page.
        for (auto& r : cueRows)
            r = std::move (r).onlyWhen (cues);
        // Shared by the A, B and C faders. Heights are ratios: 0.3 in water 2 m deep means 0.6 m.
        const char* heightTip = "Set this wave's incoming height relative to the water depth. A taller wave is narrower and faster.";
        const char* startTip = "Set the incoming centre in water depths. Drag the corresponding handle below the water surface.";
        // The A, B and C faders depend only on the page, not on the wave count, so they remain
        // visible with fewer waves selected. As an example of the small-wave speed, a depth of 1 m
        // with gravity 9.81 gives about 3.13 m/s. The escaped bytes in the gravity caption are the
        // UTF-8 form of a superscript two; a hex escape runs on through following hex digits, and
        // here the closing parenthesis ends it.
        panels.push_back (
            { CanalRoom::index,
              joined ({ panelRows::pageTabs (std::move (tabButtons)).then (7),
                        faderPair (fader (c.depth, param::canalDepth, "Depth (m)",
                                          "Set the still-water depth. The physical speed of a small wave is the square root of gravity times depth."),
                                   fader (c.gravity, param::canalGravity, "Gravity (m/s\xc2\xb2)",
                                          "Set the gravitational acceleration used for physical speed and time."))
                            .onlyWhen (water),
                        faderPair (fader (c.span, param::canalSpan, "Visible span",
                                          "Choose the visible channel length in water depths. The exact solution extends beyond the view."),
                                   fader (c.clock, param::canalClock, "Local clock", "Set the number of shallow-water time units played per real second."))
                            .onlyWhen (water),
                        faderRow (fader (c.drift, param::canalDrift, "Frame drift",
                                         "Set the moving frame's additional speed relative to the small-wave speed. Both gauges move with this frame."))
                            .onlyWhen (water),
                        buttonRow (boundToggle (c.reference, "Show free profiles", param::canalReference,
                                                "Overlay the sum of the incoming profiles extrapolated independently, so their phase offsets are visible after an encounter."))
                            .onlyWhen (water),
                        buttonRow (boundToggle (c.loop, "Repeat encounter", param::canalLoop,
                                                "Start a new pass automatically after the last encounter and its outgoing wave motion."))
                            .onlyWhen (water),
                        faderRow (fader (c.count, param::canalCount, "Waves",
                                         "Select up to three waves. Two inputs with exactly the same height share one soliton speed."))
                            .onlyWhen (waves),
                        faderPair (fader (c.heightA, param::canalHeightA, "A height / depth", heightTip), fader (c.startA, param::canalStartA, "A start", startTip))
                            .onlyWhen (waves),
                        faderPair (fader (c.heightB, param::canalHeightB, "B height / depth", heightTip), fader (c.startB, param::canalStartB, "B start", startTip))
                            .onlyWhen (waves),
                        faderPair (fader (c.heightC, param::canalHeightC, "C height / depth", heightTip), fader (c.startC, param::canalStartC, "C start", startTip))
                            .onlyWhen (waves),
                        faderPair (fader (c.gateA, param::canalGateA, "Gauge A", "Set the position of the first wave-height gauge in the moving frame."),
                                   fader (c.gateB, param::canalGateB, "Gauge B", "Set the position of the second wave-height gauge in the moving frame."))
                            .onlyWhen (gauges),
                        faderRow (fader (c.level, param::canalThreshold, "Level / depth",
                                         "Set the water elevation at which each gauge makes an independent sound when crossed upward."))
                            .onlyWhen (gauges),
                        pairRow (26, 0,
                                 commandButton (c.launch, "Launch",
                                                "Launch the selected waves from their incoming positions. A MIDI note plays the same launch at its own pitch.", 160),
                                 commandButton (c.home, "Return to start", "Show the initial profiles and wait for Launch.", 161))
                            .onlyWhen (notCues) },
                      std::move (cueRows)),
              {},
              {} });
    }
}
} // namespace kinetara

/*
 * Builds the panel for a moving sound source and two microphones, divided into pages for the
 * flight, the listening setup and the cues. Rows are collected in a vector: the page rows come
 * first, the event switches are added under the cues condition, and the start button closes the
 * list on every page. The panel also receives a rule that pairs the speed slider with a test of
 * the chosen course, which fails for id 3, the stationary source. The test reads the chooser on
 * each call, so it follows later changes.
 */
#include "editor/ExperimentPages.h"

#include "rooms/DopplerRoom.h"

namespace kinetara
{
void Editor::ExperimentPages::build (DopplerControls&)
{
    using namespace panelRows;
    {
        // Three pages; "Start pass" stays below each of them.
        auto& d = doppler;
        // Entries match pages by position, Flight 0, Listen 1 and Cues 2, so reordering them means
        // renumbering the onPage calls below. The result is moved into the first row and must not
        // be used after that.
        auto tabButtons = pageTabButtons (DopplerRoom::index, d.tabs,
                                          { { "Flight", "Set the rail, motion, source tone and propagation speed." },
                                            { "Listen", "Set the receiver coordinates, pressure monitor and stereo selection." },
                                            { "Cues", "Switch each launch and detector cue independently." } });
        const auto flight = onPage (DopplerRoom::index, 0), listen = onPage (DopplerRoom::index, 1), cues = onPage (DopplerRoom::index, 2);
        // Shared by four coordinate faders, so the text names neither a microphone nor an axis.
        constexpr const char* micTip = "Move the microphone in the uniform medium. You can also drag its marker while the sound plays.";
        // The tab row has no condition, since hiding it on a page would leave no tab to return
        // with. Speed and Sound set the Mach number between them: 680 m/s against 340 m/s is Mach
        // 2.
        std::vector<ControlRow> rows {
            panelRows::pageTabs (std::move (tabButtons)).then (5),
            chooserRow (chooser (d.direction, param::dopplerDirection, "Transmitter course",
                                 "Choose either direction of travel along the rail or a stationary source for comparison."))
                .onlyWhen (flight),
            chooserRow (chooser (d.shape, param::dopplerShape, "Emitted waveform",
                                 "Choose the source spectrum for the next pass. The received waveform is calculated at each microphone."))
                .onlyWhen (flight),
            faderPair (fader (d.span, param::dopplerSpan, "Distance (m)", "Set the rail length and the emitting distance for the next pass."),
                       fader (d.pathY, param::dopplerPathY, "Rail y (m)",
                              "Set the rail's vertical coordinate for the next pass. Drag the rail handle in the scene as well."))
                .onlyWhen (flight),
            faderPair (fader (d.speed, param::dopplerSpeed, "Speed (m/s)", "Set the emitter speed. Compare it to the wave speed to cross Mach 1."),
                       fader (d.waveSpeed, param::dopplerWaveSpeed, "Sound (m/s)",
                              "Set the propagation speed in the ideal uniform medium. This changes the Mach number and the travel time."))
                .onlyWhen (flight),
            faderPair (fader (d.pitch, param::dopplerPitch, "Pitch (Hz)",
                              "Set the pitch for Start pass. Each MIDI note starts its own finite pass at that note's frequency."),
                       fader (d.clock, param::dopplerClock, "Local speed", "Slow or speed up time in the flight, the received waveform and the event cues."))
                .onlyWhen (flight),
            faderRow (fader (d.fronts, param::dopplerFronts, "Front interval (s)",
                             "Change the separation of the illustrated wavefronts. The pitch and the propagation calculation stay the same."))
                .onlyWhen (flight),
            chooserRow (chooser (d.capture, param::dopplerCapture, "Pressure monitor",
                                 "Monitor both microphone positions as a stereo pair or one microphone in the centre."))
                .onlyWhen (listen),
            faderPair (fader (d.aX, param::dopplerAX, "Mic A x (m)", micTip), fader (d.aY, param::dopplerAY, "Mic A y (m)", micTip)).onlyWhen (listen),
            faderPair (fader (d.bX, param::dopplerBX, "Mic B x (m)", micTip), fader (d.bY, param::dopplerBY, "Mic B y (m)", micTip)).onlyWhen (listen),
            faderRow (fader (d.level, param::dopplerLevel, "Monitor level", "Set the level of the calculated wave pressure independently of the musical cues."))
                .onlyWhen (listen),
            buttonRow (boundToggle (d.monitor, "Hear wave pressure", param::dopplerMonitor,
                                    "Listen to the retarded acoustic signal. Musical event cues have independent switches."))
                .onlyWhen (listen),
        };
        // Each row is moved out of the temporary container, which the range-based loop keeps alive
        // until it ends.
        for (auto& cue : eventSwitchRows (189, 195))
            rows.push_back (std::move (cue).onlyWhen (cues));
        // The command number comes from the room's own constant, so it is not repeated here as a
        // literal that could fall out of step.
        rows.push_back (buttonRow (commandButton (d.start, "Start pass",
                                                  "Add a pass with the current settings. Up to eight passes can travel and reach the microphones at once.",
                                                  DopplerRoom::launchCode)));
        // A stationary source has no speed to set.
        panels.push_back ({ DopplerRoom::index,
                            std::move (rows),
                            { { &d.speed.slider, [this] { return doppler.direction.box.getSelectedId() != 3; } } },
                            {} });
    }
}
} // namespace kinetara

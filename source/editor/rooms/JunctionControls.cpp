/*
 * Builds the Josephson junction room's panel with three pages: drive settings, circuit and readout
 * settings, and event switches. Faders and toggles are tied to parameters, while the two pulse
 * buttons are commands. Page conditions are made first, then attached to the rows, and the event
 * switches are appended before the whole list is moved into panels. The pulse buttons are shared
 * by the first two pages, so a pulse can be fired while either group of settings is in view.
 */
#include "editor/ExperimentPages.h"

#include "parameters/ParameterTables.h"
#include "rooms/JunctionRoom.h"

namespace kinetara
{
// The argument serves only to choose the overload; the code works on the member junction. Calling
// it again would append a second panel for the same room.
void Editor::ExperimentPages::build (JunctionControls&)
{
    using namespace panelRows;
    {
        // The tabs, the page conditions and the panel entry must all name the same room, so they
        // take the index from this one constant.
        constexpr int room = JunctionRoom::index;
        auto& j = junction;
        // These numbers must match the ones given to pageTab below: drive 0, circuit 1, cues 2.
        const auto drive = onPage (room, 0), circuit = onPage (room, 1), cues = onPage (room, 2);
        // Holds its own copy of cues, since the condition lives on in the rows after this function
        // ends.
        const auto notCues = [cues] { return ! cues(); };
        // On page 1 drive is false while circuit and notCues are true, so the tabs, the three
        // circuit rows, the gap and the pulse buttons remain. The label for the critical current
        // is split into two literals because A is a hex digit: written together, the compiler
        // would read it as part of the preceding escape. Note the argument order too: fader takes
        // the parameter before the label, boundToggle the label before the parameter.
        std::vector<ControlRow> rows {
            panelRows::pageTabs ({ pageTab (room, 0, j.driveTab, "Drive", "Set the bias, microwave and current pulses."),
                        pageTab (room, 1, j.circuitTab, "Circuit", "Set the physical units and readout options."),
                        pageTab (room, 2, j.cuesTab, "Cues", "Switch the eight sonification events independently.") })
                .then (7),
            faderPair (fader (j.bias, param::junctionBias, "DC bias",
                              "Set the DC current in units of the junction's critical current. With the sweep on, this is its centre."),
                       fader (j.rf, param::junctionRf, "Microwave level",
                              "Set the sinusoidal microwave current amplitude in units of the critical current. Zero removes the drive."))
                .onlyWhen (drive),
            faderPair (fader (j.frequency, param::junctionFrequency, "RF frequency",
                              "Set the microwave frequency as a fraction of the characteristic Josephson frequency."),
                       fader (j.beta, param::junctionBeta, "McCumber beta",
                              "Set the dimensionless capacitive inertia. Larger values allow hysteresis and longer transients."))
                .onlyWhen (drive),
            faderPair (fader (j.pulse, param::junctionPulse, "Pulse current",
                              "Set the starting amplitude of a decaying current pulse. MIDI velocity scales it."),
                       fader (j.clock, param::junctionClock, "Local clock", "Set normalized Josephson time per real second. This changes sonification timing."))
                .onlyWhen (drive),
            faderPair (fader (j.sweepSpan, param::junctionSweepSpan, "Sweep span",
                              "Set the amplitude of the triangular bias sweep on either side of the centre current."),
                       fader (j.sweepPeriod, param::junctionSweepPeriod, "Sweep period",
                              "Set the physical model time needed for one full upward and downward scan."))
                .onlyWhen (drive),
            buttonRow (boundToggle (j.sweep, "Sweep DC bias", param::junctionSweep,
                                    "Scan the current through the critical value and any driven voltage steps."))
                .onlyWhen (drive),
            faderPair (fader (j.ic, param::junctionIc, "Critical I (\xc2\xb5" "A)",
                              "Set the physical critical current used in the voltage and frequency conversions."),
                       fader (j.resistance, param::junctionResistance, "Shunt R (ohms)",
                              "Set the shunt resistance. The characteristic voltage is critical current times resistance."))
                .onlyWhen (circuit),
            faderPair (fader (j.gate, param::junctionGate, "Voltage gate",
                              "Set the magnitude of averaged normalized voltage at which two independent crossing cues are sent."),
                       fader (j.traceSpan, param::junctionTraceSpan, "Trace time span",
                              "Set the length of junction history shown on the time trace and current-voltage plot."))
                .onlyWhen (circuit),
            buttonRow (boundToggle (j.display, "Show current-voltage plot", param::junctionDisplay,
                                    "Plot the observed average voltage against the bias current. Drag in this view to set the manual bias."))
                .onlyWhen (circuit),
            gapRow (4).onlyWhen (notCues),
            pairRow (26, 0, commandButton (j.positive, "Positive pulse", "Inject positive current. MIDI notes from middle C upward do the same.", 64),
                     commandButton (j.negative, "Negative pulse", "Inject negative current. MIDI notes below middle C do the same.", 65))
                .onlyWhen (notCues),
        };
        // The switches are appended after the fixed rows, and each gets the cues condition here
        // because the helper receives only the range of kinds.
        for (auto& r : eventSwitchRows (kindNumber (JunctionRoom::firstKind), kindNumber (JunctionRoom::lastKind)))
            rows.push_back (std::move (r).onlyWhen (cues));
        // Must come last, as the move leaves rows without its contents.
        panels.push_back ({ room, std::move (rows), {}, {} });
    }
}
} // namespace kinetara

/*
 * Binds the members of echo to their parameters and command codes, then hands the finished rows to
 * panels as one room's control panel. The rows of four tab pages share a single list, and a page
 * predicate attached to a row decides when it shows. The tab strip carries no predicate, so it
 * stays in view, while the run and pulse buttons are tied to being off the Cues page. The event
 * switches are appended last, just before the list is moved into panels.
 */
#include "editor/ExperimentPages.h"

#include "parameters/ParameterTables.h"
#include "rooms/EchoRoom.h"

namespace kinetara
{
// The unnamed argument only selects this overload; the body works on the member echo. Passing a
// different EchoControls object would still fill in echo.
void Editor::ExperimentPages::build (EchoControls&)
{
    using namespace panelRows;
    {
        // One constant feeds the page predicates, the tab buttons and the panel entry. They have
        // to agree, or the tabs would change the page of one room while the rows tested another.
        constexpr int room = EchoRoom::index;
        // The reference is required. JUCE buttons cannot be copied, and the controls have to be
        // the members that outlive this call, not locals.
        auto& c = echo;
        // These are callables, not results: the page is tested when one is called, so a row can
        // follow later tab changes. The second argument is the tab's position in the list below,
        // from 0 for Pulses to 3 for Cues.
        const auto pulses = onPage (room, 0), sample = onPage (room, 1), signal = onPage (room, 2), cues = onPage (room, 3);
        // Captures cues by value because the rows keep this predicate after build returns, when a
        // reference to the local would dangle. With page 3 open cues() is true and this gives
        // false; on pages 0 to 2 it gives true, so one condition covers three pages.
        const auto notCues = [cues] { return ! cues(); };
        // The order matters: the four entries pair with the four buttons in c.tabs and with the
        // onPage numbers above. Signal is the third entry, so its rows use page 2. Reordering this
        // list alone would put captions over the wrong controls.
        auto tabButtons = pageTabButtons (room, c.tabs,
                                          { { "Pulses", "Choose the programmed or manual RF pulses." },
                                            { "Sample", "Set the field, static spread and relaxation." },
                                            { "Signal", "Set the transverse threshold and receiver sound." },
                                            { "Cues", "Switch the five physical event cues independently." } });
        // The condition belongs to the row, so both faders of a pair appear and disappear
        // together, and moving a control to another page means changing the predicate on its row.
        // List position does not decide the page: the Cue level row comes second but shows on the
        // last page. The tooltips state rules that the model has to match. An interval of 20 ms
        // puts the ideal echo at 40 ms, and a T1 of 100 ms limits the effective T2 to 200 ms.
        std::vector<ControlRow> rows {
            panelRows::pageTabs (std::move (tabButtons)).then (7),
            faderRow (fader (c.cueGain, param::echoCueGain, "Cue level (dB)",
                             "Set the output level of the enabled Spin Echo event sounds. Receiver level controls the I/Q signal."))
                .onlyWhen (cues),
            chooserRow (withTooltip (chooser (c.protocol, param::echoProtocol, "Pulse program"),
                                     "Compare free induction, a single echo, an echo train or manually timed pulses."))
                .onlyWhen (pulses),
            chooserRow (withTooltip (chooser (c.keyboard, param::echoKeyboardMode, "MIDI keyboard"),
                                     "Pitched echoes gives each key a separate spin ensemble at that note. Pulse commands maps C, D, E and F to sequence, "
                                     "tip, refocus and equilibrium."))
                .onlyWhen (pulses),
            faderPair (fader (c.interval, param::echoInterval, "Interval (ms)",
                              "Set the separation from excitation to the first refocusing pulse of the next run. An ideal echo appears at twice this time."),
                       fader (c.count, param::echoCount, "Train echoes", "Set the number of refocusing pulses in an echo train."))
                .onlyWhen (pulses),
            faderPair (fader (c.flip, param::echoFlip, "Excitation flip", "Set the flip angle of the excitation pulse in degrees."),
                       fader (c.invert, param::echoInvert, "Refocus flip",
                              "Set the flip angle of a refocusing pulse in degrees. Compare the ideal 180-degree pulse with imperfect refocusing."))
                .onlyWhen (pulses),
            faderPair (fader (c.phase, param::echoPhase, "Excitation axis", "Rotate the excitation axis in the transverse plane in degrees."),
                       fader (c.refocusPhase, param::echoRefocusPhase, "Refocus axis",
                              "Rotate the refocusing direction in the transverse plane. It defaults to a quarter turn from the excitation axis."))
                .onlyWhen (pulses),
            faderPair (fader (c.field, param::echoField, "Main field (T)", "Set the static field B0 and its physical proton Larmor frequency."),
                       fader (c.offset, param::echoOffset, "Detuning (Hz)",
                              "Move the centre of the rotating-frame frequency distribution. The rail beside the spins controls the same parameter."))
                .onlyWhen (sample),
            faderPair (fader (c.t1, param::echoT1, "T1 (ms)", "Control how quickly the longitudinal magnetization returns to thermal equilibrium."),
                       fader (c.t2, param::echoT2, "T2 (ms)", "Control irreversible transverse decay. The effective T2 is limited to twice T1."))
                .onlyWhen (sample),
            faderPair (fader (c.spread, param::echoSpread, "Spread (Hz)",
                              "Set the standard deviation of the Gaussian static detunings. Zero gives a homogeneous field."),
                       fader (c.clock, param::echoClock, "Played time",
                              "Set simulated seconds per second. Slow the ensemble to watch the individual packets dephase and rephase."))
                .onlyWhen (sample),
            faderPair (fader (c.carrier, param::echoCarrier, "Carrier (Hz)",
                              "Set the manual receiver carrier. In Pitched echoes, 330 Hz keeps standard MIDI tuning and other values transpose the whole "
                              "keyboard."),
                       fader (c.gain, param::echoGain, "Receiver level", "Set the receiver gain independently of the MIDI and instrument cues."))
                .onlyWhen (signal),
            faderRow (fader (c.gate, param::echoGate, "Signal gate",
                             "Set the transverse magnetization threshold for the separate rising and falling sound events."))
                .onlyWhen (signal),
            buttonRow (boundToggle (c.receive, "Hear I/Q receiver", param::echoReceive,
                                    "Hear the measured transverse ensemble signal shifted into the audible range. This is independent of the event cues."))
                .onlyWhen (signal),
            buttonRow (boundToggle (c.compensate, "Keep detuning audible", param::echoCompensate,
                                    "Keep the mean detuning audible in hertz as playback slows. The echo envelope and pulse timing continue at the selected "
                                    "speed. Switch off for the original time-scaled I/Q signal."))
                .onlyWhen (signal),
            buttonRow (boundToggle (c.lift, "Lift weak echoes", param::echoLift,
                                    "Lift quiet returns in Single echo and Echo train. Echoes still decay, and the graph shows the physical signal. Switch off "
                                    "for the original receiver dynamics."))
                .onlyWhen (signal),
            buttonRow (boundToggle (c.fieldPitch, "Hear B0 as pitch", param::echoFieldPitch,
                                    "Map changes in the main magnetic field to an audible register. With this off the receiver uses the selected carrier and "
                                    "rotating-frame detuning."))
                .onlyWhen (signal),
            pairRow (26, 4,
                     commandButton (c.run, "Run sequence", "Run the selected pulse program on the main ensemble. MIDI C does this in Pulse commands mode.",
                                    EchoRoom::programCode),
                     commandButton (c.equilibrium, "Equilibrium", "Return all ensembles to equilibrium. MIDI F does this in Pulse commands mode.",
                                    EchoRoom::resetCode))
                .onlyWhen (notCues),
            pairRow (26, 0,
                     commandButton (c.tip, "Tip", "Excite the main ensemble immediately. MIDI D does this in Pulse commands mode.", EchoRoom::exciteCode),
                     commandButton (c.refocus, "Refocus", "Refocus the main ensemble immediately. MIDI E does this in Pulse commands mode.",
                                    EchoRoom::refocusCode))
                .onlyWhen (notCues),
        };
        // The switch rows come ready made from the kind range, so the Cues condition is added to
        // them one at a time here. Without it they would show on the other three pages too. The
        // std::move lets onlyWhen take over a row that is not read again.
        for (auto& r : eventSwitchRows (kindNumber (EchoRoom::firstKind), kindNumber (EchoRoom::lastKind)))
            rows.push_back (std::move (r).onlyWhen (cues));
        // This has to follow the loop, because rows is moved from here and later additions would
        // not reach the panel. The two empty braces leave out the enable conditions and the
        // refresh callback that an entry can carry; this room relies on row visibility instead.
        panels.push_back ({ room, std::move (rows), {}, {} });
    }
}
} // namespace kinetara

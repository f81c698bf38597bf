/*
 * Builds the mechanics room's panel, where one chooser selects the mechanism and the row
 * conditions show just the settings that apply to it. It also keeps the harp's second length in
 * step across two faders, one in metres and one as a ratio of the first length. Only the length in
 * metres is stored: a move of the ratio is multiplied out and written to that parameter, and the
 * parameter's listener then refreshes both faders. The build comes first, and the ratio wiring
 * waits in afterBinding because it changes attachments and callbacks that binding sets up.
 */
#include "editor/ExperimentPages.h"

#include "editor/ParticleLabPages.h"
#include "rooms/MechanicsRoom.h"
#include "ui/NumberText.h"

namespace kinetara
{
namespace
{
    // The harp's second length, heard by the controls that show it: no undo manager.
    std::unique_ptr<juce::ParameterAttachment> makeHarpLengthAttachment (juce::RangedAudioParameter& secondLength, std::function<void()> update)
    {
        // The new value is ignored because the update reads the parameter itself. The caller must
        // keep the returned object, since destroying it ends the listening.
        return std::make_unique<juce::ParameterAttachment> (secondLength, [update = std::move (update)] (float) { update(); }, nullptr);
    }
} // namespace

// Assembles the rows for all mechanisms at once and leaves the choice between them to conditions
// evaluated later. The ids tested here are 2 for the trammel, 3 for the harp and 4 for the coupled
// pendulums.
void Editor::ExperimentPages::build (MechanicsControls&)
{
    using namespace panelRows;
    // Has to run before the rows are made: the mechanism chooser is merely placed below, with no
    // parameter named, so its binding happens here.
    buildMechanismControls();
    {
        auto& m = mechanics;
        // The gravity widgets belong to the particle lab pages and are borrowed here, so that
        // object must exist before this build runs.
        auto& lab = *e.particleLabPages;
        // Makes a condition for one id: shows (3) returns a callable that asks for the current
        // mechanism each time it is called.
        const auto shows = [this] (int id) { return [this, id] { return mechanismShown() == id; }; };
        // Excludes three ids instead of naming the accepted ones, so a newly added mechanism would
        // get these rows by default.
        const auto keys = [this] { const int id = mechanismShown(); return id != 2 && id != 3 && id != 4; };
        const auto swinging = [this] { return mechanismShown() != 2; };   // every mechanism with gravity and a first length
        // Compares with at least, so the rows build up: id 1 shows no extension fader, id 2 the
        // length, and id 3 both length and damping.
        const auto armShows = [this] (int least) { return [this, least] { return mechanics.armMode.box.getSelectedId() >= least; }; };
        // Reads the slider, so the Third length row needs a new layout whenever the link count
        // changes; wireHarpRatio arranges that.
        const auto threeLinks = [this] { return mechanics.links.slider.getValue() >= 3.0; };
        // Tracks and the circle ratio share a row as narrow Faders: readouts 30 px wide.
        constexpr RowMetrics narrow { 17, 28, 17, 30, 1, 0 };
        const auto when = [] (std::vector<ControlRow> rows, std::function<bool()> condition)
        {
            // Assigns the condition outright, replacing one that a row may already carry. Each row
            // receives its own copy.
            for (auto& r : rows)
                r.when = condition;
            return rows;
        };
        // The nested joins append the event switches after the settings, each group with its own
        // condition. For mechanism 2 with arm mode 2, gravity, the pendulum rows and Extension
        // damping are hidden, and so is switch 32, which needs arm mode 3. Both Second length and
        // Second / first are made with harpSecondLength; the ratio's own attachment is removed
        // later, or it would write a ratio into a parameter held in metres.
        panels.push_back ({ MechanicsRoom::index,
                            joined (joined (joined ({ chooserRow (placed (m.mechanism)),
                                                      row (17, placed (lab.gravityPresetCaption)).onlyWhen (swinging),
                                                      row (28, placed (lab.gravityReference)).then (7).onlyWhen (swinging),
                                                      faderRow (placed (lab.gravity)).onlyWhen (swinging),
                                                      faderRow (fader (m.firstLength, param::pendulumLength, "First length")).onlyWhen (swinging),
                                                      faderRow (fader (m.spread, param::pendulumSpread, "Length spread")).onlyWhen (keys),
                                                      faderRow (fader (m.count, param::pendulumCount, "Pendulums")).onlyWhen (keys),
                                                      faderRow (fader (m.coupling, param::pendulumCoupling, "Spring coupling")).onlyWhen (shows (4)),
                                                      faderRow (fader (m.damping, param::pendulumDamping, "Damping")).onlyWhen (shows (4)),
                                                      faderRow (fader (m.secondLength, param::harpSecondLength, "Second length")).onlyWhen (shows (3)),
                                                      faderRow (fader (m.ratio, param::harpSecondLength, "Second / first",
                                                                       "Set the second link's length as a ratio of the first. The second length updates as you adjust it."))
                                                          .onlyWhen (shows (3)),
                                                      faderRow (fader (m.links, param::harpLinks, "Number of links")).onlyWhen (shows (3)),
                                                      faderRow (fader (m.thirdLength, param::harpThirdLength, "Third length"))
                                                          .onlyWhen ([this, shows, threeLinks] { return shows (3)() && threeLinks(); }),
                                                      faderRow (fader (m.width, param::trammelWidth, "Semimajor axis")).onlyWhen (shows (2)),
                                                      faderRow (fader (m.axisRatio, param::trammelRatio, "Axis ratio")).onlyWhen (shows (2)),
                                                      faderRow (fader (m.rate, param::trammelRate, "Revolutions / s")).onlyWhen (shows (2)),
                                                      leading (36, 69, 6, fader (m.tracks, param::trammelTracks, "Tracks"),
                                                               fader (m.trackRadius, param::trammelTrackRadius, "Circle radius ratio"))
                                                          .withMetrics (narrow)
                                                          .onlyWhen (shows (2)),
                                                      faderRow (fader (m.sensor, param::trammelSensor, "Detector phase")).onlyWhen (shows (2)),
                                                      chooserRow (chooser (m.armMode, param::trammelArmMode, "Arm extension")).onlyWhen (shows (2)),
                                                      faderRow (fader (m.armLength, param::trammelArmLength, "Extension length"))
                                                          .onlyWhen ([shows, armShows] { return shows (2)() && armShows (2)(); }),
                                                      faderRow (fader (m.armDamping, param::trammelArmDamping, "Extension damping"))
                                                          .onlyWhen ([shows, armShows] { return shows (2)() && armShows (3)(); }),
                                                      gapRow (24).onlyWhen (shows (2)) },   // the switches of rows 27 and 28 side by side
                                                    when (eventSwitchRows (26, 26), keys)),
                                            joined (when (eventSwitchRows (31, 31), shows (3)),
                                                    when (eventSwitchRows (32, 32), [shows, armShows] { return shows (2)() && armShows (3)(); }))),
                                    when (eventSwitchRows (35, 36), shows (4))),
                            {},
                            // The harp's second length follows a first length the host moves.
                            [this] {
                                // The second length is shown only for the harp, so other
                                // mechanisms skip the work.
                                if (mechanismShown() == 3)
                                    updateHarpLengthRange();
                            } });
    }
    // Put off until the faders are bound: run earlier, the reset of the ratio's attachment could
    // be undone by the binding, and there would be no callbacks to wrap.
    afterBinding.push_back ([this]
    {
        wireHarpRatio();
    });
}

void Editor::ExperimentPages::buildMechanismControls()
{
    // One choice covers two parameters, so the attachments are kept in mechanics and live as long
    // as the chooser they serve.
    e.bindCombinedChooser (mechanics.mechanism, param::mechanicStyle, param::coupledMode, "Mechanism", mechanics.mechanismAttachments);
}

// Connects the ratio fader to the length parameter and makes changes of the first length refresh
// both. It must run once, because each run wraps the existing slider callbacks in another layer.
void Editor::ExperimentPages::wireHarpRatio()
{
    auto& m = mechanics;
    auto& ratio = m.ratio.slider;
    // Shown as a ratio, written in metres: the ratio slider is attached to nothing.
    m.ratio.attachment.reset();
    // A starting range only. The update at the end narrows it to suit the first length, but
    // returns early if that length is not positive, and then this range stays.
    ratio.setRange (0.15, 5.84, 0.001);
    ratio.textFromValueFunction = [] (double v) { return fixedNumber (v, 3); };
    if (auto* second = e.findParameter (param::harpSecondLength))
    {
        m.secondLengthAttachment = makeHarpLengthAttachment (*second, [this] { updateHarpLengthRange(); });
        // A parameter tells its newest listener first: the metres Fader's own attachment is made
        // again after ours, so that the update has the last word over the stored 0.
        e.binder.attachFader (m.secondLength, param::harpSecondLength);
        // Starting and ending the gesture with the drag lets the host record one continuous
        // change. These callbacks use the attachment without a null check, so they are installed
        // only where it has just been made.
        ratio.onDragStart = [this] { mechanics.secondLengthAttachment->beginGesture(); };
        ratio.onDragEnd = [this] { mechanics.secondLengthAttachment->endGesture(); };
        // Converts the ratio to metres before writing: 1.5 with a first length of 0.8 stores 1.2.
        // The listener then sets the ratio to 1.2 / 0.8 = 1.5 without notification, so this
        // callback is not triggered again.
        ratio.onValueChange = [this]
        {
            auto& f = mechanics;
            f.secondLengthAttachment->setValueAsPartOfGesture ((float) (f.ratio.slider.getValue() * f.firstLength.slider.getValue()));
            if (! f.ratio.readout.isBeingEdited())
                f.ratio.readout.setText (fixedNumber (f.ratio.slider.getValue(), 3), juce::dontSendNotification);
        };
    }
    // Chains a callback instead of replacing it. The earlier one is copied and runs first, so
    // whatever binding installed on the slider keeps working.
    const auto wrap = [] (juce::Slider& slider, std::function<void()> after)
    {
        auto before = slider.onValueChange;
        slider.onValueChange = [before, after]
        {
            if (before)
                before();
            after();
        };
    };
    // With a stored length of 1.2, moving the first length from 0.8 to 1.0 changes the ratio from
    // 1.5 to 1.2, and its limits move as well.
    wrap (m.firstLength.slider, [this] { updateHarpLengthRange(); });
    for (auto* relayout : { &m.links.slider, &m.tracks.slider })
        wrap (*relayout, [this]
        {
            e.resized();
            e.repaint();
        });
    m.secondLength.slider.setTooltip ("Set the second link's length in metres. A zero setting uses the original linked length from older projects.");
    // Fills in the first display, because the ratio slider no longer has an attachment to give it
    // a value.
    updateHarpLengthRange();
}

// Recomputes the ratio's range and the display of both second-length faders. It only reads the
// parameter and sets sliders silently, so it can run from listeners and slider callbacks without
// causing a loop or changing the stored setting.
void Editor::ExperimentPages::updateHarpLengthRange()
{
    auto& m = mechanics;
    const double first = m.firstLength.slider.getValue();
    // Written as a negation so that NaN is rejected along with zero and negative lengths, before
    // the divisions below.
    if (! (first > 0.0))
        return;
    // The parameter's own value: the raw value the audio thread reads follows only after every
    // listener has heard the change.
    const auto* parameter = e.findParameter (param::harpSecondLength);
    // The parameter holds a normalized value, converted here to metres. A missing parameter counts
    // as 0, the linked case.
    const double stored = parameter != nullptr ? parameter->convertFrom0to1 (parameter->getValue()) : 0.0;
    // A positive stored length is used but raised to at least 0.18, so 0.1 becomes 0.18. A stored
    // 0 links the length to the first one: spread 0.25 and first length 0.8 give 1.25 * 0.8 = 1.0.
    const double second = stored > 0.0 ? juce::jmax (stored, 0.18) : (m.spread.slider.getValue() + 1.0) * first;
    // Translates the limits of 0.18 and 2.45 metres into ratios; a first length of 0.5 gives 0.36
    // to 4.9. The range must be set before the value, which the slider would otherwise clamp to
    // the old limits.
    m.ratio.slider.setRange (0.18 / first, 2.45 / first, 0.001);
    m.ratio.slider.setValue (second / first, juce::dontSendNotification);
    // Shows the effective length even when the parameter holds 0. Without notification the 0 stays
    // stored and the link to the first length survives.
    m.secondLength.slider.setValue (second, juce::dontSendNotification);
    // Silent slider changes do not run onValueChange, so the text is written directly, except
    // while the user is typing in it.
    if (! m.ratio.readout.isBeingEdited())
        m.ratio.readout.setText (fixedNumber (second / first, 3), juce::dontSendNotification);
    if (! m.secondLength.readout.isBeingEdited())
        m.secondLength.readout.setText (fixedNumber (second, 3), juce::dontSendNotification);
}
} // namespace kinetara

/*
 * Builds the reaction-diffusion panel, led by a row of recipe buttons made from a small table. A
 * click on a recipe writes the feed and decay parameters, the same two that the first pair of
 * faders is bound to. It sends no command to seed or clear the surface, so the current pattern
 * goes on developing under the new values. The remaining rows bind the other faders, the chooser,
 * the commands and the wrap toggle, and the event switches come last.
 */
#include "editor/ExperimentPages.h"

#include "rooms/ReactionRoom.h"

namespace kinetara
{
void Editor::ExperimentPages::build (ReactionControls&)
{
    using namespace panelRows;
    {
        // The table drives both the number and the order of the buttons. Its row index is also
        // used for the button array in ReactionControls, so a fourth recipe needs a fourth button
        // there, or the loop would run past the end of that array.
        constexpr struct
        {
            const char* caption;
            // These are F and k of the Gray-Scott model, in which V is lost at the combined rate F
            // + k. For Coral that is 0.0545 + 0.062 = 0.1165.
            float feed, kill;
        } recipes[] { { "Coral", 0.0545f, 0.062f }, { "Spots", 0.0367f, 0.0649f }, { "Labyrinth", 0.029f, 0.057f } };
        // Collected first because the preset row takes its buttons as one list.
        std::vector<ControlEntry> recipeButtons;
        // Each click handler keeps its own copy of the table row. The table and the index are
        // locals of this function, so a handler that referred to them would read dead storage when
        // clicked later.
        for (size_t i = 0; i < std::size (recipes); ++i)
            recipeButtons.push_back (button (reaction.recipes[i], recipes[i].caption,
                                             "Apply this feed and decay recipe to the current pattern. Reset to compare it from the chosen initial seed.")
                                         .clicked ([this, r = recipes[i]]
                                                   {
                                                       // Feed first, then decay, each its own gesture.
                                                       e.setParameterThroughAttachment (param::reactionFeed, r.feed);
                                                       // Between the two calls the new feed briefly stands
                                                       // with the old decay.
                                                       e.setParameterThroughAttachment (param::reactionKill, r.kill);
                                                   }));
        // The button list is moved into the first row and is empty afterwards. The chooser for the
        // initial pattern only sets a parameter, while the seed and clear buttons are commands
        // that act on the surface at once.
        panels.push_back ({ ReactionRoom::index,
                            joined ({ presetRow (23, std::move (recipeButtons)),
                                      faderPair (fader (reaction.feed, param::reactionFeed, "Feed F",
                                                        "Replenish reactant U toward its reservoir concentration. Feed also dilutes the product V."),
                                                 fader (reaction.kill, param::reactionKill, "Decay k", "Remove product V as it converts into an inert product.")),
                                      faderPair (fader (reaction.Du, param::reactionDu, "Diffusion U",
                                                        "Set how quickly the replenished reactant U spreads across the grid."),
                                                 fader (reaction.Dv, param::reactionDv, "Diffusion V",
                                                        "Set how quickly the autocatalytic product V spreads across the grid.")),
                                      faderPair (fader (reaction.brush, param::reactionBrush, "Brush (cells)",
                                                        "Set the painting and washing radius in lattice cells. MIDI velocity also shapes the radius."),
                                                 fader (reaction.threshold, param::reactionThreshold, "Threshold",
                                                        "Set the concentration used to count connected islands and trigger the two probes.")),
                                      faderRow (fader (reaction.rate, param::reactionRate, "Iterations per second",
                                                       "Set the number of solver iterations per second before applying Global Time Scale.")),
                                      chooserRow (chooser (reaction.initial, param::reactionInitial, "Initial pattern",
                                                           "Pick the starting state used by Reset. Clear surface always returns to the unseeded state.")),
                                      pairRow (27, 6,
                                               commandButton (reaction.seed, "Seed centre",
                                                              "Apply product V at the centre. Left-drag to draw on the plate. Notes C4 and higher seed by pitch class.", 26),
                                               commandButton (reaction.clear, "Clear surface",
                                                              "Return the whole surface to U = 1 and V = 0. Right-drag the plate or play below C4 to wash locally.", 28)),
                                      buttonRow (boundToggle (reaction.wrap, "Wrap edges", param::reactionWrap,
                                                              "Connect opposite edges. Turn off to impose reflecting, zero-flux walls.")) },
                                    eventSwitchRows (105, 110)),
                            {},
                            {} });
    }
}
} // namespace kinetara

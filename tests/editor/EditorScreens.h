/*
 * Turns editor pages into named closures that click the same tabs and buttons a user would, so a
 * caller can open one page after another. The room closures first bring up the rooms themselves,
 * while the Particle Lab ones click just within the lab and rely on the caller having it open. The
 * closures hold references to the lab or the test access, so these must outlive the lists.
 */
#pragma once

// The editor's screens as the walks over them open them: the Particle Lab's column pages and
// every experiment room's pages with its routing page.

#include "editor/EditorFixture.h"
#include "editor/ExperimentPages.h"
#include "editor/ParticleLabPages.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kinetara
{
struct EditorScreen
{
    std::string name;
    std::function<void()> open;
};

// Each Particle Lab column page, opened within the Particle Lab.
inline std::vector<std::pair<const char*, std::function<void()>>> particleLabPages (Editor::ParticleLabPages& lab)
{
    // The routing flags may still hold what an earlier entry set, so plain Routing clears
    // motionRoutingShown and the motion entry clears spherePhysicsShown.
    return {
        { "Physics", [&lab] { lab.physicsTab.onClick(); } },
        { "Sound", [&lab] { lab.soundTab.onClick(); } },
        { "Rules / Environment", [&lab] { lab.rulesTab.onClick(); lab.environmentButton.onClick(); } },
        { "Rules / Particles", [&lab] { lab.rulesTab.onClick(); lab.particlesButton.onClick(); } },
        { "Rules / Wind", [&lab] { lab.rulesTab.onClick(); lab.windButton.onClick(); } },
        { "Rules / Collisions", [&lab] { lab.rulesTab.onClick(); lab.collisionsButton.onClick(); } },
        { "Routing", [&lab] { lab.motionRoutingShown = false; lab.routingTab.onClick(); } },
        { "Routing / motion", [&lab] { lab.routingTab.onClick(); lab.motionRoutingShown = true; lab.spherePhysicsShown = false; } },
        { "Routing / sphere", [&lab] { lab.routingTab.onClick(); lab.motionRoutingShown = true; lab.spherePhysicsShown = true; } },
    };
}

// Every room's own pages (or its one page) and its routing page, each opened from anywhere.
inline void appendRoomScreens (EditorTestAccess& access, std::vector<EditorScreen>& out)
{
    auto& rooms = access.experimentPages();
    for (int room = 0; room < 44; ++room)
    {
        // Chooser ids start at 1, so room 0 is id 1. The synchronous notification lets the room
        // change take effect before the Controls tab is clicked, and that click leaves a routing
        // page the previous screen may have opened.
        auto choose = [&access, room]
        {
            access.labButton (3).onClick();
            access.experimentPages().roomChooser.box.setSelectedId (room + 1, juce::sendNotificationSync);
            access.experimentPages().controlsTab.onClick();
        };
        bool paged = false;
        for (const auto& tab : rooms.pageTabs)
            if (tab.room == room)
            {
                paged = true;
                // The tab entry is captured by value, so the closure does not depend on pageTabs
                // keeping its entries.
                out.push_back ({ "room " + std::to_string (room) + " page " + tab.button->getButtonText().toStdString(),
                                 [choose, tab]
                                 {
                                     choose();
                                     tab.button->onClick();
                                 } });
            }
        if (! paged)
            out.push_back ({ "room " + std::to_string (room), choose });
        // A room with two page tabs thus yields three screens, and one with none yields two.
        out.push_back ({ "room " + std::to_string (room) + " routing", [&access, choose]
                         {
                             choose();
                             access.experimentPages().routingTab.onClick();
                         } });
    }
}
} // namespace kinetara

#include "editor/EditorFixture.h"
#include "editor/ParticleLabPages.h"
#include "editor/ReadoutFormats.h"
#include "parameters/ParameterIds.h"
#include "ui/NumberText.h"
#include "views/Stage.h"

#include <map>
#include <set>
#include <vector>

namespace kinetara::test
{
namespace
{
    using R = juce::Rectangle<int>;
    using Parts = std::vector<juce::Component*>;

    Parts parts (Editor::Fader& f) { return { &f.caption, &f.readout, &f.slider }; }
    Parts parts (Editor::Chooser& c) { return { &c.caption, &c.box }; }
    Parts parts (juce::Component& c) { return { &c }; }

    template <typename... Controls>
    Parts all (Controls&... controls)
    {
        Parts out;
        (
            [&]
            {
                const auto p = parts (controls);
                out.insert (out.end(), p.begin(), p.end());
            }(),
            ...);
        return out;
    }

    Parts operator+ (Parts a, const Parts& b)
    {
        a.insert (a.end(), b.begin(), b.end());
        return a;
    }

    // The sizes the window is laid out at: the limits, both sides of the width where the guide stops
    // floating over the controls, the default.
    constexpr std::pair<int, int> sizes[] { { 940, 708 }, { 1119, 740 }, { 1120, 740 }, { 1184, 740 }, { 1610, 1000 } };

    // Everything the pass decides for each child: where it is and whether it shows.
    std::map<juce::Component*, std::pair<R, bool>> placement (Editor& editor)
    {
        std::map<juce::Component*, std::pair<R, bool>> out;
        for (auto* child : editor.getChildren())
            out[child] = { child->getBounds(), child->isVisible() };
        return out;
    }
} // namespace

class EditorLayout : public EditorTest
{
protected:
    Editor::ParticleLabPages& pages = access.particleLab();

    enum class Page
    {
        physics,
        sound,
        environment,
        particles,
        wind,
        collisions,
        routing,
        motion,
        sphere
    };

    void open (Page page)
    {
        switch (page)
        {
            case Page::physics: pages.physicsTab.onClick(); break;
            case Page::sound: pages.soundTab.onClick(); break;
            case Page::environment: pages.rulesTab.onClick(); pages.environmentButton.onClick(); break;
            case Page::particles: pages.rulesTab.onClick(); pages.particlesButton.onClick(); break;
            case Page::wind: pages.rulesTab.onClick(); pages.windButton.onClick(); break;
            case Page::collisions: pages.rulesTab.onClick(); pages.collisionsButton.onClick(); break;
            case Page::routing:
            case Page::motion:
            case Page::sphere:
                pages.routingTab.onClick();
                if (pages.motionRoutingShown != (page != Page::routing))
                    pages.motionButton.onClick();
                if (page != Page::routing && pages.spherePhysicsShown != (page == Page::sphere))
                    pages.spherePhysicsButton.onClick();
                break;
        }
    }

    // The controls each page shows in the default state: the Gravity field, no gravity status, the
    // first scene, no orbital centre.
    Parts shownOn (Page page)
    {
        auto& p = pages;
        const auto sections = all (p.environmentButton, p.particlesButton, p.windButton, p.collisionsButton);
        const auto pose = all (p.poseSlot.box, p.renameButton, p.saveButton, p.recallButton, p.rewindButton);
        const auto motionPage = all (p.motionButton, p.spherePhysicsButton, p.sphereSlot);
        switch (page)
        {
            case Page::physics:
                return all (p.geometry, p.forceField, p.sphereMaterial, p.wallMaterial, p.gravityPresetCaption, p.gravityReference,
                            p.gravity, p.gravityAngle, p.bounce, p.airResistance, p.splitButton);
            case Page::sound:
            {
                auto shown = all (p.instrument, p.rootKey, p.scale, p.decay, p.level, p.depthAmbience);
                for (int row = 0; row <= 16; ++row)
                    shown.push_back (&access.eventSwitch (row));
                return shown;
            }
            case Page::environment:
                return sections + pose
                       + all (p.wallBehaviour, p.drawMaterial, p.drawButton, p.clearButton, p.stringTension, p.gravityRotation,
                              p.vortex, p.gravityClock, p.quadraticButton, p.buoyancyButton, p.autoSlowButton, p.holdSlowButton);
            case Page::particles:
                return sections + pose
                       + all (p.splitButton, p.fuseButton, p.mixedBodiesButton, p.maxDrops, p.fissionCap, p.fissionThreshold,
                              p.hitsBeforeRespawn, p.ghostEncounters, p.growthPerHit, p.massPerHit);
            case Page::wind:
            {
                auto shown = sections + all (p.windZone, p.showWindZonesButton, p.windPad, p.windNote);
                for (auto& f : p.windFaders)
                    shown = shown + parts (f);
                return shown;
            }
            case Page::collisions:
            {
                auto shown = sections + parts (p.tunnelling);
                for (auto& b : p.layerButtons)
                    shown.push_back (&b);
                return shown;
            }
            case Page::routing:
                return all (p.motionButton, p.wallSide, p.sideResponse, p.wallNote, p.sideMaterial, p.sideVoicing);
            case Page::motion:
                return motionPage + all (p.sphereNote, p.applyNoteButton, p.motionTarget, p.motionCCButton, p.motionChannel, p.firstCC);
            case Page::sphere:
                return motionPage
                       + all (p.editMaterial, p.editRole, p.collisionLayer, p.editRadius, p.editCharge, p.editMass, p.editRestitution,
                              p.applySphereButton);
        }
        return {};
    }

    // The page controls no page shows by default, so that showing them by mistake is seen too.
    Parts shownByCondition()
    {
        auto& p = pages;
        auto out = all (p.fieldStrength, p.gravityStatusLabel, p.pointDownButton, p.windFieldNote, p.centreMass, p.frequencyRatio,
                        p.exitVelocity, p.exitTurn, p.springCoupling, p.gateWidth, p.laserAngle, p.polygonRingsButton,
                        p.orbitalCentre, p.attraction, p.gateRegistersHeading, p.escapeGate, p.gateInstrument, p.glassArpeggioButton,
                        p.sparkDrum);
        for (auto& f : p.gateRegisters)
            out = out + parts (f);
        for (int row = 17; row < eventTypeCount; ++row)
            out.push_back (&access.eventSwitch (row));
        return out;
    }

    static constexpr Page everyPage[] { Page::physics, Page::sound, Page::environment, Page::particles, Page::wind,
                                        Page::collisions, Page::routing, Page::motion, Page::sphere };
};

// Each page shows exactly its own controls, at every size (a column that runs past its box shows
// the rest as it scrolls); a second pass changes nothing.
TEST_F (EditorLayout, EachParticleLabPageShowsExactlyItsControls)
{
    std::set<juce::Component*> universe;
    for (const auto page : everyPage)
        for (auto* c : shownOn (page))
            universe.insert (c);
    for (auto* c : shownByCondition())
        universe.insert (c);

    for (const auto& [w, h] : sizes)
    {
        editor->setSize (w, h);
        for (const auto page : everyPage)
        {
            open (page);
            const auto label = juce::String (w) + " x " + juce::String (h) + " page " + juce::String ((int) page);
            const auto expected = shownOn (page);
            const std::set<juce::Component*> shouldShow (expected.begin(), expected.end());
            std::set<juce::Component*> shown;
            scrollThroughColumn ([&] (int)
                                 {
                                     for (auto* c : universe)
                                         if (c->isVisible())
                                             shown.insert (c);
                                 });
            for (auto* c : universe)
                EXPECT_EQ (shown.count (c) == 1, shouldShow.count (c) == 1) << c->getName() << " on " << label;

            const auto first = placement (*editor);
            editor->resized();
            EXPECT_TRUE (placement (*editor) == first) << "a second pass moved something on " << label;
        }
    }
}

// The places every size fixes: tabs, the heading strip, each page's first and last rows, the take
// strip and the column foot, all measured from the column's inner area; a row below the column's
// foot is there once the column scrolls to it, moved up by the scroll.
TEST_F (EditorLayout, AnchorRowsSitWhereTheColumnPutsThem)
{
    for (const auto& [w, h] : sizes)
    {
        editor->setSize (w, h);
        const auto label = juce::String (w) + " x " + juce::String (h);
        // Under the header, the time row and its hint: the column from y 123, 263 wide at the right.
        const R column (w - 18 - 263, 123, 263, h - 15 - 123);
        ASSERT_EQ (access.rightColumn(), column) << label;
        const auto inner = column.reduced (13);
        const int x = inner.getX(), top = inner.getY() + 70, width = inner.getWidth(), bottom = inner.getBottom();
        const int half = (width - 8) / 2;
        // The take bar starts after the guide (from 1120 px) or its button; "Vectors" after the
        // strip's empty left end.
        const int beforeBar = w >= 1120 ? 222 + 12 : 54 + 9;
        const int strip = w - 36 - beforeBar - 275 - 20;
        const int vectorsX = 18 + beforeBar + 10 + (strip < 600 ? 184 : 232);

        struct Case
        {
            Page page;
            juce::Component* component;
            R bounds;
        };
        auto& p = pages;
        const Case cases[] {
            { Page::physics, &p.physicsTab, R (x, inner.getY(), 55, 32) },
            { Page::physics, &p.routingTab, R (x + 180, inner.getY(), 55, 32) },
            { Page::physics, &p.geometry.caption, R (x, top, half, 20) },
            { Page::physics, &p.forceField.box, R (x + half + 8, top + 20, width - half - 8, 29) },
            { Page::physics, &p.splitButton, R (x, top + 365, width, 29) },
            { Page::sound, &p.instrument.caption, R (x, top, width, 20) },
            { Page::sound, &access.eventSwitch (0), R (x, top + 226, (width - 7) / 2, 22) },
            { Page::sound, &access.eventSwitch (15), R (x + (width - 7) / 2 + 7, top + 401, width - (width - 7) / 2 - 7, 22) },
            { Page::sound, &access.eventSwitch (16), R (x, top + 426, width, 22) },
            { Page::environment, &p.environmentButton, R (x, top, (width - 6) / 2, 24) },
            { Page::environment, &p.collisionsButton, R (x + (width - 6) / 2 + 6, top + 28, width - (width - 6) / 2 - 6, 24) },
            { Page::environment, &p.holdSlowButton, R (x + (width - 6) / 2 + 6, top + 327, width - (width - 6) / 2 - 6, 28) },
            // The pose block gives way to the rows that reach it.
            { Page::environment, &p.renameButton, R (x + width - 69, std::max (bottom - 139, top + 327 + 28 + 8), 69, 27) },
            { Page::particles, &p.massPerHit.caption, R (x, top + 59 + 232, width - 91, 19) },
            { Page::particles, &p.rewindButton, R (x + 2 * ((width - 10) / 3 + 5), bottom - 107, width - 2 * ((width - 10) / 3 + 5), 27) },
            { Page::wind, &p.windNote.slider, R (x, top + 59 + 299 + 21, width, 14) },
            { Page::collisions, &p.tunnelling.caption, R (x, top + 59 + 105, width - 91, 19) },
            // The event routing row takes 303 px above the wall controls.
            { Page::routing, &p.motionButton, R (column.getRight() - 129, column.getY() + 56, 114, 23) },
            { Page::routing, &p.wallSide, R (x, top + 313, 112, 28) },
            { Page::routing, &p.sideVoicing, R (x + (width - 6) / 2 + 6, top + 372, width - (width - 6) / 2 - 6, 27) },
            { Page::motion, &p.spherePhysicsButton, R (x, top, width, 27) },
            { Page::motion, &p.firstCC.caption, R (x, top + 264, width - 91, 19) },
            { Page::sphere, &p.applySphereButton, R (x, top + 320, width, 29) },
            // Take strip and column foot.
            { Page::physics, &p.vectorsButton, R (vectorsX, h - 15 - 78 + 8, 62, 28) },
            { Page::physics, &p.newExperimentButton, R (x, bottom - 32, width, 32) },
            { Page::physics, &p.audioButton, R (x, bottom - 72, (width - 8) / 2, 32) },
            { Page::physics, &p.midiButton, R (x + (width - 8) / 2 + 8, bottom - 72, width - (width - 8) / 2 - 8, 32) },
        };
        for (const auto& c : cases)
        {
            open (c.page);
            bool reached = false;
            scrollThroughColumn ([&] (int offset)
                                 {
                                     if (reached || ! c.component->isVisible())
                                         return;
                                     reached = true;
                                     const bool scrolled = c.bounds.getX() >= x && c.bounds.getY() >= top;
                                     EXPECT_EQ (access.inEditor (*c.component), c.bounds.translated (0, scrolled ? -offset : 0))
                                         << c.component->getName() << " on page " << (int) c.page << " at " << label;
                                 });
            EXPECT_TRUE (reached) << c.component->getName() << " on page " << (int) c.page << " at " << label;
        }
    }
}

// A column shorter than its page keeps the rows in order and at their heights and scrolls: at every
// scroll position no two shown controls of the page overlap (the pose block and the column foot
// included), each lies above the foot, and every one of them is reached.
TEST_F (EditorLayout, AShortColumnScrollsToEveryRowAndNeverOverlaps)
{
    editor->setSize (940, 400);
    for (const auto page : everyPage)
    {
        open (page);
        auto controls = shownOn (page);
        const int foot = pages.audioButton.getY();
        std::set<juce::Component*> reached;
        scrollThroughColumn ([&] (int)
                             {
                                 std::vector<juce::Component*> shown;
                                 for (auto* c : controls)
                                     if (c->isVisible())
                                         shown.push_back (c);
                                 for (size_t i = 0; i < shown.size(); ++i)
                                 {
                                     const auto box = shown[i]->getBounds();
                                     reached.insert (shown[i]);
                                     if (shown[i] != &pages.motionButton)
                                     {
                                         EXPECT_LE (box.getBottom(), foot) << shown[i]->getName() << " on page " << (int) page;
                                     }
                                     EXPECT_GT (box.getHeight(), 0) << shown[i]->getName() << " on page " << (int) page;
                                     for (size_t j = i + 1; j < shown.size(); ++j)
                                         EXPECT_FALSE (box.intersects (shown[j]->getBounds()))
                                             << shown[i]->getName() << " and " << shown[j]->getName() << " on page " << (int) page;
                                 }
                             });
        EXPECT_EQ (reached.size(), std::set<juce::Component*> (controls.begin(), controls.end()).size()) << "page " << (int) page;
    }
}

// The gravity status under the Faders: rotation before tempo sync before an angle; "Point down" and
// the status show only while there is one.
TEST_F (EditorLayout, GravityStatusShowsWhileGravityIsTurnedOrAngled)
{
    editor->setSize (1184, 740);
    struct Case
    {
        float spin, angle;
        int clock;
        const char* text;
    };
    const Case cases[] {
        { 0.0f, 0.0f, 1, "" },
        { 12.0f, 30.0f, 2, "Rotation 12.0\xc2\xb0/s" },
        { 0.0f, 30.0f, 2, "Tempo-synced" },
        { 0.0f, -15.0f, 1, "Angled gravity" },
    };
    for (const auto& c : cases)
    {
        setPlain ("gravitySpin", c.spin);
        setPlain ("angle", c.angle);
        setPlain ("gravitySync", (float) (c.clock - 1));
        editor->syncWithProcessor();
        const auto text = juce::String::fromUTF8 (c.text);
        EXPECT_EQ (pages.gravityStatusLabel.getText(), text);
        EXPECT_EQ (pages.gravityStatusLabel.isVisible(), text.isNotEmpty()) << text;
        EXPECT_EQ (pages.pointDownButton.isVisible(), text.isNotEmpty()) << text;
        // The row is kept either way: "Bounce" stays where it is.
        EXPECT_EQ (pages.bounce.caption.getY(), 206 + 54 + 54 + 18 + 33 + 43 + 43 + 26) << text;
    }
    pages.soundTab.onClick();
    editor->syncWithProcessor();
    EXPECT_FALSE (pages.gravityStatusLabel.isVisible());
}

// Readouts by parameter: the value as the slider holds it, the text with its unit.
TEST (ReadoutFormats, EachParameterReadsWithItsUnit)
{
    struct Case
    {
        const char* id;
        double value;
        const char* text;
        bool spring = false;
    };
    const Case cases[] {
        { "space", 0.355, "35.5%" }, { "growth", -2.98e-08, "0%" }, { "tunnelling", 0.5, "50%" }, { "bounce", 0.9, "0.90x" }, { "globalTime", 1.0, "1.00x" },
        { "coupling", 0.126, "0.13" }, { "strength", 3.0, "3.00" }, { "strength", 3.0, "3.00 s\xe2\x81\xbb\xc2\xb2", true },
        { "gain", -5.55, "-5.5 dB" }, { "gravity", 9.80665, "9.81 m/s\xc2\xb2" }, { "angle", 12.5, "12.5\xc2\xb0" },
        { "drag", 0.1, "0.10 s\xe2\x81\xbb\xc2\xb9" }, { "splitSpeed", 2.5, "2.50 m/s" }, { "curveRatio", 1.5, "1.500:1" },
        { "laserAngle", 45.0, "45.0\xc2\xb0" }, { "vortex", 0.26, "0.3" }, { "ringGap", juce::MathConstants<double>::pi / 4, "90\xc2\xb0" },
        { "gravitySpin", 15.0, "15 \xc2\xb0/s" }, { "motionBody", 3.4, "3" }, { "plateHz", 220.4, "220 Hz" },
        { "middleGateRegister", -7.0, "-7 st" }, { "motionCCStart", 20.0, "20\xe2\x80\x93" "24" }, { "life", 0.0, "Off" },
        { "ghosts", 3.0, "3" }, { "windNote1", 0.0, "Auto" }, { "windNote3", 60.0, "C4" }, { "wallNote6", 61.0, "C#4" },
        { "pickupCNote", 69.0, "A4" }, { "pickupDGain", 0.25, "25%" }, { "pickupLPan", -0.5, "-0.50" },
        { "dropHeight", 1.234, "1.23 m" }, { "bodyEditRadius", 0.0, "Keep" }, { "bodyEditRadius", 0.05, "0.12 m" },
        { "bodyEditCharge", 4.95, "Keep" }, { "bodyEditCharge", -2.0, "-2.0" }, { "bodyEditMass", -1.0, "Keep" },
        { "bodyEditMass", 0.0, "Material" }, { "bodyEditMass", 2.5, "2.50 kg" }, { "bodyEditRestitution", -0.02, "Keep" },
        { "bodyEditRestitution", -0.01, "Material" }, { "bodyEditRestitution", 0.8, "0.80" },
        // Wind zones by their slot, in every zone: strength, centre, half-extents read as full sizes, direction.
        { "wind", 2.0, "2.00 m/s\xc2\xb2" }, { "windX", 0.5, "0.50 m" }, { "windWidth", 0.75, "1.50 m" },
        // What rounds to zero at the readout's decimals reads without a sign.
        { "pickupLPan", -0.004, "0.00" }, { "pickupLPan", -0.006, "-0.01" }, { "gain", -0.04, "0.0 dB" },
        { "bodyEditCharge", -0.01, "0.0" }, { "windX", -0.0, "0.00 m" }, { "vortex", -0.049, "0.0" },
    };
    for (const auto& c : cases)
    {
        const auto text = readoutText (c.id, c.value, c.spring);
        ASSERT_TRUE (text.has_value()) << c.id;
        EXPECT_EQ (*text, juce::String::fromUTF8 (c.text)) << c.id << " at " << c.value;
    }
    // The slider's own text, and what no table names, are left to the caller.
    for (const auto* id : { "spawnLimit", "waveCrest", "noSuchParameter" })
        EXPECT_FALSE (readoutText (id, 1.0).has_value()) << id;
    for (size_t zone = 0; zone < 3; ++zone)
        EXPECT_EQ (readoutText (windZoneIds[zone * 6 + 3], 1.0), juce::String ("2.00 m")) << zone;
}

TEST (ReadoutNumbers, NothingThatRoundsToZeroKeepsItsSign)
{
    struct Case { double value; int decimals; const char* text; };
    for (const auto& c : { Case { -0.0, 2, "0.00" }, Case { -0.0004, 3, "0.000" }, Case { -0.0006, 3, "-0.001" },
                           Case { -0.04, 1, "0.0" }, Case { -0.05001, 1, "-0.1" }, Case { 0.0004, 3, "0.000" },
                           Case { -10.0, 2, "-10.00" }, Case { -1.0e-9, 5, "0.00000" }, Case { 2.5, 1, "2.5" } })
        EXPECT_EQ (fixedNumber (c.value, c.decimals), c.text) << c.value << " at " << c.decimals;
}

// The Particle Lab's faders show their units once a tick has run; a readout being typed into keeps
// its text.
TEST_F (EditorLayout, TheTickWritesTheReadoutsOfTheBoundParameters)
{
    editor->setSize (1184, 740);
    setPlain ("gravity", 3.7f);
    setPlain ("life", 0.0f);
    setPlain ("motionCCStart", 30.0f);
    pages.windZone.setSelectedId (2, juce::sendNotificationSync);
    setPlain (windZoneIds[6 + 3], 0.5f);
    editor->syncWithProcessor();
    EXPECT_EQ (pages.gravity.readout.getText(), juce::String::fromUTF8 ("3.70 m/s\xc2\xb2"));
    EXPECT_EQ (pages.hitsBeforeRespawn.readout.getText(), "Off");
    EXPECT_EQ (pages.firstCC.readout.getText(), juce::String::fromUTF8 ("30\xe2\x80\x93" "34"));
    EXPECT_EQ (pages.windFaders[3].readout.getText(), "1.00 m");
    EXPECT_EQ (pages.maxDrops.readout.getText(), pages.maxDrops.slider.getTextFromValue (pages.maxDrops.slider.getValue()));
    // A default of 0 inside an asymmetric range reads as 0, not as what the slider's range rounds it to.
    EXPECT_EQ (pages.growthPerHit.readout.getText(), "0%");
    // The attraction of the sun chosen.
    setPlain ("binary", 0.5f);
    pages.orbitalCentre.setSelectedId (2, juce::sendNotificationSync);
    editor->syncWithProcessor();
    EXPECT_EQ (pages.attraction.readout.getText(), "0.50x");
}

// "Apply to sphere" needs the sphere slot to exist in the last snapshot; the fission threshold only
// matters with splitting on.
TEST_F (EditorLayout, TickEnablesWhatTheLastSnapshotAllows)
{
    struct Case
    {
        int spheres;
        float slot;
        bool split;
        bool apply, threshold;
    };
    const Case cases[] { { 0, 1.0f, false, false, false }, { 3, 3.0f, true, true, true }, { 3, 4.0f, true, false, true } };
    for (const auto& c : cases)
    {
        LabSnapshot snapshot;
        snapshot.sphereCount = c.spheres;
        publish (snapshot);
        setPlain ("motionBody", c.slot);
        setPlain ("split", c.split ? 1.0f : 0.0f);
        editor->syncWithProcessor();
        EXPECT_EQ (pages.applySphereButton.isEnabled(), c.apply) << c.spheres << " spheres, slot " << c.slot;
        EXPECT_EQ (pages.applyNoteButton.isEnabled(), c.apply) << c.spheres << " spheres, slot " << c.slot;
        EXPECT_EQ (pages.fissionThreshold.slider.isEnabled(), c.threshold);
    }
}

TEST (StatsStrip, TheLastNoteIsItsNameOrADash)
{
    const std::pair<int, const char*> cases[] { { -1, "\xe2\x80\x94" }, { 60, "C4" }, { 61, "C#4" }, { 128, "\xe2\x80\x94" } };
    for (const auto& [note, text] : cases)
        EXPECT_EQ (Editor::lastNoteText (note), juce::String::fromUTF8 (text)) << note;
}
} // namespace kinetara::test

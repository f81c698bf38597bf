#pragma once

#include <array>

namespace kinetara
{
// What an experiment is, what one hears and how to play it: three constant UTF-8 sentences for
// every experiment the user can open. The tables are generated from
// tools/guide_texts/guide_texts.tsv.
struct GuideText
{
    const char* physics;
    const char* hear;
    const char* use;
};

extern const std::array<GuideText, 44> roomGuides;   // by room; slot 2 is the mechanisms'
extern const std::array<GuideText, 4> mechanismGuides;
extern const std::array<GuideText, 16> particleLabGuides;
extern const std::array<GuideText, 6> waveTankGuides;
extern const std::array<GuideText, 1> oscilloscopeGuide;
extern const std::array<GuideText, 1> waveguideGuide;
extern const std::array<GuideText, 1> waveguideEffectsGuide;

// The lookups bring every index into its table: a replayed take hands over whatever it recorded.
// Room 2 is the Mechanics room, whose guide is its mechanism's.
const GuideText* experimentGuide (int room, int mechanism) noexcept;
const GuideText* particleLabGuide (int scene) noexcept;
const GuideText* waveTankGuide (int scene) noexcept;
const GuideText* soundWavesGuide (bool waveguideOn, bool effectsOn) noexcept;

// The names the guide and the browser show, their indexes brought into range the same way.
const char* experimentTitle (int room, int mechanism) noexcept;
const char* waveTankTitle (int scene) noexcept;
} // namespace kinetara

#include "views/Tank.h"

#include "ui/EditorPalette.h"

namespace kinetara
{
std::unique_ptr<Tank> makeTank (ViewLink& link)
{
    return std::make_unique<Tank> (link);
}

Tank::Tank (ViewLink& l) : link (l)
{
    setName ("Interactive wave tank");
}

Tank::~Tank()
{
    endInteraction();
}

void Tank::update (const LabSnapshot& snapshot)
{
    pickupMask = snapshot.tank.pickupMask | 3;
}

void Tank::addPickup (juce::Point<float> position)
{
    const int index = (pickupMask & 4) == 0 ? 2 : (pickupMask & 8) == 0 ? 3 : -1;
    if (index < 0)
        return;
    link.placeWavePickup (index, position, true);
    if (onPickupSelected)
        onPickupSelected (index);
}

void Tank::endInteraction()
{
    draggedOscillator = -1;
}

void Tank::paint (juce::Graphics& g)
{
    g.fillAll (EditorPalette::panel);
}
} // namespace kinetara

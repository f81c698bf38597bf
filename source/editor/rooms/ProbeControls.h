#pragma once

#include "ui/Controls.h"

namespace kinetara
{
// Room 6, Three-Body Lab.
struct ProbeControls
{
    Chooser preset;
    Fader speed, kick, section;
};
} // namespace kinetara

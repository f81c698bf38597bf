#include "rooms/Laboratory.h"

namespace kinetara
{
Laboratory::Laboratory() = default;
} // namespace kinetara

/*
 * Finds a parameter's ID by splitting its number between the registered and the display-only
 * table.
 */
#include "parameters/LayoutParameter.h"

#include "parameters/ParameterDefinitions.h"
#include "parameters/RegistrationOrder.h"

namespace kinetara
{
static_assert (registeredParameterCount + displayOnlyParameterCount == layoutParameterCount,
               "every parameter of the layout is registered or a display setting");

const char* LayoutParameter::id() const noexcept
{
    // Display settings follow the registered ones, so number registeredParameterCount reads entry
    // 0.
    return number < registeredParameterCount ? registeredParameterIds[number]
                                             : displayOnlyParameterIds[(size_t) (number - registeredParameterCount)];
}
} // namespace kinetara

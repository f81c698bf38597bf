/*
 * Copies the generated ID array once, on first use, into a shared string vector, and walks that
 * vector in index order to confirm that each ID names a parameter, stopping at the first failure.
 */
#include "parameters/RegistrationOrder.h"

#include <stdexcept>

namespace kinetara
{

const std::vector<juce::String>& registrationOrder()
{
    static const std::vector<juce::String> order (registeredParameterIds.begin(), registeredParameterIds.end());
    return order;
}

void checkRegistrationOrder (const std::function<bool (const juce::String& id)>& isParameter)
{
    const auto& order = registrationOrder();
    for (std::size_t i = 0; i < order.size(); ++i)
        if (! isParameter (order[i]))
            throw std::logic_error ("Cannot register automation parameter " + order[i].toStdString() + " at index "
                                    + std::to_string (i));
}

} // namespace kinetara

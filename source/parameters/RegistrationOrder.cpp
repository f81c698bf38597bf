#include "parameters/RegistrationOrder.h"

#include "parameters/ParameterIds.h"
#include "parameters/ParameterTables.h"

#include <stdexcept>

namespace kinetara
{

const std::array<const char*, displayOnlyParameterCount> displayOnlyParameterIds { {
    "displayWind", "waveView", "waveTilt", "waveRelief", "waveContrast", "waveContours", "soundWindow",
} };

namespace
{

class OrderBuilder
{
public:
    std::vector<juce::String> ids;

    OrderBuilder() { ids.reserve (registeredParameterCount); }

    void add (const juce::String& id) { ids.push_back (id); }

    void addExplicit (int row)
    {
        for (const auto& r : explicitRegistrationRows)
        {
            if (r.row != row)
                continue;
            if (r.firstIndex != static_cast<int> (ids.size()))
                throw std::logic_error ("Registration row " + std::to_string (row) + " out of place");
            for (int i = 0; i < r.count; ++i)
                add (r.ids[i]);
            return;
        }
        throw std::logic_error ("Registration row " + std::to_string (row) + " missing");
    }

    template <typename Rows>
    void addRows (const Rows& rows, std::size_t columns)
    {
        for (const auto& row : rows)
            for (std::size_t c = 0; c < columns; ++c)
                add (row[c]);
    }
};

std::vector<juce::String> buildRegistrationOrder()
{
    OrderBuilder b;
    b.addExplicit (1); // Particle Lab and global singles
    b.addExplicit (2); // global, timing, Sound Waves, Wave Tank and editing singles
    b.addExplicit (3); // area and room selection, rooms 0 to 3

    for (const auto* id : roomRegistrationIds)
        b.add (id);

    for (const auto& room : workshopRooms)
        b.add (room.switchId);

    b.addRows (seismicStationIds, 2);
    b.addRows (electricChargeIds, 3);
    b.addRows (diffusionProbeIds, 2);
    b.addRows (reactionProbeIds, 2);
    b.addRows (flowProbeIds, 2);
    for (std::size_t r = 0; r < rhythmBeadMaskIds.size(); ++r)
    {
        b.add (rhythmBeadMaskIds[r]);
        b.add (trammelSensorMaskIds[r]);
    }
    b.addRows (opticalReceiverIds, 2);
    b.addRows (pickupIds, 5);

    b.addRows (soundLayerIds, 6);

    for (int row = 1; row < effectTypeCount; ++row)
        for (int n = 0; n < effectControlCount; ++n)
            b.add (effectControlId (row, n));

    for (const auto* id : windZoneIds)
        b.add (id);

    for (int side = 1; side <= 6; ++side)
        for (const auto* stem : wallFamilyStems)
            b.add (stem + juce::String (side));

    for (const auto& row : eventTypes)
        for (const auto* ending : { "", "Channel", "Instrument", "Note" })
            b.add (juce::String (row.id) + ending);

    b.addExplicit (12); // layer contacts
    b.addExplicit (13); // gate registers and instruments
    b.addExplicit (14); // sun positions
    b.addExplicit (15); // wind notes

    for (int body = 0; body < solarBodyCount; ++body)
        b.add (solarNoteId (body));

    for (int track = 0; track < trammelTrackCount; ++track)
        for (int d = 0; d < familyStepCount; ++d)
            b.add (trammelNoteId (track, d));

    for (int ring = 0; ring < rhythmRingCount; ++ring)
    {
        for (const auto* id : rhythmRingIds[(std::size_t) ring])
            b.add (id);
        for (int step = 0; step < familyStepCount; ++step)
            b.add (rhythmBeadNoteId (ring, step));
    }

    b.addExplicit (19); // laser source and detector
    b.addExplicit (20); // key angles and harp strings
    b.addExplicit (21); // wave oscillators
    b.addExplicit (22); // live sonification

    if (b.ids.size() != static_cast<std::size_t> (registeredParameterCount))
        throw std::logic_error ("Registration order has " + std::to_string (b.ids.size()) + " entries");
    return std::move (b.ids);
}

} // namespace

const std::vector<juce::String>& registrationOrder()
{
    static const std::vector<juce::String> order = buildRegistrationOrder();
    return order;
}

void checkRegistrationOrder (const juce::AudioProcessorValueTreeState& tree)
{
    const auto& order = registrationOrder();
    for (std::size_t i = 0; i < order.size(); ++i)
        if (tree.getParameter (order[i]) == nullptr)
            throw std::logic_error ("Cannot register automation parameter " + order[i].toStdString() + " at index "
                                    + std::to_string (i));
}

} // namespace kinetara

/*
 * Checks that each sampled engine handle is bound to the snapshot slot of the parameter it stands
 * for. A snapshot filled with its own indices turns a handle's value into a position in the
 * registration order, and so back into a parameter id. The second test covers handles with no
 * slot, before binding and after binding to a snapshot that is too short.
 */
#include "parameters/RegistrationOrder.h"
#include "sound/EngineParameters.h"

#include <gtest/gtest.h>

#include <string>

namespace kinetara
{
namespace
{

// A snapshot whose every slot holds its own index, so a handle tells which parameter it reads.
ParameterSnapshot numberedSnapshot()
{
    // Floats hold whole numbers exactly up to 2^24, so the indices survive the conversion and the
    // cast back in idOf.
    ParameterSnapshot snapshot (registeredParameterCount);
    for (std::size_t i = 0; i < snapshot.size(); ++i)
        snapshot[i] = (float) i;
    return snapshot;
}

// An unbound handle reads 0 and would give the first registered id, so a zero result from bind has
// to be checked first. An index outside the order makes at() throw.
std::string idOf (ParameterHandle handle)
{
    return registrationOrder().at ((std::size_t) handle.get()).toStdString();
}

TEST (EngineParameters, HandlesReadTheirOwnSlots)
{
    const auto snapshot = numberedSnapshot();
    EngineParameters p;
    EXPECT_EQ (p.bind (snapshot), 0);

    // The array entries include first and last elements, such as eventOn[0] and eventNote[245],
    // where a table shifted by one would show.
    const std::pair<ParameterHandle, const char*> cases[] = {
        { p.quantize, "quantize" },     { p.gravity, "gravity" },         { p.workshopMode, "workshopMode" },
        { p.portalBY, "portalBY" },     { p.sunDWeight, "sunDWeight" },   { p.mixedBodies, "mixedBodies" },
        { p.instrument, "instrument" }, { p.windPadMix, "windPadMix" },   { p.wavePitch, "wavePitch" },
        { p.sunX[3], "sunDX" },         { p.sunY[0], "sunAY" },           { p.windZones[17], "windCDirection" },
        { p.gateRegisters[1], "middleGateRegister" }, { p.layerLinks[5], "layerCC" },
        { p.sideVoicing[0], "sideVoicing1" }, { p.sideMaterial[5], "sideMaterial6" }, { p.windNote[2], "windNote3" },
        { p.pickupNote[3], "pickupDNote" }, { p.pickupPan[1], "pickupRPan" },
        { p.roomSelectors[0], "workshopExtended" }, { p.roomSelectors[39], "workshopCanal" },
        { p.eventOn[0], "evtWall" },    { p.eventChannel[245], "evtCanalReferenceChannel" },
        { p.eventInstrument[17], "evtDropInstrument" }, { p.eventNote[245], "evtCanalReferenceNote" },
    };
    for (const auto& [handle, id] : cases)
        EXPECT_EQ (idOf (handle), id);
}

TEST (EngineParameters, UnboundHandlesReadZero)
{
    const EngineParameters p;
    EXPECT_EQ (p.gravity.get(), 0.0f);
    EXPECT_EQ (p.eventNote[245].get(), 0.0f);
    EXPECT_FALSE (p.eventEnabled (0));

    // A snapshot too short for the registration order leaves the handles beyond it at 0.
    ParameterSnapshot shortSnapshot (100);
    EngineParameters bound;
    EXPECT_GT (bound.bind (shortSnapshot), 0);
    EXPECT_EQ (bound.eventOn[0].slot, EngineParameters().eventOn[0].slot);
    // Handles point into the snapshot instead of copying values, so the snapshot has to outlive
    // their use.
    EXPECT_EQ (bound.gravity.slot, &shortSnapshot[param::gravity]);
}

} // namespace
} // namespace kinetara

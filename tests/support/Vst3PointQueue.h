#pragma once

// A host's parameter changes for one block, as the VST3 interfaces hand them to a plug-in: one
// queue of (sample offset, normalised value) points per parameter. Plain SDK interfaces, so the
// raw harness that loads the bundle and the bridge's unit tests use the same queues.
#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <utility>
#include <vector>

namespace kinetara::test
{
// Objects on the stack of one call: reference counting and interface queries are not needed.
#define KINETARA_TEST_UNKNOWN                                                                          \
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** obj) override         \
    {                                                                                                 \
        *obj = nullptr;                                                                               \
        return Steinberg::kNoInterface;                                                               \
    }                                                                                                 \
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }                                      \
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

class PointQueue final : public Steinberg::Vst::IParamValueQueue
{
public:
    using Point = std::pair<Steinberg::int32, Steinberg::Vst::ParamValue>;

    PointQueue (Steinberg::Vst::ParamID i, std::vector<Point> p) : id (i), points (std::move (p)) {}

    KINETARA_TEST_UNKNOWN

    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return (Steinberg::int32) points.size(); }

    Steinberg::tresult PLUGIN_API getPoint (Steinberg::int32 index, Steinberg::int32& offset,
                                            Steinberg::Vst::ParamValue& value) override
    {
        if (index < 0 || index >= getPointCount())
            return Steinberg::kResultFalse;
        offset = points[(size_t) index].first;
        value = points[(size_t) index].second;
        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API addPoint (Steinberg::int32, Steinberg::Vst::ParamValue, Steinberg::int32&) override
    {
        return Steinberg::kResultFalse;
    }

    Steinberg::Vst::ParamID id;
    std::vector<Point> points;
};

// The input changes of one block: the queues in the order the host sends them.
class PointQueues final : public Steinberg::Vst::IParameterChanges
{
public:
    KINETARA_TEST_UNKNOWN

    Steinberg::int32 PLUGIN_API getParameterCount() override { return (Steinberg::int32) queues.size(); }

    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 index) override
    {
        return index >= 0 && index < getParameterCount() ? &queues[(size_t) index] : nullptr;
    }

    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData (const Steinberg::Vst::ParamID&,
                                                                  Steinberg::int32& index) override
    {
        index = 0;
        return nullptr;
    }

    std::vector<PointQueue> queues;
};
} // namespace kinetara::test

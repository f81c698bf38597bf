/*
 * Puts an IAudioProcessor in front of JUCE's own, so that a block's automation points reach
 * HostAutomation before JUCE processes the block. A successful query finds JUCE's interface
 * through the play head, stores it in adapter and hands out this object. The forwarding methods
 * load adapter without a null test, so they need that query first. Points are matched to
 * parameters through a table of host IDs that the constructor builds and sorts once.
 */
#include "processor/HostAutomationBridge.h"

#include <pluginterfaces/vst/ivstmidicontrollers.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <algorithm>

namespace kinetara
{
namespace
{
using Steinberg::kNoInterface;
using Steinberg::kResultOk;
using Steinberg::kResultTrue;
using Steinberg::tresult;
using Steinberg::Vst::ParamID;

// JUCE's component offers MIDI controllers as stand-in parameters from this ID on ('mdm*'),
// 16 channels of kCountCtrlNumber each; their points are MIDI, not automation.
constexpr ParamID midiControllerFirstId = 0x6d636d00;
constexpr ParamID midiControllerCount = 16 * Steinberg::Vst::kCountCtrlNumber;

bool isMidiControllerId (ParamID id) noexcept
{
    // ParamID is unsigned, so the distance from the first ID is compared with the count. The first
    // ID gives 0 and counts as a controller; the ID midiControllerCount above it does not.
    return id >= midiControllerFirstId && id - midiControllerFirstId < midiControllerCount;
}

// The ID JUCE's component gives a parameter: its string ID's hash, without the sign bit unless
// the plug-in opts out of the Studio One compatible IDs, or the index with legacy IDs.
ParamID hostIdOf (const juce::AudioProcessorParameterWithID& parameter, int index) noexcept
{
   #if JUCE_FORCE_USE_LEGACY_PARAM_IDS
    juce::ignoreUnused (parameter);
    return static_cast<ParamID> (index);
   #else
    juce::ignoreUnused (index);
    auto id = static_cast<ParamID> (parameter.paramID.hashCode());
    #if ! defined (JUCE_USE_STUDIO_ONE_COMPATIBLE_PARAMETERS) || JUCE_USE_STUDIO_ONE_COMPATIBLE_PARAMETERS
    // A negative hash becomes an ID with its top bit set, which the mask clears: -1 turns into
    // 0xffffffff and then 0x7fffffff.
    id &= 0x7fffffffu;
    #endif
    return id;
   #endif
}
} // namespace

HostAutomationBridge::HostAutomationBridge (juce::AudioProcessor& p, HostAutomation& a)
    : processor (p), automation (a)
{
    // The index given to hostIdOf counts all parameters, ranged or not, because legacy IDs are
    // positions in this full list. The processor must already hold its parameters here, and it
    // keeps owning those the table points to.
    const auto& parameters = processor.getParameters();
    parametersById.reserve (static_cast<std::size_t> (parameters.size()));

    for (int i = 0; i < parameters.size(); ++i)
        if (auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameters[i]))
            parametersById.emplace_back (hostIdOf (*ranged, i), ranged);

    // findParameter bisects this table, so the IDs must ascend.
    std::sort (parametersById.begin(), parametersById.end(),
               [] (const auto& l, const auto& r) { return l.first < r.first; });
}

std::int32_t HostAutomationBridge::query (const Steinberg::TUID interfaceId, void** object) noexcept
{
    *object = nullptr;

   #if JUCE_VERSION < 0x080000
    if (! Steinberg::FUnknownPrivate::iidEqual (interfaceId, Steinberg::Vst::IAudioProcessor_iid))
        return kNoInterface;

    // A failed cast stores null again, so the next query retries. The adapter has to be set before
    // addRef below, which forwards through it.
    if (adapter.load() == nullptr)
        adapter.store (dynamic_cast<Steinberg::Vst::IAudioProcessor*> (processor.getPlayHead()));

    // Not inside JUCE's VST3 component: let whoever asked use its own answer.
    if (adapter.load() == nullptr)
        return kNoInterface;

    addRef();
    *object = static_cast<Steinberg::Vst::IAudioProcessor*> (this);
    return kResultOk;
   #else
    juce::ignoreUnused (interfaceId);
    return kNoInterface;
   #endif
}

// The three hooks, from here to endHostAutomation, do not touch adapter and so work without a
// query. The result tells process whether to hand over this block's points.
bool HostAutomationBridge::beginHostAutomation (int numSamples) noexcept
{
    return automation.beginAutomationBlock (numSamples);
}

void HostAutomationBridge::pushHostAutomationPoints (Steinberg::Vst::IParameterChanges& changes) noexcept
{
    const auto numQueues = changes.getParameterCount();

    for (Steinberg::int32 i = 0; i < numQueues; ++i)
    {
        auto* queue = changes.getParameterData (i);

        if (queue == nullptr)
            continue;

        const auto id = queue->getParameterId();

        if (isMidiControllerId (id))
            continue;

        const auto* parameter = findParameter (id);

        if (parameter == nullptr)
            continue;

        automation.addAutomationQueue (*parameter, queue->getPointCount(), [queue] (int k, int& offset, float& value)
        {
            // getPoint writes an int32 and a double, so the point lands in locals and is converted
            // afterwards. A failed read leaves offset and value untouched. The value stays
            // normalised and is not scaled to the parameter's range here.
            Steinberg::int32 sampleOffset = 0;
            Steinberg::Vst::ParamValue normalised = 0.0;

            if (queue->getPoint (k, sampleOffset, normalised) != kResultTrue)
                return false;

            offset = sampleOffset;
            value = static_cast<float> (normalised);
            return true;
        });
    }
}

void HostAutomationBridge::endHostAutomation() noexcept
{
    automation.endAutomationBlock();
}

const juce::RangedAudioParameter* HostAutomationBridge::findParameter (ParamID id) const noexcept
{
    const auto found = std::lower_bound (parametersById.begin(), parametersById.end(), id,
                                         [] (const auto& entry, ParamID key) { return entry.first < key; });
    // lower_bound gives the first ID not below the key, so equality still has to be tested. With
    // IDs 10, 20 and 30, key 25 stops at 30 and yields null; key 40 reaches the end, which is
    // tested before the entry is read.
    return found != parametersById.end() && found->first == id ? found->second : nullptr;
}

tresult PLUGIN_API HostAutomationBridge::queryInterface (const Steinberg::TUID interfaceId, void** object)
{
    if (Steinberg::FUnknownPrivate::iidEqual (interfaceId, Steinberg::Vst::IAudioProcessor_iid))
    {
        addRef();
        *object = static_cast<Steinberg::Vst::IAudioProcessor*> (this);
        return kResultOk;
    }

    // Everything else, FUnknown included, is answered by JUCE's object, which keeps one identity
    // for the host. IAudioProcessor is answered above with this object, so the host's process
    // calls keep coming through here.
    return adapter.load()->queryInterface (interfaceId, object);
}

Steinberg::uint32 PLUGIN_API HostAutomationBridge::addRef() { return adapter.load()->addRef(); }
Steinberg::uint32 PLUGIN_API HostAutomationBridge::release() { return adapter.load()->release(); }

tresult PLUGIN_API HostAutomationBridge::setBusArrangements (Steinberg::Vst::SpeakerArrangement* inputs, Steinberg::int32 numIns,
                                                             Steinberg::Vst::SpeakerArrangement* outputs, Steinberg::int32 numOuts)
{
    return adapter.load()->setBusArrangements (inputs, numIns, outputs, numOuts);
}

tresult PLUGIN_API HostAutomationBridge::getBusArrangement (Steinberg::Vst::BusDirection dir, Steinberg::int32 index,
                                                            Steinberg::Vst::SpeakerArrangement& arr)
{
    return adapter.load()->getBusArrangement (dir, index, arr);
}

tresult PLUGIN_API HostAutomationBridge::canProcessSampleSize (Steinberg::int32 size) { return adapter.load()->canProcessSampleSize (size); }
Steinberg::uint32 PLUGIN_API HostAutomationBridge::getLatencySamples() { return adapter.load()->getLatencySamples(); }
tresult PLUGIN_API HostAutomationBridge::setupProcessing (Steinberg::Vst::ProcessSetup& setup) { return adapter.load()->setupProcessing (setup); }
tresult PLUGIN_API HostAutomationBridge::setProcessing (Steinberg::TBool state) { return adapter.load()->setProcessing (state); }
Steinberg::uint32 PLUGIN_API HostAutomationBridge::getTailSamples() { return adapter.load()->getTailSamples(); }

tresult PLUGIN_API HostAutomationBridge::process (Steinberg::Vst::ProcessData& data)
{
    // The window stays open around JUCE's whole process call, its bypass path included.
    if (beginHostAutomation (data.numSamples) && data.inputParameterChanges != nullptr)
        pushHostAutomationPoints (*data.inputParameterChanges);

    // JUCE calls the processor's block from inside this call, so the points must have been handed
    // over by now. The result is held in a local so that the window closes before returning.
    const auto result = adapter.load()->process (data);
    endHostAutomation();
    return result;
}

} // namespace kinetara

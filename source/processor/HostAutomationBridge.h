#pragma once

#include "processor/Automation.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/vst/ivstaudioprocessor.h>

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

namespace kinetara
{

// Why this exists: JUCE's VST3 component applies only the last value of each host automation
// queue before processBlock, so points inside a block are lost. JUCE 7 asks the processor's
// VST3ClientExtensions::queryIAudioProcessor before answering a query for its own audio-processor
// interface; the processor answers with this object, which forwards every call to JUCE's interface
// and, around process, hands the block's points to HostAutomation. JUCE's component is the
// processor's play head, so a cross-cast of getPlayHead() reaches JUCE's own interface without
// another (recursive) query. Debug builds of JUCE assert once per such query because both answers
// exist; the processor's answer is the one used.
//
// From JUCE 8 on, client extensions are reached through AudioProcessor::getVST3ClientExtensions;
// there this bridge answers no interface and the component's own process runs unchanged.
class HostAutomationBridge final : public Steinberg::Vst::IAudioProcessor
{
public:
    HostAutomationBridge (juce::AudioProcessor& processor, HostAutomation& automation);

    // The processor's VST3ClientExtensions::queryIAudioProcessor forwards here.
    std::int32_t query (const Steinberg::TUID interfaceId, void** object) noexcept;

    // The adapter hooks of one process call; public so that they can be driven without a host.
    bool beginHostAutomation (int numSamples) noexcept;
    void pushHostAutomationPoints (Steinberg::Vst::IParameterChanges& changes) noexcept;
    void endHostAutomation() noexcept;

    // FUnknown: identity and lifetime are JUCE's component's.
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID interfaceId, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    // IAudioProcessor, forwarded to JUCE's component.
    Steinberg::tresult PLUGIN_API setBusArrangements (Steinberg::Vst::SpeakerArrangement* inputs, Steinberg::int32 numIns,
                                                      Steinberg::Vst::SpeakerArrangement* outputs, Steinberg::int32 numOuts) override;
    Steinberg::tresult PLUGIN_API getBusArrangement (Steinberg::Vst::BusDirection dir, Steinberg::int32 index,
                                                     Steinberg::Vst::SpeakerArrangement& arr) override;
    Steinberg::tresult PLUGIN_API canProcessSampleSize (Steinberg::int32 symbolicSampleSize) override;
    Steinberg::uint32 PLUGIN_API getLatencySamples() override;
    Steinberg::tresult PLUGIN_API setupProcessing (Steinberg::Vst::ProcessSetup& setup) override;
    Steinberg::tresult PLUGIN_API setProcessing (Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API process (Steinberg::Vst::ProcessData& data) override;
    Steinberg::uint32 PLUGIN_API getTailSamples() override;

private:
    const juce::RangedAudioParameter* findParameter (Steinberg::Vst::ParamID id) const noexcept;

    juce::AudioProcessor& processor;
    HostAutomation& automation;
    // JUCE's own interface; found at the first query, which may come on any host thread.
    std::atomic<Steinberg::Vst::IAudioProcessor*> adapter { nullptr };
    // The host's parameter IDs, as JUCE's component derives them, sorted for lookup.
    std::vector<std::pair<Steinberg::Vst::ParamID, const juce::RangedAudioParameter*>> parametersById;
};

} // namespace kinetara

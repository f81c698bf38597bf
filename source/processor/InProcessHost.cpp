/*
 * Implements the C function table through which a host in the same process runs a Processor
 * without exchanging JUCE objects. The opaque pointer from create is an InProcessProcessor, which
 * of() casts back in the functions that take one; it also holds the MIDI buffer, the saved state
 * and the bypass flag between calls. A host creates, prepares and then processes blocks, and
 * finally destroys. The button search works without a processor and walks the library's own
 * desktop windows.
 */
#include "processor/InProcessHost.h"

#include "core/MidiInOrder.h"
#include "processor/Processor.h"

#include <cstring>

namespace kinetara
{
namespace
{
    struct InProcessProcessor
    {
        // JUCE's globals (the message manager) live as long as the processor, as in a plug-in wrapper.
        juce::ScopedJuceInitialiser_GUI juce;
        // Members are built in order and destroyed in reverse, so the processor must stay below
        // the JUCE initialiser to be created after it and deleted before it.
        Processor processor;
        juce::MidiBuffer midi;
        // Owns the bytes that saveState returns, so they outlive that call.
        juce::MemoryBlock state;
        bool bypassed = false;
    };

    InProcessProcessor& of (void* p) noexcept { return *static_cast<InProcessProcessor*> (p); }

    void* create()
    {
        auto* p = new InProcessProcessor();
        // Reserves room up front, so that adding a block's events need not allocate until they
        // outgrow it.
        p->midi.ensureSize (32768);
        return p;
    }

    void destroy (void* p) { delete &of (p); }

    int32_t outputChannels (void* p) { return of (p).processor.getTotalNumOutputChannels(); }

    void prepare (void* p, double sampleRate, int32_t maximumBlockSize)
    {
        auto& processor = of (p).processor;
        // Set before prepareToPlay, so that the processor's getSampleRate and getBlockSize already
        // give the new values inside it.
        processor.setRateAndBufferSizeDetails (sampleRate, maximumBlockSize);
        processor.prepareToPlay (sampleRate, maximumBlockSize);
    }

    int32_t process (void* p, float* const* channels, int32_t numChannels, int32_t numSamples,
                     const KinetaraMidiEvent* in, int32_t inCount, KinetaraMidiEvent* out, int32_t outCapacity)
    {
        auto& self = of (p);
        // The buffer refers to the caller's channel memory and copies nothing, so the processor
        // renders straight into it.
        juce::AudioBuffer<float> buffer (channels, numChannels, numSamples);
        self.midi.clear();
        int last = 0;
        // The size is clamped to the three bytes an event can hold: 0 is read as 1, and 7 as 3.
        // The variable last is carried from event to event through the loop.
        for (int32_t i = 0; i < inCount; ++i)
            addMidiInOrder (self.midi, last, in[i].data, juce::jlimit (1, 3, (int) in[i].size), in[i].offset);

        if (self.bypassed)
            self.processor.processBlockBypassed (buffer, self.midi);
        else
            self.processor.processBlock (buffer, self.midi);

        int32_t produced = 0;
        for (const auto metadata : self.midi)
        {
            // The processor leaves its output in the same MIDI buffer. Longer messages, such as
            // system exclusive, do not fit an event and are neither copied nor counted.
            if (metadata.numBytes > 3)
                continue;
            if (produced < outCapacity)
            {
                auto& event = out[produced];
                // Clears the unused data bytes too: a two-byte message leaves data[2] at 0.
                event = {};
                event.offset = metadata.samplePosition;
                event.size = (uint8_t) metadata.numBytes;
                std::memcpy (event.data, metadata.data, (size_t) metadata.numBytes);
            }
            // Counts past the capacity as well: five short events with room for three copy three
            // and return 5, which tells the caller that two were dropped.
            ++produced;
        }
        return produced;
    }

    int32_t setParameter (void* p, const char* id, float plainValue)
    {
        auto& processor = of (p).processor;
        const auto name = juce::String::fromUTF8 (id);
        if (processor.getParameterTree().getParameter (name) == nullptr)
            return 0;
        processor.setParameterById (name, plainValue);
        return 1;
    }

    void setBypass (void* p, int32_t on) { of (p).bypassed = on != 0; }

    void postTakeCommand (void* p, int32_t command) { of (p).processor.postTakeCommand (command); }

    void readTakeStatus (void* p, KinetaraTakeView* view)
    {
        const auto& status = of (p).processor.getTakeStatus();
        *view = {};
        view->state = status.state.load();
        view->rateMatches = status.rateMatches.load() ? 1 : 0;
        view->lengthSeconds = status.lengthSeconds.load();
        view->positionSeconds = status.positionSeconds.load();
        const auto bar = takeBarText (status);
        // The view was zeroed above and at most 31 of the 32 characters are copied, so the text
        // stays terminated even when it is cut.
        std::strncpy (view->bar, bar.c_str(), sizeof (view->bar) - 1);
    }

    const uint8_t* saveState (void* p, int64_t* size)
    {
        auto& self = of (p);
        self.state.reset();
        self.processor.getStateInformation (self.state);
        *size = (int64_t) self.state.getSize();
        return static_cast<const uint8_t*> (self.state.getData());
    }

    void loadState (void* p, const uint8_t* data, int64_t size)
    {
        of (p).processor.setStateInformation (data, (int) size);
    }

    void findShownButtons (juce::Component& parent, juce::Component& editor, const juce::String& text, int32_t& count, int32_t* box)
    {
        for (auto* child : parent.getChildren())
        {
            if (! child->isVisible())
                continue;
            // The increment stands last in the condition, so it counts just the visible buttons
            // whose text matches, and the box is filled by the first of them. Three matches give a
            // count of 3 and the first one's box.
            if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text && count++ == 0)
            {
                const auto area = editor.getLocalArea (button, button->getLocalBounds());
                box[0] = area.getX(), box[1] = area.getY(), box[2] = area.getWidth(), box[3] = area.getHeight();
            }
            findShownButtons (*child, editor, text, count, box);
        }
    }

    void findShownButtonsInEditors (juce::Component& component, const juce::String& text, int32_t& count, int32_t* box)
    {
        if (! component.isVisible())
            return;
        // The search for buttons starts at an editor, because the box is measured in that editor's
        // coordinates. A hidden component ends its whole branch.
        if (dynamic_cast<juce::AudioProcessorEditor*> (&component) != nullptr)
            return findShownButtons (component, component, text, count, box);
        for (auto* child : component.getChildren())
            findShownButtonsInEditors (*child, text, count, box);
    }

    int32_t shownButton (const char* text, int32_t* box)
    {
        // The editors sit in the wrapper's windows on this library's own desktop.
        int32_t count = 0;
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            findShownButtonsInEditors (*desktop.getComponent (i), juce::String::fromUTF8 (text), count, box);
        // With no match the result is 0 and box is left unwritten, so the caller must test the
        // count first.
        return count;
    }

    // The entries are matched by position, so they must follow the member order of the struct in
    // the header. Functions with the same signature, such as postTakeCommand and setBypass, could
    // be swapped without a compile error.
    const KinetaraInProcessHost table { kinetaraInProcessHostVersion, create, destroy, outputChannels, prepare, process,
                                        setParameter, postTakeCommand, readTakeStatus, saveState, loadState, shownButton,
                                        setBypass };
} // namespace
} // namespace kinetara

#if defined (_WIN32)
 #define KINETARA_ENTRY_EXPORT __declspec (dllexport)
#else
 #define KINETARA_ENTRY_EXPORT __attribute__ ((visibility ("default")))
#endif

// C linkage keeps the exported name unmangled, so it matches the string in
// KINETARA_IN_PROCESS_HOST_ENTRY. The table is static, and the caller must not free it.
extern "C" KINETARA_ENTRY_EXPORT const KinetaraInProcessHost* kinetaraInProcessHost()
{
    return &kinetara::table;
}

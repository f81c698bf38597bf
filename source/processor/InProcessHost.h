#pragma once

// A host that runs a processor inside its own process (kinetara-host take, which must press Record,
// something no host can do through VST3) drives it through this table of plain C functions: the
// host's copy of JUCE and the plug-in library's never exchange an object. The library exports the
// entry by name; a host looks it up and checks the version, which changes with the table's layout.
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KINETARA_IN_PROCESS_HOST_ENTRY "kinetaraInProcessHost"
enum { kinetaraInProcessHostVersion = 3 };

// A short MIDI message (notes and controllers) at a sample offset in the block.
typedef struct KinetaraMidiEvent
{
    int32_t offset;
    uint8_t size;     // 1 to 3
    uint8_t data[3];
} KinetaraMidiEvent;

// The take status as the editor reads it, with the take bar's text.
typedef struct KinetaraTakeView
{
    int32_t state;        // TakeStatus::State
    int32_t rateMatches;  // 1 or 0
    double lengthSeconds;
    double positionSeconds;
    char bar[32];
} KinetaraTakeView;

// Every function takes the processor that create returned. All run on the calling thread, which
// acts as both the host's message thread and its audio thread.
typedef struct KinetaraInProcessHost
{
    int32_t version;
    void* (*create) (void);
    void (*destroy) (void* processor);
    int32_t (*outputChannels) (void* processor);
    void (*prepare) (void* processor, double sampleRate, int32_t maximumBlockSize);
    // Renders numSamples (at most the prepared block size) into numChannels channels. The input
    // events are in offset order; up to outCapacity produced events are copied to out. Returns how
    // many the block produced (more than outCapacity: the rest were dropped).
    int32_t (*process) (void* processor, float* const* channels, int32_t numChannels, int32_t numSamples,
                        const KinetaraMidiEvent* in, int32_t inCount, KinetaraMidiEvent* out, int32_t outCapacity);
    // A parameter's value in its own range, as one host gesture; 0 when there is no such ID.
    int32_t (*setParameter) (void* processor, const char* id, float plainValue);
    // 1 record, 2 play, 3 stop, 4 clear: the editor's take command word.
    void (*postTakeCommand) (void* processor, int32_t command);
    void (*readTakeStatus) (void* processor, KinetaraTakeView* view);
    // The state as the processor saves it for a host; valid until the next call or destroy.
    const uint8_t* (*saveState) (void* processor, int64_t* size);
    void (*loadState) (void* processor, const uint8_t* data, int64_t size);
    // Needs no processor: how many buttons showing this text the library's open editors show, with
    // the first one's box (x, y, width, height) in its editor. The editor command presses by it a
    // button whose place its own frame geometry cannot know.
    int32_t (*shownButton) (const char* text, int32_t* box);
    // The host's bypass, as a plug-in wrapper's own bypass parameter: while on (1), process runs the
    // processor's bypassed block in place of its block.
    void (*setBypass) (void* processor, int32_t on);
} KinetaraInProcessHost;

typedef const KinetaraInProcessHost* (*KinetaraInProcessHostEntry) (void);

#ifdef __cplusplus
}
#endif

#pragma once

#include <array>
#include <cstdint>

namespace kinetara
{

enum class ParameterKind : std::uint8_t
{
    floating,
    choice,
    integer,
    toggle
};

// One parameter of the layout that is not a member of a family. For a choice the range is
// 0 to the last index and the default is the default index; for a switch 0 or 1.
struct ParameterRow
{
    const char* id;
    const char* name;
    ParameterKind kind;
    float minimum;
    float maximum;
    float step;
    float defaultValue;
    float skew;
    const char* const* choices;
    int choiceCount;
    const char* unit;
};

// Every single-parameter row, in the order of the tables they come from (generated).
extern const ParameterRow parameterRows[];
extern const int parameterRowCount;

struct EventType
{
    int index;
    const char* id;
    const char* name;
    bool onByDefault;
};

inline constexpr int eventTypeCount = 246;
extern const std::array<EventType, eventTypeCount> eventTypes;

struct WorkshopRoom
{
    const char* switchId;
    const char* displayName;
    const char* prefix;
    int firstEventKind;
    int lastEventKind; // inclusive
};

inline constexpr int workshopRoomCount = 39;
inline constexpr int firstWorkshopRoom = 5;
extern const std::array<WorkshopRoom, workshopRoomCount> workshopRooms;

struct EffectControl
{
    const char* name;
    const char* unit;
    float minimum;
    float maximum;
    float step;
    float defaultValue;
};

struct EffectType
{
    const char* name;
    const char* shortName;
    std::array<EffectControl, 4> controls;
};

// Row 0 is the bypass, which has no controls.
inline constexpr int effectTypeCount = 22;
inline constexpr int effectControlCount = 4;
extern const std::array<EffectType, effectTypeCount> effectTypes;

} // namespace kinetara

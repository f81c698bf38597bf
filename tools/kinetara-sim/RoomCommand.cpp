// kinetara-sim room: runs one experiment room through the sound engine, as the plug-in runs it,
// and counts what it sounds.
#include "Commands.h"

#include "../common/CommandLine.h"
#include "parameters/ParameterTables.h"
#include "rooms/Laboratory.h"
#include "support/RoomFixture.h"

#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace kinetara::sim
{
namespace
{
    // The option names here are the ones runRoomCommand looks up, so a rename has to be made in
    // both places. The range 0 to 43 is plain text, while the check below uses roomCount; a change
    // in the number of rooms means editing this help and the error message too.
    const cli::Command command { "kinetara-sim", "room", { "ROOM" },
                                 "Runs experiment room ROOM (0 to 43) with the plug-in's defaults, the Experiments area on\n"
                                 "  and the room chosen as the Room chooser chooses it; prints its sound events counted by\n"
                                 "  kind and the digest of the laboratory's state at the end.",
                                 { { "seconds", "S", "seconds to run, 0.01 to 3600 (default 10)" },
                                   { "notes", "LIST", "MIDI notes, NOTE@SECONDS,... such as 60@0.5,64@3" },
                                   { "command", "LIST", "room commands, CODE@SECONDS,... such as 0@10" } } };

    // The first five rooms are named here and the rest come from workshopRooms, whose entry 0 is
    // room 5; room 7 therefore reads entry 2. The room must already be checked to lie from 0 to
    // roomCount - 1.
    std::string roomName (int room)
    {
        constexpr std::array<const char*, 5> firstRooms { "Optics", "Rhythm", "Mechanics", "Solar System", "Lorenz Attractor" };
        if (room < (int) firstRooms.size())
            return firstRooms[(size_t) room];
        return workshopRooms[(size_t) (room - (int) firstRooms.size())].displayName;
    }

    struct TimedValue
    {
        long long value = 0;
        double seconds = 0.0;
    };

    // "A@S,B@S,...": whole numbers from low to high, times from 0 to 3600 seconds.
    std::vector<TimedValue> timedList (const cli::Arguments& args, const std::string& option, const std::string& what,
                                       long long low, long long high)
    {
        // An option that was not given yields an empty list, which is not an error.
        std::vector<TimedValue> items;
        if (! args.has (option))
            return items;
        const auto list = args.text (option);
        // Builds the error without throwing it, so the throw stays visible where the item is
        // refused.
        const auto fail = [&] (const std::string& item) -> cli::UsageError {
            return cli::UsageError ("--" + option + ": expected " + what + "@SECONDS items, " + what + " from "
                                    + std::to_string (low) + " to " + std::to_string (high)
                                    + " and SECONDS from 0 to 3600, separated by commas, got " + cli::inQuotes (item));
        };
        size_t start = 0;
        while (true)
        {
            const auto comma = list.find (',', start);
            const auto item = list.substr (start, comma == std::string::npos ? std::string::npos : comma - start);
            const auto at = item.find ('@');
            TimedValue v;
            // The order matters: without an '@', at + 1 would wrap round to 0, and the range
            // checks need the values that the two parse calls store in v.
            if (at == std::string::npos || ! cli::parseWholeNumber (item.substr (0, at), v.value)
                || ! cli::parseNumber (item.substr (at + 1), v.seconds) || v.value < low || v.value > high
                || v.seconds < 0.0 || v.seconds > 3600.0)
                throw fail (item);
            // Items keep the order in which they were typed; they are neither sorted by time nor
            // cleared of duplicates.
            items.push_back (v);
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        return items;
    }
} // namespace

int runRoomCommand (int argc, const char* const* argv)
{
    const auto args = cli::Arguments::parse (command, argc, argv);
    if (args.helpRequested())
    {
        std::fputs (cli::helpText (command).c_str(), stdout);
        return 0;
    }

    long long index = -1;
    const auto& word = args.positional (0);
    // The range is checked on the long long, before the cast to int, so a huge number cannot wrap
    // round into a valid room.
    if (! cli::parseWholeNumber (word, index) || index < 0 || index >= roomCount)
        throw cli::UsageError ("ROOM: expected an experiment room from 0 to 43, got " + cli::inQuotes (word));
    const int room = (int) index;

    const double seconds = args.number ("seconds", 10.0, 0.01, 3600.0, "a number of seconds");
    std::vector<test::TimedNote> notes;
    // The limits passed to timedList keep the values small enough for the casts to int to lose
    // nothing. Both lists are read before the fixture is built, so a bad item ends the command
    // before anything runs.
    for (const auto& n : timedList (args, "notes", "NOTE", 0, 127))
        notes.push_back ({ (int) n.value, n.seconds });
    std::vector<test::TimedCommand> commands;
    for (const auto& c : timedList (args, "command", "CODE", 0, 65535))
        commands.push_back ({ (int) c.value, c.seconds });

    test::RoomFixture fixture (room);
    const auto run = fixture.run (seconds, notes, commands);

    // An ordered map prints the kinds in ascending order and gives a row only to those that
    // occurred.
    std::map<int, long long> counts;
    for (const auto& e : run.events)
        ++counts[e.kind];

    // The note and command counts are those given on the command line: with 2 seconds to run, a
    // note at 3 is still counted here.
    std::printf ("room %d \"%s\": %.2f s at %.0f Hz, %zu notes, %zu commands\n", room, roomName (room).c_str(), seconds,
                 test::RoomFixture::rate, notes.size(), commands.size());
    std::printf ("%-6s %-18s %-24s %10s\n", "kind", "id", "name", "events");
    for (const auto& [kind, count] : counts)
    {
        // A kind beyond the eventTypes table is still printed, with "?" for its id and name, so
        // the rows add up to the total below and the table is not read out of range.
        const bool known = kind >= 0 && kind < eventTypeCount;
        std::printf ("%-6d %-18s %-24s %10lld\n", kind, known ? eventTypes[(size_t) kind].id : "?",
                     known ? eventTypes[(size_t) kind].name : "?", count);
    }
    std::printf ("total events %zu\n", run.events.size());
    std::printf ("state digest: %s\n", digestText (run.digest).c_str());
    return 0;
}
} // namespace kinetara::sim

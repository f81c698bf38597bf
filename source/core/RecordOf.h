#pragma once

#include <type_traits>

namespace kinetara
{
// A record description's parameter: the record itself, const when it is being written. Records
// live with their owners; their descriptions (`describe (Io&, R&)`) beside them, walked by the
// state codec and the state digest alike.
template <class T, class Record>
concept RecordOf = std::is_same_v<std::remove_const_t<T>, Record>;
} // namespace kinetara

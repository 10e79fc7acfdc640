// The parts of XDND that Qt keeps to itself, for drags from applications
// whose items are written by the application (XdndDirectSave0): the window
// of the drag's source, text properties on it, and conversions of the
// drag's selection (XdndSelection) that the program asks for itself. Only
// for the drag folder; nothing here exists under the offscreen platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace xdnd {

// Whether the application talks to an X server.
bool Available();

// Starts following the drag messages that reach the application: call it
// before the first drag can arrive. Once is enough.
void Watch();

// The window that another application's drag over this program names as
// its source, 0 when no such drag is under way.
std::uint32_t DragSource();

// The 8-bit text property of a window, of whatever type; nullopt when the
// window has no such property or is gone.
std::optional<std::string> ReadProperty(std::uint32_t window, const char* name);
// Replaces the property with text of type text/plain; false when the window
// is gone.
bool WriteProperty(std::uint32_t window, const char* name, const std::string& text);

enum class CONVERSION {
    DONE,       // the whole value was handed to the sink
    REFUSED,    // the source answered that it has no such value now
    NO_ANSWER,  // nothing from the source within the time allowed
    STOPPED,    // the sink wanted no more
};
// Asks the owner of XdndSelection for its value as target (a type name
// such as "application/octet-stream"), stamped with the time of the drop,
// and hands the value to sink as it arrives, piece by piece for a large one
// (INCR). While it waits the application paints but takes no input; it
// gives up after timeoutMs without news from the source.
CONVERSION ConvertSelection(const char* target, const std::function<bool(const char*, std::size_t)>& sink,
                            int timeoutMs);

}  // namespace xdnd

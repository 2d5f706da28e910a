#pragma once

namespace vzt {

// A modal window with this Qt property set true waits for the link to come back: the
// automatic reconnect goes on while it is open, where any other modal window holds it.
inline constexpr const char* kWaitsForLinkProperty = "waitsForLink";

}  // namespace vzt

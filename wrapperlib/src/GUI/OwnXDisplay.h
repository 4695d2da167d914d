#pragma once
// Our own connection to the X server, for the few queries the toolkit has no call for (the
// keyboard map, the host window's state): the toolkit keeps its display to itself.

struct _XDisplay;

namespace Talvesk::WrapperLib
{
// Opened on first use, closed when the module unloads, so that a host loading the plug-in again
// and again does not keep a connection (and its descriptor) per load. Null without a server.
// Used on the message thread.
_XDisplay* OwnXDisplay();
} // namespace Talvesk::WrapperLib

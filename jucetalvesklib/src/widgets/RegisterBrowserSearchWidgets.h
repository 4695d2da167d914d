#pragma once

namespace Talvesk::JuceTalveskLib
{
// The creators of the browser's search bar, search result dialog and active-filters column.
bool RegisterBrowserSearchWidgets();
} // namespace Talvesk::JuceTalveskLib

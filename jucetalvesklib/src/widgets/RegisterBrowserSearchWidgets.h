#pragma once

namespace Talvesk::JuceTalveskLib
{
// The creators of the browser's search bar, search result dialog and active-filters column.
void RegisterBrowserSearchWidgets();
} // namespace Talvesk::JuceTalveskLib

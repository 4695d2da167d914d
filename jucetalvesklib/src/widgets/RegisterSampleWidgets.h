#pragma once

namespace Talvesk::JuceTalveskLib::Widgets
{
// The creators of the sample views that exist so far.
bool RegisterSampleWidgets();
} // namespace Talvesk::JuceTalveskLib::Widgets

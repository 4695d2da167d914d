#pragma once
// The filter columns bound to the preset browser's filter controllers, and the bank columns.
namespace Talvesk::JuceTalveskLib::Widgets
{
bool RegisterSmartFilledWidgets();
}

#pragma once

namespace Talvesk::JuceTalveskLib::Widgets
{
// The widget factory's creators of the curve-editor elements.
bool RegisterCurveWidgets();
} // namespace Talvesk::JuceTalveskLib::Widgets

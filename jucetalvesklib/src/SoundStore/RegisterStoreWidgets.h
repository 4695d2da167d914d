#pragma once
namespace Talvesk::JuceTalveskLib
{
// The sound store's elements enter the builder's widget factory.
bool RegisterStoreWidgets();
} // namespace Talvesk::JuceTalveskLib

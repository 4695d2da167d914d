#pragma once
namespace Talvesk::JuceTalveskLib
{
// The sound store's elements enter the builder's widget factory.
void RegisterStoreWidgets();
} // namespace Talvesk::JuceTalveskLib

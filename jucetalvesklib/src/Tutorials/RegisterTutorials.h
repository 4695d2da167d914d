#pragma once
// Enters the tutorial views and the tutorial runner in the UI builder's factories.
namespace Talvesk::JuceTalveskLib::Tutorials
{
void RegisterTutorials();
} // namespace Talvesk::JuceTalveskLib::Tutorials

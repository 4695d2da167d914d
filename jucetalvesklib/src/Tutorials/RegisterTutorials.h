#pragma once
// Enters the tutorial views and the tutorial runner in the UI builder's factories.
namespace Talvesk::JuceTalveskLib::Tutorials
{
bool RegisterTutorials();
} // namespace Talvesk::JuceTalveskLib::Tutorials

#pragma once
// Registers the creators of the parameter-bound controls of this folder with the UI builder's
// widget factory. The editor calls it once before it builds a description; calling it again
// only registers the same creators again. False when the factory refused one (logged).
namespace Talvesk::JuceTalveskLib::Widgets
{
bool RegisterParameterControlCreators();
} // namespace Talvesk::JuceTalveskLib::Widgets

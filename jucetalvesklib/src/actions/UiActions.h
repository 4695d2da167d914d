#pragma once
// Enters the creators of the UI actions in the UI builder's action factory. Idempotent; the
// editor calls it before its first build. False when the factory refused one (logged).
namespace Talvesk::JuceTalveskLib
{
bool RegisterUiActions();
} // namespace Talvesk::JuceTalveskLib

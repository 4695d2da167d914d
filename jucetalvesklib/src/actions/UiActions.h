#pragma once
// Enters the creators of the UI actions in the UI builder's action factory. Idempotent; the
// editor calls it before its first build.
namespace Talvesk::JuceTalveskLib
{
void RegisterUiActions();
} // namespace Talvesk::JuceTalveskLib

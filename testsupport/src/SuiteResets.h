#pragma once
// Process-wide registries that the product fills once and keeps for the life of the process
// (instrument tables, processor descriptors, ...) are emptied again before each test suite, so
// that a suite meets the state a fresh test process gives it whether it runs alone or after
// others. A test program registers its resets from a static object of its own; the test main
// runs them, in registration order, before every suite.
namespace Talvesk::Test
{
using SuiteReset = void (*)();

// Returns true, so that a namespace-scope constant can register:
//   const bool kRegistered = Talvesk::Test::AddSuiteReset(&ResetMine);
bool AddSuiteReset(SuiteReset inReset);
void RunSuiteResets();
} // namespace Talvesk::Test

// The exit gate, each case in a process of its own that exits: what it prints on its error
// output tells the order of the gate, its stops and the statics. The program registers its exit
// handlers as a plug-in module does.
#include "basictools/platform/ProcessExit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace Talvesk::Platform
{
namespace
{
// Prints inLetter when it runs, or '?' when the process is not exiting yet. Left to the end of
// the process: the gate runs among its exit handlers.
ExitStop* MakeStop(char inLetter, ExitStopOrder inOrder = ExitStopOrder::Late)
{
    return new ExitStop([inLetter] { std::fputc(ProcessIsExiting() ? inLetter : '?', stderr); },
                        inOrder);
}

// 'S' once the gate has run, 's' before.
struct Printed
{
    ~Printed() { std::fputc(ProcessIsExiting() ? 'S' : 's', stderr); }
};

void BuildStatic()
{
    static Printed printed;
}

[[noreturn]] void ExitWithStops()
{
    MakeStop('1');
    delete MakeStop('x');
    MakeStop('2');
    ArmProcessExitGate();
    std::fputc(ProcessIsExiting() ? '!' : '|', stderr);
    std::exit(3);
}

// Early stops run before every late one, whenever they were made.
[[noreturn]] void ExitWithEarlyStops()
{
    MakeStop('1');
    MakeStop('a', ExitStopOrder::Early);
    delete MakeStop('x', ExitStopOrder::Early);
    MakeStop('2');
    MakeStop('b', ExitStopOrder::Early);
    std::fputc('|', stderr);
    std::exit(4);
}

// The gate is armed by the first stop, before the static is built.
[[noreturn]] void ExitWithAStaticBuilt()
{
    MakeStop('g');
    BuildStatic();
    std::fputc('|', stderr);
    std::exit(1);
}

[[noreturn]] void ExitWithoutStops()
{
    BuildStatic();
    std::fputc(ProcessIsExiting() ? '!' : '|', stderr);
    std::exit(0);
}
} // namespace

// The living stops run once each at exit, in the order they were made, and the exit keeps its
// status.
TEST(ProcessExitTest, LivingStopsRunOnceAtExitInTheOrderMade)
{
    EXPECT_EXIT(ExitWithStops(), ::testing::ExitedWithCode(3), "^\\|12$");
    EXPECT_EXIT(ExitWithEarlyStops(), ::testing::ExitedWithCode(4), "^\\|ab12$");
}

// A static built after the gate was armed still goes after it; never armed, the gate does not
// run.
TEST(ProcessExitTest, TheGateRunsBeforeEveryStaticBuiltOnceItWasArmed)
{
    EXPECT_EXIT(ExitWithAStaticBuilt(), ::testing::ExitedWithCode(1), "\\|gS$");
    EXPECT_EXIT(ExitWithoutStops(), ::testing::ExitedWithCode(0), "\\|s$");
}
} // namespace Talvesk::Platform

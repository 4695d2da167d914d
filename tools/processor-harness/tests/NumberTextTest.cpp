// Numbers typed on the harness's command line are read whole or refused: a typo never becomes 0
// and "inf" never becomes an endless render.
#include "tools/processor-harness/src/NumberText.h"
#include "testsupport/BuildPaths.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

using namespace Talvesk::ProcessorHarness;

// Runs each text through all three parsers, since one text can be a number for one and not for
// another. "2.5" and "1e3" are finite doubles, but the integer parsers stop at '.' and 'e' and
// refuse the rest; 4294967296 is one past the 32-bit range and still fits int64_t.
TEST(NumberText, ReadsWholeNumbersOnly)
{
    const struct
    {
        const char* text;
        std::optional<double> number;
        std::optional<int64_t> integer;
        std::optional<uint32_t> unsigned32;
    } cases[] = {
        {"42", 42.0, 42, 42u},
        {" 7 ", 7.0, 7, 7u},
        {"-3", -3.0, -3, std::nullopt},
        {"2.5", 2.5, std::nullopt, std::nullopt},
        {"1e3", 1000.0, std::nullopt, std::nullopt},
        {"4294967295", 4294967295.0, 4294967295, 4294967295u},
        {"4294967296", 4294967296.0, 4294967296, std::nullopt},
        {"abc", std::nullopt, std::nullopt, std::nullopt},
        {"12abc", std::nullopt, std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt, std::nullopt},
        {"1e999", std::nullopt, std::nullopt, std::nullopt},
        {"+5", std::nullopt, std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ParseFiniteNumber(c.text), c.number) << '"' << c.text << '"';
        EXPECT_EQ(ParseInteger(c.text), c.integer) << '"' << c.text << '"';
        EXPECT_EQ(ParseUnsigned32(c.text), c.unsigned32) << '"' << c.text << '"';
    }
}

// Runs the built tool as a child process, because the exit status is what a caller sees. Some
// arguments parse well and must fail on range instead: 128 is above the highest MIDI note, 127,
// and 1e300 is finite.
TEST(NumberText, HarnessRefusesBadNumbersBeforeLoadingAnything)
{
    const std::string tool = BuildPaths::kHarnessTool;
    for (const char* args : {"--note abc", "--note 128", "--note -1", "--seconds inf",
                             "--seconds 0", "--seconds 1e300", "--rate 48k", "--rate 0"})
    {
        const int status = std::system((tool + " " + args + " 2>/dev/null").c_str());
        // WEXITSTATUS means something only after a normal exit, so WIFEXITED comes first; a tool
        // killed by a signal fails the test.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << args;
    }
}

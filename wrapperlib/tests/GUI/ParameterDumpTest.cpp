/*
 * Checks how parameter records are collected, formatted and written to a file. Collecting joins
 * visible and internal parameters, and its flag decides whether MIDI CC helpers are kept. The file
 * test then reads the captured log to see that a dump is reported as done only when its file could
 * be opened.
 */
#include "wrapperlib/src/GUI/ParameterDump.h"

#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace Talvesk::WrapperLib
{
namespace
{
// Each record holds a name, an id, a value and, for a list parameter, the names of its entries.
const std::vector<ParamDumpRecord> kVisible = {
    {"Cutoff", 3, 0.5f, {}},
    {"MIDI CC helper 1", 4, 0.0f, {}},
    {"Wave", 5, 0.25f, {"Saw", "Square"}},
};
const std::vector<ParamDumpRecord> kInternal = {{"GUI Size", 6, 1.0f, {}}};
} // namespace

TEST(ParameterDump, RecordsInColumnsOfTwentyInternalIdsNegative)
{
    // With false the MIDI CC helper is left out, so two visible records and one internal one
    // remain.
    const auto records = CollectParamDump(kVisible, kInternal, false);
    ASSERT_EQ(records.size(), 3u);
    std::ostringstream out;
    for (const auto& record : records)
        WriteParamDumpRecord(out, record);
    // Each column is padded to 20 characters, and the second and third start with a space of their
    // own: "Param: Cutoff" takes 13 and gets 7 blanks. Internal ids have the top bit set, so 6
    // prints as -2147483648 + 6 = -2147483642.
    EXPECT_EQ(out.str(), "Param: Cutoff        - Id:3              - Val: 0.5         \n"
                         "Param: Wave          - Id:5              - Val: 0.25        \n"
                         " ---- Saw\n"
                         " ---- Square\n"
                         "Param: GUI Size      - Id:-2147483642    - Val: 1           \n");
    EXPECT_EQ(CollectParamDump(kVisible, kInternal, true).size(), 4u);
}

class ParameterDumpFile : public ::Talvesk::Test::ProcessLogFixture
{
protected:
    // Counts messages containing the text, not occurrences within a message.
    size_t Count(const std::string& inText) const
    {
        size_t count = 0;
        for (const std::string& message : Messages())
            count += message.find(inText) != std::string::npos ? 1 : 0;
        return count;
    }
};

TEST_F(ParameterDumpFile, ReportsAFileThatDidNotOpenInsteadOfDone)
{
    Configure("gui notice\n");
    ::Talvesk::Test::TempDir dir("kv-paramdump");
    const std::string good = (dir.Path() / "param.txt").string();
    ASSERT_TRUE(DumpParameters(good, CollectParamDump(kVisible, {}, true)));
    std::ifstream file(good);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("Param: MIDI CC helper 1"), std::string::npos);
    EXPECT_EQ(Count("Parameters Infos Done"), 1u);

    // The directory "missing" is never created, so opening the file fails.
    const std::string bad = (dir.Path() / "missing" / "param.txt").string();
    EXPECT_FALSE(DumpParameters(bad, kVisible));
    // The count runs over the whole test: the 1 is still the first dump's message.
    EXPECT_EQ(Count("Parameters Infos Done"), 1u);
    EXPECT_EQ(Count("Parameters Infos failed"), 1u);
}
} // namespace Talvesk::WrapperLib

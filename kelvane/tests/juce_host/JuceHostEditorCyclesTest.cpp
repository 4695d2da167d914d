// The hosted editor opened and closed many times over one instance: nothing accumulates per
// round. The leak check at the program's end (sanitizer builds) sees what a round loses; the
// live heap (or, without the sanitizer, the resident size) after round 10 and after the last
// stays flat. KV_EDITOR_CYCLES sets the rounds (the sanitizer preset asks for 100).
#include "kelvane/tests/juce_host/JuceHostScreen.h"
#include "kelvane/tests/juce_host/JuceHostSupport.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/MessagePump.h"
#include "testsupport/src/GlDriverPin.h"
#include "testsupport/src/ResidentMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <string>

namespace
{
namespace KvTest = ::Talvesk::Test;

// Clear of the screen cases' windows of this program.
const juce::Point<int> kCyclesWindowAt{500, 810};

int Rounds()
{
    const char* text = std::getenv("KV_EDITOR_CYCLES");
    const int asked = text != nullptr ? std::atoi(text) : 0;
    return std::max(asked > 0 ? asked : 20, 12);
}

TEST(JuceHostEditorCycles, OpeningAndClosingTheEditorLeavesTheMemoryInUseFlat)
{
    ASSERT_TRUE(KvTest::kScreenAtomsMade);
    EXPECT_TRUE(KvTest::kGlDriverPinned);
    juce::PluginDescription description;
    auto instance =
        KvTest::CreateHostedInstance(BuildPaths::kKelvaneBundle, 48000.0, 512, description);
    ASSERT_TRUE(instance);
    const int rounds = Rounds();
    double atTen = 0.0;
    for (int round = 1; round <= rounds; ++round)
    {
        auto editor = KvTest::OpenEditorAt(*instance, kCyclesWindowAt);
        ASSERT_NE(editor, nullptr) << "round " << round;
        EXPECT_TRUE(editor->isShowing()) << "round " << round;
        KvTest::PumpMessages(100);
        editor.reset();
        KvTest::PumpMessages(50);
        if (round == 10)
            atTen = KvTest::InUseMiB();
    }
    const double atEnd = KvTest::InUseMiB();
    ASSERT_GT(atTen, 0.0);
    // A round that kept even 200 kB would pass 18 MiB over 90 rounds; the editor's pictures
    // and tree are far larger than that.
    EXPECT_LT(atEnd - atTen, 16.0 + 0.05 * atTen)
        << rounds << " rounds: " << atTen << " MiB after round 10, " << atEnd << " MiB at the end";
    RecordProperty("InUseMiBAfterRound10", std::to_string(atTen));
    RecordProperty("InUseMiBAtEnd", std::to_string(atEnd));
    instance.reset();
}
} // namespace

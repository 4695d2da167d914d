// A host compares the state it gets after a restore with the one it gave: the product's state
// saves again byte for byte, whether it was saved before any preset was loaded (no factory
// library installed) or after the default preset of the installed library.
#include "kelvane/tests/ControllerTestRig.h"
#include "testsupport/BuildPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace Talvesk::Kelvane
{
namespace
{
// The first position where the two differ, or the shorter size when one is a prefix.
size_t FirstDifference(const std::string& inA, const std::string& inB)
{
    const auto [a, b] = std::mismatch(inA.begin(), inA.end(), inB.begin(), inB.end());
    return static_cast<size_t>(a - inA.begin());
}

TEST(ControllerStateRoundTripTest, ARestoredStateSavesAgainUnchanged)
{
    for (const bool library : {false, true})
    {
        SCOPED_TRACE(library ? "factory library installed" : "no presets");
        ControllerTestRig rig;
        if (library)
            std::filesystem::copy(BuildPaths::kKelvanePresets,
                                  rig.DataRoot() / "Talvesk" / "Presets",
                                  std::filesystem::copy_options::recursive);
        auto controller = rig.MakeInitializedController();
        ASSERT_TRUE(controller);
        RecordingStream saved;
        ASSERT_EQ(controller->getState(&saved), Steinberg::kResultOk);
        ASSERT_FALSE(saved.mData.empty());
        ApplyStateChunk(*controller, saved.mData);
        RecordingStream again;
        ASSERT_EQ(controller->getState(&again), Steinberg::kResultOk);
        EXPECT_EQ(again.mData.size(), saved.mData.size());
        const size_t at = FirstDifference(saved.mData, again.mData);
        EXPECT_EQ(at, saved.mData.size())
            << "first difference at byte " << at << ": saved \""
            << saved.mData.substr(at > 40 ? at - 40 : 0, 80) << "\", again \""
            << again.mData.substr(at > 40 ? at - 40 : 0, 80) << "\"";
        EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
    }
}
} // namespace
} // namespace Talvesk::Kelvane

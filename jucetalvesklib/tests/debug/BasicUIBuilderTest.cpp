/*
 * Checks that BasicUIBuilder objects share one preset manager and one MIDI assignment manager,
 * which last until the final builder is destroyed.
 */
#include "jucetalvesklib/src/debug/BasicUIBuilder.h"

#include <gtest/gtest.h>

#include <memory>

#include "jucetalvesklib/src/Defaults/BasicMidiAssignmentManager.h"
#include "jucetalvesklib/src/Defaults/BasicPresetManager.h"

namespace
{
using namespace Talvesk::JuceTalveskLib;

TEST(BasicUIBuilderTest, BuildersShareTheSingletonsUntilTheLastGoes)
{
    // Held by pointer so that the test decides when each builder is destroyed.
    auto first = std::make_unique<BasicUIBuilder>();
    ASSERT_NE(first->GetPresetManager(), nullptr);
    ASSERT_NE(first->GetMidiAssignmentManager(), nullptr);
    EXPECT_EQ(first->GetPresetManager(), BasicPresetManager::GetInstance());

    auto second = std::make_unique<BasicUIBuilder>();
    EXPECT_EQ(second->GetPresetManager(), first->GetPresetManager());
    EXPECT_EQ(second->GetMidiAssignmentManager(), first->GetMidiAssignmentManager());

    // The other builder still uses them.
    first.reset();
    EXPECT_TRUE(BasicPresetManager::Exists());
    EXPECT_TRUE(BasicMidiAssignmentManager::Exists());
    // Calls through the pointer, beyond asking whether the instance exists.
    EXPECT_FALSE(second->GetPresetManager()->IsSoundDesignMode());

    second.reset();
    EXPECT_FALSE(BasicPresetManager::Exists());
    EXPECT_FALSE(BasicMidiAssignmentManager::Exists());

    // A builder created after both managers are gone brings them back.
    BasicUIBuilder third;
    EXPECT_TRUE(BasicPresetManager::Exists());
    EXPECT_TRUE(BasicMidiAssignmentManager::Exists());
}
} // namespace

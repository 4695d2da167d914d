// The patch panel's physics through the real builder: each setting written on the element reads
// back from the built panel (numbers at float precision), left out it has its default, and the
// panel's predefined style gives none of them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/CableManager.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
// One case of the physics table: mWritten goes verbatim into the first panel's opening tag, mRead
// takes one field from the built parameters, and that field is compared with mValue on the written
// panel and mLeftOut on the plain one.
struct PhysicsRow
{
    const char* mWritten;
    std::function<double(const CableParameters&)> mRead;
    double mValue;
    double mLeftOut;
};

// Rounds a literal to float and widens it back, as exact comparison needs for a number read at
// float precision: 0.07 has no exact float, so the plain double would differ. 123.5 and 3.25 are
// exact in binary and go without it.
double AsRead(double inValue)
{
    return static_cast<double>(static_cast<float>(inValue));
}

class CableManagerRoundTripTest : public ::testing::Test
{
protected:
    CableManagerRoundTripTest() { RegisterCableManagerWidgets(); }

    // A panel of one input on "Route A" and an output jack for each of its three items.
    static std::string Panel(const std::string& inTitle, const std::string& inMore)
    {
        std::string jacks = "<cableinput title=\"" + inTitle +
                            R"( In 1" x="10" y="10" w="20" h="20" param="Route A"/>)";
        const char* targets[] = {"Off", "Out A", "Out B"};
        // Jacks are numbered from 1 and stand at y 10, 40 and 70, inside the panel's height of
        // 120. The loop count has to agree with nb-outputs below.
        for (int i = 0; i < 3; ++i)
            jacks += "<cableoutput title=\"" + inTitle + " Out " + std::to_string(i + 1) +
                     R"(" x="200" y=")" + std::to_string(10 + 30 * i) + R"(" w="20" h="20" out-target=")" +
                     targets[i] + "\"/>";
        // inMore lands inside the opening tag, so it must be attribute text; an empty string gives
        // a panel with no physics written.
        return "<cablemanager title=\"" + inTitle +
               R"(" x="0" y="0" w="300" h="120" nb-inputs="1" nb-outputs="3" none-index="0" param="Route A" )" +
               inMore + ">" + jacks + "</cablemanager>";
    }

    // Returns null when the build fails and also when the title finds no CableManager. Only the
    // first case records a failure here, so callers assert on the pointer before using it.
    const CableManager* Build(DeclarativeUI::UIBuilderRig& ioRig, const std::string& inDescription,
                              const char* inTitle)
    {
        // The name and the three items are the ones Panel writes as param and out-target, so
        // change them together.
        ioRig.mGenerator.mParams[1] = {"Route A", {"Off", "Out A", "Out B"}, 0, 0.0f};
        if (!ioRig.BuildText(inDescription))
        {
            // A fatal ASSERT cannot be used in a function that returns a value, hence the recorded
            // failure and the null.
            ADD_FAILURE() << ioRig.mBuilder->GetLastError();
            return nullptr;
        }
        return dynamic_cast<const CableManager*>(ioRig.Find(inTitle));
    }

    // As a member it is constructed before the constructor body registers the widgets, and each
    // test has its own.
    const DeclarativeUI::ScopedCreatorTables mTables{
        DeclarativeUI::ScopedCreatorTables::kBuiltInOnly};
};

TEST_F(CableManagerRoundTripTest, EachPhysicsSettingWrittenReadsBackAndLeftOutHasItsDefault)
{
    using P = CableParameters;
    // Flags are read as 1.0 or 0.0 to fit the numeric columns. The exponent form "1e1" reads as
    // 10, and the negative strength is kept as written.
    const PhysicsRow rows[] = {
        {R"(gravity="123.5")", [](const P& inP) { return inP.mGravity; }, 123.5, 500.0},
        {R"(spring_damping="3.25")", [](const P& inP) { return inP.mSpringDamping; }, 3.25, 2.0},
        {R"(air_damping="0.07")", [](const P& inP) { return inP.mAirDamping; }, AsRead(0.07), 0.04},
        {R"(spring_strength="-8")", [](const P& inP) { return inP.mSpringStrength; }, -8.0, 15.0},
        {R"(delta_time="0.02")", [](const P& inP) { return inP.mDeltaTime; }, AsRead(0.02), 0.01},
        {R"(finger_size="1e1")", [](const P& inP) { return inP.mFingerSize; }, 10.0, 20.0},
        {R"(finger_strength="75")", [](const P& inP) { return inP.mFingerStrength; }, 75.0, 50.0},
        {R"(cable_tension="1.1")", [](const P& inP) { return inP.mCableTension; }, AsRead(1.1), 1.3},
        {R"(mass="0.5")", [](const P& inP) { return inP.mMass; }, 0.5, 0.01},
        {R"(finger_active="0")", [](const P& inP) { return inP.mFingerActive ? 1.0 : 0.0; }, 0.0, 1.0},
        {R"(finger_active="false")", [](const P& inP) { return inP.mFingerActive ? 1.0 : 0.0; }, 0.0, 1.0},
    };
    for (const PhysicsRow& row : rows)
    {
        SCOPED_TRACE(row.mWritten);
        DeclarativeUI::UIBuilderRig rig;
        // Both panels share one description, so a setting on "W" that also reached "L" would show
        // in the left-out check.
        const std::string description = DeclarativeUI::Description(
            DeclarativeUI::Components(Panel("W", row.mWritten) + Panel("L", "")));
        const CableManager* written = Build(rig, description, "W");
        ASSERT_NE(written, nullptr);
        EXPECT_EQ(row.mRead(written->GetPhysics()), row.mValue);
        const auto* leftOut = dynamic_cast<const CableManager*>(rig.Find("L"));
        ASSERT_NE(leftOut, nullptr);
        EXPECT_EQ(row.mRead(leftOut->GetPhysics()), row.mLeftOut);
    }
}

TEST_F(CableManagerRoundTripTest, ThePredefinedStyleGivesNoPhysics)
{
    DeclarativeUI::UIBuilderRig rig;
    // Each style value differs from the panel's default (900 against 500, 2 against 0.01, off
    // against on), so a style that did reach the physics would fail the checks below.
    const std::string styles = R"(<predefined-styles><predefined-style title="heavy" gravity="900" )"
                               R"(mass="2" finger_active="0"/></predefined-styles>)";
    const CableManager* manager = Build(
        rig,
        DeclarativeUI::Description(styles + DeclarativeUI::Components(Panel("S", R"(predefined-style="heavy")"))),
        "S");
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetPhysics().mGravity, 500.0);
    EXPECT_EQ(manager->GetPhysics().mMass, 0.01);
    EXPECT_TRUE(manager->GetPhysics().mFingerActive);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib

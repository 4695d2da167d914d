/*
 * Drives a JoystickPath pad over fake parameter controllers and checks which values it writes
 * back, in which order, and how it lays out and draws. Make builds the pad, with the fakes named
 * and given values as they are created. A test then changes a fake, calls UpdateViewFromModel with
 * its id so that the pad takes notice, and reads the answer from Writes. The call log is shared
 * and grows until it is cleared, so steps that compare exact writes start from an empty log. With
 * four points, an index i is written as i / 3.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "jucetalvesklib/src/widgets/Joystick.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/MouseSynth.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using Test::FakeControllerGenerator;
using Test::FakeParameterController;
using Test::MouseSynth;

TEST(JoystickPathRolesTest, RoleNamesMatchAsSubstringsInTableOrder)
{
    // The names and ids run in parallel. "First Point X" is found twice, so id 50 replaces id 10.
    // The second name holds both "Edited Point" and "First Point Y" and goes to the Y role, which
    // leaves the edited point role to id 40.
    const std::vector<std::string> names = {"Osc First Point X", "Edited Point First Point Y", "Feedback Next Point",
                                            "Feedback Position In Segment", "Edited Point", "Later First Point X"};
    const std::vector<int32_t> ids = {10, 20, 30, 31, 40, 50};
    const std::vector<int32_t> table = JoystickPath::BuildRoleTable(names, ids, 3);
    // A block role takes one id per point, counted up from the id given: with three points, 50
    // becomes 50, 51, 52. A role that no name matched holds -1.
    ASSERT_EQ(table.size(), 20u);
    // The later X wins; the Y block takes the name that holds both "Edited Point" and a Y.
    EXPECT_EQ(std::vector<int32_t>(table.begin(), table.begin() + 6), (std::vector<int32_t>{50, 51, 52, 20, 21, 22}));
    EXPECT_EQ(table[6], -1);
    EXPECT_EQ(table[12], -1);
    EXPECT_EQ(table[13], 30);
    EXPECT_EQ(table[14], 31);
    EXPECT_EQ(table[15], 40);
    // The first list has no Y name and the second lacks the position in the segment, so a
    // half-complete pair is refused just like a missing one.
    const std::pair<std::vector<std::string>, const char*> errors[] = {
        {{"First Point X", "Feedback Next Point", "Feedback Position In Segment"},
         "JoystickPath mandatory X or Y param missing"},
        {{"First Point X", "First Point Y", "Feedback Next Point"}, "JoystickPath mandatory feedback param missing"},
    };
    for (const auto& [list, message] : errors)
        EXPECT_THAT([&] { JoystickPath::BuildRoleTable(list, {1, 2, 3}, 3); },
                    ::testing::ThrowsMessage<std::exception>(::testing::HasSubstr(message)))
            << message;
}

class JoystickPathTest : public ::testing::Test
{
protected:
    // Four points: X 0 .. 3, Y 10 .. 13, last active 20, feedback 21 and 22, edited point 23,
    // synced rates 30 .. 33; a 480 px pad with 80 px points, so a centre (px, py) is at
    // ((px - 40) / 400, 1 - (py - 40) / 400).
    JoystickPath& Make(int inPoints = 4, int inMinPoints = 1)
    {
        mGenerator.mCalls.clear();
        // Must be set before the pad is constructed, because it gives the fakes their names and
        // values as they are made. The pad finds its roles by those names.
        mGenerator.mOnCreate = [this](FakeParameterController& ioParam)
        {
            // Just the head of each block has a name here; the pad works out the further points
            // from the head's id and the number of points.
            const std::map<int32_t, std::string> names = {
                {0, "First Point X"}, {10, "First Point Y"}, {20, "Last Active Point Index"},
                {21, "Feedback Next Point"}, {22, "Feedback Position In Segment"}, {23, "Edited Point"},
                {30, "First Point Rate Synced"}};
            if (const auto it = names.find(ioParam.mParamId); it != names.end())
                ioParam.mName = it->second;
            // Ids that are not in mValues keep the fake's own starting value, so a test that needs
            // another start must fill mValues before calling Make.
            if (const auto it = mValues.find(ioParam.mParamId); it != mValues.end())
                ioParam.mValue = it->second;
            // Differs from the 0.5 of the first point, so a write of 0.25 can be recognised as a
            // return to the default.
            ioParam.mDefault = 0.25f;
        };
        mPath = std::make_unique<JoystickPath>("J", &mGenerator, std::vector<int32_t>{0, 10, 20, 21, 22, 23, 30},
                                               inPoints, inMinPoints);
        mPath->setSize(480, 480);
        mPath->LayoutChildren();
        // Drops whatever was logged while the pad was built and laid out, so a test sees just the
        // writes it causes itself.
        mGenerator.mCalls.clear();
        return *mPath;
    }
    FakeParameterController& Param(int32_t inId)
    {
        for (FakeParameterController* made : mGenerator.mMade)
            if (made->mParamId == inId)
                return *made;
        // Throws instead of returning null, so a wrong id fails the test at once, and a test can
        // check that a parameter was bound by expecting no throw.
        throw std::runtime_error("no parameter " + std::to_string(inId));
    }
    // Keeps the value writes in the order they were made; several tests compare that order as well
    // as the numbers.
    std::vector<std::pair<int32_t, float>> Writes() const
    {
        std::vector<std::pair<int32_t, float>> writes;
        for (const auto& call : mGenerator.mCalls)
            if (call.mWhat == "value")
                writes.emplace_back(call.mParamId, call.mValue);
        return writes;
    }
    // Clears the log last, because raising the last active point can itself write the edited
    // point. A test that wants to see that write sets the parameter by hand instead.
    void SetLastActive(int inIndex)
    {
        Param(20).mCurrentItem = inIndex;
        mPath->UpdateViewFromModel(20);
        mGenerator.mCalls.clear();
    }

    // The order matters on destruction, which runs backwards: the pad goes first, then the
    // generator it was given a pointer to, and JUCE last.
    juce::ScopedJuceInitialiser_GUI mJuce;
    FakeControllerGenerator mGenerator;
    std::map<int32_t, float> mValues = {{0, 0.5f}, {10, 0.5f}};
    std::unique_ptr<JoystickPath> mPath;
};

TEST_F(JoystickPathTest, FewerThanTwoPointsAreRefused)
{
    for (int points : {0, 1})
        EXPECT_THAT([&] { Make(points); },
                    ::testing::ThrowsMessage<std::exception>(::testing::HasSubstr("nb-points must be at least 2")))
            << points;
    JoystickPath& path = Make(4);
    // The blocks' further points are bound too.
    EXPECT_EQ(path.RoleId(JoystickPath::kY, 3), 13);
    EXPECT_NO_THROW(Param(13));
}

TEST_F(JoystickPathTest, ADraggedPointSnapsOntoTheFirstWithin005UnlessShiftIsHeld)
{
    struct Case
    {
        juce::Point<int> mCentre;
        int mModifiers;
        float mX;
        float mY;
    };
    const int shift = MouseSynth::kLeft | juce::ModifierKeys::shiftModifier;
    // The first point is at (0.5, 0.5). A centre of (248, 252) gives x = 208 / 400 = 0.52 and y =
    // 1 - 212 / 400 = 0.47, close enough to snap unless shift is held. At x = 259 the offset is
    // 219 / 400 - 0.5 = 0.0475, and at 260 it is exactly 0.05. The last row works out as (2.15,
    // 1.225) before it is limited to 1.
    const Case cases[] = {
        {{248, 252}, MouseSynth::kLeft, 0.5f, 0.5f},
        {{248, 252}, shift, 0.52f, 0.47f},
        // 0.0475 snaps, exactly 0.05 does not.
        {{259, 240}, MouseSynth::kLeft, 0.5f, 0.5f},
        {{260, 240}, MouseSynth::kLeft, 0.55f, 0.5f},
        {{240, 220}, MouseSynth::kLeft, 0.5f, 0.55f},
        // Outside the pad: clamped.
        {{900, -50}, MouseSynth::kLeft, 1.0f, 1.0f},
    };
    JoystickPath& path = Make();
    for (const Case& c : cases)
    {
        mGenerator.mCalls.clear();
        MouseSynth mouse(path.GetPoint(3));
        // Shift is read from the mouse event that comes with the drag, so the modifiers are set on
        // the event and not on the keyboard state.
        path.OnPointDragged(path.GetPoint(3), 3, c.mCentre, mouse.Make({0.0f, 0.0f}, c.mModifiers, 1, true));
        const auto writes = Writes();
        ASSERT_EQ(writes.size(), 2u);
        EXPECT_EQ(writes[0].first, 3);
        EXPECT_EQ(writes[1].first, 13);
        EXPECT_NEAR(writes[0].second, c.mX, 1e-5f) << c.mCentre.toString();
        EXPECT_NEAR(writes[1].second, c.mY, 1e-5f) << c.mCentre.toString();
    }
    // The first point itself never snaps.
    mGenerator.mCalls.clear();
    // The same centre that snapped for point 3 keeps its 0.52 here; otherwise the first point
    // would be held by its own position and small moves would be lost.
    path.OnPointDragged(path.GetPoint(0), 0, {248, 252}, MouseSynth(path.GetPoint(0)).Make({0.0f, 0.0f}, MouseSynth::kLeft));
    EXPECT_NEAR(Writes()[0].second, 0.52f, 1e-5f);
}

TEST_F(JoystickPathTest, TheEditedPointStaysAmongTheActivePoints)
{
    JoystickPath& path = Make();
    // Last active 0: any other edited point is turned back to 0.
    Param(23).mCurrentItem = 2;
    path.UpdateViewFromModel(23);
    EXPECT_EQ(Writes(), (std::vector<std::pair<int32_t, float>>{{23, 0.0f}}));
    // Raising the last active point while point 0 is edited moves the edit to point 1.
    mGenerator.mCalls.clear();
    // Set directly and not through SetLastActive, which would clear the write to the edited point
    // that is checked below.
    Param(20).mCurrentItem = 2;
    path.UpdateViewFromModel(20);
    EXPECT_EQ(path.GetLastActive(), 2);
    EXPECT_EQ(Writes(), (std::vector<std::pair<int32_t, float>>{{23, 1.0f / 3.0f}}));
    EXPECT_TRUE(path.GetPoint(2).isVisible());
    EXPECT_FALSE(path.GetPoint(3).isVisible());
    // Past the last active point: brought back to it.
    mGenerator.mCalls.clear();
    // Point 3 exists but is not active while the last active point is 2, so the pad writes 2 / 3
    // back to the parameter.
    Param(23).mCurrentItem = 3;
    path.UpdateViewFromModel(23);
    EXPECT_EQ(Writes(), (std::vector<std::pair<int32_t, float>>{{23, 2.0f / 3.0f}}));
    // A valid one moves the ring and fills the proxies it has (none bound here).
    mGenerator.mCalls.clear();
    Param(23).mCurrentItem = 2;
    path.UpdateViewFromModel(23);
    EXPECT_EQ(path.GetEditedPoint(), 2);
    EXPECT_TRUE(path.GetPoint(2).GetCircled());
    EXPECT_FALSE(path.GetPoint(0).GetCircled());
    // A last-active index past the points names none: held at the last point.
    Param(20).mCurrentItem = 9;
    path.UpdateViewFromModel(20);
    EXPECT_EQ(path.GetLastActive(), 3);
}

TEST_F(JoystickPathTest, ClicksAddAndRemoveTheLastPointWithinTheLimits)
{
    JoystickPath& path = Make(4, 2);
    // Two active points, which is exactly the minimum passed to Make, so the right click below has
    // nothing it may remove.
    SetLastActive(1);
    MouseSynth mouse(path);
    // Right-clicking with only min-points active points does nothing.
    mouse.Down({100.0f, 100.0f}, MouseSynth::kRight);
    EXPECT_TRUE(Writes().empty());
    // (240, 40) maps to x = 200 / 400 = 0.5 and y = 1 - 0 = 1. The new point has index 2, so its
    // position goes to ids 2 and 12, after the edited point and the last active point have been
    // written.
    mouse.Down({240.0f, 40.0f});
    EXPECT_EQ(path.GetLastActive(), 2);
    EXPECT_EQ(Writes(), (std::vector<std::pair<int32_t, float>>{
                            {23, 2.0f / 3.0f}, {20, 2.0f / 3.0f}, {2, 0.5f}, {12, 1.0f}}));
    mGenerator.mCalls.clear();
    // The click lands on point 0, yet the last point is the one that goes. On removal the last
    // active point is written before the edited point, the reverse of adding.
    MouseSynth(path.GetPoint(0)).Down({1.0f, 1.0f}, MouseSynth::kRight);
    EXPECT_EQ(path.GetLastActive(), 1);
    EXPECT_EQ(Writes(), (std::vector<std::pair<int32_t, float>>{{20, 1.0f / 3.0f}, {23, 1.0f / 3.0f}}));
    // All points active: a click adds nothing.
    SetLastActive(3);
    mouse.Down({100.0f, 100.0f});
    EXPECT_TRUE(Writes().empty());
}

TEST_F(JoystickPathTest, RandomPathsUseTheirOwnGeneratorAndResetRestoresRates)
{
    // Notes the first number the C generator gives for this seed, then seeds it again. If building
    // the pad or making the path called std::rand, the sequence would have moved on and the later
    // comparison would fail.
    std::srand(7);
    const int expected = std::rand();
    std::srand(7);
    JoystickPath& path = Make();
    const auto run = [&](uint32_t inSeed)
    {
        mGenerator.mCalls.clear();
        path.SeedRandom(inSeed);
        path.GenerateRandomPath();
        return Writes();
    };
    const auto first = run(42);
    EXPECT_EQ(std::rand(), expected);
    EXPECT_EQ(run(42), first);
    // 1 .. N - 1 segments; every value in 0 .. 1.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first[0].first, 20);
    // Undoes the scaling by 3 to get the number of segments, 1 to 3. The bounds leave 0.001 for
    // rounding.
    const float k = first[0].second * 3.0f;
    EXPECT_GE(k, 0.999f);
    EXPECT_LE(k, 3.001f);
    for (const auto& [id, value] : first)
    {
        EXPECT_GE(value, 0.0f);
        EXPECT_LE(value, 1.0f);
        // The first point's X and Y must not be among the writes: a random path keeps its starting
        // point.
        EXPECT_NE(id, 0);
        EXPECT_NE(id, 10);
    }
    mGenerator.mCalls.clear();
    // Expects the last active point back at 0 first, then the four synced rates 30 to 33 at their
    // default of 0.25. The loop's 29 + i gives those ids for i from 1 to 4.
    path.ResetPath();
    const auto writes = Writes();
    ASSERT_EQ(writes.size(), 5u);
    EXPECT_EQ(writes[0], (std::pair<int32_t, float>{20, 0.0f}));
    for (size_t i = 1; i < 5; ++i)
        EXPECT_EQ(writes[i], (std::pair<int32_t, float>{29 + static_cast<int32_t>(i), 0.25f}));
}

// Design pixels follow the zoom: points of 80, the engine's dot of 25. The first point at the
// centre, the second at the bottom left, the dot half way to it (no segment lines: one point
// is active).
TEST_F(JoystickPathTest, PointsAndTheDotFollowTheZoom)
{
    struct Case
    {
        float mZoom;
        int mPointSize;
        juce::Point<int> mDot;
        int mDiameter;
    };
    // At zoom 1 the first centre is (240, 240) and the second, half a point in from the corner, is
    // (40, 440), so the dot is at (140, 340). At zoom 2 the points are 160 wide, the second centre
    // moves to (80, 400) and the dot to (160, 320). At zoom 0.5 the diameter of 12.5 is listed as
    // 12, within the tolerance of 2.
    const Case cases[] = {
        {1.0f, 80, {140, 340}, 25},
        {2.0f, 160, {160, 320}, 50},
        {0.5f, 40, {130, 350}, 12},
    };
    for (const Case& c : cases)
    {
        RenderContext context;
        context.mZoom = c.mZoom;
        JoystickPath& path = Make();
        path.SetRenderContext(&context);
        // Make has already laid out the pad without a context, so it is laid out again for the
        // zoom to reach the point sizes.
        path.LayoutChildren();
        EXPECT_EQ(path.GetPoint(0).getWidth(), c.mPointSize) << c.mZoom;
        EXPECT_EQ(path.GetPoint(1).getWidth(), c.mPointSize) << c.mZoom;
        // Next point 1 and position 0.5 place the dot half way from the first point to the second.
        Param(21).mCurrentItem = 1;
        path.UpdateViewFromModel(21);
        Param(22).mValue = 0.5f;
        path.UpdateViewFromModel(22);
        juce::Image image(juce::Image::ARGB, 480, 480, true);
        {
            // The inner scope ends the Graphics object before the pixels are read, so that pending
            // drawing has reached the image.
            juce::Graphics g(image);
            path.Draw(g);
        }
        // Counts clearly blue, mostly opaque pixels along the row through the expected centre. The
        // 40 pixels to either side cover the largest radius, 25. A dot that is too high or too low
        // gives a shorter run, so the count checks the height as well as the size.
        int across = 0;
        for (int x = c.mDot.x - 40; x <= c.mDot.x + 40; ++x)
        {
            const juce::Colour pixel = image.getPixelAt(x, c.mDot.y);
            across += pixel.getAlpha() > 128 && pixel.getBlue() > pixel.getRed() + 60 ? 1 : 0;
        }
        EXPECT_NEAR(across, c.mDiameter, 2) << c.mZoom;
        // The context is local to this turn of the loop while the pad lives on in the fixture, so
        // the pointer is taken back before the context is destroyed.
        path.SetRenderContext(nullptr);
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets

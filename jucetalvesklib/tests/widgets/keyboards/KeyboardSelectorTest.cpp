#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/keyboards/KeyboardSelector.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/NotifyingControllerGenerator.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
namespace UI = DeclarativeUI;
using ::Talvesk::Test::MouseSynth;

constexpr int32_t kFirst = 20;
constexpr int32_t kLast = 21;
constexpr int32_t kRoot = 22;
constexpr int32_t kLowFade = 23;
constexpr int32_t kHighFade = 24;
constexpr int32_t kPressed = 100;

float Note(int32_t inNote)
{
    return static_cast<float>(inNote) / 127.0f;
}

KeyboardSelectorAttributes OneOctave()
{
    KeyboardSelectorAttributes a;
    a.mNbKeys = 12;
    a.mFirstKey = 60;
    a.mWhiteInactive = juce::Colour(0xFF808080u);
    a.mWhiteActive = juce::Colour(0xFFFFFFFFu);
    a.mBlackInactive = juce::Colour(0xFF202020u);
    a.mBlackActive = juce::Colour(0xFF0000C0u);
    a.mWhitePressedActive = a.mWhitePressedInactive = juce::Colour(0xFFFFFF00u);
    a.mBlackPressedActive = a.mBlackPressedInactive = juce::Colour(0xFFFF00FFu);
    a.mRootInactive = juce::Colour(0xFF00FF00u);
    a.mRootActive = juce::Colour(0xFFFF0000u);
    return a;
}

class KeyboardSelectorTest : public ::testing::Test
{
protected:
    // Ids and titles in the element's order.
    std::unique_ptr<KeyboardSelector>
    Make(const std::vector<std::pair<std::string, int32_t>>& inRoles,
         const KeyboardSelectorAttributes& inAttributes = OneOctave(), int inWidth = 700,
         int inHeight = 100)
    {
        std::vector<int32_t> ids;
        std::vector<std::string> titles;
        for (const auto& [title, id] : inRoles)
        {
            titles.push_back(title);
            ids.push_back(id);
        }
        auto selector =
            std::make_unique<KeyboardSelector>("kbd", &mGenerator, ids, titles, inAttributes);
        selector->setBounds(0, 0, inWidth, inHeight);
        selector->LayoutChildren();
        selector->UpdateAllParams();
        return selector;
    }
    std::unique_ptr<KeyboardSelector> MakeZone()
    {
        return Make({{"FirstNote", kFirst}, {"LastNote", kLast}, {"RootNote", kRoot}});
    }
    float Value(int32_t inId) const { return mGenerator.Value(inId); }

    ::Talvesk::Test::NotifyingControllerGenerator mGenerator;
};

TEST_F(KeyboardSelectorTest, ZoneSlotsWriteBothEnds)
{
    mGenerator.mValues = {{kFirst, Note(40)}, {kLast, Note(50)}};
    auto selector = MakeZone();
    ASSERT_EQ(selector->GetZoneLow(), 40);

    ActionTest::Call<void(int)>(*selector, "SetActiveNote", 60);
    EXPECT_EQ(selector->GetZoneLow(), 60);
    EXPECT_EQ(selector->GetZoneHigh(), 60);
    EXPECT_FLOAT_EQ(Value(kFirst), Note(60));
    EXPECT_FLOAT_EQ(Value(kLast), Note(60));

    // A zone above the current one keeps its requested top, although writing its low note
    // pushes the last note up first.
    ActionTest::Call<void(int, int)>(*selector, "SetActiveZone", 70, 80);
    EXPECT_EQ(selector->GetZoneLow(), 70);
    EXPECT_EQ(selector->GetZoneHigh(), 80);
    EXPECT_FLOAT_EQ(Value(kLast), Note(80));

    // Arguments are taken modulo 256; 128 and above mean 127 (low) and 0 (high).
    ActionTest::Call<void(int, int)>(*selector, "SetActiveZone", 256 + 10, 20);
    EXPECT_EQ(selector->GetZoneLow(), 10);
    EXPECT_EQ(selector->GetZoneHigh(), 20);

    // Without zone parameters the zone is what the slot says, an empty one included.
    auto unbound = Make({{"RootNote", kRoot}});
    ActionTest::Call<void(int, int)>(*unbound, "SetActiveZone", 200, 130);
    EXPECT_EQ(unbound->GetZoneLow(), 127);
    EXPECT_EQ(unbound->GetZoneHigh(), 0);
}

TEST_F(KeyboardSelectorTest, ColourSlotsParseHexText)
{
    auto selector = MakeZone();
    struct Case
    {
        const char* mSlot;
        const char* mText;
        uint32_t mWant;
    };
    const std::vector<Case> cases = {
        {"SetWhiteActiveColor", "FF112233", 0xFF112233u},
        {"SetBlackActiveColor", "0x80445566", 0x80445566u},
        {"SetAllPressedColor", "FFABCDEF", 0xFFABCDEFu},
        {"SetAllPressedColor", "not a colour", 0x00FFFFFFu},
    };
    for (const Case& c : cases)
    {
        ActionTest::Call<void(const std::string&)>(*selector, c.mSlot, std::string(c.mText));
        const auto& a = selector->GetSelectorAttributes();
        if (std::string(c.mSlot) == "SetWhiteActiveColor")
            EXPECT_EQ(a.mWhiteActive.getARGB(), c.mWant);
        else if (std::string(c.mSlot) == "SetBlackActiveColor")
            EXPECT_EQ(a.mBlackActive.getARGB(), c.mWant);
        else
            for (juce::Colour colour : {a.mWhitePressedActive, a.mWhitePressedInactive,
                                        a.mBlackPressedActive, a.mBlackPressedInactive})
                EXPECT_EQ(colour.getARGB(), c.mWant) << c.mText;
    }
}

TEST_F(KeyboardSelectorTest, ZoneEndsPushEachOtherAndFadesAreCutBack)
{
    mGenerator.mValues = {
        {kFirst, Note(60)}, {kLast, Note(70)}, {kLowFade, Note(2)}, {kHighFade, Note(3)}};
    auto selector = Make({{"FirstNote", kFirst},
                          {"LastNote", kLast},
                          {"LowFading", kLowFade},
                          {"HighFading", kHighFade}});
    EXPECT_FLOAT_EQ(selector->GetFadeBandRatio(), 0.2f);
    EXPECT_EQ(selector->GetFadeLow(), 62);
    EXPECT_EQ(selector->GetFadeHigh(), 67);

    mGenerator.Set(kFirst, Note(75));
    EXPECT_FLOAT_EQ(Value(kLast), Note(75));
    EXPECT_EQ(selector->GetZoneHigh(), 75);
    mGenerator.Set(kLast, Note(50));
    EXPECT_FLOAT_EQ(Value(kFirst), Note(50));
    EXPECT_EQ(selector->GetZoneLow(), 50);

    // Fades wider than the zone are not written below 0.
    EXPECT_GE(Value(kHighFade), 0.0f);
    EXPECT_GE(Value(kLowFade), 0.0f);

    // 50..60 with a high fade of 3 ends at 57: a low fade of 9 would pass it and is cut to 7.
    mGenerator.mValues = {
        {kFirst, Note(50)}, {kLast, Note(60)}, {kLowFade, Note(2)}, {kHighFade, Note(3)}};
    auto cut = Make({{"FirstNote", kFirst},
                     {"LastNote", kLast},
                     {"LowFading", kLowFade},
                     {"HighFading", kHighFade}});
    mGenerator.Set(kLowFade, Note(9));
    EXPECT_EQ(cut->GetFadeLow(), 57);
    EXPECT_FLOAT_EQ(Value(kLowFade), Note(7));
    EXPECT_EQ(mGenerator.Find(kLowFade)->mLog.back(),
              ::Talvesk::Test::FakeParameterController::FormatValue(Note(7), false));
}

TEST_F(KeyboardSelectorTest, KeysTileTheWidthAndNotesAreFoundByX)
{
    auto selector = MakeZone();
    // Seven white keys of 100 pixels; each later white key reaches back to its neighbour.
    EXPECT_EQ(selector->GetKeyRect(60), juce::Rectangle<int>(0, 0, 99, 100));
    EXPECT_EQ(selector->GetKeyRect(62), juce::Rectangle<int>(99, 0, 100, 100));
    // C sharp sits 5 pixels left of the C-D boundary, 70 wide and half as high.
    EXPECT_EQ(selector->GetKeyRect(61), juce::Rectangle<int>(60, 0, 70, 50));
    EXPECT_EQ(selector->GetKeyRect(63).getCentreX(), 205);
    EXPECT_TRUE(selector->GetKeyRect(59).isEmpty());
    EXPECT_TRUE(selector->GetKeyRect(72).isEmpty());

    struct Case
    {
        int32_t mX;
        int32_t mNote;
    };
    for (const Case& c : std::vector<Case>{
             {0, 60}, {50, 60}, {61, 61}, {129, 61}, {131, 62}, {650, 71}, {5000, 71}})
        EXPECT_EQ(selector->NoteAtX(c.mX), c.mNote) << c.mX;

    KeyboardSelectorAttributes spaced = OneOctave();
    spaced.mConstantSpacedNotes = true;
    auto even = Make({{"FirstNote", kFirst}, {"LastNote", kLast}}, spaced, 120);
    EXPECT_EQ(even->GetKeyRect(61), juce::Rectangle<int>(10, 0, 10, 100));
    EXPECT_EQ(even->NoteAtX(15), 61);
}

TEST(KeyClipRegionTest, BlackKeysKeepTheirSidesClip)
{
    std::vector<juce::Rectangle<int>> keys(128);
    keys[59] = {0, 0, 100, 100};   // B, white
    keys[60] = {100, 0, 100, 100}; // C, white
    keys[61] = {160, 0, 70, 50};   // C sharp, black
    keys[62] = {200, 0, 100, 100}; // D, white
    keys[63] = {265, 0, 70, 50};   // D sharp, black

    // Painting the zone 61..62: B, C and D sharp are outside, less the black C sharp inside.
    const juce::RectangleList<int> selected = KeyClipRegion(keys, 59, 63, 61, 62, true);
    EXPECT_TRUE(selected.containsRectangle(keys[59]));
    EXPECT_TRUE(selected.containsRectangle(keys[63]));
    EXPECT_TRUE(selected.containsPoint({150, 50}));
    EXPECT_FALSE(selected.intersectsRectangle(keys[61]));
    EXPECT_FALSE(selected.containsPoint({250, 80}));

    // Painting the rest: C sharp and D are excluded, less the black D sharp outside.
    const juce::RectangleList<int> rest = KeyClipRegion(keys, 59, 63, 61, 62, false);
    EXPECT_TRUE(rest.containsRectangle(keys[61]));
    EXPECT_TRUE(rest.containsPoint({250, 80}));
    EXPECT_FALSE(rest.intersectsRectangle(keys[63]));
    EXPECT_FALSE(rest.containsPoint({150, 80}));
    EXPECT_FALSE(rest.containsPoint({50, 50}));

    // A first note above the last clips nothing.
    EXPECT_TRUE(KeyClipRegion(keys, 63, 59, 61, 62, true).isEmpty());
    EXPECT_TRUE(KeyClipRegion(keys, 63, 59, 61, 62, false).isEmpty());
}

TEST_F(KeyboardSelectorTest, RealKeyboardReleasesEachKeyBeforeTheNext)
{
    KeyboardSelectorAttributes real = OneOctave();
    real.mIsRealKeyboard = true;
    auto selector = Make({{"NotePressed", kPressed}}, real);
    MouseSynth mouse(*selector);
    mouse.Down({50.0f, 90.0f});
    EXPECT_FLOAT_EQ(Value(kPressed), 1.0f);
    EXPECT_TRUE(selector->IsPressed(60));
    mouse.Drag({150.0f, 90.0f});
    EXPECT_FLOAT_EQ(Value(kPressed), 0.0f);
    EXPECT_FLOAT_EQ(Value(kPressed + 2), 1.0f);
    const auto& calls = mGenerator.mCalls;
    std::vector<std::string> writes;
    for (const auto& call : calls)
        if (call.mWhat == "value")
            writes.push_back(std::to_string(call.mParamId) + "=" +
                             std::to_string(static_cast<int>(call.mValue)));
    EXPECT_EQ(writes, (std::vector<std::string>{"100=1", "100=0", "102=1"}));
    // Released outside the widget: the held key is released all the same.
    mouse.Up({-40.0f, 300.0f});
    EXPECT_FLOAT_EQ(Value(kPressed + 2), 0.0f);
    EXPECT_FALSE(selector->IsPressed(62));
}

TEST_F(KeyboardSelectorTest, MouseEditsTheZone)
{
    mGenerator.mValues = {{kFirst, Note(64)}, {kLast, Note(69)}};
    auto selector = Make({{"FirstNote", kFirst}, {"LastNote", kLast}});
    ::Talvesk::Test::SignalProbe probe;
    ASSERT_TRUE(probe.Watch<void(int, int)>(*selector, "ActiveZoneDragged"));
    MouseSynth mouse(*selector);

    // Left of the zone: the first note follows the press, and keeps following inside the zone.
    mouse.Down({50.0f, 90.0f});
    EXPECT_EQ(selector->GetMode(), KeyboardSelector::kEditFirst);
    EXPECT_FLOAT_EQ(Value(kFirst), Note(60));
    mouse.Drag({250.0f, 90.0f});
    EXPECT_FLOAT_EQ(Value(kFirst), Note(64));
    mouse.Up({250.0f, 90.0f});
    EXPECT_EQ(probe.Events(),
              (std::vector<std::string>{"ActiveZoneDragged(60,69)", "ActiveZoneDragged(64,69)",
                                        "ActiveZoneDragged(127,0)"}));

    // Moving the zone keeps its size and stops at the widget's notes' limits of 0 and 127.
    mGenerator.Set(kFirst, Note(62));
    mGenerator.Set(kLast, Note(71));
    selector->SetActiveZone(62, 71);
    ASSERT_EQ(selector->GetZoneLow(), 62);
    mouse.Down({450.0f, 90.0f});
    ASSERT_EQ(selector->GetMode(), KeyboardSelector::kMoveZone);
    mouse.Drag({250.0f, 90.0f});
    // From G to E: three notes down.
    EXPECT_EQ(selector->GetZoneLow(), 59);
    EXPECT_EQ(selector->GetZoneHigh(), 68);
    // The anchor follows the pointer: each drag moves by the notes passed since the last one.
    mouse.Drag({0.0f, 90.0f});
    EXPECT_EQ(selector->GetZoneLow(), 55);
    EXPECT_EQ(selector->GetZoneHigh(), 64);
    mouse.Up({250.0f, 90.0f});
}

TEST_F(KeyboardSelectorTest, WholeRangeAvailableHidesTheKeysWhenAsked)
{
    struct Case
    {
        int mKeys;
        int mFirstKey;
        bool mHide;
        bool mDrawn;
    };
    // The test reads one past the last key: a keyboard of all 128 notes never hides.
    const Case cases[] = {
        {88, 21, true, false},
        {88, 21, false, true},
        {128, 0, true, true},
    };
    for (const Case& c : cases)
    {
        mGenerator.mValues = {{kFirst, Note(0)}, {kLast, Note(127)}};
        KeyboardSelectorAttributes a = OneOctave();
        a.mNbKeys = static_cast<uint8_t>(c.mKeys);
        a.mFirstKey = static_cast<uint8_t>(c.mFirstKey);
        a.mHideWhenAllRangeAvailable = c.mHide;
        auto selector = Make({{"FirstNote", kFirst}, {"LastNote", kLast}}, a, 700, 100);
        juce::Image image(juce::Image::ARGB, 700, 100, true);
        {
            juce::Graphics g(image);
            selector->Draw(g);
        }
        // Below the black keys every white key is inside the zone.
        EXPECT_EQ(image.getPixelAt(352, 95).getARGB(), c.mDrawn ? 0xFFFFFFFFu : 0u)
            << c.mKeys << " " << c.mHide;
    }
}

TEST_F(KeyboardSelectorTest, ConstructionChecks)
{
    KeyboardSelectorAttributes real = OneOctave();
    real.mIsRealKeyboard = true;
    struct Case
    {
        std::vector<std::pair<std::string, int32_t>> mRoles;
        KeyboardSelectorAttributes mAttributes;
        std::string mError;
    };
    const std::vector<Case> cases = {
        {{{"FirstNote", kFirst}, {"LastNote", kLast}},
         real,
         "kbd: Can't be real kbd if no note linked"},
        {{{"LowFading", kLowFade}},
         OneOctave(),
         "kbd: You need to provide both 2 fading parameters or none"},
        {{{"NotePressed", kPressed}, {"RootNote", kRoot}},
         OneOctave(),
         "kbd: NotePressed must be the last parameter."},
        {{{"Velocity", kRoot}}, OneOctave(), "kbd : unsupported parameter Velocity"},
        {{{"FirstNote", kFirst}, {"LastNote", kLast}, {"NotePressed", kPressed}},
         OneOctave(),
         "no error"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ActionTest::ErrorOf([&] { Make(c.mRoles, c.mAttributes); }), c.mError);
}

TEST(KeyboardSelectorBuildTest, AttributeChecks)
{
    const std::string colours =
        "white-inactive=\"0xFF808080\" white-active=\"0xFFFFFFFF\" black-inactive=\"0xFF000000\" "
        "black-active=\"0xFF0000FF\" ";
    struct Case
    {
        std::string mAttributes;
        std::string mParams;
        std::string mError;
    };
    const std::vector<Case> cases = {
        {"nb-keys=\"12\" first-key=\"61\"", "", "K: first key must be white"},
        {"nb-keys=\"11\" first-key=\"60\"", "", "K: last key must be white"},
        {"nb-keys=\"12\" first-key=\"120\"", "", "K: keys must be in [0,127]"},
        {"nb-keys=\"129\"", "", "too big: 129 (max 128)"},
        {"nb-keys=\"0\" first-key=\"60\"", "", "K: nb-keys must be at least 1"},
        {"nb-keys=\"12\" first-key=\"60\"",
         "<multiple_params title=\"FirstNote\" param=\"First\"/>",
         "K: KeyboardSelector require both FirstNote and LastNote parameters, or none of them."},
    };
    for (const Case& c : cases)
    {
        UI::UIBuilderRig rig;
        RegisterWidgets();
        rig.mGenerator.mParams[5].mName = "First";
        EXPECT_FALSE(rig.BuildText(UI::Description(
            UI::Components("<keyboardselector title=\"K\" x=\"0\" y=\"0\" w=\"100\" h=\"20\" " +
                           colours + c.mAttributes + ">" + c.mParams + "</keyboardselector>"))));
        EXPECT_NE(rig.mBuilder->GetLastError().find(c.mError), std::string::npos)
            << c.mAttributes << ": " << rig.mBuilder->GetLastError();
    }
}

TEST_F(KeyboardSelectorTest, PictureOfASelectedZone)
{
    // Zone E..A (64..69) with its root on G sharp: the black keys at the zone's edges keep the
    // colour of their own side, and so does the root marker over them.
    mGenerator.mValues = {{kFirst, Note(64)}, {kLast, Note(69)}, {kRoot, Note(68)}};
    KeyboardSelectorAttributes a = OneOctave();
    a.mBlackHeight = 0.6f;
    auto selector =
        Make({{"FirstNote", kFirst}, {"LastNote", kLast}, {"RootNote", kRoot}}, a, 700, 100);
    juce::Image image(juce::Image::ARGB, 700, 100, true);
    {
        juce::Graphics g(image);
        selector->Draw(g);
    }
    ::Talvesk::Test::WritePicture(image, "keyboard_selector_zone.png");
    const auto at = [&](int inX, int inY) { return image.getPixelAt(inX, inY).getARGB(); };
    EXPECT_EQ(at(50, 80), 0xFF808080u);  // C, outside
    EXPECT_EQ(at(250, 80), 0xFFFFFFFFu); // E, inside
    EXPECT_EQ(at(550, 80), 0xFFFFFFFFu); // A, inside
    EXPECT_EQ(at(650, 80), 0xFF808080u); // B, outside
    const juce::Rectangle<int> dSharp = selector->GetKeyRect(63);
    const juce::Rectangle<int> aSharp = selector->GetKeyRect(70);
    const juce::Rectangle<int> gSharp = selector->GetKeyRect(68);
    EXPECT_EQ(at(dSharp.getCentreX(), 10), 0xFF202020u); // D sharp, outside, over E
    EXPECT_EQ(at(aSharp.getCentreX(), 10), 0xFF202020u); // A sharp, outside, over A
    EXPECT_EQ(at(gSharp.getCentreX(), 10), 0xFF0000C0u); // G sharp, inside
    // The root marker over G sharp (inside) shows root active.
    const juce::Rectangle<int> marker = selector->GetRootMarker();
    ASSERT_FALSE(marker.isEmpty());
    EXPECT_EQ(at(marker.getCentreX(), marker.getCentreY()), 0xFFFF0000u);
    // The zone outline runs along the top of the zone's white keys.
    EXPECT_EQ(at(250, 0), 0xFF0000C0u);
    EXPECT_EQ(at(50, 0), 0xFF202020u);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets

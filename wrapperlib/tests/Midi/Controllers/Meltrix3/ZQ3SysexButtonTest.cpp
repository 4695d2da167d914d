/*
 * Checks the on-screen buttons: the messages they draw, how they react to hardware events and how
 * a controlled button follows a parameter. The buttons are built from XML by SysexUIBuilder under
 * a ZQ3Browser, then found by title. A button's message starts with its index plus one, followed
 * by numbered fields for style, text, icon and colour, and the tests compare whole messages byte
 * by byte. Build errors are logged while the XML is read, so a log capture has to exist before the
 * buttons do.
 */
#include "wrapperlib/src/Midi/Controllers/Meltrix3/ZQ3SysexButton.h"

#include <gtest/gtest.h>

#include "testsupport/src/LogCapture.h"
#include "wrapperlib/src/Midi/Controllers/HardwareDisplay.h"
#include "wrapperlib/src/Midi/Controllers/Meltrix3/ZQ3Browser.h"
#include "wrapperlib/src/Midi/Controllers/SysexShared.h"
#include "wrapperlib/src/Midi/Controllers/SysexUIBuilder.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/tests/Midi/Controllers/SysexTestRig.h"

namespace Talvesk::WrapperLib
{
namespace
{
using Bytes = std::vector<uint8_t>;

// Buttons built under a ZQ3 browser, so that their messages reach "Hardware Display".
struct Buttons : SysexTest::SysexRig
{
    // Builds everything at once. The result is kept in mBuilt rather than asserted, because one
    // test expects the build to fail.
    explicit Buttons(const std::string& inButtons, const std::string& inConstants = {})
    {
        mShared = std::make_unique<SysexShared>(mManager.get(), mHolder.get());
        mBuilt = SysexUIBuilder::BuildSysexBrowserFromXML(
            *mShared,
            "<rootnode><constants>" + inConstants +
                "</constants><syxcomponents><zq3_browser title='browser'>" + inButtons +
                "</zq3_browser></syxcomponents></rootnode>",
            "test.xml");
        mHolder->OnChildrenBuilt();
        ClearSent();
    }
    // The components go before the shared data they were built with. Left to C++, mShared would be
    // destroyed first, since members of this struct go before those of its base, which holds
    // mHolder.
    ~Buttons()
    {
        mHolder.reset();
        mShared.reset();
    }
    template <typename T = ZQ3SysexButton> T& Get(const std::string& inName)
    {
        auto* component = dynamic_cast<T*>(mShared->FindComponent(inName));
        EXPECT_NE(component, nullptr) << inName;
        return *component;
    }
    // Returns the last message of a fresh draw, or empty bytes if the button sent nothing. Ending
    // the refresh window first lets Display draw at once; that step may itself send a late draw,
    // hence the last message and not the first.
    Bytes Drawn(ZQ3SysexButton& inButton)
    {
        ClearSent();
        inButton.OnRefreshTimer();
        inButton.Display(false);
        const auto sent = mWorld.Sent();
        return sent.empty() ? Bytes{} : sent.back();
    }
    std::unique_ptr<SysexShared> mShared;
    bool mBuilt = false;
};

// Writes the identifier, then each field as its number, its value and a closing zero. Message(2,
// {{0, {10}}, {2, {0}}}) gives 2, 0, 10, 0, 2, 0, 0, and an empty value leaves just the number and
// the zero.
Bytes Message(uint8_t inId, std::initializer_list<std::pair<uint8_t, Bytes>> inFields)
{
    Bytes bytes{inId};
    for (const auto& [field, value] : inFields)
    {
        bytes.push_back(field);
        bytes.insert(bytes.end(), value.begin(), value.end());
        bytes.push_back(0);
    }
    return bytes;
}
// Adds no closing zero, as Message() writes it.
Bytes Str(const std::string& inText)
{
    return Bytes(inText.begin(), inText.end());
}

TEST(ZQ3SysexButton, MessagesByStyleIconAndState)
{
    Buttons ui("<zq3_button title='types' index='0' style='active-tab' text='Types' "
               "text-active='TYPES'/>"
               "<zq3_button title='search' index='1' icon='search'/>"
               "<zq3_button title='coloured' index='2' color='FF000000' text='C'/>"
               "<zq3_button title='long' index='3' text='ABCDEFGHIJKLMN'/>");
    ASSERT_TRUE(ui.mBuilt);
    auto& types = ui.Get("types");
    // Field 0 is the style's code, 5 when off and 7 when on, and field 5 is the text, which
    // changes to text-active with the state.
    EXPECT_EQ(ui.Drawn(types),
              Message(1, {{0, {5}}, {1, {1}}, {2, {0}}, {5, Str("Types")}, {6, {}}}));
    types.SetToggle(true, false);
    EXPECT_EQ(ui.Drawn(types),
              Message(1, {{0, {7}}, {1, {1}}, {2, {0}}, {5, Str("TYPES")}, {6, {}}}));

    auto& search = ui.Get("search");
    // An icon button sends its icon in field 3 and has no text fields; its style code goes from 10
    // to 12 when on.
    EXPECT_EQ(ui.Drawn(search), Message(2, {{0, {10}}, {2, {0}}, {3, {22}}}));
    search.SetToggle(true, false);
    EXPECT_EQ(ui.Drawn(search), Message(2, {{0, {12}}, {2, {0}}, {3, {22}}}));

    // The common colour comes after the button's attributes: coloured off, not on.
    auto& coloured = ui.Get("coloured");
    // Field 2 says whether a colour follows. Here it is 1, and field 4 holds FF000000 as 1, 1, 1;
    // once the button is on, it is 0 and field 4 is left out.
    EXPECT_EQ(ui.Drawn(coloured),
              Message(3, {{0, {1}}, {1, {1}}, {2, {1}}, {4, {1, 1, 1}}, {5, Str("C")}, {6, {}}}));
    coloured.SetToggle(true, false);
    EXPECT_EQ(ui.Drawn(coloured), Message(3, {{0, {1}}, {1, {1}}, {2, {0}}, {5, Str("C")}, {6, {}}}));

    // Fourteen letters are cut to the first ten.
    EXPECT_EQ(ui.Drawn(ui.Get("long")),
              Message(4, {{0, {1}}, {1, {1}}, {2, {0}}, {5, Str("ABCDEFGHIJ")}, {6, {}}}));
}

TEST(ZQ3SysexButton, StylesAsDisplayCodes)
{
    struct Case
    {
        const char* mStyle;
        uint8_t mOff, mOn;
    };
    // A style has one code for off and one for on. An unknown style gives 1 for both, so its state
    // cannot be seen on the display.
    const Case cases[] = {{"folded", 4, 6}, {"active", 2, 3}, {"active-tab-colored", 5, 6},
                          {"on", 3, 3},     {"other", 1, 1},
                          // Same hash as "on", another text: no style.
                          {"pM", 1, 1}};
    for (const Case& c : cases)
    {
        Buttons ui(std::string("<zq3_button title='b' index='0' style='") + c.mStyle + "'/>");
        auto& button = ui.Get("b");
        // Position 2 is the style code: the identifier comes first, then field number 0, then its
        // value.
        EXPECT_EQ(button.BuildMessage()->at(2), c.mOff) << c.mStyle;
        button.SetToggle(true, false);
        EXPECT_EQ(button.BuildMessage()->at(2), c.mOn) << c.mStyle;
    }
}

// Icons are known by their text: one whose hash is a listed icon's draws as a text button.
TEST(ZQ3SysexButton, IconsAreKnownByTheirText)
{
    // Keeps the collision true at compile time; with another hash the cases below would no longer
    // test it. In djb2 two neighbouring letters count as the first times 33 plus the second: "ed"
    // is 101*33+100 = 3433, and "fC" is 102*33+67 = 3433.
    static_assert(Djb2Hash("fCit") == Djb2Hash("edit"));
    static_assert(Djb2Hash("pM") == Djb2Hash("on"));
    struct Case
    {
        const char* mIcon;
        Bytes mDrawn;
    };
    const Case cases[] = {
        {"edit", Message(1, {{0, {10}}, {2, {0}}, {3, {24}}})},
        {"fCit", Message(1, {{0, {1}}, {1, {1}}, {2, {0}}, {5, Str("T")}, {6, {}}})},
    };
    for (const Case& c : cases)
    {
        Buttons ui(std::string("<zq3_button title='b' index='0' text='T' icon='") + c.mIcon +
                   "'/>");
        ASSERT_TRUE(ui.mBuilt) << c.mIcon;
        EXPECT_EQ(ui.Drawn(ui.Get("b")), c.mDrawn) << c.mIcon;
    }
}

TEST(ZQ3SysexButton, AnIndexOfEightOrMoreIsReportedAndNeverDrawn)
{
    const ::Talvesk::Test::LogCapture log("midi error\n");
    Buttons ui("<zq3_button title='ninth' index='8' text='x'/><zq3_button title='eighth' "
               "index='7'/>");
    // A bad index is reported but does not fail the build, and the other button is not affected.
    ASSERT_TRUE(ui.mBuilt);
    EXPECT_EQ(log.Matching("Condition failed  => [ZQ3SysexButton] Index assignment must be within "
                           "1..8 (inclusive)")
                  .size(),
              1u);
    EXPECT_EQ(log.Matching("(title=ninth)").size(), 1u);
    auto& ninth = ui.Get("ninth");
    EXPECT_EQ(ui.Drawn(ninth), Bytes{});
    // There is no message at all, not an empty one: the result holds no value.
    EXPECT_FALSE(ninth.BuildMessage());
    // Its events still work.
    HardwareEvent release = HardwareEvent::Of(HardwareEvent::kScreenButton, 8);
    EXPECT_TRUE(ninth.DispatchEvent(release));
    EXPECT_TRUE(ninth.IsOn());
    EXPECT_TRUE(ui.mWorld.Sent().empty());
    // Index 7 is the last one drawn, with identifier 8.
    EXPECT_EQ(ui.Drawn(ui.Get("eighth"))[0], 8);
}

// Past the eighth button an identifier is another message (11 would send 12, a two-line
// screen): each such index is reported once and nothing is sent, shown or hidden.
TEST(ZQ3SysexButton, NoIndexPastTheEighthIsDrawn)
{
    // 8 is the first index refused. 255 plus one no longer fits in a byte, and 4294967295 plus one
    // wraps to 0 in 32 unsigned bits, so the check has to look at the index before one is added.
    const char* const indices[] = {"8", "11", "255", "4294967295"};
    for (const char* index : indices)
    {
        const ::Talvesk::Test::LogCapture log("midi error\n");
        Buttons ui(std::string("<zq3_button title='far' index='") + index + "' text='x'/>");
        ASSERT_TRUE(ui.mBuilt) << index;
        EXPECT_EQ(log.Matching("Index assignment must be within 1..8 (inclusive)").size(), 1u)
            << index;
        auto& far = ui.Get("far");
        EXPECT_FALSE(far.BuildMessage()) << index;
        EXPECT_EQ(ui.Drawn(far), Bytes{}) << index;
        // Drawn() has just cleared the messages, so a message sent on hiding or showing would be
        // seen.
        far.SetVisible(false);
        far.SetVisible(true);
        EXPECT_TRUE(ui.mWorld.Sent().empty()) << index;
    }
}

// The button is on while the hardware button is held: the press switches it on and the release
// off, unlike a screen button, which changes on release. Other kinds of event are not handled.
TEST(ZQ3BackButton, FollowsTheHardwareBackButton)
{
    Buttons ui("<zq3_back_button title='back'/>");
    auto& back = ui.Get<ZQ3BackButton>("back");
    HardwareEvent press = HardwareEvent::Of(HardwareEvent::kBackButton);
    press.mFlag = true;
    EXPECT_TRUE(back.DispatchEvent(press));
    EXPECT_TRUE(back.IsOn());
    HardwareEvent release = HardwareEvent::Of(HardwareEvent::kBackButton);
    EXPECT_TRUE(back.DispatchEvent(release));
    EXPECT_FALSE(back.IsOn());
    EXPECT_FALSE(back.DispatchEvent(HardwareEvent::Of(HardwareEvent::kScreenButton, 0)));
}

constexpr uint32_t kCutoff = 500;

// The parameter comes before the description is built.
struct ControlledWorld
{
    // Registers the parameter under its number and its name under mIds, because the XML refers to
    // it by name.
    static void Add(SysexTest::SysexWorld& ioWorld)
    {
        ParameterDescriptor descriptor;
        descriptor.mName = "Cutoff";
        descriptor.mMapping.SetPrecision(0);
        descriptor.mDefaultValue = ParamValue(0.25f);
        ioWorld.mParams.AddParam(kCutoff, descriptor);
        ioWorld.mIds["Cutoff"] = kCutoff;
    }
};

TEST(ZQ3SysexButtonControlled, AnUnknownParameterFailsTheBuild)
{
    const ::Talvesk::Test::LogCapture log("controllers error\n");
    Buttons ui("<zq3_buttoncontrolled title='c' param='Nothing'/>");
    // Unlike a bad index, an unknown parameter stops the build, and the log names the component.
    EXPECT_FALSE(ui.mBuilt);
    EXPECT_EQ(log.Matching("ZQ3SysexButtonControlled - Unknown parameter for comp c").size(), 1u);
}

// Uses a plain SysexRig, because Buttons builds in its constructor and would leave no moment to
// add the parameter first.
TEST(ZQ3SysexButtonControlled, ASwitchFollowsItsParameter)
{
    SysexTest::SysexRig rig;
    ControlledWorld::Add(rig.mWorld);
    SysexShared shared(rig.mManager.get(), rig.mHolder.get());
    ASSERT_TRUE(SysexUIBuilder::BuildSysexBrowserFromXML(
        shared,
        "<rootnode><syxcomponents><zq3_browser title='browser'>"
        "<zq3_buttoncontrolled title='c' index='4' param='Cutoff' param-control-state='1'/>"
        "</zq3_browser></syxcomponents></rootnode>",
        "test.xml"));
    // The cast to a reference throws if the component has another type, so the test ends there.
    auto& button = dynamic_cast<ZQ3SysexButtonControlled&>(*shared.FindComponent("c"));
    EXPECT_TRUE(button.ControlsState());
    // The change is made on the parameter, not on the button, which then has to follow by itself.
    rig.mWorld.mParams.SetParamValue(2, kCutoff, ParamValue(0.7f));
    EXPECT_TRUE(button.IsOn());
    // Switching it off writes 0 to the parameter.
    button.SetToggle(false, true);
    EXPECT_FLOAT_EQ(rig.mWorld.mParams.GetParamFloatValue(kCutoff), 0.f);
    // shared is declared after rig and so is destroyed before it; the components are released here
    // while shared still exists.
    rig.mHolder.reset();
}
} // namespace
} // namespace Talvesk::WrapperLib

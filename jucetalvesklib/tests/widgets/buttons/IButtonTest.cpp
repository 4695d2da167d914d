// The composed button base over the fake controller: the press/release matrix per mode, the
// values written per state, following the parameter without writing back, signal order, slots,
// the element's refusals, and the four features' behaviour (icon layout, thumb placement,
// stepping, hover of a mouse group).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/graphics/Effects/IComponentFX.h"
#include "jucetalvesklib/src/widgets/buttons/ButtonComposer.h"
#include "jucetalvesklib/tests/widgets/buttons/ButtonSlots.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/RepaintCounter.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using ::Talvesk::Test::FakeParameterController;
using ::Talvesk::Test::MouseSynth;
using ::Talvesk::Test::SignalProbe;
using ::Talvesk::Test::XmlSnippet;
using Log = std::vector<std::string>;

using IconIButton = ButtonComposer<IconButton, WithIcon>;
using SwitchIButton = ButtonComposer<ToggleSwitch, WithToggleSwitch>;
using IncrementIButton = ButtonComposer<IncrementButton, WithParamIncrementFeature>;
using GroupIButton = ButtonComposer<MouseGroupButton, WithMouseOverGroup>;

using ButtonTestSupport::SlotOf;

// The gesture and write log of one state write.
Log Write(const std::string& inValue)
{
    return {"begin", "value " + inValue + " notify", "end"};
}

Log Join(std::initializer_list<Log> inParts)
{
    Log all;
    for (const Log& part : inParts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

class IButtonTest : public ::testing::Test
{
protected:
    IButtonTest() { mParent.setBounds(0, 0, 300, 200); }

    // A button of type B on parameter 7 (inItems discrete values, continuous when 0, value
    // inValue), its element read as the builder reads it.
    template <class B = IButton>
    B& Make(const std::string& inXml, int inItems = 2, float inValue = 0.0f, bool inBound = true)
    {
        XmlSnippet snippet(inXml);
        std::unique_ptr<B> button =
            inBound ? std::make_unique<B>("ib", &mGenerator, 7) : std::make_unique<B>("ib");
        if (inBound)
        {
            Controller().mTakesSelection = false;
            for (int i = 0; i < inItems; ++i)
                Controller().mItems.push_back("item" + std::to_string(i));
            Controller().mValue = inValue;
        }
        mParent.addAndMakeVisible(button.get());
        DeclarativeUI::SmartComponent::GetSmartComponentAttribute(snippet.Root(), *button, mShared);
        B* raw = button.release();
        mParent.AddChild(raw);
        if (inBound)
            Controller().mLog.clear();
        return *raw;
    }
    template <class B = IButton> std::string Error(const std::string& inXml, int inItems = 2,
                                                   bool inBound = true)
    {
        try
        {
            Make<B>(inXml, inItems, 0.0f, inBound);
        }
        catch (const CException& e)
        {
            const std::string text = e.what();
            return text.substr(0, text.rfind('('));
        }
        return "no error";
    }
    FakeParameterController& Controller() { return *mGenerator.mMade.back(); }

    juce::ScopedJuceInitialiser_GUI mJuce;
    DeclarativeUI::SShared mShared;
    ::Talvesk::Test::FakeControllerGenerator mGenerator;
    DeclarativeUI::SmartComponent mParent{"Parent"};
};

constexpr const char* kBox = R"(x="0" y="0" w="40" h="20")";

std::string Element(const std::string& inMore)
{
    return std::string("<ibutton title=\"ib\" ") + kBox + " " + inMore + "/>";
}

TEST_F(IButtonTest, PressAndReleaseFollowTheModeAndWriteTheStateValues)
{
    struct Case
    {
        const char* mAttributes;
        int mItems;
        Log mAfterPress;
        bool mStateAfterPress;
        Log mAfterRelease;
        bool mStateAfterRelease;
    };
    const Case cases[] = {
        {"", 2, {}, false, Write("1"), true},
        {R"(trig-on-mouse-down="1")", 2, Write("1"), true, Write("1"), true},
        {R"(monostable="1")", 2, Write("1"), true, Join({Write("1"), Write("0")}), false},
        {R"(monostable="1" trig-on-mouse-down="1")", 2, Write("1"), true,
         Join({Write("1"), Write("0")}), false},
        {R"(invert="1")", 2, {}, false, Write("0"), true},
        {R"(active-value="0.75" inactive-value="0.25")", 0, {}, false, Write("0.75"), true},
        {"", 4, {}, false, Write("1"), true},
        {R"(active-discrete-value="2" inactive-discrete-value="1")", 5, {}, false, Write("0.5"),
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mAttributes);
        IButton& button = Make(Element(c.mAttributes), c.mItems);
        MouseSynth mouse(button);
        mouse.Down(mouse.Centre());
        EXPECT_EQ(Controller().mLog, c.mAfterPress);
        EXPECT_EQ(button.GetToggleState(), c.mStateAfterPress);
        // The release counts wherever the pointer is.
        mouse.Up({-50.0f, -50.0f});
        EXPECT_EQ(Controller().mLog, c.mAfterRelease);
        EXPECT_EQ(button.GetToggleState(), c.mStateAfterRelease);
        EXPECT_EQ(Controller().mOpenGestures, 0);
    }
}

TEST_F(IButtonTest, APressTakenByTheControllerAndItsReleaseChangeNothing)
{
    for (const char* attributes : {"", R"(monostable="1")", R"(trig-on-mouse-down="1")"})
    {
        SCOPED_TRACE(attributes);
        IButton& button = Make(Element(attributes));
        Controller().mTakesSelection = true;
        MouseSynth(button).Click({5.0f, 5.0f}, MouseSynth::kRight);
        EXPECT_FALSE(button.GetToggleState());
        EXPECT_TRUE(Controller().mLog.empty());
    }
}

TEST_F(IButtonTest, ADisabledButtonIgnoresTheMouseUnlessItReactsWhenDisabled)
{
    IButton& plain = Make(Element(""));
    plain.setEnabled(false);
    MouseSynth(plain).Click({5.0f, 5.0f});
    EXPECT_FALSE(plain.GetToggleState());

    IButton& reacting = Make(Element(R"(react-to-mouse-when-disabled="1")"));
    reacting.setEnabled(false);
    MouseSynth(reacting).Click({5.0f, 5.0f});
    EXPECT_TRUE(reacting.GetToggleState());
}

TEST_F(IButtonTest, TheStateFollowsTheParameterWithoutWritingBack)
{
    struct Case
    {
        float mValue;
        const char* mAttributes;
        bool mState;
    };
    const Case cases[] = {
        {1.0f, "", true},
        {0.0f, "", false},
        {0.5f, "", false},
        {0.5f, R"(invert="1")", true},
        {1.0f, R"(invert="1")", false},
        {0.75f, R"(active-value="0.75")", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.mValue) + " " + c.mAttributes);
        IButton& button = Make(Element(c.mAttributes), 0);
        Controller().mValue = c.mValue;
        button.UpdateViewFromModel(7);
        EXPECT_EQ(button.GetToggleState(), c.mState);
        EXPECT_TRUE(Controller().mLog.empty());
    }
}

TEST_F(IButtonTest, StateChangesSignalInOrderAndOnlyWhenTheStateChanges)
{
    IButton& button = Make(Element(""), 2, 0.0f, false);
    SignalProbe probe;
    ASSERT_TRUE(probe.Watch<void(int)>(button, "ToggleStateChanged"));
    ASSERT_TRUE(probe.Watch<void()>(button, "ToggledOn"));
    ASSERT_TRUE(probe.Watch<void()>(button, "ToggledOff"));
    auto& repaints = ::Talvesk::Test::RepaintCounter::AttachTo(button);

    button.SetToggleState(true);
    EXPECT_EQ(probe.Events(), (Log{"ToggleStateChanged(1)", "ToggledOn"}));
    EXPECT_GT(repaints.GetRepaints(), 0);
    probe.Clear();
    repaints.Reset();
    button.SetToggleState(true);
    EXPECT_TRUE(probe.Events().empty());
    EXPECT_EQ(repaints.GetRepaints(), 0);

    button.InitAfterAllGUILoaded(mShared);
    EXPECT_EQ(probe.Events(), (Log{"ToggleStateChanged(1)", "ToggledOn"}));
    probe.Clear();

    auto set = SlotOf<void(int)>(button, "SetToggleState");
    auto on = SlotOf<void()>(button, "SwitchOn");
    auto off = SlotOf<void()>(button, "SwitchOff");
    ASSERT_TRUE(set && on && off);
    set(-1);
    EXPECT_FALSE(button.GetToggleState());
    set(0);
    EXPECT_FALSE(button.GetToggleState());
    set(2);
    EXPECT_TRUE(button.GetToggleState());
    off();
    EXPECT_FALSE(button.GetToggleState());
    on();
    EXPECT_TRUE(button.GetToggleState());
    EXPECT_EQ(probe.Events(), (Log{"ToggleStateChanged(0)", "ToggledOff", "ToggleStateChanged(1)",
                                   "ToggledOn", "ToggleStateChanged(0)", "ToggledOff",
                                   "ToggleStateChanged(1)", "ToggledOn"}));
}

TEST_F(IButtonTest, ElementErrorsNameTheButton)
{
    struct Case
    {
        const char* mAttributes;
        int mItems;
        const char* mError;
    };
    const Case cases[] = {
        {R"(active-value="0.5" inactive-value="0.5")", 0,
         "[IButton] ib: active-value and inactive-value cannot be the same."},
        {"", 1, "[IButton] ib: active-value and inactive-value cannot be the same."},
        {R"(active-discrete-value="0")", 3,
         "[IButton] ib: active-value and inactive-value cannot be the same."},
        {R"(active-bg-image="missing.png")", 2, "Can't find image missing.png for component ib"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mAttributes);
        EXPECT_EQ(Error(Element(c.mAttributes), c.mItems), c.mError);
    }
}

TEST_F(IButtonTest, ActiveDrawablesInheritWhatTheyDoNotSet)
{
    IButton& button = Make(Element(R"(bg-color="#FF101010" text-color="#FFFFFFFF" )"
                                   R"(active-bg-color="#FF00FF00" hover-active-bg-color="#FF0000FF")"),
                           2, 0.0f, false);
    EXPECT_EQ(&button.GetCurrentDrawable(), static_cast<ADrawable*>(&button));
    button.SetToggleState(true);
    ADrawable& active = button.GetCurrentDrawable();
    EXPECT_EQ(&active, &button.GetActiveDrawable());
    EXPECT_EQ(active.GetBackground().GetColour().getARGB(), 0xFF00FF00u);
    EXPECT_EQ(active.GetTextDrawable().GetTextColour().getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(button.GetHoverActiveDrawable().GetBackground().GetColour().getARGB(), 0xFF0000FFu);
    EXPECT_EQ(button.GetDisableActiveDrawable().GetBackground().GetColour().getARGB(), 0xFF00FF00u);
    button.setEnabled(false);
    EXPECT_EQ(&button.GetCurrentDrawable(), &button.GetDisableActiveDrawable());
}

TEST_F(IButtonTest, EffectsAreSwitchedPerStateBeforeEachPaint)
{
    IButton& button = Make(Element(R"(fx1="drop-shadow" fx1-on="1" fx2="inner-shadow" fx2-on="0" )"
                                   R"(fx3="drop-shadow" fx3-on="0" active-fx1-on="0" active-fx2-on="1")"),
                           2, 0.0f, false);
    EXPECT_EQ(button.GetInactiveEffectStates(), (std::vector<bool>{true, false, false}));
    // Without its own entry an effect keeps its inactive state while active.
    EXPECT_EQ(button.GetActiveEffectStates(), (std::vector<bool>{false, true, false}));
    const auto states = [&]
    {
        std::vector<bool> on;
        for (const auto& effect : button.GetEffects()->GetEffects())
            on.push_back(effect->IsEnabled());
        return on;
    };
    button.SetToggleState(true);
    button.PrepareDraw();
    EXPECT_EQ(states(), (std::vector<bool>{false, true, false}));
    button.SetToggleState(false);
    button.PrepareDraw();
    EXPECT_EQ(states(), (std::vector<bool>{true, false, false}));
}

TEST_F(IButtonTest, WithoutAnActiveImageTheWholeFaceHits)
{
    IButton& button = Make(Element(R"(alpha-hit-test="1" bg-color="#00000000")"), 2, 0.0f, false);
    EXPECT_FALSE(button.GetAttributes().GetAttribute("alpha-hit-test").getter(button).AsBool());
    EXPECT_TRUE(button.hitTest(5, 5));
}

TEST_F(IButtonTest, TheTableCarriesTheFixedTypeOfEachComposedButton)
{
    struct Case
    {
        DeclarativeUI::SmartComponent* mButton;
        const char* mType;
    };
    const Case cases[] = {
        {&Make<IconIButton>(Element(""), 2, 0.0f, false), "icon"},
        {&Make<SwitchIButton>(Element(""), 2, 0.0f, false), "toggle-switch"},
        {&Make<IncrementIButton>(Element(""), 4), "increment"},
        {&Make<GroupIButton>(Element(""), 2, 0.0f, false), "mousegroup"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mType);
        const DeclarativeUI::AttributesTable& table = c.mButton->GetAttributes();
        const DeclarativeUI::AttributeDescriptor& type = table.GetAttribute("type");
        EXPECT_EQ(type.getter(*c.mButton).AsString(), c.mType);
        type.setter(*c.mButton, DeclarativeUI::AttributeValue(std::string("other")));
        EXPECT_EQ(type.getter(*c.mButton).AsString(), c.mType);
        EXPECT_NE(table.FindAttribute("active-bg-color"), nullptr);
        EXPECT_NE(table.FindAttribute("monostable"), nullptr);
    }
    EXPECT_EQ(IButton("plain").GetAttributes().FindAttribute("type"), nullptr);

    // Side entries convert their letter: t = 1, b = 2, l = 4, r = 8.
    SwitchIButton& thumb = Make<SwitchIButton>(Element(""), 2, 0.0f, false);
    const DeclarativeUI::AttributeDescriptor& position =
        thumb.GetAttributes().GetAttribute("switch-active-pos");
    EXPECT_EQ(position.getter(thumb).AsInt(), 8);
    ASSERT_TRUE(position.parser);
    EXPECT_EQ(position.parser("b", "ib").AsInt(), 2);
    position.setter(thumb, position.parser("t", "ib"));
    EXPECT_EQ(thumb.GetSwitchActivePosition(), 1);
    IconIButton& icon = Make<IconIButton>(Element(""), 2, 0.0f, false);
    const DeclarativeUI::AttributesTable& iconTable = icon.GetAttributes();
    EXPECT_EQ(iconTable.GetAttribute("icon-auto-position").getter(icon).AsInt(), 4);
    EXPECT_EQ(iconTable.GetAttribute("icon-auto-position").parser("r", "ib").AsInt(), 8);
    EXPECT_DOUBLE_EQ(iconTable.GetAttribute("icon-auto-position-padding").getter(icon).AsDouble(), 10.0);
    EXPECT_NE(iconTable.FindAttribute("icon-hover-active-text-color"), nullptr);
}

// ---- features --------------------------------------------------------------------------------

TEST_F(IButtonTest, TheIconAndTheTextAreCentredTogetherAlongTheMainAxis)
{
    struct Case
    {
        const char* mSide;
        const char* mText;
        float mWidth, mHeight;
    };
    const Case cases[] = {
        {"l", "Go", 200.0f, 40.0f},  {"r", "Go", 200.0f, 40.0f},  {"t", "Go", 60.0f, 120.0f},
        {"b", "Go", 60.0f, 120.0f},  {"l", "", 200.0f, 40.0f},
        // Too narrow for both: the first item starts at the edge and the second is cut.
        {"l", "A long label", 40.0f, 40.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.mSide) + " '" + c.mText + "'");
        const std::string xml = std::string("<ibutton title=\"ib\" x=\"0\" y=\"0\" w=\"") +
                                std::to_string(static_cast<int>(c.mWidth)) + "\" h=\"" +
                                std::to_string(static_cast<int>(c.mHeight)) + "\" text=\"" +
                                c.mText + "\" icon-text=\"X\" icon-auto-position=\"" + c.mSide +
                                "\" icon-auto-position-padding=\"6\"/>";
        IconIButton& button = Make<IconIButton>(xml, 2, 0.0f, false);
        button.PrepareDraw();
        TextDrawable& text = button.GetCurrentDrawable().GetTextDrawable();
        TextDrawable& icon = button.GetStateIcon();
        const juce::Rectangle<float> whole(0.0f, 0.0f, c.mWidth, c.mHeight);
        text.SetBounds(whole);
        icon.SetBounds(whole);
        const float wt = text.GetTextBounds(text.GetText(), false).getWidth();
        const float ht = text.GetTextBounds(text.GetText(), false).getHeight();
        const float wi = icon.GetTextBounds("X", false).getWidth();
        const float hi = icon.GetTextBounds("X", false).getHeight();
        button.PrepareDraw();
        const juce::Rectangle<float> t = text.GetBounds();
        const juce::Rectangle<float> i = icon.GetBounds();
        const float pad = 6.0f;
        const std::string side = c.mSide;
        if (side == "l" || side == "r")
        {
            const float m = std::max((c.mWidth - (wt + wi + pad)) / 2.0f, 0.0f);
            const float textX = side == "l" ? m + wi + pad : m;
            const float iconX = side == "l" ? m : c.mWidth - m - wi;
            const float textW = side == "l" ? std::min(c.mWidth - (m + wi + pad), wt)
                                            : std::min(c.mWidth - wi - 2.0f * m, wt);
            EXPECT_NEAR(i.getX(), iconX, 1e-3f);
            EXPECT_NEAR(t.getX(), textX, 1e-3f);
            EXPECT_NEAR(t.getWidth(), textW, 1e-3f);
            EXPECT_NEAR(t.getHeight(), c.mHeight, 1e-3f);
            EXPECT_NEAR(i.getHeight(), c.mHeight, 1e-3f);
        }
        else
        {
            const float m = std::max((c.mHeight - (ht + hi + pad)) / 2.0f, 0.0f);
            const float iconY = side == "t" ? m : c.mHeight - m - hi;
            const float textY = side == "t" ? m + hi + pad : m;
            EXPECT_NEAR(i.getY(), iconY, 1e-3f);
            EXPECT_NEAR(t.getY(), textY, 1e-3f);
            EXPECT_NEAR(t.getWidth(), c.mWidth, 1e-3f);
        }
        if (std::string(c.mText).empty())
        {
            EXPECT_NEAR(i.getX(), (c.mWidth - wi - pad) / 2.0f, 1e-3f);
        }
        if (c.mWidth == 40.0f)
        {
            EXPECT_NEAR(i.getX(), 0.0f, 1e-3f);
        }
    }
}

TEST_F(IButtonTest, TheIconTakesTheTextColourWhenLinked)
{
    IconIButton& linked = Make<IconIButton>(
        Element(R"(text="Go" text-color="#FF112233" icon-text="X" icon-text-color="#FFFF0000")"), 2,
        0.0f, false);
    linked.PrepareDraw();
    EXPECT_EQ(linked.GetStateIcon().GetTextColour().getARGB(), 0xFF112233u);

    IconIButton& own = Make<IconIButton>(
        Element(R"(text="Go" text-color="#FF112233" icon-text="X" icon-text-color="#FFFF0000" )"
                R"(icon-linked-text-colors="0")"),
        2, 0.0f, false);
    own.PrepareDraw();
    EXPECT_EQ(own.GetStateIcon().GetTextColour().getARGB(), 0xFFFF0000u);
}

TEST_F(IButtonTest, FeatureAttributeErrors)
{
    EXPECT_EQ(Error<IconIButton>(Element(R"(icon-auto-position="a")"), 2, false),
              "[WithIcon] Cannot use '1' as a valid icon-auto-position. Must either be 't', 'b', "
              "'l' or 'r'.");
    EXPECT_NE(Error<IconIButton>(Element(R"(icon-auto-position="lr")"), 2, false), "no error");
    EXPECT_NE(Error<SwitchIButton>(Element(R"(switch-pos="x")"), 2, false), "no error");
    EXPECT_EQ(Error<IncrementIButton>(Element(""), 2, false),
              "[WithParamIncrement] ib doesn't control any parameter.");
    EXPECT_EQ(Error<IncrementIButton>(Element(""), 0),
              "[WithParamIncrement] ib doesn't control a discrete parameter.");
    EXPECT_EQ(Error<IncrementIButton>(Element(R"(skip-values="1,4")"), 4),
              "[WithParamIncrement] ib: invalid skipped value 4. Parameter only has 4 discrete "
              "values.");
    EXPECT_EQ(Error<IncrementIButton>(Element(R"(skip-values="0,1")"), 2),
              "[WithParamIncrement] ib: all its values are skipped, wtf bro ?");
}

// A side that is not one letter is refused in a message naming the button.
TEST_F(IButtonTest, SideErrorsNameTheButton)
{
    const std::pair<const char*, const char*> cases[] = {
        {R"(icon-auto-position="lr")", "Bad corner flag for drawable ib: \"lr\"."},
        {R"(switch-pos="")", "no error"},
        {R"(switch-pos="tb")", "Bad corner flag for drawable ib: \"tb\"."},
        {R"(switch-active-pos="rl")", "Bad corner flag for drawable ib: \"rl\"."},
    };
    for (const auto& [attributes, error] : cases)
    {
        SCOPED_TRACE(attributes);
        const std::string element = Element(attributes);
        EXPECT_EQ(std::string(attributes).rfind("icon", 0) == 0
                      ? Error<IconIButton>(element, 2, false)
                      : Error<SwitchIButton>(element, 2, false),
                  error);
    }
}

TEST_F(IButtonTest, TheThumbSitsOnItsSideOfEachState)
{
    struct Case
    {
        const char* mSides;
        juce::Point<float> mInactive, mActive;
    };
    // A 100 x 30 button and a 20 x 20 thumb: b = min((30 - 20) / 2, (100 - 20) / 2) = 5.
    const Case cases[] = {
        {"", {5.0f, 5.0f}, {75.0f, 5.0f}},
        {R"(switch-pos="r" switch-active-pos="l")", {75.0f, 5.0f}, {5.0f, 5.0f}},
        {R"(switch-pos="t" switch-active-pos="b")", {5.0f, 5.0f}, {5.0f, 5.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mSides);
        SwitchIButton& button = Make<SwitchIButton>(
            std::string(R"(<ibutton title="ib" x="0" y="0" w="100" h="30" switch-w="20" switch-h="20" )") +
                c.mSides + "/>",
            2, 0.0f, false);
        EXPECT_EQ(button.GetStateThumb().GetBounds().getTopLeft(), c.mInactive);
        EXPECT_EQ(button.GetStateThumb().GetBounds().getWidth(), 20.0f);
        button.SetToggleState(true);
        EXPECT_EQ(&button.GetStateThumb(), &button.GetActiveThumb());
        EXPECT_EQ(button.GetStateThumb().GetBounds().getTopLeft(), c.mActive);
    }
    // A thumb 20 x 10 at the bottom of a 100 x 30 button: b = 10, y = 30 - 10 - 10.
    SwitchIButton& bottom = Make<SwitchIButton>(
        R"(<ibutton title="ib" x="0" y="0" w="100" h="30" switch-w="20" switch-h="10" switch-pos="b"/>)",
        2, 0.0f, false);
    EXPECT_EQ(bottom.GetStateThumb().GetBounds().getTopLeft(), juce::Point<float>(10.0f, 10.0f));
}

TEST_F(IButtonTest, TheThumbShadowNeedsARadiusOfAtLeastOnePixel)
{
    struct Case
    {
        const char* mRadius;
        bool mDrawn;
    };
    const Case cases[] = {{"0.5", false}, {"0.99", false}, {"1", true}, {"4", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mRadius);
        SwitchIButton& button = Make<SwitchIButton>(
            std::string(R"(<ibutton title="ib" x="0" y="0" w="100" h="30" switch-w="20" )"
                        R"(switch-h="20" switch-bg-color="#FFFFFFFF" switch-drop-shadow="1" )"
                        R"(switch-drop-shadow-offset="0,2" switch-drop-shadow-radius=")") +
                c.mRadius + "\"/>",
            2, 0.0f, false);
        juce::Image image(juce::Image::ARGB, 100, 30, true);
        juce::Graphics graphics(image);
        button.Draw(graphics);
        // The thumb covers 5..24 in both directions; the shadow falls below it.
        EXPECT_EQ(image.getPixelAt(15, 15).getARGB(), 0xFFFFFFFFu);
        EXPECT_EQ(image.getPixelAt(15, 26).getAlpha() > 0, c.mDrawn);
    }
}

TEST_F(IButtonTest, AnIncrementButtonWritesOneStepPerClickAndIgnoresParameterChanges)
{
    struct Case
    {
        const char* mAttributes;
        float mStart;
        const char* mWritten;
    };
    // Four values: 0, 1/3, 2/3, 1.
    const Case cases[] = {
        {"", 0.0f, "0.333333"},
        {"", 1.0f, "0"},
        {R"(wrap="0")", 1.0f, "1"},
        {R"(increment="-1")", 0.0f, "1"},
        {R"(increment="2" skip-values="2")", 0.0f, "1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mAttributes);
        IncrementIButton& button = Make<IncrementIButton>(Element(c.mAttributes), 4, c.mStart);
        EXPECT_TRUE(button.IsMonostable());
        MouseSynth(button).Click({5.0f, 5.0f});
        const std::string start = FakeParameterController::FormatValue(c.mStart, true);
        EXPECT_EQ(Controller().mLog,
                  Join({Log{"begin", start, "end"}, Write(c.mWritten)}));
        EXPECT_FALSE(button.GetToggleState());
        Controller().mLog.clear();
        Controller().mValue = 1.0f;
        button.UpdateViewFromModel(7);
        EXPECT_FALSE(button.GetToggleState());
        EXPECT_TRUE(Controller().mLog.empty());
    }
}

TEST_F(IButtonTest, AMouseGroupButtonLooksHoveredWhileThePointerIsOverAChild)
{
    GroupIButton& button = Make<GroupIButton>(Element(R"(hover-bg-color="#FF00FF00")"), 2, 0.0f, false);
    ASSERT_NE(button.GetListener(), nullptr);
    juce::Component label;
    label.setBounds(0, 0, 10, 10);
    button.addAndMakeVisible(label);
    MouseSynth child(label);
    juce::MouseListener& group = button.GetListener()->GetGroupMouseListener();
    group.mouseEnter(child.Make({2.0f, 2.0f}, 0));
    ::Talvesk::Test::PumpMessages(50);
    EXPECT_TRUE(button.IsHovered());
    EXPECT_EQ(&button.GetCurrentDrawable(), &button.GetHoverDrawable());
    group.mouseExit(child.Make({-5.0f, -5.0f}, 0));
    ::Talvesk::Test::PumpMessages(50);
    EXPECT_FALSE(button.IsHovered());
    button.removeChildComponent(&label);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib

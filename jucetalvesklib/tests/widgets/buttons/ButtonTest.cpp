// The plain button: what its element reads, how clicks turn into states and signals, its slots,
// its alpha hit test on a generated image, the icon layout arithmetic and its accessibility.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/graphics/TalveskImageManager.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "jucetalvesklib/tests/widgets/buttons/ButtonSlots.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/RepaintCounter.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using DeclarativeUI::SShared;
using ::Talvesk::Test::MouseSynth;
using ::Talvesk::Test::SignalProbe;
using ::Talvesk::Test::XmlSnippet;

using ButtonTestSupport::SlotOf;

// Counts what the button tells its listeners and when, against the probe's record.
class Listener : public DeclarativeUI::ISmartComponentListener
{
public:
    // A null probe is allowed for tests that just count calls; the pointer is stored as given and
    // not owned, so the probe must outlive the callbacks.
    explicit Listener(const SignalProbe* inProbe = nullptr)
        : ISmartComponentListener("listener"), mProbe(inProbe)
    {
    }
    void OnToggleStateChanged(DeclarativeUI::SmartComponent&) override
    {
        // Stores how many signals the probe had recorded at this moment, which places the callback
        // among them: an entry of 3 means it came after the third signal. Without a probe it
        // stores 0, and the vector's size still counts the calls.
        mToggles.push_back(mProbe != nullptr ? mProbe->Events().size() : 0);
    }
    void OnMouseUp(DeclarativeUI::SmartComponent&, const juce::MouseEvent&) override { ++mUps; }
    const SignalProbe* mProbe;
    std::vector<size_t> mToggles;
    int mUps = 0;
};

// Read and ReadIcon run the button's static attribute readers on a piece of XML, Make turns such a
// record into a laid-out button, and Message returns the error text. Image names in the XML
// resolve in this test's own temporary folder.
class ButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Killed here and again in TearDown, so that a manager left by one test, with the images
        // of its folder, does not serve the next.
        TalveskImageManager::Kill();
        Resources::GetInstance()->SetResourcesFolder(mDir.Path().string());
    }
    void TearDown() override { TalveskImageManager::Kill(); }

    Button::ToggleAttributes Read(const std::string& inXml)
    {
        // The snippet dies when this returns, so the record is used after its XML is gone and must
        // not point into it.
        XmlSnippet snippet(inXml);
        return Button::GetToggleAttribute(*snippet.Root(), mShared);
    }
    Button::IconAttributes ReadIcon(const std::string& inXml)
    {
        XmlSnippet snippet(inXml);
        return Button::GetIconAttribute(*snippet.Root(), mShared);
    }
    std::unique_ptr<Button> Make(const std::string& inXml, int inWidth = 40, int inHeight = 20)
    {
        // The record comes first because the constructor already needs mToggle. The bounds are set
        // before the attributes and the final update, since the icon layout depends on the width.
        // A CException from a missing image leaves through here, which MissingImageIsAnError
        // relies on.
        const Button::ToggleAttributes record = Read(inXml);
        auto button = std::make_unique<Button>("b", record.mToggle);
        button->setBounds(0, 0, inWidth, inHeight);
        button->SetToggleAttributes(record);
        button->UpdateAfterChildrenLoading();
        return button;
    }
    std::string Message(const std::string& inXml)
    {
        try
        {
            // Both readers run on every element whatever its tag, so one table can hold button and
            // icon errors. The toggle reader goes first; if it throws, the icon reader is not
            // reached.
            XmlSnippet snippet(inXml);
            Button::GetToggleAttribute(*snippet.Root(), mShared);
            Button::GetIconAttribute(*snippet.Root(), mShared);
        }
        catch (const CException& e)
        {
            return e.what();
        }
        return "no error";
    }
    // A 10x10 PNG whose columns 0-4 are opaque, 5-7 have alpha 63 and 8-9 alpha 64.
    void WriteAlphaImage(const std::string& inName)
    {
        juce::Image image(juce::Image::ARGB, 10, 10, true);
        // 63 and 64 sit on either side of the hit threshold that AlphaHitTestOnTheStateImage
        // checks, so being off by one in the comparison shows up.
        for (int x = 0; x < 10; ++x)
            for (int y = 0; y < 10; ++y)
                image.setPixelAt(x, y, juce::Colour::fromRGBA(200, 0, 0,
                                                               x < 5 ? 255 : (x < 8 ? 63 : 64)));
        // A failed ASSERT returns from this helper alone; the calling test runs on and would then
        // fail on the missing file.
        ASSERT_TRUE(::Talvesk::Test::WritePng(image, mDir.Path() / inName));
    }

    // Declared first so that it is destroyed last: JUCE has to be up before a component is made
    // and until the last one is gone. The buttons are locals of the test bodies and go earlier
    // still.
    juce::ScopedJuceInitialiser_GUI mJuce;
    ::Talvesk::Test::TempDir mDir;
    SShared mShared;
};

TEST_F(ButtonTest, ImageNamesFromTheirAttributes)
{
    struct Case
    {
        const char* mXml;
        const char* mOn;
        const char* mOff;
        const char* mHoverOn;
        const char* mHoverOff;
    };
    // A hover name is taken from its own attribute, else from img-path, else it repeats the plain
    // image. An explicit img-off beats the path for both off images: the last row gives x.png
    // twice and not skin.v2/b_HoverOff.png. That row also has a dot in the folder name, which must
    // not be taken for the start of a file extension.
    const Case cases[] = {
        {R"(<button img-path="b_"/>)", "b_On.png", "b_Off.png", "b_HoverOn.png", "b_HoverOff.png"},
        {R"(<button img-path="b_" no-hover-img="1"/>)", "b_On.png", "b_Off.png", "b_On.png",
         "b_Off.png"},
        {R"(<button img-path="b_" no-hover-img="0"/>)", "b_On.png", "b_Off.png", "b_HoverOn.png",
         "b_HoverOff.png"},
        {R"(<button img-on="on.png"/>)", "on.png", "", "on.png", ""},
        {R"(<button img-on="on.png" img-hover-on="hov.png"/>)", "on.png", "", "hov.png", ""},
        {R"(<button img-off="off.png" img-hover-off="hoff.png"/>)", "", "off.png", "", "hoff.png"},
        {R"(<button img-path="skin.v2/b_" img-off="x.png"/>)", "skin.v2/b_On.png", "x.png",
         "skin.v2/b_HoverOn.png", "x.png"},
    };
    for (const Case& c : cases)
    {
        const Button::ToggleAttributes record = Read(c.mXml);
        EXPECT_EQ(record.mImgOn, c.mOn) << c.mXml;
        EXPECT_EQ(record.mImgOff, c.mOff) << c.mXml;
        EXPECT_EQ(record.mImgHoverOn, c.mHoverOn) << c.mXml;
        EXPECT_EQ(record.mImgHoverOff, c.mHoverOff) << c.mXml;
    }
    EXPECT_EQ(Read(R"(<button img-disable="d.png"/>)").mImgDisable, "d.png");
}

TEST_F(ButtonTest, ElementErrorsNameTheElement)
{
    // The texts are matched as substrings. The mybutton row shows that the name in the message is
    // the element's tag and not a constant. The two colour rows differ in the leading #, which is
    // optional. In the icon-h row vertical-icon is "0" and still conflicts: the attribute's
    // presence counts, not its value.
    const std::pair<const char*, const char*> cases[] = {
        {R"(<button left-click-only="1" right-click-only="true"/>)",
         "Does not support both left-click-only and right-click-only used together."},
        {R"(<button text-color-hover="#00FFFFFF"/>)",
         "Cannot use transparentwhite colour for attribute text-color-hover on component "
         "buttonas it is the default value"},
        {R"(<mybutton hover-active-color="00FFFFFF"/>)",
         "Cannot use transparentwhite colour for attribute hover-active-color on component "
         "mybuttonas it is the default value"},
        {R"(<icon-button icon-x="2" icon-margin="3"/>)",
         "icon-button: icon-[x/y/w/h] incompatible with icon-margin, vertical-icon and "
         "text-before-icon."},
        {R"(<icon-button icon-h="2" vertical-icon="0"/>)",
         "icon-button: icon-[x/y/w/h] incompatible with icon-margin, vertical-icon and "
         "text-before-icon."},
        {R"(<icon-button icon-margin="3" icon-margin-after="1"/>)",
         "icon-button: Can't set icon-margin if icon-margin-before or icon-margin-after is set."},
    };
    for (const auto& [xml, message] : cases)
        EXPECT_NE(Message(xml).find(message), std::string::npos) << xml << " -> " << Message(xml);
    // The upper bound is inclusive: 360 passes and 361 is refused. The attribute is in degrees and
    // the record in radians, so 90 becomes pi/2.
    EXPECT_NE(Message(R"(<icon-button icon-rotation="361"/>)"), "no error");
    EXPECT_EQ(Message(R"(<icon-button icon-rotation="360"/>)"), "no error");
    EXPECT_NEAR(ReadIcon(R"(<icon-button icon-rotation="90"/>)").mRotation,
                juce::MathConstants<float>::halfPi, 1e-6f);
}

TEST_F(ButtonTest, EffectSwitchesDefaultFromTheFirstValue)
{
    // Each pair holds the switch for the off state, then the one for the on state, and the second
    // takes the first's value unless it is given. So fx2-on="0" and fx3-on-state-off="0" both
    // yield {false, false}, while fx4-on-state-on="0" changes just the second and yields {true,
    // false}.
    const Button::ToggleAttributes record = Read(
        R"(<button fx1="a" fx2="b" fx2-on="0" fx3="c" fx3-on-state-off="0" fx4="d" fx4-on-state-on="0" fx6="f"/>)");
    // fx5 is missing: the list ends before it.
    const std::vector<std::pair<bool, bool>> expected = {
        {true, true}, {false, false}, {false, false}, {true, false}};
    // Four entries although the element names five effects: fx6 lies behind the gap and is not
    // read.
    EXPECT_EQ(record.mEffectSwitches, expected);
}

// Press and release of each kind of button: the state after each, and whether the base's
// release handling ran.
TEST_F(ButtonTest, MonostableAndTriggerMatrix)
{
    struct Case
    {
        const char* mXml;
        bool mAfterDown;
        bool mAfterUp;
        bool mAfterSecondClick;
    };
    // A plain button changes on release, a monostable one turns on at the press and off at the
    // release. istrigonmousedown overrides that moment: with "1" the plain button is on from the
    // press and the release leaves it on; with "0" the monostable one is not seen on at any of the
    // three checks. monostable="0" equals leaving the attribute out.
    const Case cases[] = {
        {R"(<button/>)", false, true, false},
        {R"(<button monostable="1"/>)", true, false, false},
        {R"(<button monostable="1" istrigonmousedown="0"/>)", false, false, false},
        {R"(<button istrigonmousedown="1"/>)", true, true, false},
        {R"(<button monostable="0"/>)", false, true, false},
    };
    for (const Case& c : cases)
    {
        auto button = Make(c.mXml);
        Listener listener;
        button->AddListener(&listener);
        MouseSynth mouse(*button);
        mouse.Down(mouse.Centre());
        EXPECT_EQ(button->GetToggleState(), c.mAfterDown) << c.mXml;
        mouse.Up(mouse.Centre());
        EXPECT_EQ(button->GetToggleState(), c.mAfterUp) << c.mXml;
        // Checked before the second click, which would raise the count again.
        EXPECT_EQ(listener.mUps, 1) << c.mXml;
        // A whole press and release starting from the state the first one left, so a toggle that
        // was on ends off.
        mouse.Click(mouse.Centre());
        EXPECT_EQ(button->GetToggleState(), c.mAfterSecondClick) << c.mXml;
        // The listener is declared after the button and is destroyed before it, so it must be
        // removed while both still exist.
        button->RemoveListener(&listener);
    }
}

TEST_F(ButtonTest, ReleaseOutsideNeitherTogglesNorReleasesButAPushButtonStillTurnsOff)
{
    // The plain button stays off because it toggles on a release inside. The monostable one was
    // already on after the press, so for it the same check proves that a release outside still
    // turns it off.
    for (const char* xml : {R"(<button/>)", R"(<button monostable="1"/>)"})
    {
        auto button = Make(xml);
        Listener listener;
        button->AddListener(&listener);
        MouseSynth mouse(*button);
        mouse.Down(mouse.Centre());
        // The button measures 40 by 20, so this point is well outside it.
        mouse.Up({100.0f, 100.0f});
        EXPECT_FALSE(button->GetToggleState()) << xml;
        EXPECT_EQ(listener.mUps, 0) << xml;
        button->RemoveListener(&listener);
    }
}

TEST_F(ButtonTest, ClickFiltersAndDisabledButtons)
{
    const int right = MouseSynth::kRight;
    const int left = MouseSynth::kLeft;
    struct Case
    {
        const char* mXml;
        int mModifiers;
        bool mToggles;
    };
    // Each filter is tried with both mouse buttons; the last row shows that a button without a
    // filter takes a right click too.
    const Case cases[] = {
        {R"(<button right-click-only="1"/>)", left, false},
        {R"(<button right-click-only="1"/>)", right, true},
        {R"(<button left-click-only="1"/>)", right, false},
        {R"(<button left-click-only="1"/>)", left, true},
        {R"(<button/>)", right, true},
    };
    for (const Case& c : cases)
    {
        auto button = Make(c.mXml);
        MouseSynth mouse(*button);
        mouse.Click(mouse.Centre(), c.mModifiers);
        EXPECT_EQ(button->GetToggleState(), c.mToggles) << c.mXml << " " << c.mModifiers;
    }
    auto disabled = Make(R"(<button/>)");
    // The same button and mouse serve both halves, so the switch set between the two clicks is
    // what makes the second one count.
    disabled->setEnabled(false);
    MouseSynth mouse(*disabled);
    mouse.Click(mouse.Centre());
    EXPECT_FALSE(disabled->GetToggleState());
    disabled->SetReactToMouseWhenDisabled(true);
    mouse.Click(mouse.Centre());
    EXPECT_TRUE(disabled->GetToggleState());
}

TEST_F(ButtonTest, SignalOrderOfEverySetToggleState)
{
    auto button = Make(R"(<button/>)");
    // The signals are watched before the first state is published, and the listener gets the probe
    // so that its call can be placed among them.
    SignalProbe probe;
    ASSERT_TRUE(probe.Watch<void(int)>(*button, "ToggleStateChanged"));
    ASSERT_TRUE(probe.Watch<void(int)>(*button, "ToggleStateChangedInverted"));
    ASSERT_TRUE(probe.Watch<void()>(*button, "ToggleOn"));
    ASSERT_TRUE(probe.Watch<void()>(*button, "ToggleOff"));
    ASSERT_TRUE(probe.Watch<void(int)>(*button, "ToggleStatus"));
    ASSERT_TRUE(probe.Watch<void(int)>(*button, "ToggleStatusInverted"));
    Listener listener(&probe);
    button->AddListener(&listener);

    // Loading publishes the current state through the two status signals alone. Nothing has
    // changed yet, so no change signal is expected.
    button->InitAfterAllGUILoaded(mShared);
    EXPECT_EQ(probe.Events(), (std::vector<std::string>{"ToggleStatus(0)", "ToggleStatusInverted(1)"}));
    probe.Clear();

    // A real change sends the changed pair, then ToggleOn or ToggleOff, then the status pair. The
    // inverted signals carry the opposite value, 0 when the state is 1.
    button->SetToggleState(true);
    EXPECT_EQ(probe.Events(),
              (std::vector<std::string>{"ToggleStateChanged(1)", "ToggleStateChangedInverted(0)",
                                        "ToggleOn", "ToggleStatus(1)", "ToggleStatusInverted(0)"}));
    // The listener hears of the change after the change signals, before the status.
    EXPECT_EQ(listener.mToggles, (std::vector<size_t>{3}));
    probe.Clear();

    // Setting the state it already has repeats the status pair but sends no change signal and does
    // not call the listener, whose count stays at 1.
    button->SetToggleState(true);
    EXPECT_EQ(probe.Events(), (std::vector<std::string>{"ToggleStatus(1)", "ToggleStatusInverted(0)"}));
    EXPECT_EQ(listener.mToggles.size(), 1u);
    probe.Clear();

    button->SetToggleState(false);
    EXPECT_EQ(probe.Events(),
              (std::vector<std::string>{"ToggleStateChanged(0)", "ToggleStateChangedInverted(1)",
                                        "ToggleOff", "ToggleStatus(0)", "ToggleStatusInverted(1)"}));
    button->RemoveListener(&listener);
}

TEST_F(ButtonTest, StateSlots)
{
    auto button = Make(R"(<button/>)");
    auto on = SlotOf<void()>(*button, "SwitchOn");
    auto off = SlotOf<void()>(*button, "SwitchOff");
    auto inverse = SlotOf<void()>(*button, "InverseToggleState");
    auto change = SlotOf<void(int)>(*button, "ChangeToggleState");
    auto reversed = SlotOf<void(int)>(*button, "ChangeToggleStateReversed");
    auto middle = SlotOf<void(double)>(*button, "ChangeToggleStateBasedOnMiddle");
    // SlotOf returns an empty function when the name or the signature does not match, so all six
    // are tested before one is called.
    ASSERT_TRUE(on && off && inverse && change && reversed && middle);

    // The state runs on, off, on, off: the second inverse turns it on again so that SwitchOff has
    // something to undo.
    on();
    EXPECT_TRUE(button->GetToggleState());
    inverse();
    EXPECT_FALSE(button->GetToggleState());
    inverse();
    off();
    EXPECT_FALSE(button->GetToggleState());
    // Every non-zero value tried counts as on, negative ones too. The reversed slot gets the same
    // value right after and must give the opposite, whatever state the first one left.
    const std::pair<int, bool> changes[] = {{2, true}, {0, false}, {-1, true}};
    for (const auto& [value, state] : changes)
    {
        change(value);
        EXPECT_EQ(button->GetToggleState(), state) << value;
        reversed(value);
        EXPECT_EQ(button->GetToggleState(), !state) << value;
    }
    // The value must be strictly greater than 0.5: exactly 0.5 gives off and 0.5000001 gives on.
    // NaN gives off, as a comparison with NaN is false. Values outside 0 to 1 are accepted.
    const std::pair<double, bool> middles[] = {{0.5, false},
                                               {0.5000001, true},
                                               {std::numeric_limits<double>::quiet_NaN(), false},
                                               {1.0, true},
                                               {-3.0, false}};
    for (const auto& [value, state] : middles)
    {
        // Starting from the opposite state means the check passes only if the slot really set it.
        button->SetToggleState(!state);
        middle(value);
        EXPECT_EQ(button->GetToggleState(), state) << value;
    }
}

TEST_F(ButtonTest, TextAndColourSlotsFollowTheState)
{
    auto button = Make(R"(<button text-active="ON"/>)");
    // The label set while the button is off is the one it returns to; text-active replaces it
    // while the button is on.
    button->SetText("off");
    // Colours are hex text in the order alpha, red, green, blue. Both are set while off, so the
    // inactive red shows at once and the active green waits for the state change.
    SlotOf<void(const std::string&)>(*button, "SetTextColorActive")("FF00FF00");
    SlotOf<void(const std::string&)>(*button, "SetTextColorInactive")("FFFF0000");
    EXPECT_EQ(button->GetTextDrawable().GetTextColour().getARGB(), 0xFFFF0000u);
    button->SetToggleState(true);
    EXPECT_EQ(button->GetText(), "ON");
    EXPECT_EQ(button->GetTextDrawable().GetTextColour().getARGB(), 0xFF00FF00u);
    button->SetToggleState(false);
    EXPECT_EQ(button->GetText(), "off");
    EXPECT_EQ(button->GetTextDrawable().GetTextColour().getARGB(), 0xFFFF0000u);

    // The background follows the same rule: the inactive colour applies immediately, the active
    // one after the button turns on.
    SlotOf<void(const std::string&)>(*button, "SetBackgroundColorActive")("FF0000FF");
    SlotOf<void(const std::string&)>(*button, "SetBackgroundColorInactive")("FF111111");
    EXPECT_EQ(button->GetBackground().GetColour().getARGB(), 0xFF111111u);
    button->SetToggleState(true);
    EXPECT_EQ(button->GetBackground().GetColour().getARGB(), 0xFF0000FFu);
    // The inactive text slot changes the label only while off.
    SlotOf<void(const std::string&)>(*button, "SetTextInactive")("idle");
    // The new inactive text is kept while the button is on and appears at the next change to off.
    EXPECT_EQ(button->GetText(), "ON");
    button->SetToggleState(false);
    EXPECT_EQ(button->GetText(), "idle");
}

TEST_F(ButtonTest, EveryStateSlotRepaints)
{
    auto button = Make(R"(<button/>)");
    // JUCE drops repaint requests of a component that is not visible, so without this the counter
    // would stay at zero.
    button->setVisible(true);
    auto& counter = ::Talvesk::Test::RepaintCounter::AttachTo(*button);
    // In this order every slot makes a real change: off to on, on to off, then off to on again.
    for (const char* name : {"SwitchOn", "SwitchOff", "InverseToggleState"})
    {
        // Reset before each call, so a repaint caused by one slot is not credited to the next.
        counter.Reset();
        SlotOf<void()>(*button, name)();
        EXPECT_GT(counter.GetRepaints(), 0) << name;
    }
    counter.Reset();
    SlotOf<void(const std::string&)>(*button, "SetTextColorHover")("FF00FF00");
    EXPECT_GT(counter.GetRepaints(), 0);
}

TEST_F(ButtonTest, AlphaHitTestOnTheStateImage)
{
    WriteAlphaImage("alpha.png");
    // Both states use the same image, so the result does not depend on the state; twice the
    // image's size makes each image column two pixels wide.
    auto button = Make(R"(<button img-on="alpha.png" img-off="alpha.png"/>)", 20, 20);
    // Component x maps to image x / 2: columns 10-15 have alpha 63, 16-19 alpha 64.
    const std::pair<int, bool> points[] = {{0, true}, {9, true}, {10, false}, {15, false},
                                           {16, true}, {19, true}, {20, false}};
    for (const auto& [x, hits] : points)
        EXPECT_EQ(button->hitTest(x, 5), hits) << x;
    // With the alpha test off, x = 12 hits although it lies on image column 6, whose alpha of 63
    // missed before.
    button->GetAttributes().GetAttribute("alpha-hit-test").setter(*button, false);
    EXPECT_TRUE(button->hitTest(12, 5));

    // Without images the background decides.
    auto plain = Make(R"(<button/>)", 20, 20);
    // The background has a lower bar than the image: alpha 0 misses, but alpha 1 is already a hit.
    plain->SetBackgroundColour(juce::Colour(0x00000000u));
    EXPECT_FALSE(plain->hitTest(5, 5));
    plain->SetBackgroundColour(juce::Colour(0x01000000u));
    EXPECT_TRUE(plain->hitTest(5, 5));
}

TEST_F(ButtonTest, MissingImageIsAnError)
{
    try
    {
        // Make names its button "b", which is the name the expected message ends with.
        Make(R"(<button img-on="nowhere.png"/>)");
        FAIL() << "no error";
    }
    catch (const CException& e)
    {
        EXPECT_NE(std::string(e.what()).find("Can't find image for button b"), std::string::npos)
            << e.what();
    }
}

TEST_F(ButtonTest, IconLayoutKeepsEightPixelMarginsAtAnyWidth)
{
    // Icon positions are kept as fractions of the width. Two widths show that the default margin
    // is still 8 pixels in each and not a share of the width.
    for (const int width : {120, 300})
    {
        Button button("b", true);
        button.setBounds(0, 0, width, 30);
        button.SetText("Label");
        Button::IconAttributes icon;
        icon.mHasIcon = true;
        // The platform's default font is used, so the glyph widths differ between machines; the
        // expected values are therefore worked out from the measured text.
        icon.mFontName = juce::Font::getDefaultSansSerifFontName().toStdString();
        icon.mFontSize = 12.0f;
        icon.mText = "AB";
        button.SetIconAttributes(icon);
        // The layout is computed here, so the label, the bounds and the icon are all set before
        // it.
        button.UpdateAfterChildrenLoading();
        // The glyph width is rounded up to a whole pixel, as the layout does. If it were 15, the
        // box at width 120 would be 23 pixels wide, and the label would start at 31 and end at
        // 120.
        const float t = std::ceil(button.GetIcon().mFont.getStringWidthFloat("AB"));
        const auto w = static_cast<float>(width);
        // Icon before text: the box holds the 8 px margin then the glyphs; the label starts
        // 8 px after the box.
        EXPECT_FLOAT_EQ(button.GetIcon().mX, 0.0f);
        // mW is a fraction and is scaled back to pixels, while the text rectangle is already in
        // pixels.
        EXPECT_NEAR(button.GetIcon().mW * w, 8.0f + t, 1e-3f) << width;
        EXPECT_NEAR(button.GetTextRectangle().getX(), 16.0f + t, 1e-3f) << width;
        EXPECT_NEAR(button.GetTextRectangle().getRight(), w, 1e-3f) << width;
    }
}

TEST_F(ButtonTest, IconLayoutOfIconOnlyAndTextBeforeIcon)
{
    Button alone("b", true);
    alone.setBounds(0, 0, 100, 30);
    Button::IconAttributes icon;
    icon.mHasIcon = true;
    icon.mFontName = juce::Font::getDefaultSansSerifFontName().toStdString();
    icon.mFontSize = 12.0f;
    icon.mText = "X";
    alone.SetIconAttributes(icon);
    alone.UpdateAfterChildrenLoading();
    // An empty label: the glyph box is centred.
    EXPECT_NEAR(alone.GetIcon().mX + alone.GetIcon().mW / 2.0f, 0.5f, 1e-6f);

    Button after("b", true);
    after.setBounds(0, 0, 200, 30);
    after.SetText("Label");
    icon.mTextBeforeIcon = true;
    icon.mMarginBefore = 20.0f;
    icon.mMarginAfter = 10.0f;
    // Marks the margins as pixels, to be turned into fractions by the layout: 20 of 200 becomes
    // 0.1 and 10 of 200 becomes 0.05.
    icon.mMarginsAreFractions = false;
    after.SetIconAttributes(icon);
    after.UpdateAfterChildrenLoading();
    // The order from left to right is label, margin before, glyph, margin after. With a glyph 10
    // pixels wide t is 0.05, the icon starts at 1 - 0.05 - 0.05 = 0.9 and the label gets 0.8 of
    // the width, 160 pixels.
    const float t = std::ceil(after.GetIcon().mFont.getStringWidthFloat("X")) / 200.0f;
    EXPECT_NEAR(after.GetIcon().mMarginBefore, 0.1f, 1e-6f);
    EXPECT_NEAR(after.GetIcon().mX, 1.0f - t - 0.05f, 1e-6f);
    EXPECT_NEAR(after.GetTextRectangle().getWidth(), (1.0f - t - 0.05f - 0.1f) * 200.0f, 1e-3f);
    // The margins stay fractions of the first layout's width.
    after.setBounds(0, 0, 400, 30);
    after.UpdateIconLayout();
    // A second conversion from pixels would give 20 / 400 = 0.05. Staying at 0.1 means the margin
    // has grown to 40 pixels with the button.
    EXPECT_NEAR(after.GetIcon().mMarginBefore, 0.1f, 1e-6f);
}

TEST_F(ButtonTest, AccessibilityRoleButtonAndPressClicks)
{
    auto button = Make(R"(<button/>)");
    // The handler belongs to the test and refers to the button; being declared later, it is
    // destroyed first.
    std::unique_ptr<juce::AccessibilityHandler> handler = button->createAccessibilityHandler();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getRole(), juce::AccessibilityRole::button);
    ASSERT_TRUE(handler->getActions().contains(juce::AccessibilityActionType::press));
    // The press action has to act like a click, so a button that was off ends up on.
    handler->getActions().invoke(juce::AccessibilityActionType::press);
    EXPECT_TRUE(button->GetToggleState());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib

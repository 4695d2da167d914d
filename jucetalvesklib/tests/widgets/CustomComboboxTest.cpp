// The combo box that opens a window of item buttons, over fake parameter controllers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/ReferencePositionHandler.h"
#include "jucetalvesklib/src/widgets/CustomCombobox.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/FakeDiscreteControllerGenerator.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using ::Talvesk::Test::MouseSynth;
using ::Talvesk::Test::SignalProbe;
using Log = std::vector<std::string>;

// The combo box accepts a window only if it is also a ReferencePositionHandler; the last test
// passes one that is not.
class CustomComboboxWindow : public DeclarativeUI::SmartComponent, public ReferencePositionHandler
{
public:
    using SmartComponent::SmartComponent;
};

class CustomComboboxTest : public ::testing::Test
{
protected:
    // A window W with the buttons of inNames (and W_Close), and the combo box on A, B, C, D.
    ComboboxCustom& Make(const std::vector<std::string>& inNames, float inValue = 0.0f)
    {
        // The buttons are added before the combo box is made, because it looks them up in the
        // window by name.
        mWindow = std::make_unique<CustomComboboxWindow>("W");
        mWindow->setBounds(0, 0, 200, 100);
        for (const std::string& name : inNames)
        {
            auto* button = new Button(name, true);
            mWindow->addAndMakeVisible(button);
            button->setBounds(0, 0, 10, 10);
            mWindow->AddChild(button);
        }
        // Hidden at the start, so that a visible window later proves that it was opened.
        mWindow->setVisible(false);
        mGenerator.mDefaultItems = {"A", "B", "C", "D"};
        mBox = std::make_unique<ComboboxCustom>("cc", &mGenerator, 3, mWindow.get());
        mBox->setBounds(0, 0, 80, 20);
        // The value is set before the loading step so that the box starts from it. The log is
        // cleared afterwards, which leaves a test with just the writes it causes itself.
        Param().mValue = inValue;
        mBox->UpdateAfterChildrenLoading();
        Param().mLog.clear();
        return *mBox;
    }
    ::Talvesk::Test::FakeParameterController& Param() { return *mGenerator.Find(3); }
    // inName must be one of the names given to Make, as the result is dereferenced without a
    // check.
    Button& Child(const std::string& inName)
    {
        return *dynamic_cast<Button*>(mWindow->GetChild(inName, true));
    }
    // Which item buttons are ticked, enabled and visible: "t", "e", "v" or "-".
    std::vector<std::string> States()
    {
        std::vector<std::string> out;
        for (ButtonBase* button : mBox->GetItemButtons())
        {
            if (button == nullptr)
            {
                // An item without a button still takes a place in the list, so the positions match
                // the item indices.
                out.push_back("none");
                continue;
            }
            out.push_back(std::string(button->GetToggleState() ? "t" : "-") +
                          (button->isEnabled() ? "e" : "-") + (button->isVisible() ? "v" : "-"));
        }
        return out;
    }
    // The buttons made by Make share the same bounds, so the target is picked by component and not
    // by position. The point 2, 2 lies inside the 10 x 10 buttons and the 80 x 20 box.
    void Click(juce::Component& inTarget)
    {
        MouseSynth mouse(inTarget);
        mouse.Click({2.0f, 2.0f});
    }

    // Declared first and so destroyed last, after the components that need JUCE.
    juce::ScopedJuceInitialiser_GUI mJuce;
    ::Talvesk::Test::FakeDiscreteControllerGenerator mGenerator;
    std::unique_ptr<CustomComboboxWindow> mWindow;
    // Declared last and so destroyed first, while the window and the generator it was given still
    // exist.
    std::unique_ptr<ComboboxCustom> mBox;
};

// Button names count from 1 and item indices from 0: W3_Item belongs to index 2.
const std::vector<std::string> kNumbered{"W1_Item", "W2_Item", "W3_Item", "W4_Item", "W_Close"};

TEST_F(CustomComboboxTest, OpeningTicksTheCurrentItemAndAClickWritesAndCloses)
{
    // Four items spread over 0 to 1 in steps of 1/3, so this value is index 1, item B.
    ComboboxCustom& box = Make(kNumbered, 1.0f / 3.0f);
    ASSERT_EQ(box.GetItemButtons().size(), 4u);
    EXPECT_NE(box.GetCloseButton(), nullptr);
    SignalProbe probe;
    // The probe has to be connected before the clicks, or it would miss the signal.
    ASSERT_TRUE(probe.Watch<void(int)>(box, "ClickOnItem"));

    Click(box);
    EXPECT_TRUE(box.IsWindowOpen());
    EXPECT_TRUE(mWindow->isVisible());
    EXPECT_EQ(States(), (Log{"-ev", "tev", "-ev", "-ev"}));

    Click(Child("W3_Item"));
    // One click is one complete gesture: begin, a single value for index 2, which is 2 / 3, and
    // end.
    EXPECT_EQ(Param().mLog, (Log{"begin", ::Talvesk::Test::FakeParameterController::FormatValue(2.0f / 3.0f, true), "end"}));
    EXPECT_FALSE(box.IsWindowOpen());
    EXPECT_FALSE(mWindow->isVisible());
    EXPECT_EQ(probe.Events(), (Log{"ClickOnItem(2)"}));
}

TEST_F(CustomComboboxTest, ItemButtonsByText)
{
    ComboboxCustom& box = Make({"W_A", "W_C", "W_D", "W1_Item"});
    box.SetItemUseTextArray(true);
    // Make has already matched the buttons by number, so they are matched again after the switch
    // to item texts.
    box.BuildItemButtons();
    const auto& buttons = box.GetItemButtons();
    ASSERT_EQ(buttons.size(), 4u);
    EXPECT_EQ(buttons[0], &Child("W_A"));
    // Item B has no W_B button. Its place holds null, and C stays at index 2.
    EXPECT_EQ(buttons[1], nullptr);
    EXPECT_EQ(buttons[2], &Child("W_C"));
    EXPECT_EQ(box.GetItemButtonName(3), "W_D");
    EXPECT_EQ(box.GetCloseButton(), nullptr);
    // The name follows the setting at once, without a rebuild: index 0 is W_A by text and W1_Item
    // by number.
    box.SetItemUseTextArray(false);
    EXPECT_EQ(box.GetItemButtonName(0), "W1_Item");
}

TEST_F(CustomComboboxTest, DoubleClickModeKeepsTheWindowOpenUntilADoubleClick)
{
    ComboboxCustom& box = Make(kNumbered);
    box.SetCloseOnDoubleClick(true);
    box.OpenCustomComp();
    // A single click already selects the item and moves the tick; it just does not close the
    // window.
    Click(Child("W2_Item"));
    EXPECT_TRUE(box.IsWindowOpen());
    EXPECT_EQ(States(), (Log{"-ev", "tev", "-ev", "-ev"}));
    // The fourth item has index 3, and 3 / 3 = 1 is the value expected below.
    MouseSynth(Child("W4_Item")).DoubleClick({2.0f, 2.0f});
    EXPECT_FALSE(box.IsWindowOpen());
    EXPECT_FLOAT_EQ(Param().mValue, 1.0f);
}

TEST_F(CustomComboboxTest, WindowClicksCloseOnlyWhenAsked)
{
    ComboboxCustom& box = Make(kNumbered);
    box.SetCloseOnClick(false);
    box.OpenCustomComp();
    Click(*mWindow);
    EXPECT_TRUE(box.IsWindowOpen());
    // The close button works even when clicks on the window itself are ignored.
    Click(Child("W_Close"));
    EXPECT_FALSE(box.IsWindowOpen());

    box.SetCloseOnClick(true);
    box.OpenCustomComp();
    Click(*mWindow);
    EXPECT_FALSE(box.IsWindowOpen());

    // Hidden by anyone: the combo box knows it is closed; the slot closes it too.
    box.OpenCustomComp();
    mWindow->Hide();
    EXPECT_FALSE(box.IsWindowOpen());
    box.OpenCustomComp();
    DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(box.GetSlot("CloseCustomComp", entry));
    // any_cast needs the exact function type stored in the entry and throws on any other, so this
    // also pins the slot's signature.
    boost::any_cast<DeclarativeUI::SlotFunction<void()>>(entry.mValue)();
    EXPECT_FALSE(box.IsWindowOpen());
    ASSERT_TRUE(box.GetSlot("OpenCustomComp", entry));
    // The slot takes a string, but the window opens whatever its text is.
    boost::any_cast<DeclarativeUI::SlotFunction<void(const std::string&)>>(entry.mValue)("ignored");
    EXPECT_TRUE(mWindow->isVisible());
}

TEST_F(CustomComboboxTest, ExcludedItemsHideAndDisabledItemsDisableTheirButtons)
{
    ComboboxCustom& box = Make(kNumbered, 1.0f);
    // Excluding and disabling do different things: B's button is hidden but stays enabled, C's is
    // disabled but stays visible. Both keep their index, so the value 1 still means D.
    box.ExcludeElements({"B"});
    box.DisableElements({"C"});
    box.SetSetItemText(true);
    box.SetCustomCompText("Pick one");
    box.OpenCustomComp();
    EXPECT_EQ(States(), (Log{"-ev", "-e-", "--v", "tev"}));
    EXPECT_EQ(Child("W3_Item").GetText(), "C");
    EXPECT_EQ(mWindow->GetText(), "Pick one");
    // A parameter change while open moves the tick.
    Param().mValue = 0.0f;
    box.UpdateViewFromModel(-1);
    EXPECT_EQ(States(), (Log{"tev", "-e-", "--v", "-ev"}));
}

TEST_F(CustomComboboxTest, ADisabledComboboxLogsAndOpensNothing)
{
    ComboboxCustom& box = Make(kNumbered);
    box.setEnabled(false);
    ::Talvesk::Test::LogCapture log;
    Click(box);
    EXPECT_FALSE(box.IsWindowOpen());
    // Both conditions are logged, so the log tells which one blocked the click: the mouse is off
    // while the controller is valid.
    EXPECT_EQ(log.Matching("[LOG] ## isMouseEnabled() = 0").size(), 1u);
    EXPECT_EQ(log.Matching("[LOG] ## GetParameterController().IsValid() = 1").size(), 1u);
}

TEST_F(CustomComboboxTest, TheWindowGoesAndTheComboboxStays)
{
    ComboboxCustom& box = Make(kNumbered);
    box.OpenCustomComp();
    // The window is destroyed while open. The box must notice, and drop its window, item buttons
    // and close button, since its pointers would otherwise dangle.
    mWindow.reset();
    EXPECT_EQ(box.GetCustomComp(), nullptr);
    EXPECT_TRUE(box.GetItemButtons().empty());
    EXPECT_EQ(box.GetCloseButton(), nullptr);
    // These calls have no expectation of their own; they must simply return without a window.
    box.OpenCustomComp();
    box.CloseCustomComp();
    box.UpdateViewFromModel(-1);
}

TEST_F(CustomComboboxTest, TheWindowMustBeAPlacedComponent)
{
    mGenerator.mDefaultItems = {"A", "B"};
    DeclarativeUI::SmartComponent plain("P");
    try
    {
        ComboboxCustom box("cc", &mGenerator, 3, &plain);
        FAIL() << "no error";
    }
    catch (const CException& e)
    {
        // The message is compared as well as the type, because the text names the combo box at
        // fault.
        EXPECT_NE(std::string(e.what()).find("The window associated to ComboboxCustom cc needs to be a "
                                             "ReferencePositionHandler."),
                  std::string::npos);
    }
    // A missing window is refused in the same way as one of the wrong type.
    EXPECT_THROW(ComboboxCustom("cc", &mGenerator, 3, nullptr), CException);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib

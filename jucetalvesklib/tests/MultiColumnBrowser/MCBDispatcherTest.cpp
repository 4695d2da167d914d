// The dispatcher over three browsers: which one is active after loading, by slot, by a bound
// parameter and by a click; what it relays of the active browser's signals; and the slots,
// keys and hide requests it passes on.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/MultiColumnBrowser/IMCBBrowser.h"
#include "jucetalvesklib/src/MultiColumnBrowser/MCBBrowserListContainer.h"
#include "jucetalvesklib/src/MultiColumnBrowser/MCBDispatcher.h"
#include "jucetalvesklib/src/MultiColumnBrowser/MCBFileBrowser.h"
#include "jucetalvesklib/src/Registration/LibraryCreators.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/DesktopWindows.h"
#include "testsupport/widgets/FakeMessagePopup.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
{
namespace
{
using DeclarativeUI::UIBuilderRig;
using Names = std::vector<std::string>;

// A browser over Folder/Leaf whose folder is named after the browser; it counts what it is
// asked to do.
class CountingBrowser : public IMCBBrowser
{
public:
    CountingBrowser(const rapidxml::xml_node<char>& inNode, const std::string& inName,
                    DeclarativeUI::SShared* inShared)
        : IMCBBrowser(inNode, inName, inShared)
    {
    }
    bool RemoveNode(MCBTreeNode&) override { return false; }
    void UseSelection() override {}
    MCBTreeNode* GetInitialSelection() override { return nullptr; }
    // Builds the smallest tree that can tell the browsers apart: browser "Two" yields the folder
    // "Two/" holding "Leaf". The selected-item test depends on these names, since it activates
    // browsers by the texts "Three/Leaf" and "Two/".
    std::unique_ptr<MCBTreeNode> CreateDataTree() override
    {
        auto root = std::make_unique<MCBTreeNode>("", false);
        root->SetDepth(UINT64_MAX);
        // The slash is part of the folder's own name, while the leaf is named without one.
        MCBTreeNode* folder =
            root->AddChild(std::make_unique<MCBTreeNode>(getName().toStdString() + "/", false));
        folder->AddChild(std::make_unique<MCBTreeNode>("Leaf", true));
        return root;
    }
    // Claims the key by returning true, so a true result from the dispatcher's keyPressed shows
    // that the key got as far as a browser.
    bool keyPressed(const juce::KeyPress&) override
    {
        ++mKeys;
        return true;
    }
    // Counts first, then runs the real Show, so the visibility the tests read afterwards is the
    // base class's doing.
    void Show() override
    {
        ++mShows;
        IMCBBrowser::Show();
    }
    // Counts and forwards like Show. The base Hide must still run, because it is what makes the
    // dispatcher invisible in the toggle and click tests.
    void Hide() override
    {
        ++mHides;
        IMCBBrowser::Hide();
    }
    int mKeys = 0;
    int mShows = 0;
    int mHides = 0;
};

// Holds a dispatcher with three counting browsers and records what it emits. Tests call Build
// first, then drive the dispatcher through slots, signals or direct calls and compare mChanges,
// mRelayed and Visible().
class MCBDispatcherTest : public ::testing::Test
{
protected:
    // Assembles the dispatcher in loading order: node, dispatcher, browsers, then the final
    // update. inAttributes goes into the dispatcher's tag and inParams between its tags. With
    // inAskForChanges false no listener is connected, so mChanges and mRelayed stay as they were.
    void Build(const std::string& inAttributes, bool inAskForChanges = false,
               const std::string& inParams = {})
    {
        DeclarativeUI::SShared& shared = mRig.mBuilder->GetShared();
        shared.mControllerGenerator = &mRig.mGenerator;
        mNode = std::make_unique<::Talvesk::Test::XmlSnippet>("<MCBDispatcher " + inAttributes +
                                                              ">" + inParams + "</MCBDispatcher>");
        mBrowserNode = std::make_unique<::Talvesk::Test::XmlSnippet>("<browser/>");
        mDispatcher = std::make_unique<MCBDispatcher>(*mNode->Root(), "Dispatcher", &shared);
        // A JUCE component starts out invisible, and the tests read this flag to see whether a
        // hide request got through.
        mDispatcher->setVisible(true);
        for (const char* name : {"One", "Two", "Three"})
        {
            auto* browser = new CountingBrowser(*mBrowserNode->Root(), name, &shared);
            // The position in this list is the browser's index in the tests: One is 0, Two is 1,
            // Three is 2. The pointers are plain ones that the fixture does not delete.
            mBrowsers.push_back(browser);
            mDispatcher->addAndMakeVisible(browser);
            mDispatcher->AddChild(browser);
            // Each browser finishes its own loading before the dispatcher's update below, which
            // already activates one of them.
            browser->UpdateAfterChildrenLoading();
        }
        // A child that is no browser is left out.
        auto* other = new DeclarativeUI::SmartComponent("Other");
        mDispatcher->addAndMakeVisible(other);
        mDispatcher->AddChild(other);
        // The listeners must be in place before the update below, because the default browser is
        // activated during it. Connected later, they would miss that first index.
        if (inAskForChanges)
            Connect();
        mDispatcher->UpdateAfterChildrenLoading();
    }
    // Returns nothing because the ASSERT macros inside need a void function. A failed one leaves
    // Connect, but the rest of Build still runs.
    void Connect()
    {
        DeclarativeUI::SignalSlotEntry entry;
        ASSERT_TRUE(mDispatcher->GetSignal("ActiveBrowserChanged", entry));
        // The cast must name the exact type stored in the entry; boost::any_cast throws on any
        // other, so a changed signal signature ends the test here.
        boost::any_cast<DeclarativeUI::Signal<void(int)>*>(entry.mValue)
            ->connect([this](int inIndex) { mChanges.push_back(inIndex); });
        for (const char* name : {"ItemNameChanged", "ItemPathChanged"})
        {
            // The same entry is filled anew for both names. The lambda copies the pointer in name,
            // as the loop variable is gone when a signal arrives later.
            ASSERT_TRUE(mDispatcher->GetSignal(name, entry));
            boost::any_cast<DeclarativeUI::Signal<void(const std::string&)>*>(entry.mValue)
                ->connect([this, name](const std::string& inText)
                          { mRelayed.push_back(std::string(name) + "(" + inText + ")"); });
        }
    }
    // Looks a slot up by name and runs it. It serves slots without arguments; those taking a text
    // or an index are stored under another type and are cast in the tests themselves.
    void Call(const std::string& inSlot)
    {
        DeclarativeUI::SignalSlotEntry entry;
        ASSERT_TRUE(mDispatcher->GetSlot(inSlot, entry)) << inSlot;
        boost::any_cast<DeclarativeUI::SlotFunction<void()>>(entry.mValue)();
    }
    // Gives one digit per browser in the order they were added, so "010" means that Two alone is
    // visible. It reads the browser's own flag, which stays 1 when only the dispatcher around it
    // is hidden.
    std::string Visible() const
    {
        std::string text;
        for (const CountingBrowser* browser : mBrowsers)
            text += browser->isVisible() ? "1" : "0";
        return text;
    }

    // Members are destroyed in reverse order, so the dispatcher goes before the XML nodes and the
    // rig it was built from. Keep it declared after them.
    UIBuilderRig mRig;
    std::unique_ptr<::Talvesk::Test::XmlSnippet> mNode;
    std::unique_ptr<::Talvesk::Test::XmlSnippet> mBrowserNode;
    std::unique_ptr<MCBDispatcher> mDispatcher;
    std::vector<CountingBrowser*> mBrowsers;
    // Indexes told by ActiveBrowserChanged, oldest first. Nothing clears the list within a test,
    // so expected values include the activation made while loading.
    std::vector<int> mChanges;
    // Relayed signals as text, for example "ItemNameChanged(from one)".
    Names mRelayed;
};

TEST_F(MCBDispatcherTest, TheDefaultBrowserIsTheOnlyOneShownAfterLoading)
{
    Build("default-browser=\"Two\"");
    EXPECT_EQ(mDispatcher->GetBrowsers().size(), 3u);
    // All three browsers were added visible, so loading itself must have turned One and Three off.
    EXPECT_EQ(Visible(), "010");
    EXPECT_EQ(mDispatcher->GetActiveBrowser(), mBrowsers[1]);
    // The link back to the dispatcher has to be set on every browser, active or not, since an
    // inactive one must be able to report a click.
    for (const CountingBrowser* browser : mBrowsers)
        EXPECT_EQ(browser->GetDispatcher(), mDispatcher.get());
    // Asked for before loading, the change is told.
    mBrowsers.clear();
    // Build appends to mBrowsers, which is why the list was emptied first. Otherwise mBrowsers[1]
    // below would still point to the previous dispatcher's browser.
    Build("default-browser=\"Two\"", true);
    EXPECT_EQ(mChanges, std::vector<int>{1});
    // Activating the active browser again does nothing.
    const int shows = mBrowsers[1]->mShows;
    mDispatcher->ActivateBrowser(1);
    EXPECT_EQ(mChanges, std::vector<int>{1});
    EXPECT_EQ(mBrowsers[1]->mShows, shows);
    // Made invisible, never hidden: no hide request reaches the dispatcher.
    mDispatcher->ActivateBrowser(2);
    EXPECT_EQ(Visible(), "001");
    EXPECT_EQ(mBrowsers[1]->mHides, 0);
    EXPECT_TRUE(mDispatcher->isVisible());
    EXPECT_EQ(mChanges, (std::vector<int>{1, 2}));
}

TEST_F(MCBDispatcherTest, SlotsActOnTheActiveBrowserAndNeedOne)
{
    ::Talvesk::Test::LogCapture log("gui error\n");
    // Three browsers but no default-browser attribute, so loading leaves none active.
    Build("", true);
    // None active yet: logged, nothing done.
    Call("OpenBrowser");
    EXPECT_EQ(log.Matching("Dispatcher has no active browser.").size(), 1u);
    // False leaves the key unclaimed, so it may go on to another component.
    EXPECT_FALSE(mDispatcher->keyPressed(juce::KeyPress('a')));
    DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(mDispatcher->GetSlot("ChangeActiveBrowserString", entry));
    boost::any_cast<DeclarativeUI::SlotFunction<void(const std::string&)>>(entry.mValue)("Three");
    EXPECT_EQ(Visible(), "001");
    EXPECT_TRUE(mDispatcher->keyPressed(juce::KeyPress('a')));
    EXPECT_EQ(mBrowsers[2]->mKeys, 1);
    // Read after the activation, so that only the toggles below count towards the difference.
    const int shows = mBrowsers[2]->mShows;
    // The browser hides by hiding the dispatcher and stays visible inside it: the toggle
    // opens again from there rather than asking for a hide once more.
    Call("ToggleVisibleBrowser");
    EXPECT_EQ(mBrowsers[2]->mHides, 1);
    EXPECT_FALSE(mDispatcher->isVisible());
    EXPECT_TRUE(mBrowsers[2]->isVisible());
    Call("ToggleVisibleBrowser");
    EXPECT_EQ(mBrowsers[2]->mShows, shows + 1);
    EXPECT_EQ(mBrowsers[2]->mHides, 1);
    EXPECT_TRUE(mDispatcher->isVisible());
    // An index beyond the browsers hides them all and is told.
    ASSERT_TRUE(mDispatcher->GetSlot("ChangeActiveBrowserIndex", entry));
    // Valid indexes are 0 to 2. The 7 is neither clamped nor refused: it is passed on to the
    // listeners as given.
    boost::any_cast<DeclarativeUI::SlotFunction<void(int)>>(entry.mValue)(7);
    EXPECT_EQ(Visible(), "000");
    // The two toggles between the activations left no entry, as hiding and showing the dispatcher
    // does not change which browser is active.
    EXPECT_EQ(mChanges, (std::vector<int>{2, 7}));
    EXPECT_EQ(mDispatcher->GetActiveBrowser(), nullptr);
    for (const char* slot : {"Next", "Previous", "Validate", "Back", "SelectRandom", "RefreshData",
                             "NavigateToNext", "NavigateToPrevious", "CloseBrowser"})
        Call(slot);
    // The log is not emptied between checks, so this total also holds the message from the first
    // OpenBrowser.
    EXPECT_EQ(log.Matching("Dispatcher has no active browser.").size(), 12u);
}

// Differs from the test above in having no browsers at all, where a missing active one is not
// worth a message. Build cannot be used, as it adds three.
TEST_F(MCBDispatcherTest, WithoutBrowsersEverySlotIsSilent)
{
    ::Talvesk::Test::LogCapture log("gui error\n");
    DeclarativeUI::SShared& shared = mRig.mBuilder->GetShared();
    mNode = std::make_unique<::Talvesk::Test::XmlSnippet>("<MCBDispatcher/>");
    mDispatcher = std::make_unique<MCBDispatcher>(*mNode->Root(), "Dispatcher", &shared);
    mDispatcher->UpdateAfterChildrenLoading();
    Call("OpenBrowser");
    Call("Next");
    EXPECT_FALSE(mDispatcher->keyPressed(juce::KeyPress('a')));
    EXPECT_TRUE(log.Matching("has no active browser").empty());
}

TEST_F(MCBDispatcherTest, OnlyTheActiveBrowsersSignalsAreRelayed)
{
    ::Talvesk::Test::LogCapture log("gui error\n");
    Build("default-browser=\"One\"", true);
    // Two has the signal but is not active, so its text must be missing from mRelayed below.
    mBrowsers[1]->EmitSignal("ItemNameChanged", "from two");
    mBrowsers[0]->EmitSignal("ItemNameChanged", "from one");
    mBrowsers[0]->EmitSignal("ItemPathChanged", "One/Leaf");
    // A signal the browser does not have is its own to log; one it passes on that the
    // dispatcher does not relay is the dispatcher's.
    mBrowsers[0]->EmitSignal("SaveFile", "x");
    // Called directly, in the browser's place, because an unknown name given to EmitSignal ends in
    // the browser's own message.
    mDispatcher->OnBrowserSignal(*mBrowsers[0], "LoadFile", "y");
    EXPECT_EQ(mRelayed, (Names{"ItemNameChanged(from one)", "ItemPathChanged(One/Leaf)"}));
    EXPECT_EQ(log.Matching("Signal not found for browser One : SaveFile").size(), 1u);
    EXPECT_EQ(log.Matching("Signal not found for browser Dispatcher : LoadFile").size(), 1u);
}

TEST_F(MCBDispatcherTest, AClickOnAnInactiveBrowserMakesItActiveAndOnlyTheActiveOneHidesAll)
{
    Build("default-browser=\"One\"", true);
    // One is already active, so this click must not add a second 0.
    mDispatcher->OnBrowserUsed(*mBrowsers[0]);
    EXPECT_EQ(mChanges, std::vector<int>{0});
    mDispatcher->OnBrowserUsed(*mBrowsers[2]);
    EXPECT_EQ(Visible(), "001");
    EXPECT_EQ(mChanges, (std::vector<int>{0, 2}));
    // One is inactive by now, so its request is ignored and the dispatcher stays visible.
    mDispatcher->OnBrowserHideRequest(*mBrowsers[0]);
    EXPECT_TRUE(mDispatcher->isVisible());
    // Takes the real way: the base Hide turns to the dispatcher, which accepts because Three is
    // active.
    mBrowsers[2]->Hide();
    EXPECT_FALSE(mDispatcher->isVisible());
}

TEST_F(MCBDispatcherTest, ASelectedItemParameterActivatesTheBrowserHoldingThatPath)
{
    const std::string path = "Three/Leaf";
    // The parameter is a fixed block of 64 bytes. The path fills the first 10, and the zeros
    // behind it end the text.
    std::vector<uint8_t> data(64, 0);
    std::copy(path.begin(), path.end(), data.begin());
    mRig.mGenerator.mParams[4] = {"Chosen", {}, 0, 0.0f, data};
    Build("default-browser=\"One\"", true,
          "<multiple_params param=\"4\" title=\"selected-item\"/>");
    mDispatcher->UpdateViewFromModel(4);
    // The 0 comes from the default browser while loading, the 2 from the path that lies in Three.
    EXPECT_EQ(mChanges, (std::vector<int>{0, 2}));
    EXPECT_EQ(Visible(), "001");
    // A folder path matches too; an empty text or an unbound id changes nothing.
    mRig.mGenerator.mParams[4].mData.assign(64, 0);
    std::string folder = "Two/";
    std::copy(folder.begin(), folder.end(), mRig.mGenerator.mParams[4].mData.begin());
    // The data already holds "Two/", so staying at "001" shows that the id decides whether the
    // parameter is read.
    mDispatcher->UpdateViewFromModel(-1);
    EXPECT_EQ(Visible(), "001");
    mDispatcher->UpdateViewFromModel(4);
    EXPECT_EQ(Visible(), "010");
    // With nothing but zeros the text is empty, and Two stays active instead of all browsers being
    // hidden.
    mRig.mGenerator.mParams[4].mData.assign(64, 0);
    mDispatcher->UpdateViewFromModel(4);
    EXPECT_EQ(mChanges, (std::vector<int>{0, 2, 1}));
}

// Two file browsers in a dispatcher, built by the builder and shown on the desktop.
class MCBDispatcherPictureTest : public ::testing::Test,
                                 private ::Talvesk::Test::DesktopWindowsAllowed
{
protected:
    // Describes one browser whose parts carry its name in their titles, so the templates of two
    // browsers are not mixed up. A row has the same colour for text, background and every state,
    // so a pixel check depends neither on the letters nor on the selection.
    std::string Browser(const std::string& inName, const std::string& inFolder,
                        const std::string& inColour)
    {
        return "<MCBFileBrowser title=\"" + inName +
               "\" x=\"0\" y=\"0\" w=\"240\" h=\"100\" root-folder=\"" + inFolder +
               "\" uses-factory-user-path=\"0\" extensions=\".wav\" list-template=\"" + inName +
               " List\" item-template=\"" + inName + " Item\" list-container=\"" + inName +
               " Columns\"><smartcomponent title=\"" + inName +
               " Columns\" x=\"0\" y=\"0\" w=\"240\" h=\"100\"/>"
               "<MCBBrowserListContainer title=\"" +
               inName +
               " List\" x=\"0\" y=\"0\" w=\"120\" h=\"100\" bg-color=\"0xFF101010\"/>"
               "<MCBBrowsertextitem title=\"" +
               inName + " Item\" x=\"0\" y=\"0\" w=\"120\" h=\"20\" bg-color=\"" + inColour +
               "\" bg-active-color=\"" + inColour + "\" bg-color-pre-selected=\"" + inColour +
               "\" text-color=\"" + inColour + "\" text-color-active=\"" + inColour +
               "\"/>"
               "</MCBFileBrowser>";
    }
};

TEST_F(MCBDispatcherPictureTest, PictureOfTheDispatcherSwitchingBrowsers)
{
    if (!::Talvesk::Test::DesktopWindowsAllowed::HasDisplay())
        GTEST_SKIP() << "no display";
    // Has to come before the build, which creates components from the tags in the text.
    DeclarativeUI::RegisterLibraryCreators();
    UIBuilderRig rig;
    ::Talvesk::Test::FakeMessagePopup popup;
    DeclarativeUI::SShared& shared = rig.mBuilder->GetShared();
    shared.mComponents["MessagePopup"] = &popup;
    // One file against two makes the browsers differ in row count as well as colour.
    rig.Write("A/Alpha one.wav", "x");
    rig.Write("B/Beta one.wav", "x");
    rig.Write("B/Beta two.wav", "x");
    ASSERT_TRUE(rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
        "<text-input-popup title=\"TextInputPopup\" x=\"0\" y=\"0\" w=\"10\" h=\"10\">"
        "<smartcomponent title=\"TextInputPopup Title\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>"
        "<smartcomponent title=\"TextInputPopup Message\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>"
        "<textbox title=\"TextInputPopup Text Entry\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>"
        "<ibutton title=\"TextInputPopup Buttons 1\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>"
        "</text-input-popup>"
        "<MCBDispatcher title=\"Browsers\" x=\"0\" y=\"0\" w=\"240\" h=\"100\" "
        "default-browser=\"Alpha\">" +
        Browser("Alpha", "A", "0xFF3050A0") + Browser("Beta", "B", "0xFFA05030") +
        "</MCBDispatcher>"))))
        << rig.mBuilder->GetLastError();
    auto* dispatcher = dynamic_cast<MCBDispatcher*>(rig.Find("Browsers"));
    ASSERT_NE(dispatcher, nullptr);
    ASSERT_EQ(dispatcher->GetBrowsers().size(), 2u);
    rig.mRoot.setBounds(0, 0, 240, 100);
    rig.mRoot.addToDesktop(0);
    rig.mRoot.setVisible(true);
    dispatcher->Show();
    // Paints the dispatcher into a fresh image, saves it under the given name and returns it for
    // pixel checks. The black ground differs from the column's 0xFF101010, so an unpainted spot is
    // not taken for an empty column.
    const auto picture = [&](const std::string& inName)
    {
        juce::Image image(juce::Image::ARGB, 240, 100, true);
        {
            // The inner block ends the drawing before the image is saved and read.
            juce::Graphics graphics(image);
            graphics.fillAll(juce::Colours::black);
            dispatcher->paintEntireComponent(graphics, false);
        }
        // An ASSERT would not compile here, since the lambda returns an image.
        EXPECT_TRUE(::Talvesk::Test::WritePicture(image, inName));
        return image;
    };
    // Counts the rows of the first column, or gives 0 when there is no column whose items could be
    // read.
    const auto rows = [](IMCBBrowser& inBrowser)
    {
        return inBrowser.GetColumns().empty() ? size_t{0}
                                              : inBrowser.GetColumns()[0]->GetItems().size();
    };
    juce::Image alpha = picture("mcb-dispatcher-alpha.png");
    EXPECT_EQ(rows(*dispatcher->GetBrowsers()[0]), 1u);
    // A row of the active browser; below its one row, the empty column.
    EXPECT_EQ(alpha.getPixelAt(110, 2).getARGB(), 0xFF3050A0u);
    // Rows are 20 high, so y 30 lies in the second row's place, which Alpha's single file leaves
    // empty.
    EXPECT_EQ(alpha.getPixelAt(110, 30).getARGB(), 0xFF101010u);

    DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(dispatcher->GetSlot("ChangeActiveBrowserString", entry));
    boost::any_cast<DeclarativeUI::SlotFunction<void(const std::string&)>>(entry.mValue)("Beta");
    juce::Image beta = picture("mcb-dispatcher-beta.png");
    EXPECT_FALSE(dispatcher->GetBrowsers()[0]->isVisible());
    EXPECT_EQ(rows(*dispatcher->GetBrowsers()[1]), 2u);
    EXPECT_EQ(beta.getPixelAt(110, 2).getARGB(), 0xFFA05030u);
    // The same spot as checked for Alpha, now covered by Beta's second row at y 20 to 39.
    EXPECT_EQ(beta.getPixelAt(110, 30).getARGB(), 0xFFA05030u);
    rig.mRoot.removeFromDesktop();
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::MultiColumnBrowser

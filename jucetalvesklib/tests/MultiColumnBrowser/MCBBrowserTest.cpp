// The multi-column browser over a three-level tree, built from its templates by the product's
// builder: what each column shows after scripted keys and clicks, back and forward, removal
// confirmed and cancelled through a scripted popup, lazy rows, the horizontal scroll, and a
// picture of three columns with separators, a selected and a hovered row.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/MultiColumnBrowser/IMCBBrowser.h"
#include "jucetalvesklib/src/MultiColumnBrowser/IMCBBrowserItem.h"
#include "jucetalvesklib/src/MultiColumnBrowser/MCBBrowserItem.h"
#include "jucetalvesklib/src/MultiColumnBrowser/MCBBrowserListContainer.h"
#include "jucetalvesklib/src/Registration/LibraryCreators.h"
#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/MessagePump.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/DesktopWindows.h"
#include "testsupport/widgets/FakeMessagePopup.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
{
namespace
{
using DeclarativeUI::Components;
using DeclarativeUI::Description;
using DeclarativeUI::UIBuilderRig;
using Names = std::vector<std::string>;
using ::Talvesk::Test::MouseSynth;

// User nodes, which rows may offer to remove.
MCBTreeNode* Folder(MCBTreeNode& ioParent, const char* inName)
{
    auto node = std::make_unique<MCBTreeNode>(inName, false);
    node->SetFactory(false);
    return ioParent.AddChild(std::move(node));
}

void Leaf(MCBTreeNode& ioParent, const char* inName)
{
    auto node = std::make_unique<MCBTreeNode>(inName, true);
    node->SetFactory(false);
    ioParent.AddChild(std::move(node));
}

// Bass/{Deep/{Sub 1, Sub 2}, Fat/{Fat 1}}, Keys/{EP/{Rhodes, Wurli}}, Lead (a factory leaf).
std::unique_ptr<MCBTreeNode> ThreeLevels()
{
    auto root = std::make_unique<MCBTreeNode>("Root", false);
    root->SetDepth(UINT64_MAX);
    MCBTreeNode* bass = Folder(*root, "Bass");
    MCBTreeNode* deep = Folder(*bass, "Deep");
    Leaf(*deep, "Sub 1");
    Leaf(*deep, "Sub 2");
    Leaf(*Folder(*bass, "Fat"), "Fat 1");
    MCBTreeNode* ep = Folder(*Folder(*root, "Keys"), "EP");
    Leaf(*ep, "Rhodes");
    Leaf(*ep, "Wurli");
    root->AddChild(std::make_unique<MCBTreeNode>("Lead", true));
    return root;
}

class TestBrowser : public IMCBBrowser, public IMCBBrowser::Listener
{
public:
    TestBrowser(const rapidxml::xml_node<char>& inNode, DeclarativeUI::SShared* inShared,
                std::function<std::unique_ptr<MCBTreeNode>()> inTree, std::string inInitial)
        : IMCBBrowser(inNode, "Browser", inShared), mTree(std::move(inTree)),
          mInitial(std::move(inInitial))
    {
        SetDispatcher(this);
    }

    bool RemoveNode(MCBTreeNode& inNode) override
    {
        mRemoved.push_back(inNode.GetDisplayName());
        return mAllowRemoval;
    }
    void UseSelection() override {}
    MCBTreeNode* GetInitialSelection() override
    {
        return mInitial.empty() ? nullptr : MCBTreeNode::FindNode(GetRoot(), mInitial);
    }
    std::unique_ptr<MCBTreeNode> CreateDataTree() override { return mTree(); }
    void WriteParameter(ParamRole inRole, const std::string& inText) override
    {
        mParams.push_back(std::to_string(inRole) + "=" + inText);
    }

    void OnBrowserSignal(IMCBBrowser&, std::string_view inSignal, std::string inText) override
    {
        mSignals.push_back(std::string(inSignal) + "(" + inText + ")");
    }
    void OnBrowserUsed(IMCBBrowser&) override {}
    void OnBrowserHideRequest(IMCBBrowser&) override { ++mHideRequests; }

    std::function<std::unique_ptr<MCBTreeNode>()> mTree;
    std::string mInitial;
    bool mAllowRemoval = true;
    Names mRemoved;
    Names mParams;
    Names mSignals;
    int mHideRequests = 0;
};

class MCBBrowserTest : public ::testing::Test, private ::Talvesk::Test::DesktopWindowsAllowed
{
protected:
    // The browser's templates as the builder makes them, moved into a browser on the desktop.
    void Build(const std::string& inBrowserAttributes, int inViewWidth = 360,
               std::function<std::unique_ptr<MCBTreeNode>()> inTree = ThreeLevels,
               const std::string& inInitial = "Bass/Deep/Sub 1", int inColumnHeight = 120,
               const std::string& inStaticColumns = {}, const std::string& inSeparators = {},
               const std::vector<std::string>& inMoreChildren = {})
    {
        if (!DesktopWindowsAllowed::HasDisplay())
            GTEST_SKIP() << "no display";
        DeclarativeUI::RegisterLibraryCreators();
        const std::string w = std::to_string(inViewWidth);
        const std::string h = std::to_string(inColumnHeight);
        ASSERT_TRUE(mRig.BuildText(Description(Components(
            "<smartcomponent title=\"Holder\" x=\"0\" y=\"0\" w=\"400\" h=\"300\">"
            "<zoomablecomponent title=\"Scroller\" x=\"0\" y=\"0\" w=\"" +
            w + "\" h=\"" + h +
            "\" attached_comp=\"Columns\" zooming=\"0\" check-bounds=\"0\">"
            "<smartcomponent title=\"Columns\" x=\"0\" y=\"0\" w=\"" +
            w + "\" h=\"" + h + "\" check-bounds=\"0\">" + inStaticColumns +
            "</smartcomponent>"
            "</zoomablecomponent>" +
            inSeparators +
            "<MCBBrowserListContainer title=\"ListTemplate\" x=\"0\" y=\"0\" w=\"120\" h=\"" + h +
            "\" bg-color=\"0xFF101828\"/>"
            "<MCBBrowsertextitem title=\"ItemTemplate\" x=\"0\" y=\"0\" w=\"120\" h=\"20\" "
            "bg-color=\"0xFF202838\" text-color=\"0xFFE0E0E0\" bg-active-color=\"0xFF3050A0\" "
            "text-color-active=\"0xFFFFC000\" bg-color-pre-selected=\"0xFF806020\" "
            "hover-color=\"0xFF40A040\">"
            "<smartcomponent title=\"ItemTemplate_DeleteIcon\" x=\"100\" y=\"4\" w=\"12\" "
            "h=\"12\" bg-color=\"0xFFC03030\"/>"
            "<smartcomponent title=\"ItemTemplate_SubMenuIcon\" x=\"4\" y=\"8\" w=\"4\" "
            "h=\"4\" bg-color=\"0xFFFFFFFF\"/>"
            "</MCBBrowsertextitem>"
            "<MCBSeparator title=\"Separator\" x=\"0\" y=\"0\" w=\"120\" h=\"2\" "
            "bg-color=\"0xFFE0E0E0\"/>"
            "</smartcomponent>"))))
            << mRig.mBuilder->GetLastError();
        mNode = std::make_unique<::Talvesk::Test::XmlSnippet>(
            "<browser zoomable-component=\"Scroller\" list-container=\"Columns\" "
            "list-template=\"ListTemplate\" item-template=\"ItemTemplate\" "
            "separator-template=\"Separator\" " +
            inBrowserAttributes + "/>");
        DeclarativeUI::SShared& shared = mRig.mBuilder->GetShared();
        shared.mComponents["MessagePopup"] = &mPopup;
        mBrowser =
            std::make_unique<TestBrowser>(*mNode->Root(), &shared, std::move(inTree), inInitial);
        DeclarativeUI::SmartComponent* holder = mRig.Find("Holder");
        ASSERT_NE(holder, nullptr);
        mBrowser->setBounds(0, 0, 400, 300);
        std::vector<std::string> moved{"Scroller", "ListTemplate", "ItemTemplate", "Separator"};
        moved.insert(moved.end(), inMoreChildren.begin(), inMoreChildren.end());
        for (const std::string& name : moved)
        {
            DeclarativeUI::SmartComponent* child = holder->TakeChild(name, false);
            ASSERT_NE(child, nullptr) << name;
            mBrowser->addAndMakeVisible(child);
            mBrowser->AddChild(child);
        }
        mBrowser->UpdateAfterChildrenLoading();
        mBrowser->InitAfterAllGUILoaded(shared);
        for (MCBBrowserListContainer* column : mBrowser->GetColumns())
            column->InitAfterAllGUILoaded(shared);
        mBrowser->addToDesktop(0);
        mBrowser->setVisible(true);
        mBrowser->Show();
    }

    MCBBrowserListContainer& Column(size_t inIndex) const
    {
        return *mBrowser->GetColumns().at(inIndex);
    }
    // The rows made in a column: "*" marks the selected row, "^" the pre-selected one.
    Names Shown(size_t inIndex) const
    {
        Names names;
        const MCBBrowserListContainer& column = Column(inIndex);
        for (size_t i = 0; i < column.GetItems().size(); ++i)
        {
            const IMCBBrowserItem* item = column.GetItems()[i];
            std::string text = item != nullptr ? item->GetText() : "?";
            if (i == column.GetSelectedIndex())
                text += "*";
            if (i == column.GetPreSelectedIndex())
                text += "^";
            names.push_back(text);
        }
        return names;
    }
    std::vector<Names> AllShown() const
    {
        std::vector<Names> all;
        for (size_t i = 0; i < mBrowser->GetColumns().size(); ++i)
            all.push_back(Shown(i));
        return all;
    }
    bool Key(int inCode) { return mBrowser->keyPressed(juce::KeyPress(inCode)); }
    void Click(size_t inColumn, size_t inRow)
    {
        IMCBBrowserItem* item = Column(inColumn).GetItem(inRow);
        ASSERT_NE(item, nullptr);
        MouseSynth(*item).Click({2.0f, 2.0f});
    }
    std::string Selected() const
    {
        return mBrowser->GetSelectedNode() != nullptr
                   ? mBrowser->GetSelectedNode()->GetDisplayName()
                   : "none";
    }

    UIBuilderRig mRig;
    ::Talvesk::Test::FakeMessagePopup mPopup;
    std::unique_ptr<::Talvesk::Test::XmlSnippet> mNode;
    std::unique_ptr<TestBrowser> mBrowser;
};

constexpr const char* kStayOpen =
    "close-on-click=\"0\" close-on-return=\"0\" close-on-escape=\"0\" close-on-double-click=\"0\" "
    "animation-duration-ms=\"0\"";

TEST_F(MCBBrowserTest, KeysMoveThePreSelectionAndReturnConfirmsIt)
{
    ASSERT_NO_FATAL_FAILURE(Build(kStayOpen));
    if (mBrowser == nullptr)
        return;
    using V = std::vector<Names>;
    EXPECT_EQ(AllShown(), (V{{"Bass*^", "Keys", "Lead"}, {"Deep*^", "Fat"}, {"Sub 1*^", "Sub 2"}}));
    mBrowser->mSignals.clear();
    mBrowser->mParams.clear();

    // Down moves only the pre-selection: no signal, only the pre-selected roles.
    EXPECT_TRUE(Key(juce::KeyPress::downKey));
    EXPECT_EQ(Shown(2), (Names{"Sub 1*", "Sub 2^"}));
    EXPECT_TRUE(mBrowser->mSignals.empty());
    const std::string sub2 =
        MCBTreeNode::FindNode(mBrowser->GetRoot(), "Bass/Deep/Sub 2")->GetPath(true);
    EXPECT_EQ(mBrowser->mParams, (Names{"1=" + sub2, "3=Sub 2"}));
    EXPECT_EQ(Selected(), "Sub 1");

    // On past the end of the folder: the next leaf of that depth, in the next folder; the
    // earlier columns follow while the confirmed choice keeps its mark.
    EXPECT_TRUE(Key(juce::KeyPress::downKey));
    EXPECT_EQ(AllShown(), (V{{"Bass*^", "Keys", "Lead"}, {"Deep*", "Fat^"}, {"Fat 1^"}}));

    // Back to the folder, forward into it again.
    EXPECT_TRUE(Key(juce::KeyPress::leftKey));
    EXPECT_EQ(mBrowser->GetPreSelectedNode()->GetDisplayName(), "Fat");
    EXPECT_EQ(mBrowser->GetCurrentColumn(), 1u);
    EXPECT_EQ(AllShown(), (V{{"Bass*^", "Keys", "Lead"}, {"Deep*", "Fat^"}, {"Fat 1"}}));
    EXPECT_TRUE(Key(juce::KeyPress::rightKey));
    EXPECT_EQ(mBrowser->GetCurrentColumn(), 2u);
    EXPECT_EQ(Shown(2), (Names{"Fat 1^"}));
    // Nothing after a leaf's column.
    EXPECT_FALSE(Key(juce::KeyPress::rightKey));

    mBrowser->mParams.clear();
    EXPECT_TRUE(Key(juce::KeyPress::returnKey));
    EXPECT_EQ(Selected(), "Fat 1");
    EXPECT_EQ(AllShown(), (V{{"Bass*^", "Keys", "Lead"}, {"Deep", "Fat*^"}, {"Fat 1*^"}}));
    const std::string path = mBrowser->GetSelectedNode()->GetPath(true);
    EXPECT_EQ(mBrowser->mSignals,
              (Names{"ParentItemNameChanged(Fat)", "FirstColumnItemNameChanged(Bass)",
                     "ItemNameChanged(Fat 1)", "ItemPathChanged(" + path + ")"}));
    EXPECT_EQ(mBrowser->mParams, (Names{"0=" + path, "2=Fat 1"}));

    // Escape with close-on-escape off is left to the parent; up from the first leaf of the
    // tree has nowhere to go.
    EXPECT_FALSE(Key(juce::KeyPress::escapeKey));
    EXPECT_EQ(mBrowser->mHideRequests, 0);
    EXPECT_TRUE(mBrowser->isVisible());
}

TEST_F(MCBBrowserTest, WithoutPreSelectionEveryStepSelectsAndSignals)
{
    ASSERT_NO_FATAL_FAILURE(Build(std::string(kStayOpen) + " pre-selection=\"0\""));
    if (mBrowser == nullptr)
        return;
    mBrowser->mSignals.clear();
    EXPECT_TRUE(Key(juce::KeyPress::downKey));
    EXPECT_EQ(Selected(), "Sub 2");
    EXPECT_EQ(Shown(2), (Names{"Sub 1", "Sub 2*^"}));
    EXPECT_TRUE(Key(juce::KeyPress::downKey));
    EXPECT_EQ(Selected(), "Fat 1");
    EXPECT_EQ(Shown(1), (Names{"Deep", "Fat*^"}));
    EXPECT_EQ(mBrowser->mSignals.size(), 8u);
    EXPECT_EQ(mBrowser->mSignals.at(6), "ItemNameChanged(Fat 1)");
    // "Previous" lands on a leaf again.
    mBrowser->SelectPrevious();
    EXPECT_EQ(Selected(), "Sub 2");
}

TEST_F(MCBBrowserTest, ClicksFillTheNextColumnAndALeafIsChosen)
{
    ASSERT_NO_FATAL_FAILURE(Build(kStayOpen));
    if (mBrowser == nullptr)
        return;
    using V = std::vector<Names>;
    // A folder of column 0: column 1 lists its children, column 2 goes.
    Click(0, 1);
    EXPECT_EQ(AllShown(), (V{{"Bass*", "Keys^", "Lead"}, {"EP"}}));
    Click(1, 0);
    EXPECT_EQ(AllShown(), (V{{"Bass*", "Keys^", "Lead"}, {"EP^"}, {"Rhodes", "Wurli"}}));
    EXPECT_EQ(Selected(), "Sub 1");
    mBrowser->mSignals.clear();
    // A leaf is chosen at once with select-on-click.
    Click(2, 1);
    EXPECT_EQ(Selected(), "Wurli");
    EXPECT_EQ(AllShown(), (V{{"Bass", "Keys*^", "Lead"}, {"EP*^"}, {"Rhodes", "Wurli*^"}}));
    ASSERT_GE(mBrowser->mSignals.size(), 3u);
    EXPECT_EQ(mBrowser->mSignals.at(0), "ParentItemNameChanged(EP)");
    EXPECT_EQ(mBrowser->mSignals.at(1), "FirstColumnItemNameChanged(Keys)");
    EXPECT_EQ(mBrowser->mSignals.at(2), "ItemNameChanged(Wurli)");
    // A leaf of the first column: its parent is the root, its first-column node itself.
    mBrowser->mSignals.clear();
    Click(0, 2);
    EXPECT_EQ(AllShown(), (V{{"Bass", "Keys", "Lead*^"}}));
    ASSERT_GE(mBrowser->mSignals.size(), 2u);
    EXPECT_EQ(mBrowser->mSignals.at(0), "ParentItemNameChanged(Root)");
    EXPECT_EQ(mBrowser->mSignals.at(1), "FirstColumnItemNameChanged(Lead)");
}

TEST_F(MCBBrowserTest, ClickOnALeafClosesTheBrowserWhenAsked)
{
    ASSERT_NO_FATAL_FAILURE(Build("animation-duration-ms=\"0\""));
    if (mBrowser == nullptr)
        return;
    Click(2, 1);
    EXPECT_EQ(Selected(), "Sub 2");
    // The browser's dispatcher (the test) is asked to hide it; the browser leaves that to it.
    EXPECT_EQ(mBrowser->mHideRequests, 1);
    EXPECT_TRUE(mBrowser->isVisible());
}

TEST_F(MCBBrowserTest, ValidateEntersAFolderAndADoubleClickConfirmsAndCloses)
{
    ASSERT_NO_FATAL_FAILURE(Build("close-on-click=\"0\" select-on-click=\"0\" "
                                  "animation-duration-ms=\"0\""));
    if (mBrowser == nullptr)
        return;
    // A pre-selected folder: "Validate" goes into it.
    EXPECT_TRUE(Key(juce::KeyPress::leftKey));
    EXPECT_EQ(mBrowser->GetPreSelectedNode()->GetDisplayName(), "Deep");
    mBrowser->Validate();
    EXPECT_EQ(mBrowser->GetPreSelectedNode()->GetDisplayName(), "Sub 1");
    // Without select-on-click a click on a leaf only pre-selects it.
    Click(2, 1);
    EXPECT_EQ(Selected(), "Sub 1");
    EXPECT_EQ(Shown(2), (Names{"Sub 1*", "Sub 2^"}));
    EXPECT_TRUE(mBrowser->isVisible());
    // The double click confirms it and closes the browser.
    mBrowser->mSignals.clear();
    MouseSynth(*Column(2).GetItem(1)).DoubleClick({2.0f, 2.0f});
    EXPECT_EQ(Selected(), "Sub 2");
    EXPECT_EQ(mBrowser->mHideRequests, 1);
    EXPECT_EQ(
        std::count(mBrowser->mSignals.begin(), mBrowser->mSignals.end(), "ItemNameChanged(Sub 2)"),
        1);
}

TEST_F(MCBBrowserTest, ARandomPickStaysAmongTheFoldersTheRestrictionFileGroups)
{
    // Named inside the resources folder, as the sound designers ship their files.
    mRig.Write("rules/random.txt", "Keys;Lead\r\nBass");
    ASSERT_NO_FATAL_FAILURE(
        Build(std::string(kStayOpen) + " random-restriction-file=\"rules/random.txt\"", 360,
              ThreeLevels, "Keys/EP/Rhodes"));
    if (mBrowser == nullptr)
        return;
    // The leaves under Keys and Lead, in order: Rhodes, Wurli, Lead.
    int next = 0;
    mBrowser->SetRandomSource([&] { return next; });
    next = 4;
    mBrowser->SelectRandom();
    EXPECT_EQ(Selected(), "Wurli");
    EXPECT_EQ(Shown(2), (Names{"Rhodes", "Wurli*^"}));
    next = 2;
    mBrowser->SelectRandom();
    EXPECT_EQ(Selected(), "Lead");
    EXPECT_EQ(mBrowser->GetColumns().size(), 1u);
    // Lead's line names Keys as well; Bass alone stays alone.
    next = 0;
    mBrowser->SelectRandom();
    EXPECT_EQ(Selected(), "Rhodes");
    // Under Bass, whose line names it alone: Sub 1, Sub 2, Fat 1.
    Click(0, 0);
    Click(1, 0);
    Click(2, 0);
    EXPECT_EQ(Selected(), "Sub 1");
    next = 5;
    mBrowser->SelectRandom();
    EXPECT_EQ(Selected(), "Fat 1");
}

// The reorder, unlisted-content and regroup files are named inside the resources folder and
// applied in that order as the tree is built.
TEST_F(MCBBrowserTest, TheRuleFilesAreReadFromTheResourcesFolder)
{
    mRig.Write("rules/reorder.txt", "Lead;##ROOT;Solo\n");
    mRig.Write("rules/known.txt", "Bass\nSolo\n");
    mRig.Write("rules/regroup.txt", "Other;Pads;PAD\n");
    const auto tree = []
    {
        auto root = ThreeLevels();
        Leaf(*root, "PAD_Warm");
        Leaf(*root, "PAD_Cold");
        return root;
    };
    ASSERT_NO_FATAL_FAILURE(Build(std::string(kStayOpen) +
                                      " reorder-file=\"rules/reorder.txt\""
                                      " reorder-unlisted-content=\"rules/known.txt\""
                                      " unlisted-content-category=\"Other\""
                                      " regroup-and-rename-file=\"rules/regroup.txt\"",
                                  360, tree, "Bass/Deep/Sub 1"));
    if (mBrowser == nullptr)
        return;
    MCBTreeNode* root = mBrowser->GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_NE(MCBTreeNode::FindNode(root, "Solo/Lead"), nullptr);
    EXPECT_NE(MCBTreeNode::FindNode(root, "Other/Keys/EP"), nullptr);
    EXPECT_NE(MCBTreeNode::FindNode(root, "Pads/Warm"), nullptr);
    EXPECT_NE(MCBTreeNode::FindNode(root, "Pads/Cold"), nullptr);
    EXPECT_EQ(root->FindChild("Lead"), nullptr);
    EXPECT_EQ(root->FindChild("Keys"), nullptr);
}

// "SetItemsBGActiveColor" recolours the selected rows' background: rows selected later, rows
// of the columns shown later and those of columns made later all take it.
TEST_F(MCBBrowserTest, TheActiveBackgroundColourHoldsForRowsSelectedAndMadeLater)
{
    ASSERT_NO_FATAL_FAILURE(Build(kStayOpen, 360, ThreeLevels, "Lead"));
    if (mBrowser == nullptr)
        return;
    ASSERT_EQ(mBrowser->GetColumns().size(), 1u);
    const auto background = [&](size_t inColumn, size_t inRow)
    { return Column(inColumn).GetItem(inRow)->GetBackground().GetColour().getARGB(); };
    // The declared colour first.
    EXPECT_EQ(background(0, 2), 0xFF3050A0u);
    DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(mBrowser->GetSlot("SetItemsBGActiveColor", entry));
    boost::any_cast<DeclarativeUI::SlotFunction<void(const std::string&)>>(entry.mValue)(
        "FF00C000");
    EXPECT_EQ(background(0, 2), 0xFF00C000u);
    // Into Bass/Deep: two columns made now; a leaf chosen there.
    Click(0, 0);
    Click(1, 0);
    Click(2, 1);
    ASSERT_EQ(Selected(), "Sub 2");
    EXPECT_EQ(background(2, 1), 0xFF00C000u);
    // Chosen again in the first column.
    Click(0, 2);
    ASSERT_EQ(Selected(), "Lead");
    EXPECT_EQ(background(0, 2), 0xFF00C000u);
}

TEST_F(MCBBrowserTest, RemovalHappensOnlyAfterOk)
{
    ASSERT_NO_FATAL_FAILURE(Build(kStayOpen, 360, ThreeLevels, "Keys/EP/Wurli"));
    if (mBrowser == nullptr)
        return;
    using V = std::vector<Names>;
    EXPECT_EQ(AllShown(), (V{{"Bass", "Keys*^", "Lead"}, {"EP*^"}, {"Rhodes", "Wurli*^"}}));
    MCBTreeNode* wurli = mBrowser->GetNodeAt(2, 1);
    ASSERT_NE(wurli, nullptr);
    EXPECT_EQ(wurli->GetDisplayName(), "Wurli");

    // A click on the row's delete icon asks first.
    IMCBBrowserItem& row = *Column(2).GetItem(1);
    MouseSynth(row).Enter();
    ASSERT_NE(row.GetDeleteIcon(), nullptr);
    MouseSynth(*row.GetDeleteIcon()).Click({2.0f, 2.0f});
    EXPECT_TRUE(mPopup.mShown);
    EXPECT_EQ(mPopup.mTitle, "Delete");
    EXPECT_EQ(mPopup.mMessage, "Are you sure you want to remove this file ?");
    EXPECT_EQ(mPopup.mRows[0].mText, "Ok");
    EXPECT_EQ(mPopup.mRows[1].mText, "Cancel");
    mPopup.Press(1);
    EXPECT_FALSE(mPopup.mShown);
    EXPECT_TRUE(mBrowser->mRemoved.empty());
    EXPECT_EQ(Shown(2), (Names{"Rhodes", "Wurli*^"}));

    // The owner refusing leaves everything as it was.
    mBrowser->mAllowRemoval = false;
    mBrowser->RemoveItem(wurli);
    mPopup.Press(0);
    EXPECT_EQ(mBrowser->mRemoved, (Names{"Wurli"}));
    EXPECT_EQ(Shown(2), (Names{"Rhodes", "Wurli*^"}));
    EXPECT_EQ(Selected(), "Wurli");

    // Confirmed: the node goes and the selection steps to the other item of its column.
    mBrowser->mAllowRemoval = true;
    mBrowser->RemoveItem(wurli);
    mPopup.Press(0);
    EXPECT_EQ(mBrowser->mRemoved, (Names{"Wurli", "Wurli"}));
    EXPECT_EQ(Selected(), "Rhodes");
    EXPECT_EQ(AllShown(), (V{{"Bass", "Keys*^", "Lead"}, {"EP*^"}, {"Rhodes*^"}}));
    EXPECT_EQ(MCBTreeNode::FindNode(mBrowser->GetRoot(), "Keys/EP/Wurli"), nullptr);

    // The only item of its column: the selection goes to the previous node of that depth.
    mBrowser->RemoveItem(mBrowser->GetNodeAt(2, 0));
    mPopup.Press(0);
    EXPECT_EQ(Selected(), "Fat 1");
    EXPECT_EQ(MCBTreeNode::FindNode(mBrowser->GetRoot(), "Keys/EP/Rhodes"), nullptr);
}

TEST_F(MCBBrowserTest, ARemovalConfirmedAfterARebuildFindsTheNodeAgain)
{
    ASSERT_NO_FATAL_FAILURE(Build(kStayOpen, 360, ThreeLevels, "Keys/EP/Wurli"));
    if (mBrowser == nullptr)
        return;
    mBrowser->RemoveItem(mBrowser->GetNodeAt(2, 1));
    // The tree is made again while the popup is open: "Ok" acts on the node of the new tree.
    mBrowser->RefreshData();
    mPopup.Press(0);
    EXPECT_EQ(mBrowser->mRemoved, (Names{"Wurli"}));
    EXPECT_EQ(MCBTreeNode::FindNode(mBrowser->GetRoot(), "Keys/EP/Wurli"), nullptr);
    EXPECT_EQ(Selected(), "Rhodes");
}

std::unique_ptr<MCBTreeNode> HundredLeaves()
{
    auto root = std::make_unique<MCBTreeNode>("Root", false);
    root->SetDepth(UINT64_MAX);
    for (int i = 0; i < 100; ++i)
        root->AddChild(std::make_unique<MCBTreeNode>("Item " + std::to_string(i), true));
    return root;
}

TEST_F(MCBBrowserTest, RowsAreMadeAroundTheVisiblePart)
{
    // Rows of 20 and separators of 2: 22 a row, 9 rows on a 200 pixel column.
    ASSERT_NO_FATAL_FAILURE(Build(kStayOpen, 360, HundredLeaves, "", 200));
    if (mBrowser == nullptr)
        return;
    MCBBrowserListContainer& column = mBrowser->GetOrCreateList(0);
    column.SetItemCount(100);
    const auto made = [&]
    {
        std::vector<size_t> rows;
        for (size_t i = 0; i < column.GetItems().size(); ++i)
            if (column.GetItems()[i] != nullptr)
                rows.push_back(i);
        return rows;
    };
    ASSERT_EQ(column.GetItems().size(), 100u);
    // The content holds every row and separator from the start.
    EXPECT_EQ(column.GetContent()->getHeight(), 100 * 20 + 99 * 2);
    std::vector<size_t> expected;
    for (size_t i = 0; i < 27; ++i)
        expected.push_back(i);
    EXPECT_EQ(made(), expected);
    column.GetViewport().setViewPosition(0, 1100);
    // Row 50 is first on screen: a screen before it and three from there.
    for (size_t i = 41; i < 68; ++i)
        expected.push_back(i);
    EXPECT_EQ(made(), expected);
    // A separator follows each made row but the first, placed below its row.
    const DeclarativeUI::SmartComponent* separator =
        column.GetContent()->GetChild("Separator_0", false);
    ASSERT_NE(separator, nullptr);
    EXPECT_EQ(separator->getBounds(), juce::Rectangle<int>(0, 20, 120, 2));
    EXPECT_EQ(column.GetItem(1)->getY(), 22);
}

// At half the editor's size a column's rows and separators are placed and sized at half their
// declared size, whatever context the detached templates kept.
TEST_F(MCBBrowserTest, RowsFollowTheColumnsScale)
{
    ASSERT_NO_FATAL_FAILURE(Build(kStayOpen, 360, HundredLeaves, "", 200));
    if (mBrowser == nullptr)
        return;
    RenderContext half;
    half.mZoom = 0.5f;
    MCBBrowserListContainer& column = mBrowser->GetOrCreateList(0);
    column.SetRenderContext(&half);
    column.SetItemCount(0);
    column.SetItemCount(100);
    ASSERT_NE(column.GetItem(1), nullptr);
    EXPECT_EQ(column.GetItem(0)->getBounds(), juce::Rectangle<int>(0, 0, 60, 10));
    EXPECT_EQ(column.GetItem(1)->getY(), 11);
    const DeclarativeUI::SmartComponent* separator =
        column.GetContent()->GetChild("Separator_0", false);
    ASSERT_NE(separator, nullptr);
    EXPECT_EQ(separator->getBounds(), juce::Rectangle<int>(0, 10, 60, 1));
    EXPECT_FLOAT_EQ(column.GetItem(1)->GetScaleFactor(), 0.5f);
    column.SetItemCount(0);
    column.SetRenderContext(nullptr);

    // A column made at that size takes it too, so that it fits the list container.
    mBrowser->SetRenderContext(&half);
    MCBBrowserListContainer& made = mBrowser->GetOrCreateList(mBrowser->GetColumns().size());
    EXPECT_EQ(made.getWidth(), 60);
    EXPECT_EQ(made.getHeight(), 100);
    mBrowser->TruncateColumns(1);
    mBrowser->PurgeRemovedLists();
    mBrowser->SetRenderContext(nullptr);
}

// The background a row shows, away from its text.
juce::uint32 RowColour(IMCBBrowserItem& ioItem)
{
    juce::Image image(juce::Image::ARGB, ioItem.getWidth(), ioItem.getHeight(), true);
    {
        juce::Graphics graphics(image);
        ioItem.paintEntireComponent(graphics, false);
    }
    return image.getPixelAt(8, 3).getARGB();
}

TEST_F(MCBBrowserTest, ARowShowsWhetherItIsSelectedPreSelectedOrBoth)
{
    ASSERT_NO_FATAL_FAILURE(Build(kStayOpen, 360, HundredLeaves, ""));
    if (mBrowser == nullptr)
        return;
    MCBBrowserListContainer& column = mBrowser->GetOrCreateList(0);
    column.SetItemCount(100);
    // 120 pixels of rows of 22: five on screen, so fifteen made from the top.
    EXPECT_NE(column.GetItem(14), nullptr);
    EXPECT_EQ(column.GetItem(15), nullptr);
    // Selecting a row not made yet makes the rows around it first.
    column.SelectItem(60, true);
    EXPECT_EQ(column.GetItem(54), nullptr);
    for (uint64_t i = 55; i < 70; ++i)
        EXPECT_NE(column.GetItem(i), nullptr) << i;

    constexpr juce::uint32 kNormal = 0xFF202838u;
    constexpr juce::uint32 kSelected = 0xFF3050A0u;
    constexpr juce::uint32 kPreSelected = 0xFF806020u;
    column.SelectItem(5, true);
    EXPECT_EQ(RowColour(*column.GetItem(60)), kNormal);
    EXPECT_EQ(RowColour(*column.GetItem(5)), kSelected);
    column.PreSelectItem(6);
    EXPECT_EQ(RowColour(*column.GetItem(5)), kSelected);
    EXPECT_EQ(RowColour(*column.GetItem(6)), kPreSelected);
    EXPECT_TRUE(column.GetItem(5)->IsSelected());
    EXPECT_FALSE(column.GetItem(6)->IsSelected());
    // Back onto the selected row; the other goes back to normal.
    column.PreSelectItem(5);
    EXPECT_EQ(RowColour(*column.GetItem(6)), kNormal);
    EXPECT_EQ(RowColour(*column.GetItem(5)), kSelected);
    // Out of range: ignored.
    column.PreSelectItem(500);
    column.SelectItem(500, false);
    EXPECT_EQ(RowColour(*column.GetItem(5)), kNormal);
}

TEST_F(MCBBrowserTest, AStaticColumnOfTwoItemsARowTakesItsOwnSeparators)
{
    ASSERT_NO_FATAL_FAILURE(Build(
        kStayOpen, 360, HundredLeaves, "Item 3", 120,
        "<MCBBrowserListContainer title=\"Grid\" x=\"0\" y=\"0\" w=\"242\" h=\"120\" "
        "number-of-column=\"2\"/>",
        "<MCBSeparator title=\"GridV\" x=\"0\" y=\"0\" w=\"2\" h=\"20\" is-vertical=\"1\" "
        "list-names=\"Grid\"/>"
        "<MCBSeparator title=\"GridH\" x=\"0\" y=\"0\" w=\"242\" h=\"2\" list-names=\"Grid\"/>"
        "<MCBBrowsertextitem title=\"GridItem\" x=\"0\" y=\"0\" w=\"100\" h=\"20\" "
        "list-names=\"Grid\" bg-color=\"0xFF204020\">"
        "<smartcomponent title=\"GridItem_SubMenuIcon\" x=\"2\" y=\"2\" w=\"4\" h=\"4\"/>"
        "</MCBBrowsertextitem>",
        {"GridV", "GridH", "GridItem"}));
    if (mBrowser == nullptr)
        return;
    ASSERT_EQ(mBrowser->GetColumns().size(), 1u);
    MCBBrowserListContainer& grid = Column(0);
    EXPECT_EQ(grid.getName(), "Grid");
    EXPECT_EQ(grid.GetItemsPerRow(), 2u);
    // More than one item a row: the arrows would not match what is shown.
    EXPECT_FALSE(mBrowser->IsKeyboardEnabled());
    EXPECT_FALSE(Key(juce::KeyPress::downKey));
    EXPECT_EQ(Shown(0).at(3), "Item 3*^");
    // Between the items of a row a vertical separator, after a row a horizontal one; the
    // declared separators left the browser's children.
    DeclarativeUI::SmartComponent& content = *grid.GetContent();
    EXPECT_NE(content.GetChild("GridV_0", false), nullptr);
    EXPECT_EQ(content.GetChild("GridH_0", false), nullptr);
    EXPECT_NE(content.GetChild("GridH_1", false), nullptr);
    EXPECT_NE(content.GetChild("GridV_2", false), nullptr);
    EXPECT_EQ(mBrowser->GetChild("GridV", false), nullptr);
    // Two items a row: the second of each row stands right of the first and the vertical
    // separator, and a second row lies a row and a separator lower (the second slot of a row
    // sits a separator height / 2 lower still).
    // The column's own item, 100 wide.
    EXPECT_EQ(grid.GetItem(1)->getX(), 102);
    EXPECT_EQ(grid.GetItem(0)->getWidth(), 100);
    EXPECT_EQ(mBrowser->GetChild("GridItem", false), nullptr);
    EXPECT_EQ(grid.GetItem(2)->getX(), 0);
    EXPECT_EQ(grid.GetItem(2)->getY(), 22);
    EXPECT_EQ(grid.GetItem(3)->getY(), 23);
}

// A browser whose parameter writes go to the bound parameters.
class BoundBrowser : public TestBrowser
{
public:
    using TestBrowser::TestBrowser;
    void WriteParameter(ParamRole inRole, const std::string& inText) override
    {
        IMCBBrowser::WriteParameter(inRole, inText);
    }
};

TEST(MCBBrowserParamTest, AChosenLeafIsWrittenToTheParametersBoundByRole)
{
    UIBuilderRig rig;
    // Two data parameters, named by id.
    rig.mGenerator.mParams[1] = {"Chosen", {}, 0, 0.0f, std::vector<uint8_t>(64, 0)};
    rig.mGenerator.mParams[3] = {"Chosen Name", {}, 0, 0.0f, std::vector<uint8_t>(64, 0)};
    DeclarativeUI::SShared& shared = rig.mBuilder->GetShared();
    shared.mControllerGenerator = &rig.mGenerator;
    ::Talvesk::Test::XmlSnippet node(
        "<browser pre-selection=\"0\"><multiple_params param=\"1\" title=\"selected-item\"/>"
        "<multiple_params param=\"3\" title=\"selected-item-name\"/></browser>");
    BoundBrowser browser(*node.Root(), &shared, ThreeLevels, "");
    const MCBTreeNode* none = nullptr;
    EXPECT_EQ(browser.GetRoot(), none);
    browser.UpdateAfterChildrenLoading();
    ASSERT_NE(browser.GetRoot(), nullptr);
    MCBTreeNode* lead = MCBTreeNode::FindNode(browser.GetRoot(), "Lead");
    ASSERT_NE(lead, nullptr);
    // Choosing needs a column; without templates the choice is refused before anything is
    // written, so the parameters are written directly by role here.
    browser.WriteParameter(IMCBBrowser::kSelectedItem, lead->GetPath(true));
    browser.WriteParameter(IMCBBrowser::kSelectedItemName, "Lead");
    browser.WriteParameter(IMCBBrowser::kPreSelectedItem, "ignored: no parameter");
    // What reached the parameters, in order: the unbound role wrote nothing.
    ASSERT_EQ(rig.mGenerator.mGuiData.size(), 2u);
    const auto text = [&](size_t inIndex)
    {
        const auto& data = rig.mGenerator.mGuiData[inIndex].second;
        return std::string(data.begin(), std::find(data.begin(), data.end(), uint8_t{0}));
    };
    EXPECT_EQ(rig.mGenerator.mGuiData[0].first, 1);
    EXPECT_EQ(text(0), lead->GetPath(true));
    EXPECT_EQ(rig.mGenerator.mGuiData[1].first, 3);
    EXPECT_EQ(text(1), "Lead");
}

// A change of the "legacy-activated" parameter builds the tree anew with the flag, once a tree
// exists.
TEST(MCBBrowserParamTest, ALegacyChangeBuildsTheTreeAgain)
{
    UIBuilderRig rig;
    rig.mGenerator.mParams[5] = {"Legacy", {}, 0, 1.0f, {}};
    DeclarativeUI::SShared& shared = rig.mBuilder->GetShared();
    shared.mControllerGenerator = &rig.mGenerator;
    ::Talvesk::Test::XmlSnippet node(
        "<browser><multiple_params param=\"5\" title=\"legacy-activated\"/></browser>");
    int builds = 0;
    BoundBrowser browser(*node.Root(), &shared, [&] { ++builds; return ThreeLevels(); }, "");
    browser.UpdateViewFromModel(5);
    EXPECT_EQ(builds, 0);
    EXPECT_FALSE(browser.GetLegacy());
    browser.UpdateAfterChildrenLoading();
    ASSERT_EQ(builds, 1);
    browser.UpdateViewFromModel(5);
    EXPECT_EQ(builds, 2);
    EXPECT_TRUE(browser.GetLegacy());
    // Another parameter changes nothing.
    browser.UpdateViewFromModel(6);
    EXPECT_EQ(builds, 2);
}

TEST(MCBBrowserGuardTest, AThrowInAKeyHandlerIsLoggedAndTheKeyIsNotUsed)
{
    UIBuilderRig rig;
    ::Talvesk::Test::LogCapture log("gui error\n");
    ::Talvesk::Test::XmlSnippet node("<browser pre-selection=\"1\"/>");
    TestBrowser browser(*node.Root(), &rig.mBuilder->GetShared(), ThreeLevels, "Bass/Deep/Sub 1");
    browser.UpdateAfterChildrenLoading();
    // No list template: the next column cannot be made.
    EXPECT_FALSE(browser.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(log.Matching("New list for index 2 requested, but there is no list template (see "
                           "attribute \"list-template\")")
                  .size(),
              1u);
    // The browser still answers.
    EXPECT_FALSE(browser.keyPressed(juce::KeyPress('a')));
}

TEST_F(MCBBrowserTest, TheColumnsScrollIntoViewWithAnAnimation)
{
    ASSERT_NO_FATAL_FAILURE(
        Build("close-on-click=\"0\" animation-duration-ms=\"100\"", 250, ThreeLevels, "Lead"));
    if (mBrowser == nullptr)
        return;
    ASSERT_EQ(mBrowser->GetColumns().size(), 1u);
    Widgets::ZoomableComponent& scroller = *mBrowser->GetZoomableComponent();
    Click(0, 0);
    Click(1, 0);
    ASSERT_EQ(mBrowser->GetColumns().size(), 3u);
    // The third column ends at 360: the view moves so that it ends at the view's right edge.
    EXPECT_EQ(mBrowser->GetScrollTarget(), 110);
    EXPECT_TRUE(mBrowser->IsScrollAnimationRunning());
    EXPECT_TRUE(::Talvesk::Test::PumpUntil([&] { return !mBrowser->IsScrollAnimationRunning(); }));
    EXPECT_EQ(scroller.GetViewport().getViewPositionX(), 110);
    // A leaf of the first column: the later columns stay in the container while the view
    // moves back, and leave once it is there.
    DeclarativeUI::SmartComponent* container = scroller.GetContentComponent();
    ASSERT_NE(container, nullptr);
    Click(0, 2);
    EXPECT_EQ(mBrowser->GetColumns().size(), 1u);
    EXPECT_EQ(container->GetChildCount(), 3u);
    EXPECT_TRUE(::Talvesk::Test::PumpUntil([&] { return !mBrowser->IsScrollAnimationRunning(); }));
    EXPECT_EQ(scroller.GetViewport().getViewPositionX(), 0);
    EXPECT_EQ(container->GetChildCount(), 1u);
}

TEST_F(MCBBrowserTest, PictureOfThreeColumnsWithSeparatorsASelectedAndAHoveredRow)
{
    ASSERT_NO_FATAL_FAILURE(Build(kStayOpen));
    if (mBrowser == nullptr)
        return;
    IMCBBrowserItem& hovered = *Column(0).GetItem(1);
    // The pointer over the row and on to its delete icon, which keeps the row hovered.
    MouseSynth(hovered).Enter();
    ASSERT_NE(hovered.GetDeleteIcon(), nullptr);
    EXPECT_TRUE(hovered.GetDeleteIcon()->isVisible());
    hovered.OnMouseEnter(*hovered.GetDeleteIcon(),
                         MouseSynth(*hovered.GetDeleteIcon()).Make({2.0f, 2.0f}, 0));
    juce::Image image(juce::Image::ARGB, 400, 140, true);
    {
        juce::Graphics graphics(image);
        graphics.fillAll(juce::Colours::black);
        mBrowser->paintEntireComponent(graphics, false);
    }
    ASSERT_TRUE(::Talvesk::Test::WritePicture(image, "mcb-three-columns.png"));
    const auto pixel = [&](const juce::Component& inComponent, int inX, int inY)
    {
        const juce::Point<int> at =
            mBrowser->getLocalPoint(&inComponent, juce::Point<int>(inX, inY));
        return image.getPixelAt(at.x, at.y).getARGB();
    };
    // Selected rows in every column, the hovered row, a plain row and a separator.
    EXPECT_EQ(pixel(*Column(2).GetItem(0), 110, 10), 0xFF3050A0u);
    EXPECT_EQ(pixel(*Column(1).GetItem(0), 110, 10), 0xFF3050A0u);
    EXPECT_EQ(pixel(hovered, 8, 3), 0xFF40A040u);
    EXPECT_EQ(pixel(hovered, 106, 10), 0xFFC03030u);
    // The factory leaf offers no removal outside the sound-design mode.
    EXPECT_EQ(Column(0).GetItem(2)->GetDeleteIcon(), nullptr);
    // Folders carry the sub-menu marker, leaves none.
    EXPECT_NE(Column(0).GetItem(0)->GetSubMenuIcon(), nullptr);
    EXPECT_EQ(Column(2).GetItem(0)->GetSubMenuIcon(), nullptr);
    EXPECT_EQ(pixel(*Column(2).GetItem(1), 110, 10), 0xFF202838u);
    EXPECT_EQ(pixel(*Column(2).GetItem(0), 110, 21), 0xFFE0E0E0u);
    // The columns stand side by side.
    EXPECT_EQ(Column(1).getX(), 120);
    EXPECT_EQ(Column(2).getX(), 240);
}
// Reads the keyboard focus: a server of its own (see cmake/xvfb/xvfb-exec.sh).
using MCBBrowserShowFocusTest = MCBBrowserTest;

// Opening builds the tree anew and takes the keyboard focus, so that the arrow keys move the
// pre-selection at once; hiding with a dispatcher attached leaves the hiding to it; a signal the
// browser does not have is logged and not passed on.
TEST_F(MCBBrowserShowFocusTest, ShowBuildsAnewAndTakesTheKeysHideLeavesItToTheDispatcher)
{
    using V = std::vector<Names>;
    int builds = 0;
    ASSERT_NO_FATAL_FAILURE(Build(kStayOpen, 360, [&] { ++builds; return ThreeLevels(); }));
    if (mBrowser == nullptr)
        return;
    mBrowser->toFront(true);
    ::Talvesk::Test::PumpMessages(50);
    mBrowser->Hide();
    EXPECT_EQ(mBrowser->mHideRequests, 1);
    EXPECT_TRUE(mBrowser->isVisible());
    EXPECT_FALSE(mBrowser->getWantsKeyboardFocus());
    mBrowser->giveAwayKeyboardFocus();
    ASSERT_FALSE(mBrowser->hasKeyboardFocus(true));
    const int before = builds;
    mBrowser->Show();
    EXPECT_EQ(builds, before + 1);
    EXPECT_TRUE(mBrowser->hasKeyboardFocus(true));
    EXPECT_EQ(AllShown(), (V{{"Bass*^", "Keys", "Lead"}, {"Deep*^", "Fat"}, {"Sub 1*^", "Sub 2"}}));

    ::Talvesk::Test::LogCapture log("gui error\n");
    const size_t relayed = mBrowser->mSignals.size();
    mBrowser->EmitSignal("NoSuchSignal", "x");
    EXPECT_EQ(log.Matching("Signal not found for browser Browser : NoSuchSignal").size(), 1u);
    EXPECT_EQ(mBrowser->mSignals.size(), relayed);
}

} // namespace
} // namespace Talvesk::JuceTalveskLib::MultiColumnBrowser

// The console's editor commands on components a fake editor holds: simulated mouse actions,
// clicks and a text box's text.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "basictools/platform/Platform.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/PresetBrowser/SmartFilledComponent.h"
#include "jucetalvesklib/src/PresetBrowser/SmartFilledController.h"
#include "jucetalvesklib/src/UserPresets/IPlaylistsMenu.h"
#include "jucetalvesklib/src/widgets/TextBox.h"
#include "testsupport/src/TempDir.h"
#include "wrapperlib/src/Remote/RemoteController.h"

namespace Talvesk::WrapperLib
{
namespace
{
using JuceTalveskLib::DeclarativeUI::SmartComponent;

struct RecordingComponent : SmartComponent
{
    explicit RecordingComponent(const std::string& inName) : SmartComponent(inName) {}
    void mouseDown(const juce::MouseEvent& inEvent) override
    {
        mCalls.push_back(std::string("down") + (IsHovered() ? " hovered" : ""));
        mPositions.push_back(inEvent.position);
    }
    void mouseUp(const juce::MouseEvent&) override
    {
        mCalls.push_back(std::string("up") + (IsHovered() ? " hovered" : ""));
    }
    std::vector<std::string> mCalls;
    std::vector<juce::Point<float>> mPositions;
};

struct RecordingTextBox : JuceTalveskLib::TextBox
{
    explicit RecordingTextBox(const std::string& inName) : TextBox(inName, {}) {}
    void SetTextBoxText(const std::string& inText) override { mTexts.push_back(inText); }
    std::vector<std::string> mTexts;
};

struct PlaylistTitles : SmartComponent, JuceTalveskLib::UserPresets::IPlaylistsMenu
{
    PlaylistTitles() : SmartComponent("Playlist Titles") {}
    void Rebuild(bool) override {}
    void SetCurrentIndex(int32_t) override {}
    void OpenPlaylistsView() override {}
};

struct EditorHost : IRemoteConsoleHost
{
    bool HasStandaloneListener() const override { return false; }
    void NotifyStandalone(int32_t, const void*, size_t) override {}
    bool HasUIBuilder() override { return mBuilt; }
    SmartComponent* FindComponent(const std::string& inName) override
    {
        if (!mBuilt)
            return nullptr;
        const auto found = mComponents.find(inName);
        return found == mComponents.end() ? nullptr : found->second;
    }
    JuceTalveskLib::DeclarativeUI::Slots* GetSlotTarget(const std::string& inName) override
    {
        if (inName == "Broken")
            throw CException("'Broken' not found in components and actions.", __FILE__, __LINE__);
        return FindComponent(inName);
    }
    bool mBuilt = true;
    std::map<std::string, SmartComponent*> mComponents;
};

class ConsoleEditor : public ::testing::Test
{
protected:
    ConsoleEditor()
    {
        auto host = std::make_unique<EditorHost>();
        mHost = host.get();
        mHost->mComponents = {{"Knob", &mKnob}, {"Name", &mName}};
        mConsole = std::make_unique<RemoteController>(std::move(host), "editor.control");
    }
    std::string Run(const std::string& inLine) { return mConsole->ProcessCommandLine(inLine); }

    juce::ScopedJuceInitialiser_GUI mJuce;
    ::Talvesk::Test::TempDir mRuntime{"kv-console-editor"};
    Platform::ScopedEnvironmentVariable mXdg{"XDG_RUNTIME_DIR", mRuntime.Path().string()};
    RecordingComponent mKnob{"Knob"};
    RecordingTextBox mName{"Name"};
    EditorHost* mHost = nullptr;
    std::unique_ptr<RemoteController> mConsole;
};

TEST_F(ConsoleEditor, MouseActionsAndClicks)
{
    struct EditorCase
    {
        std::string mLine;
        std::string mReply;
        std::vector<std::string> mCalls;
    };
    const EditorCase cases[] = {
        {"mouse down Knob", "Error: incorrect number of arguments in command 'mouse'.\n", {}},
        {"mouse down x Knob", "Simulated down", {"down"}},
        {"mouse up x Knob", "Simulated up", {"up"}},
        {"mouse press x Knob", "Error:  Action not found press", {}},
        {"mouse press x Missing", "Error: Component doesn't exist Missing", {}},
        // The hover form: flag, then component; any text but "true" turns it off.
        {"mouse hover true Knob", "Simulated hover", {}},
        {"mouse down x Knob", "Simulated down", {"down hovered"}},
        {"mouse hover TRUE Knob", "Simulated hover", {}},
        {"mouse down x Knob", "Simulated down", {"down"}},
        // A click is hovered, down, up, then no longer hovered.
        {"click Knob", "MouseClick Knob", {"down hovered", "up hovered"}},
        {"mouse up x Knob", "Simulated up", {"up"}},
        {"click Missing", "Error: Component doesn't exists ", {}},
        {"click Knob extra", "Error: incorrect number of arguments in command 'click'.\n", {}},
        {"click textbox Name", "Error: incorrect number of arguments in command 'textbox'.\n", {}},
        {"click textbox Knob hello", "Error: Component Knob doesn't exists", {}},
        {"click textbox Name hello", "Name", {}},
        {"debug_repaint 1", "", {}},
        {"click playlist", "Error: incorrect number of arguments in command 'playlist'", {}},
        {"click playlist 12", "Error, should be a number between 0-9", {}},
        {"click playlist a", "Error: Wrong index", {}},
        {"click playlist \"\"", "Error: Wrong index", {}},
        {"click playlist -", "Error: Wrong index", {}},
        {"click playlist 3",
         "Error: Couldn't get [Playlist Titles] (playlistsmenu) component ", {}},
    };
    for (const EditorCase& c : cases)
    {
        mKnob.mCalls.clear();
        EXPECT_EQ(Run(c.mLine), c.mReply) << c.mLine;
        EXPECT_EQ(mKnob.mCalls, c.mCalls) << c.mLine;
    }
    EXPECT_EQ(mName.mTexts, (std::vector<std::string>{"hello"}));
    // The playlist menu found, the selection goes to the preset browser (none here: the error
    // the console answers).
    PlaylistTitles titles;
    mHost->mComponents["Playlist Titles"] = &titles;
    EXPECT_THROW(Run("click playlist 3"), std::runtime_error);
    for (const juce::Point<float>& position : mKnob.mPositions)
        EXPECT_EQ(position, juce::Point<float>());
}

TEST_F(ConsoleEditor, SignalsRunTheReceiversSlotOnce)
{
    int shown = 0;
    mKnob.RegisterSlot<void()>("Show", [&] { ++shown; });
    EXPECT_EQ(Run("signal Show Knob"), "ShowKnob");
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Run("signal Show Knob"), "ShowKnob") << "the console's one signal is reused";
    EXPECT_EQ(shown, 2) << "the connection of the first command is gone";
    EXPECT_EQ(Run("signal Hide Knob"), "Error");
    EXPECT_EQ(Run("signal Show Missing"), "Error while sending signal : Missing");
    EXPECT_EQ(Run("signal Show Broken"), "Error while sending signal : Broken");
    EXPECT_EQ(Run("signal Show"), "Error: incorrect number of arguments in command 'signal'.\n");
    EXPECT_EQ(shown, 2);
}

// A filter controller of the test's names; an image path for every name.
struct NamesController : JuceTalveskLib::SmartFilledController
{
    explicit NamesController(const std::vector<std::string>& inNames)
    {
        mItems = inNames;
        SetMatchingItems(inNames);
    }
    std::string GetItemImage(const std::string& inName) override { return "/nowhere/" + inName + ".png"; }
};

TEST_F(ConsoleEditor, ClicksOnFilterColumnItemsAndTheirChildren)
{
    using JuceTalveskLib::SimpleFilledComponentAttributes;
    SimpleFilledComponentAttributes attributes;
    attributes.mItemHeight = 100;
    attributes.mElementsByRow = 2;
    JuceTalveskLib::DeclarativeUI::SShared shared;
    NamesController typeNames({"Bass", "Keys", "Pad"});
    NamesController bankNames({"Red", "Blue"});
    JuceTalveskLib::SmartFilledComponent types("Types", attributes);
    JuceTalveskLib::SmartFilledWithImage banks("Banks", attributes, {});
    for (auto* column : {&types, static_cast<JuceTalveskLib::SmartFilledComponent*>(&banks)})
    {
        column->setBounds(0, 0, 400, 200);
        column->InitAfterAllGUILoaded(shared);
    }
    types.SetFilterController(&typeNames);
    typeNames.AddView(&types);
    banks.SetFilterController(&bankNames);
    bankNames.AddView(&banks);
    mHost->mComponents["Types"] = &types;
    mHost->mComponents["Banks"] = &banks;

    const struct
    {
        std::string mLine;
        std::string mReply;
        std::vector<std::string> mSelected;
    } cases[] = {
        {"click smartfilled Types", "Error: incorrect number of arguments in command 'smartfilled'.\n", {}},
        {"click smartfilledchild Types 1 2",
         "Error: incorrect number of arguments in command 'smartfilledchild'.\n", {}},
        {"click smartfilled Knob 0", "Error: Component Knob doesn't exists", {}},
        {"click smartfilledchild Missing 0", "Error: Component Missing doesn't exists", {}},
        {"click smartfilled Types x", "Error: Wrong indexx", {}},
        {"click smartfilledchild Types x", "Error: Wrong index x", {}},
        {"click smartfilled Types 99", "Error: Component doesn't exists ", {}},
        {"click smartfilled Types -1", "Error: Component doesn't exists ", {}},
        {"click smartfilledchild Types 99", "Error: Component not found", {}},
        {"click smartfilledchild Types -1", "Error: Component not found", {}},
        // The item's own click: the column's controller takes the choice.
        {"click smartfilled Types 1", "MouseClick Types filters button 1", {"Keys"}},
        {"click smartfilled Types 2", "MouseClick Types filters button 2", {"Pad"}},
        {"click smartfilled Types 2", "MouseClick Types filters button 2", {}},
        // A plain item has no child.
        {"click smartfilledchild Types 0", "Error: Component doesn't exists ", {}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Run(c.mLine), c.mReply) << c.mLine;
        EXPECT_EQ(typeNames.GetSelectedItems(), c.mSelected) << c.mLine;
    }
    // An image column's item: its first child is its image.
    EXPECT_EQ(Run("click smartfilledchild Banks 1"), "MouseClick Banks image Blue");
    EXPECT_EQ(Run("click smartfilled Banks 0"), "MouseClick Banks filters button 0");
    EXPECT_EQ(bankNames.GetSelectedItems(), (std::vector<std::string>{"Red"}));
    typeNames.DetachAllViews();
    bankNames.DetachAllViews();
}

TEST_F(ConsoleEditor, BeforeTheEditorIsBuilt)
{
    mHost->mBuilt = false;
    EXPECT_EQ(Run("click Knob"), "Error: UIBuilder not ready yet");
    EXPECT_EQ(Run("click"), "Error: UIBuilder not ready yet");
    EXPECT_EQ(Run("mouse up x Knob"), "Error: Component doesn't exist Knob");
    EXPECT_EQ(Run("debug_repaint 1"), "");
    EXPECT_EQ(Run("signal Show Knob"), "Error: BaseController or UIBuilder not ready yet");
    EXPECT_TRUE(mKnob.mCalls.empty());
}
} // namespace
} // namespace Talvesk::WrapperLib

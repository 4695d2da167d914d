/*
 * Parses and formats keyboard shortcuts, builds accessibility layers from XML and follows the Tab
 * order through them. The layer tests share a fixture: Add creates named components on a desktop
 * window, Read passes the layer nodes to the manager and builds them, Focus tells a layer where
 * the focus is, and Next asks for the following component. Components have to be added before Read
 * builds the layers, which look them up by name. A layer remembers its current component and
 * sub-layer, so the answer from Next depends on the Focus calls made before it. Layers and
 * components refer to each other without owning each other, and either side may be destroyed
 * first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/Actions/AccessibilityLayersManager.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/PresetBrowser/SimpleFilledComponent.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using DeclarativeUI::ISmartComponentListener;
using DeclarativeUI::SmartComponent;
using Test::XmlSnippet;

using ActionTest::ErrorOf;

// Shift counts 1, Ctrl, Cmd and Command count 2, and Alt counts 4, so Command+Alt gives 6.
// Modifier names are case-sensitive, while the key is stored in lower case.
TEST(Shortcut, ParseReadsModifiersAndKey)
{
    struct Case
    {
        std::string mText;
        int32_t mModifiers;
        int32_t mKey;
        std::string mLogged;
    };
    // A bad token ends the parse. Modifiers read before it are lost, but a key already read stays:
    // "x+Alt+F4" leaves modifiers 0 and key 'x'. An empty token, as in "Ctrl++" or "+a", is bad
    // too, and the message then starts with nothing before its colon.
    const Case cases[] = {
        {"Ctrl+Shift+K", 3, 'k', ""},
        {"Shift+Ctrl+k", 3, 'k', ""},
        {"Cmd+s", 2, 's', ""},
        {"Command+Alt+1", 6, '1', ""},
        {"Ctrl+Ctrl+a", 4, 'a', ""}, // repeated modifiers add
        {"a+B", 0, 'b', ""},         // a later key replaces an earlier one
        {"Shift+", 1, 0, ""},        // a trailing "+" adds no token
        {"", 0, 0, ""},
        {"Ctrl++", 0, 0, " : invalid token while parsing Ctrl++ as a shorcut string"},
        {"+a", 0, 0, " : invalid token while parsing +a as a shorcut string"},
        {"ctrl+a", 0, 0, "ctrl : invalid token while parsing ctrl+a as a shorcut string"},
        {"x+Alt+F4", 0, 'x', "F4 : invalid token while parsing x+Alt+F4 as a shorcut string"},
    };
    for (const Case& c : cases)
    {
        ::Talvesk::Test::LogCapture log("common warning\n");
        Shortcut shortcut{c.mText, nullptr, 0, 0};
        shortcut.Parse();
        EXPECT_EQ(shortcut.mModifiers, c.mModifiers) << c.mText;
        EXPECT_EQ(shortcut.mKey, c.mKey) << c.mText;
        // An empty mLogged means that the parse must log nothing at all.
        const std::vector<std::string> expected =
            c.mLogged.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.mLogged};
        EXPECT_EQ(log.Messages(), expected) << c.mText;
        for (const std::string& level : log.Levels())
            EXPECT_EQ(level, "error");
    }
}

TEST(Shortcut, KeyPressTextsRoundTrip)
{
    // The text lists modifiers in the fixed order Ctrl, Shift, Alt, whatever their values: 7 is
    // 2+1+4. Only the low eight bits of the key count, so 'A' + 256 still gives "a", and a
    // modifier bit outside the three known ones, here 8, is dropped.
    const std::tuple<int32_t, int32_t, std::string> cases[] = {
        {3, 'K', "Ctrl+Shift+k"}, {0, 'A', "a"},       {7, 'x', "Ctrl+Shift+Alt+x"},
        {4, 'A' + 256, "Alt+a"},  {1, '1', "Shift+1"}, {8 | 2, 'q', "Ctrl+q"},
    };
    for (const auto& [modifiers, key, text] : cases)
        EXPECT_EQ(ShortcutToString(modifiers, key), text);

    // Covers the eight modifier combinations with nine keys. Parsing a formatted text must return
    // the same numbers, and normalizing it must change nothing.
    for (int32_t modifiers = 0; modifiers < 8; ++modifiers)
        for (const char key : std::string("abcxyz059"))
        {
            Shortcut parsed{ShortcutToString(modifiers, key), nullptr, 0, 0};
            parsed.Parse();
            EXPECT_EQ(parsed.mModifiers, modifiers) << parsed.mText;
            EXPECT_EQ(parsed.mKey, key) << parsed.mText;
            EXPECT_EQ(NormalizeShortcutKey(parsed.mText), parsed.mText);
        }

    ::Talvesk::Test::LogCapture log("common warning\n");
    // A key code of zero or below gives an empty text and logs the code, even when modifiers are
    // set.
    EXPECT_EQ(ShortcutToString(2, 0), "");
    EXPECT_EQ(ShortcutToString(0, -5), "");
    EXPECT_EQ(log.Messages(),
              (std::vector<std::string>{"0 : Invalid key code, cannot create a shortcut string",
                                        "-5 : Invalid key code, cannot create a shortcut string"}));
    // Only the letter of the key changes; an empty text stays empty.
    EXPECT_EQ(NormalizeShortcutKey("Ctrl+K"), "Ctrl+k");
    EXPECT_EQ(NormalizeShortcutKey(""), "");
}

// The toolkit installs its tolerant X error handlers only in an application; without them the
// first harmless error of the virtual X server ends the process.
struct DesktopWindowsAllowed
{
    // JUCE takes the process for an application as soon as this pointer is set. The function may
    // return null because no application object is wanted. As a base class of the fixture, this
    // runs before mJuce starts the toolkit.
    DesktopWindowsAllowed()
    {
        juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase*
        { return nullptr; };
    }
};

// A desktop window holding the named components, all focusable; the build context over them.
class LayersTest : public ::testing::Test, private DesktopWindowsAllowed
{
protected:
    // The root has to be on the desktop and visible, otherwise nothing inside it counts as showing
    // and no component could take the focus.
    LayersTest()
    {
        mShared.mRootComponent = &mRoot;
        mRoot.setBounds(0, 0, 300, 200);
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
    }
    // The manager goes first, while the components its layers point to still exist. The components
    // then leave the root before they are deleted, and the window is closed before mJuce shuts the
    // toolkit down.
    ~LayersTest() override
    {
        mManager.reset();
        for (auto& [name, component] : mOwned)
            mRoot.removeChildComponent(component.get());
        mOwned.clear();
        mRoot.removeFromDesktop();
    }

    // Adding a name a second time deletes the earlier component and registers the new one in its
    // place, which lets a test loop start each round with fresh components.
    SmartComponent& Add(const std::string& inName)
    {
        auto& owned = mOwned[inName];
        owned = std::make_unique<SmartComponent>(inName);
        mRoot.addAndMakeVisible(owned.get());
        owned->setBounds(0, 0, 10, 10);
        owned->setWantsKeyboardFocus(true);
        mComponents[inName] = owned.get();
        return *owned;
    }
    // Reads every top-level "accessibilitylayer" of the snippet, then builds the layers.
    void Read(const std::string& inXml, bool inBuild = true)
    {
        // Kept in a member so that the parsed nodes outlive this call.
        mXml = std::make_unique<XmlSnippet>(inXml);
        // The title is read without a check, so each top-level node of a snippet must have one.
        for (auto* node = mXml->Root()->first_node(); node != nullptr; node = node->next_sibling())
            mManager->AddLayer(*node, node->first_attribute("title")->value(), mShared, {}, 0);
        if (inBuild)
            mManager->BuildLayers(mShared);
    }
    SmartComponent* Next(SmartComponent& inFrom, bool inForward = true)
    {
        // Asks for the neighbour without moving the focus; a test that walks on has to call Focus
        // itself.
        return FindNextFocusableComponent(&inFrom, inForward);
    }
    // What focusing the component tells its layer.
    static void Focus(SmartComponent* inComponent)
    {
        // Tells the layer directly instead of grabbing the real keyboard focus, so tests of the
        // order do not depend on the window system. A component without a layer is passed over.
        if (AccessibilityLayer* layer = AccessibilityLayer::Of(inComponent))
            layer->OnFocusGained(*inComponent);
    }

    // Declared first, so the toolkit starts before any component is built and ends after the last
    // one is gone.
    juce::ScopedJuceInitialiser_GUI mJuce;
    SmartComponent mRoot{"root"};
    std::unordered_map<std::string, std::unique_ptr<SmartComponent>> mOwned;
    DeclarativeUI::SShared mShared;
    // These two are references into mShared and must be declared after it. Changing them changes
    // what the manager sees when it builds.
    std::unordered_map<std::string, SmartComponent*>& mComponents = mShared.mComponents;
    std::unordered_map<std::string, ISmartComponentListener*>& mActions = mShared.mActions;
    std::unique_ptr<XmlSnippet> mXml;
    std::unique_ptr<AccessibilityLayersManager> mManager =
        std::make_unique<AccessibilityLayersManager>();
};

TEST_F(LayersTest, ShortcutsRegisterAsWrittenAndMatchTheFormattedKeyPress)
{
    ::Talvesk::Test::LogCapture log("common warning\n");
    for (const char* name : {"save", "load", "mute", "solo", "undo"})
        Add(name);
    // Gives "undo" texts beforehand, so that the test can show them being cleared by an entry that
    // has none.
    mComponents.at("undo")->SetAccessibilityTexts("old", "old", "old", false);
    Read("<a><accessibilitylayer title='Main Layer'>"
         "<smartcomponent title='save' name='Save button' description='Saves' help='Save' "
         "shortcut='Ctrl+Shift+K'/>"
         "<smartcomponent title='load' shortcut='Shift+Ctrl+j'/>"
         "<smartcomponent title='mute' shortcut='Cmd+m'/>"
         "<smartcomponent title='solo' shortcut='Ctrl++'/>"
         "<smartcomponent title='undo'/>"
         "</accessibilitylayer></a>");

    const auto& shortcuts = mManager->GetShortcuts();
    // Four of the five entries have a shortcut; "undo" has none.
    ASSERT_EQ(shortcuts.size(), 4u);
    // The table is keyed by the text with its key in lower case, while mText keeps what was
    // written.
    EXPECT_EQ(shortcuts.at("Ctrl+Shift+k").mComponent, mComponents.at("save"));
    EXPECT_EQ(shortcuts.at("Ctrl+Shift+k").mText, "Ctrl+Shift+K");
    EXPECT_EQ(shortcuts.at("Shift+Ctrl+j").mModifiers, 3);
    EXPECT_EQ(shortcuts.at("Cmd+m").mModifiers, 2);
    EXPECT_EQ(shortcuts.at("Cmd+m").mKey, 'm');
    // A text that cannot be parsed is still listed under its own spelling, next to the logged
    // error.
    EXPECT_EQ(shortcuts.count("Ctrl++"), 1u);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{
                                  " : invalid token while parsing Ctrl++ as a shorcut string"});

    // A key press is formatted first and then looked up as text. Modifiers 3 with 'j' become
    // "Ctrl+Shift+j", which is not the registered "Shift+Ctrl+j", and 2 with 'm' becomes "Ctrl+m",
    // not "Cmd+m". Only shortcuts written in the formatted order and names are found this way.
    EXPECT_EQ(mManager->FindShortcutComponent(3, 'K'), mComponents.at("save"));
    EXPECT_EQ(mManager->FindShortcutComponent(3, 'j'), nullptr);
    EXPECT_EQ(mManager->FindShortcutComponent(2, 'm'), nullptr);

    const SmartComponent& save = *mComponents.at("save");
    EXPECT_EQ(save.getTitle(), "Save button");
    EXPECT_EQ(save.getDescription(), "Saves");
    // The help text is the shortcut as it was written, a separator and the entry's own help.
    // Without help it ends right after the separator, as for "load".
    EXPECT_EQ(save.getHelpText(), "Shortcut: Ctrl+Shift+K . Save");
    EXPECT_EQ(mComponents.at("load")->getHelpText(), "Shortcut: Shift+Ctrl+j . ");
    // Absent texts clear what the component had.
    EXPECT_EQ(mComponents.at("undo")->getTitle(), "");
    EXPECT_EQ(mComponents.at("undo")->getHelpText(), "");
}

// A filter list's entry sets its arrow-key switch and its items' title ending; absent, both
// stay; on another component both are ignored.
TEST_F(LayersTest, FilterListEntriesSetTheArrowKeysAndTheTitleEnding)
{
    const std::string kDefaultEnd = ", use arrow keys to navigate through.";
    struct Case
    {
        const char* mAttributes;
        bool mArrowKeys;
        std::string mTitle;
    };
    // 'ON' is looked up as a numeric constant, and its 0.8 rounds to true. '${END}' is expanded as
    // a string constant, so both kinds must be registered before Read.
    const Case cases[] = {
        {"", true, "Bass" + kDefaultEnd},
        {"simplefilled-arrow-keys-navigation='false'", false, "Bass" + kDefaultEnd},
        {"simplefilled-arrow-keys-navigation='ON'", true, "Bass" + kDefaultEnd},
        {"simplefilled-accessibility-title-end=', a type'", true, "Bass, a type"},
        {"simplefilled-arrow-keys-navigation='0' simplefilled-accessibility-title-end='${END}'",
         false, "Bass, press Tab"},
    };
    mShared.SetSyntaxVersion(2);
    mShared.AddStringConstant("END", ", press Tab", false);
    mShared.mDoubleConstants["ON"] = 0.8;
    Add("button");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mAttributes);
        SimpleFilledComponent list("types", SimpleFilledComponentAttributes{});
        mRoot.addAndMakeVisible(list);
        // The item exists before the layers are built, so its button has to receive the title
        // ending afterwards.
        list.SetItems({"Bass"}, false, false);
        mComponents["types"] = &list;
        mManager = std::make_unique<AccessibilityLayersManager>();
        // Layers register in mActions under their titles. Entries from the previous round's
        // manager would otherwise still hold "Main Layer".
        mActions.clear();
        Read(std::string(
                 "<a><accessibilitylayer title='Main Layer'><smartcomponent title='types' ") +
             c.mAttributes + "/><smartcomponent title='button' " + c.mAttributes +
             "/></accessibilitylayer></a>");
        ASSERT_EQ(list.GetItemButtons().size(), 1u);
        EXPECT_EQ(list.GetItemButtons()[0]->getTitle().toStdString(), c.mTitle);
        // An empty list answers Home itself only while the arrow keys navigate it.
        list.SetItemCount(0);
        EXPECT_EQ(list.keyPressed(juce::KeyPress(juce::KeyPress::homeKey)), c.mArrowKeys);
        // The list is a local of this round, so the manager, the component table and the root all
        // have to let go of it before it is destroyed.
        mManager.reset();
        mComponents.erase("types");
        mRoot.removeChildComponent(&list);
    }
    // The button carried the same attributes in every round and took nothing from them.
    EXPECT_EQ(mComponents.at("button")->getTitle(), "");
}

TEST_F(LayersTest, DeclarationErrors)
{
    Add("a");
    Add("b");
    // Ctrl+K and Ctrl+k clash because shortcuts are compared with the key in lower case. A nested
    // layer needs a title just as a component entry does. Naming a component that does not exist
    // is an error, and so is listing one twice in the same layer.
    const std::pair<std::string, std::string> cases[] = {
        {"<a><accessibilitylayer title='Main Layer'><smartcomponent title='a' shortcut='Ctrl+K'/>"
         "<smartcomponent title='b' shortcut='Ctrl+k'/></accessibilitylayer></a>",
         "[AccessibilityLayersManager] The shortcut Ctrl+k is already used "},
        {"<a><accessibilitylayer title='Main Layer'><button title='a'/></accessibilitylayer></a>",
         "[AccessibilityLayersManager] Unknown node button "},
        {"<a><accessibilitylayer title='Main Layer'><smartcomponent name='a'/>"
         "</accessibilitylayer></a>",
         "Attribute (title) required not defined"},
        {"<a><accessibilitylayer title='Main Layer'><accessibilitylayer/></accessibilitylayer></a>",
         "Attribute (title) required not defined"},
        {"<a><accessibilitylayer title='Main Layer'><smartcomponent title='ghost'/>"
         "</accessibilitylayer></a>",
         "[AccessibilityLayer] The component ghost, child of the accessibility layer Main Layer "
         "has not been found."},
        {"<a><accessibilitylayer title='Main Layer'><smartcomponent title='a'/>"
         "<smartcomponent title='a'/></accessibilitylayer></a>",
         "[AccessibilityLayer] The component a is already a child of Main Layer"},
    };
    for (const auto& [xml, error] : cases)
    {
        // A failed read may leave a half-filled manager, so each case starts with a new one and an
        // empty action table.
        mManager = std::make_unique<AccessibilityLayersManager>();
        mActions.clear();
        EXPECT_EQ(ErrorOf([&] { Read(xml); }), error) << xml;
    }

    // An unbuilt component's title stays listed, its other attributes unread.
    mManager = std::make_unique<AccessibilityLayersManager>();
    // Components are looked up while building, not while reading, so the unknown name raises no
    // error here.
    Read("<a><accessibilitylayer title='Main Layer'><smartcomponent title='ghost' "
         "shortcut='Ctrl+g'/></accessibilitylayer></a>",
         false);
    // The shortcut belongs to an entry whose component was not there, so it was not registered.
    EXPECT_TRUE(mManager->GetShortcuts().empty());
    EXPECT_EQ(mManager->GetDescriptions().at("Main Layer").mComponentTitles,
              std::vector<std::string>{"ghost"});
}

// "Placed" is written twice. The empty nested node gives it its position inside the main layer,
// and the top-level node of the same title gives it its component and its keep-focus setting.
TEST_F(LayersTest, LayersNestByIndexAndMergeByTitle)
{
    for (const char* name : {"a", "z1", "z2", "p", "lone"})
        Add(name);
    mActions["Taken"] = nullptr;
    Read("<a>"
         "<accessibilitylayer title='Main Layer'>"
         "<accessibilitylayer title='Z'><smartcomponent title='z1'/><smartcomponent title='z2'/>"
         "</accessibilitylayer>"
         "<accessibilitylayer title='A'><smartcomponent title='a'/></accessibilitylayer>"
         "<accessibilitylayer title='Placed'/>"
         "</accessibilitylayer>"
         "<accessibilitylayer title='Placed' keep-focus='1'><smartcomponent title='p'/>"
         "</accessibilitylayer>"
         "<accessibilitylayer title='Lonely'><smartcomponent title='lone'/></accessibilitylayer>"
         "<accessibilitylayer title='Taken'><accessibilitylayer title='Sub'/></accessibilitylayer>"
         "</a>");

    AccessibilityLayer* main = mManager->GetMainLayer();
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(main->GetSubLayers().size(), 3u);
    // Sub-layers keep the order of the document: Z comes before A.
    EXPECT_EQ(main->GetSubLayers()[0]->GetListenerName(), "Z");
    EXPECT_EQ(main->GetSubLayers()[1]->GetListenerName(), "A");
    AccessibilityLayer* placed = main->GetSubLayers()[2];
    EXPECT_EQ(placed->GetListenerName(), "Placed");
    // The index counts the sub-layers before it, here Z at 0 and A at 1.
    EXPECT_EQ(placed->GetIndex(), 2);
    EXPECT_TRUE(placed->GetKeepFocus());
    EXPECT_EQ(placed->GetParent(), main);
    EXPECT_EQ(placed->GetComponents(), std::vector<SmartComponent*>{mComponents.at("p")});
    EXPECT_EQ(AccessibilityLayer::Of(mComponents.at("p")), placed);
    EXPECT_EQ(&placed->GetManager(), mManager.get());

    // The main layer has no components of its own, so the search goes down into the first
    // sub-layer for the start and into the last one for the end.
    EXPECT_EQ(mManager->GetBoundaryComponent(true), mComponents.at("z1"));
    EXPECT_EQ(mManager->GetBoundaryComponent(false), mComponents.at("p"));

    // A top-level layer other than the main one that nothing places makes no layer.
    EXPECT_EQ(mManager->FindLayer("Lonely"), nullptr);
    EXPECT_EQ(AccessibilityLayer::Of(mComponents.at("lone")), nullptr);
    // Its nested layer has a parent title, so it is made, parentless.
    ASSERT_NE(mManager->FindLayer("Sub"), nullptr);
    EXPECT_EQ(mManager->FindLayer("Sub")->GetParent(), nullptr);
    EXPECT_EQ(mActions.at("Z"), main->GetSubLayers()[0]);
    // No layer was made for "Taken" either, so the null entry set at the top is still there.
    EXPECT_EQ(mActions.at("Taken"), nullptr);
}

// "root" is not in mComponents; the name is matched against the context's root component instead.
TEST_F(LayersTest, TheRootCanBeNamedThoughNotRegistered)
{
    SmartComponent& a = Add("a");
    Read("<a><accessibilitylayer title='Main Layer'><smartcomponent title='root'/>"
         "<smartcomponent title='a'/></accessibilitylayer></a>");
    EXPECT_EQ(mManager->GetMainLayer()->GetComponents(),
              (std::vector<SmartComponent*>{&mRoot, &a}));
    EXPECT_EQ(mManager->GetBoundaryComponent(true), &mRoot);
    EXPECT_EQ(mManager->GetBoundaryComponent(false), &a);
}

// First a component is deleted while its layer lives on, then the manager while a component lives
// on. Each side has to remove itself from the other.
TEST_F(LayersTest, EitherTheComponentOrTheLayerMayGoFirst)
{
    Add("a");
    Add("b");
    Read("<a><accessibilitylayer title='Main Layer'><smartcomponent title='a'/>"
         "<smartcomponent title='b'/></accessibilitylayer></a>");
    SmartComponent* b = mComponents.at("b");
    mRoot.removeChildComponent(b);
    // This deletes the component; nothing tells the layer separately.
    mOwned.erase("b");
    mComponents.erase("b");
    // The deleted component has left its layer (its own record went with it).
    EXPECT_EQ(mManager->GetMainLayer()->GetComponents(),
              std::vector<SmartComponent*>{mComponents.at("a")});

    SmartComponent* a = mComponents.at("a");
    // The layers go with the manager, and the surviving component must no longer lead to one.
    mManager.reset();
    EXPECT_EQ(AccessibilityLayer::Of(a), nullptr);
    EXPECT_EQ(FindNextFocusableComponent(a, true), nullptr);
}

// Null covers both situations: no layers read at all, and a main layer that holds nothing.
TEST_F(LayersTest, BoundaryWithoutComponents)
{
    EXPECT_EQ(mManager->GetBoundaryComponent(true), nullptr);
    Read("<a><accessibilitylayer title='Main Layer'/></a>");
    ASSERT_NE(mManager->GetMainLayer(), nullptr);
    EXPECT_EQ(mManager->GetBoundaryComponent(true), nullptr);
    EXPECT_EQ(mManager->GetBoundaryComponent(false), nullptr);
}

// The two nodes ask for X to contain Y and for Y to contain X. One of these links is refused with
// a single warning.
TEST_F(LayersTest, ALayerCannotLieInsideItself)
{
    ::Talvesk::Test::LogCapture log("gui warning\n");
    Add("x");
    Read("<a><accessibilitylayer title='Main Layer'><accessibilitylayer title='X'>"
         "<smartcomponent title='x'/><accessibilitylayer title='Y'/></accessibilitylayer>"
         "</accessibilitylayer>"
         "<accessibilitylayer title='Y'><accessibilitylayer title='X'/></accessibilitylayer></a>");
    AccessibilityLayer* x = mManager->FindLayer("X");
    AccessibilityLayer* y = mManager->FindLayer("Y");
    ASSERT_NE(x, nullptr);
    ASSERT_NE(y, nullptr);
    // The test leaves open which link was refused; what counts is that one of the two layers has
    // no parent, so climbing through the parents comes to an end.
    EXPECT_TRUE(x->GetParent() == nullptr || y->GetParent() == nullptr);
    EXPECT_EQ(log.Matching("cannot be inside").size(), 1u);
    // The Tab order ends instead of climbing forever.
    Focus(mComponents.at("x"));
    EXPECT_EQ(Next(*mComponents.at("x")), nullptr);
}

TEST_F(LayersTest, TabSkipsWhatCannotTakeTheFocus)
{
    // Each entry makes the middle component unable to take the focus in one particular way. The
    // last one takes it out of the window, leaving it without a parent and not on the desktop
    // itself.
    const std::vector<std::pair<std::string, std::function<void(SmartComponent&)>>> blockers = {
        {"hidden", [](SmartComponent& ioC) { ioC.setVisible(false); }},
        {"disabled", [](SmartComponent& ioC) { ioC.setEnabled(false); }},
        {"no focus", [](SmartComponent& ioC) { ioC.setWantsKeyboardFocus(false); }},
        {"not accessible", [](SmartComponent& ioC) { ioC.setAccessible(false); }},
        {"top level off the desktop",
         [this](SmartComponent& ioC) { mRoot.removeChildComponent(&ioC); }},
    };
    for (const auto& [what, block] : blockers)
    {
        // The layers of the previous round still refer to components that Add is about to replace,
        // so they are dropped first.
        mManager = std::make_unique<AccessibilityLayersManager>();
        mActions.clear();
        SmartComponent& a = Add("a");
        SmartComponent& b = Add("b");
        SmartComponent& c = Add("c");
        Read("<a><accessibilitylayer title='Main Layer'><smartcomponent title='a'/>"
             "<smartcomponent title='b'/><smartcomponent title='c'/></accessibilitylayer></a>");
        // The first question shows that b is the normal neighbour of a. After blocking, the step
        // must jump over b in both directions.
        Focus(&a);
        EXPECT_EQ(Next(a), &b) << what;
        block(b);
        EXPECT_EQ(Next(a), &c) << what;
        Focus(&c);
        EXPECT_EQ(Next(c, false), &a) << what;
    }
    // Without a start, or from a component that no layer lists, there is no next component.
    EXPECT_EQ(FindNextFocusableComponent(nullptr, true), nullptr);
    SmartComponent& outside = Add("outside");
    EXPECT_EQ(Next(outside), nullptr);
}

// The group itself is in no layer. Its child is skipped all the same, because being enabled and
// showing also depends on the parents.
TEST_F(LayersTest, AParentDisabledOrHiddenBlocksItsChildren)
{
    SmartComponent& a = Add("a");
    SmartComponent& group = Add("group");
    auto inner = std::make_unique<SmartComponent>("inner");
    group.addAndMakeVisible(inner.get());
    inner->setWantsKeyboardFocus(true);
    mComponents["inner"] = inner.get();
    SmartComponent& c = Add("c");
    Read("<a><accessibilitylayer title='Main Layer'><smartcomponent title='a'/>"
         "<smartcomponent title='inner'/><smartcomponent title='c'/></accessibilitylayer></a>");
    Focus(&a);
    EXPECT_EQ(Next(a), inner.get());
    group.setEnabled(false);
    EXPECT_EQ(Next(a), &c);
    // Enabled again first, so that the second step tests the hidden parent alone.
    group.setEnabled(true);
    group.setVisible(false);
    EXPECT_EQ(Next(a), &c);
    // "inner" belongs to this test and not to the fixture, so the manager and the group must
    // release it before it is destroyed here.
    mManager.reset();
    group.removeChildComponent(inner.get());
}

// The component's own key handling: Tab and Shift+Tab follow the layer, a shortcut jumps to its
// component, and a focused component that goes away hands the focus on.
TEST_F(LayersTest, KeysOfALayersComponentMoveTheFocus)
{
    SmartComponent& a = Add("a");
    SmartComponent& b = Add("b");
    SmartComponent& c = Add("c");
    SmartComponent& outside = Add("outside");
    Read("<a><accessibilitylayer title='Main Layer'><smartcomponent title='a'/>"
         "<smartcomponent title='b'/><smartcomponent title='c' shortcut='Ctrl+k'/>"
         "</accessibilitylayer></a>");
    EXPECT_EQ(a.GetAccessibilityLayer(), mManager->GetMainLayer());
    EXPECT_EQ(outside.GetAccessibilityLayer(), nullptr);
    const juce::KeyPress tab(juce::KeyPress::tabKey);
    const juce::KeyPress shiftTab(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0);

    // Real focus is needed from here on, because the checks ask the window system's view and not
    // just the layer.
    a.grabKeyboardFocus();
    ASSERT_TRUE(a.hasKeyboardFocus(false));
    EXPECT_TRUE(a.keyPressed(tab));
    EXPECT_TRUE(b.hasKeyboardFocus(false));
    EXPECT_TRUE(b.keyPressed(shiftTab));
    EXPECT_TRUE(a.hasKeyboardFocus(false));
    // The shortcut works from any component of the layer and moves the focus straight to c,
    // passing over b.
    EXPECT_TRUE(a.keyPressed(juce::KeyPress('k', juce::ModifierKeys::ctrlModifier, 'k')));
    EXPECT_TRUE(c.hasKeyboardFocus(false));
    // Not a shortcut, or not in a layer: the key goes on.
    EXPECT_FALSE(c.keyPressed(juce::KeyPress('k', juce::ModifierKeys::altModifier, 'k')));
    EXPECT_FALSE(outside.keyPressed(juce::KeyPress('k', juce::ModifierKeys::ctrlModifier, 'k')));
    EXPECT_FALSE(outside.keyPressed(tab));

    // Nothing after c takes the focus: the main layer's first component does.
    b.setVisible(false);
    a.setWantsKeyboardFocus(false);
    EXPECT_TRUE(c.keyPressed(tab));
    // Puts a and b back in order for the deletion that follows.
    a.setWantsKeyboardFocus(true);
    b.setVisible(true);

    b.grabKeyboardFocus();
    ASSERT_TRUE(b.hasKeyboardFocus(false));
    // Deleting b while it has the focus must pass the focus to its successor c and take b out of
    // the layer.
    mOwned.erase("b");
    mComponents.erase("b");
    EXPECT_TRUE(c.hasKeyboardFocus(false));
    EXPECT_EQ(mManager->GetMainLayer()->GetComponents(), (std::vector<SmartComponent*>{&a, &c}));
}

// With keep-focus the order wraps around, so a search among components that all refuse the focus
// would go on forever without a limit. It stops after one round and logs a notice that names the
// start.
TEST_F(LayersTest, SearchEndsAfterOneRound)
{
    ::Talvesk::Test::LogCapture log("gui notice\n");
    for (const char* name : {"a", "b", "c"})
        Add(name).setWantsKeyboardFocus(false);
    Read("<a><accessibilitylayer title='Main Layer' keep-focus='true'><smartcomponent title='a'/>"
         "<smartcomponent title='b'/><smartcomponent title='c'/></accessibilitylayer></a>");
    Focus(mComponents.at("a"));
    EXPECT_EQ(Next(*mComponents.at("a")), nullptr);
    EXPECT_EQ(log.Matching("No component can take the focus after one round of the Tab order "
                           "from a")
                  .size(),
              1u);
    // Also when the start itself is outside the cycle the order keeps.
    Focus(mComponents.at("b"));
    EXPECT_EQ(Next(*mComponents.at("b"), false), nullptr);
}

// Once the walk has settled, a round is a, p1, p2, b, q1: each component of the main layer is
// followed by the sub-layer at the same position, and keep-focus leads from q1 back to a. The very
// first press goes from a straight to b, so P is entered only in the second round.
TEST_F(LayersTest, TabOrderWalksSubLayersAndWrapsWithKeepFocus)
{
    for (const char* name : {"a", "b", "p1", "p2", "q1"})
        Add(name);
    Read("<a><accessibilitylayer title='Main Layer' keep-focus='1'>"
         "<smartcomponent title='a'/><smartcomponent title='b'/>"
         "<accessibilitylayer title='P'><smartcomponent title='p1'/><smartcomponent title='p2'/>"
         "</accessibilitylayer>"
         "<accessibilitylayer title='Q'><smartcomponent title='q1'/></accessibilitylayer>"
         "</accessibilitylayer></a>");
    SmartComponent* at = mComponents.at("a");
    Focus(at);
    std::vector<std::string> order;
    for (int press = 0; press < 8; ++press)
    {
        at = Next(*at);
        ASSERT_NE(at, nullptr);
        // The layers have to hear about every step, since the next one is worked out from their
        // current positions.
        Focus(at);
        order.push_back(at->getName().toStdString());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"b", "q1", "a", "p1", "p2", "b", "q1", "a"}));
}
// With a and b listed and b current at 1, inserting c at 1 pushes b to 2 and the current index
// follows it. Inserting d at 3, the end of the list, leaves it at 2.
TEST_F(LayersTest, ComponentsInsertedKeepTheCurrentOne)
{
    SmartComponent& a = Add("a");
    SmartComponent& b = Add("b");
    SmartComponent& c = Add("c");
    SmartComponent& d = Add("d");
    Read("<a><accessibilitylayer title='Main Layer'><smartcomponent title='a'/>"
         "<smartcomponent title='b'/></accessibilitylayer></a>");
    AccessibilityLayer& layer = *mManager->GetMainLayer();
    Focus(&b);
    EXPECT_EQ(layer.GetCurrentComponent(), 1);
    EXPECT_TRUE(layer.AddComponent(&c, 1)); // at the current index: b stays current
    EXPECT_EQ(layer.GetCurrentComponent(), 2);
    EXPECT_TRUE(layer.AddComponent(&d, 3)); // after it: nothing moves
    EXPECT_EQ(layer.GetCurrentComponent(), 2);
    EXPECT_EQ(layer.GetComponents(), (std::vector<SmartComponent*>{&a, &c, &b, &d}));
    EXPECT_FALSE(layer.AddComponent(nullptr, 0));
    // The list holds four components, so 5 lies past the end and -1 before the start. Both are
    // refused with false although d is already listed, so the position is checked before
    // duplicates are.
    EXPECT_FALSE(layer.AddComponent(&d, 5));
    EXPECT_FALSE(layer.AddComponent(&d, -1));
    // A duplicate at a valid position is an error and not a plain false.
    EXPECT_EQ(ErrorOf([&] { layer.AddComponent(&a, 0); }),
              "[AccessibilityLayer] The component a is already a child of Main Layer");
}

// Focusing z makes S2, at index 2, the current sub-layer, and this stays so when the focus goes to
// a. Going backwards from a then enters S1, the one before it, at its last component x2 and not at
// x1.
TEST_F(LayersTest, ShiftTabEntersTheSubLayerBeforeAtItsEnd)
{
    for (const char* name : {"a", "s0", "x1", "x2", "z"})
        Add(name);
    Read("<a><accessibilitylayer title='Main Layer'><smartcomponent title='a'/>"
         "<accessibilitylayer title='S0'><smartcomponent title='s0'/></accessibilitylayer>"
         "<accessibilitylayer title='S1'><smartcomponent title='x1'/><smartcomponent "
         "title='x2'/></accessibilitylayer>"
         "<accessibilitylayer title='S2'><smartcomponent title='z'/></accessibilitylayer>"
         "</accessibilitylayer></a>");
    Focus(mComponents.at("z"));
    EXPECT_EQ(mManager->GetMainLayer()->GetCurrentSubLayer(), 2);
    Focus(mComponents.at("a"));
    EXPECT_EQ(Next(*mComponents.at("a"), false), mComponents.at("x2"));
}

TEST_F(LayersTest, AKeepFocusLayerWithNothingShowingLetsTheFocusGo)
{
    for (const char* name : {"a", "k1", "k2"})
        Add(name);
    Read("<a><accessibilitylayer title='Main Layer'><smartcomponent title='a'/>"
         "<accessibilitylayer title='K' keep-focus='1'><smartcomponent title='k1'/>"
         "<smartcomponent title='k2'/></accessibilitylayer></accessibilitylayer></a>");
    AccessibilityLayer& keep = *mManager->FindLayer("K");
    Focus(mComponents.at("k2"));
    // While something in K is showing, the step after its last component wraps to its first.
    EXPECT_EQ(keep.GetNextComponent(true), mComponents.at("k1"));
    mComponents.at("k1")->setVisible(false);
    mComponents.at("k2")->setVisible(false);
    // Tells the layer about k2 again, so that both questions start from the same position.
    Focus(mComponents.at("k2"));
    // With both of its components hidden, K cannot hold the focus, and the search goes on in the
    // parent layer.
    EXPECT_EQ(keep.GetNextComponent(true), mComponents.at("a"));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib

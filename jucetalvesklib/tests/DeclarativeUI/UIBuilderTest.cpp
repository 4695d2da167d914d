/*
 * Runs whole builds, from fixture files or from text written into the rig's folder, and checks the
 * component tree, the registry of names, the connections, the error texts and the work done at the
 * end of a pass. A build reads the shared components and constants, creates the components, then
 * the actions, and finishes with the end hooks, the tooltip managers and the accessibility layers.
 * The registry of components lives as long as the builder, so a second build on the same rig must
 * use new titles. Creators and tooltip makers are registered outside the rig, so the tests that
 * change them do so before they build.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "jucetalvesklib/src/DeclarativeUI/Actions/AccessibilityLayersManager.h"
#include "jucetalvesklib/src/DeclarativeUI/Actions/Expression.h"
#include "jucetalvesklib/src/DeclarativeUI/Actions/FilePathFormatter.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/Flex.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/MouseGroups.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "jucetalvesklib/src/DeclarativeUI/Tooltips/TooltipMakers.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/tooltips/ParamTooltipManager.h"
#include "jucetalvesklib/src/widgets/tooltips/RegisterTooltipManagers.h"
#include "jucetalvesklib/src/widgets/tooltips/TextTooltipManager.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
using ::Talvesk::Test::XmlSnippet;

// Opened in binary mode, so the text is compared byte for byte. A file that cannot be opened gives
// an empty string.
std::string ReadAll(const std::string& inPath)
{
    std::ifstream stream(inPath, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

// Returns the direct children in tree order, so a comparison checks nesting and order together.
std::vector<std::string> ChildNames(const SmartComponent& inParent)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < inParent.GetChildCount(); ++i)
        names.push_back(inParent.GetChildAt(i)->getName().toStdString());
    return names;
}

TEST(UIBuilderTest, FixtureDescriptionBuildsItsTreeRegistryAndConnections)
{
    UIBuilderRig rig;
    ASSERT_TRUE(rig.mBuilder->BuildUI(rig.File("main_gui.xml"), "", "", false, nullptr))
        << rig.mBuilder->GetLastError();
    EXPECT_EQ(rig.mBuilder->GetLastError(), "");
    EXPECT_EQ(rig.mBuilder->GetCurrentFile(), "");

    // Nested "components" flatten into the root; a file whose components carry attributes gets
    // one intermediate component, a file without them adds to the parent directly.
    EXPECT_EQ(ChildNames(rig.mRoot),
              (std::vector<std::string>{"Panel", "Caption", "Overlay", "Side", "FlatChild"}));
    // Looked up by title in the registry, which also holds nested components; the list above
    // covers just the root's own children.
    SmartComponent* panel = rig.Find("Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(ChildNames(*panel), (std::vector<std::string>{"Knob1", "Knob2", "Knob3"}));
    // PXE places each generated knob right of the previous one; the first sees 0.
    EXPECT_EQ(rig.Find("Knob1")->getBounds(), juce::Rectangle<int>(0, 0, 40, 20));
    // Each knob is 40 wide, so the right edge of the one before gives 0 + 40 = 40 and then 40 + 40
    // = 80.
    EXPECT_EQ(rig.Find("Knob2")->getX(), 40);
    EXPECT_EQ(rig.Find("Knob3")->getX(), 80);
    EXPECT_EQ(rig.Find("Knob3")->GetText(), "boxed");
    // "wide" inherits from "box" and overrides its width; PYE is the panel's bottom edge.
    EXPECT_EQ(rig.Find("Caption")->getBounds(), juce::Rectangle<int>(0, 110, 80, 20));
    EXPECT_EQ(rig.Find("Caption")->GetText(), "boxed");
    EXPECT_NE(dynamic_cast<SmartComponentOver*>(rig.Find("Overlay")), nullptr);
    // The included file's constants and its local style (removed again afterwards).
    EXPECT_EQ(rig.Find("SideLabel")->GetText(), "side Knob");
    EXPECT_EQ(rig.Find("SideLabel")->getBounds(), juce::Rectangle<int>(0, 0, 100, 30));
    const SShared& shared = rig.mBuilder->GetShared();
    // The style of the included file ends with that file, while the root's own styles stay after
    // the build.
    EXPECT_EQ(shared.mPredefinedStyles.count("local"), 0u);
    EXPECT_EQ(shared.mPredefinedStyles.count("wide"), 1u);
    // Only the first "constants" section is read.
    EXPECT_EQ(shared.mDoubleConstants.count("IGNORED"), 0u);
    // The loop variable that numbers the knobs is gone after the loop.
    EXPECT_EQ(shared.mStringConstants.count("i"), 0u);
    // The root itself, its five children, the three knobs and SideLabel inside Side make ten. The
    // root is registered as "View Component", not under its own title.
    EXPECT_EQ(shared.mComponents.size(), 10u);
    EXPECT_EQ(rig.Find("View Component"), &rig.mRoot);
    EXPECT_EQ(shared.mResolutions.size(), 3u);

    // connect: Knob1 -> Caption; the included file's own actions: SideLabel -> Overlay.
    rig.Find("Knob1")->SetText("one");
    // Setting a text emits TextChanged, and the connection passes it to SetText of the other
    // component, so the effect is checked and not just the presence of a connection.
    EXPECT_EQ(rig.Find("Caption")->GetText(), "one");
    rig.Find("SideLabel")->SetText("two");
    EXPECT_EQ(rig.Find("Overlay")->GetText(), "two");
    // multi_connect without self connection: Knob2 -> Knob3 and Knob3 -> Knob2 only. A pair
    // already connected refuses a second connection; the self pairs are still free.
    SmartComponent& knob2 = *rig.Find("Knob2");
    SmartComponent& knob3 = *rig.Find("Knob3");
    // Connect answers false for a pair that is already connected, which proves the connection
    // without sending a signal round between the two knobs.
    EXPECT_FALSE(SignalConnector(knob2, knob3).Connect("TextChanged", "SetText"));
    EXPECT_FALSE(SignalConnector(knob3, knob2).Connect("TextChanged", "SetText"));
    EXPECT_TRUE(SignalConnector(knob2, knob2).Connect("TextChanged", "SetText"));
    EXPECT_TRUE(SignalConnector(knob3, knob3).Connect("TextChanged", "SetText"));
}

TEST(UIBuilderTest, LegacySyntaxReplacesConstantNamesInsideTexts)
{
    UIBuilderRig rig;
    ASSERT_TRUE(rig.mBuilder->BuildUI(rig.File("legacy_gui.xml"), "", "", false, nullptr))
        << rig.mBuilder->GetLastError();
    // Checked before the pointers are used; the titles are the result of the replaced constant
    // names.
    ASSERT_NE(rig.Find("Alpha"), nullptr);
    ASSERT_NE(rig.Find("Beta box"), nullptr);
    EXPECT_EQ(rig.Find("Beta box")->getBounds(), juce::Rectangle<int>(50, 0, 50, 50));
}

TEST(UIBuilderTest, FailuresGiveTheLastErrorOfTheFileBeingRead)
{
    // An error inside an included file names that file, as with gui_xml/broken-panel.xml. An
    // include that cannot be found is reported under the name of the file that asked for it.
    const struct
    {
        std::string mFile;
        std::string mText; // written to mFile unless empty
        std::string mError;
    } cases[] = {
        {"empty_gui.xml", " ",
         "[XML] Error on parse file empty_gui.xml : Node (rootnode) required not defined "},
        {"nocomp_gui.xml", Description("<constants/>"),
         "[XML] Error on parse file nocomp_gui.xml : Node (components) required not defined "},
        {"mixed_gui.xml", "",
         "[XML] Error on parse file mixed_gui.xml : The file has an incompatible syntax version.\n"
         "  mixed_gui.xml uses version 2.\n  gui_xml/legacy-constants.xml uses version 1.\n"},
        {"broken_gui.xml", "",
         "[XML] Error on parse file gui_xml/broken-panel.xml : [XML]     (1) Node not existing "
         "nosuchwidget title = Odd"},
        {"dup_gui.xml", Description(Components(Box("A") + Box("A"))),
         "[XML] Error on parse file dup_gui.xml : Component A already found."},
        {"notitle_gui.xml", Description(Components("<smartcomponentover x=\"1\"/>")),
         "[XML] Error on parse file notitle_gui.xml : smartcomponentover: Attribute (title) "
         "required not defined. Parent: Root"},
        {"generic_gui.xml", Description(Components("<component component=\"\" title=\"G\"/>")),
         "[XML] Error on parse file generic_gui.xml : Use of generic component tag <component/> "
         "but \" component\" attribute is left empty."},
        {"fileparent_gui.xml",
         Description(Components(
             "<xmlfile_component title=\"F\" filename=\"x.xml\"><a/></xmlfile_component>")),
         "[XML] Error on parse file fileparent_gui.xml : XML File component F Should not have "
         "children"},
        {"missing_gui.xml",
         Description(Components("<xmlfile_component title=\"F\" filename=\"gui_xml/none.xml\"/>")),
         "[XML] Error on parse file missing_gui.xml : template-xml-file: File gui_xml/none.xml "
         "not found"},
        {"missingconstants_gui.xml",
         Description("<constants><xmlfile filename=\"gui_xml/gone.xml\"/></constants>" +
                     Components("")),
         "[XML] Error on parse file missingconstants_gui.xml : template-xml-file: File "
         "gui_xml/gone.xml "
         "not found"},
        {"capital_gui.xml", Description(Components("<Knob title=\"K\"/>")),
         "[XML] Error on parse file capital_gui.xml : [XML] (0) Node not existing Knob title = K"},
        // A false answer without an exception still explains itself.
        {"constants_gui.xml",
         Description("<constants><integer name=\"N\"/></constants>" + Components("")),
         "[XML] Error on parse file constants_gui.xml : an element of \"constants\" is of unknown "
         "kind"},
    };
    for (const auto& c : cases)
    {
        UIBuilderRig rig;
        // Rows without a text use a fixture file that the rig already provides.
        if (!c.mText.empty())
            rig.Write(c.mFile, c.mText);
        EXPECT_FALSE(rig.mBuilder->BuildUI(rig.File(c.mFile), "", "", false, nullptr)) << c.mFile;
        // Compares the start of the message only, so a row may leave out what follows.
        EXPECT_EQ(rig.mBuilder->GetLastError().substr(0, c.mError.size()), c.mError) << c.mFile;
        // The name of the current file is reset after a failure as well, so that it cannot appear
        // in a later message.
        EXPECT_EQ(rig.mBuilder->GetCurrentFile(), "");
    }

    UIBuilderRig rig;
    // Components built before the error stay.
    EXPECT_FALSE(rig.mBuilder->BuildUI(rig.File("broken_gui.xml"), "", "", false, nullptr));
    // One component comes from the outer file and one from the panel that failed; a failed build
    // does not undo what it has already added.
    EXPECT_NE(rig.Find("Before"), nullptr);
    EXPECT_NE(rig.Find("Fine"), nullptr);
    const std::string missing = rig.File("nothing_gui.xml");
    EXPECT_FALSE(rig.mBuilder->BuildUI(missing, "", "", false, nullptr));
    // When the main file itself is missing nothing is parsed, so the message has its own form with
    // the full path.
    EXPECT_EQ(rig.mBuilder->GetLastError(), "[XML] File not existing " + missing);
}

TEST(UIBuilderTest, ASecondBuildStartsCleanAfterAFailure)
{
    UIBuilderRig rig;
    // In the first round ${i} is 1, so Box("S${i}") creates S1 and the next box asks for S1 again.
    // The error therefore leaves from the middle of a loop, while the loop variable is still
    // defined.
    EXPECT_FALSE(rig.BuildText(Description(Components(
        "<for src=\"i\" from=\"1\" to=\"3\">" + Box("S${i}") + Box("S1") + "</for>"))));
    EXPECT_NE(rig.mBuilder->GetLastError(), "");
    const SShared& shared = rig.mBuilder->GetShared();
    // The variable could be kept as a string or as a number, so both maps must be free of it.
    EXPECT_EQ(shared.mStringConstants.count("i"), 0u);
    EXPECT_EQ(shared.mDoubleConstants.count("i"), 0u);
    EXPECT_TRUE(rig.BuildText(Description(Components(Box("Next"))), "next_gui.xml"))
        << rig.mBuilder->GetLastError();
    // A successful build clears the error of the one before.
    EXPECT_EQ(rig.mBuilder->GetLastError(), "");
    // The registry stays across builds: the same description again meets its own names.
    EXPECT_FALSE(rig.mBuilder->BuildUI(rig.File("next_gui.xml"), "", "", false, nullptr));
    EXPECT_NE(rig.mBuilder->GetLastError().find("Component Next already found."),
              std::string::npos);
}

TEST(UIBuilderTest, SecondarySlotSkipsGeneratedFilesAndPlaceholderSources)
{
    // Slot 1 makes this a secondary builder, which treats the files of the macros and the toolbar
    // differently from the main one.
    UIBuilderRig rig(1);
    ASSERT_TRUE(rig.mBuilder->BuildUI(rig.File("secondary_gui.xml"), "", "", false, nullptr))
        << rig.mBuilder->GetLastError();
    // The macro file is not read (it does not exist); the toolbar file is read without its
    // actions, and an empty component with its title stands in.
    EXPECT_EQ(ChildNames(rig.mRoot),
              (std::vector<std::string>{"Host", "Macros", "ToolbarChild", "Toolbar"}));
    EXPECT_EQ(rig.Find("Macros"), nullptr);
    // multi_connect skips the placeholder source and still connects Host.
    rig.Find("Host")->SetText("hello");
    // Shows that the skipped source did not end the multi_connect early.
    EXPECT_EQ(rig.Find("ToolbarChild")->GetText(), "hello");
}

TEST(UIBuilderTest, UsedComponentsRecordListsElementNamesOnceInByteOrder)
{
    UIBuilderRig rig;
    // The flags must be set before the build, as the names are recorded while the elements are
    // read.
    rig.mBuilder->SetFlags(UIBuilder::kFlagStrictParams | UIBuilder::kFlagRecordUsedComponents);
    ASSERT_TRUE(rig.mBuilder->BuildUI(rig.File("main_gui.xml"), "", "", false, nullptr));
    // The file is named after the description and lies beside it. Elements used several times
    // appear once, and each name is followed by a comma, the last one too.
    EXPECT_EQ(ReadAll(rig.File("usedcomponents_main_gui.csv")),
              "graphics,label,smartcomponent,smartcomponentover,xmlfile_component,");
    UIBuilderRig quiet;
    ASSERT_TRUE(quiet.mBuilder->BuildUI(quiet.File("main_gui.xml"), "", "", false, nullptr));
    // Without the flag no file is written at all.
    EXPECT_FALSE(std::filesystem::exists(quiet.File("usedcomponents_main_gui.csv")));
}

TEST(UIBuilderTest, TimingLinesAndListenerReportTheSteps)
{
    ::Talvesk::Test::LogCapture log("timing debug\ngui notice\n");
    UIBuilderRig rig;
    std::vector<std::string> steps;
    // Called during BuildUI; each step reports its name, unit and value as it finishes.
    rig.mBuilder->SetTimingListener(
        [&](const std::string& inName, const std::string& inUnit, int64_t inValue)
        {
            EXPECT_EQ(inUnit, "ms");
            EXPECT_GE(inValue, 0);
            steps.push_back(inName);
        });
    ASSERT_TRUE(rig.mBuilder->BuildUI(rig.File("main_gui.xml"), "", "", false, nullptr));
    // The total comes last because it ends after the steps it contains.
    EXPECT_EQ(steps, (std::vector<std::string>{
                         "UIBuilder::BuildSharedComponentsNode", "BuildComponentsNode",
                         "InitAfterAllGUILoaded",
                         "InitAsynchronouslyAtTheEnd (not asynchronous for now)",
                         "UIBuilder::BuildUI"}));
    for (const char* line :
         {"[smartcomponent] BuildUI Loading time : ", "[label] BuildUI Loading time : ",
          "[connect] BuildUI Loading time : ", "[CONSTANTS] BuildUI Loading time : ",
          "[COMPONENTS+ACTIONS] BuildUI Loading time : ", "[IMAGES] BuildUI Loading time : ",
          "[XML] Parse file OK. (10 Components)", "main_gui.xml"})
        EXPECT_EQ(log.Matching(line).size(), 1u) << line;
    // Components first, then actions, each table in element-name order.
    const auto messages = log.Messages();
    // Finds the first message that starts with the text. Without a match it returns
    // messages.size(), so a missing line on the left of a comparison below makes it fail.
    const auto position = [&](const std::string& inText)
    {
        for (size_t i = 0; i < messages.size(); ++i)
            if (messages[i].rfind(inText, 0) == 0)
                return i;
        return messages.size();
    };
    // The closing bracket is part of the text, as "[smartcomponent" alone would also match the
    // line for smartcomponentover.
    EXPECT_LT(position("[label]"), position("[smartcomponent]"));
    EXPECT_LT(position("[smartcomponentover]"), position("[connect]"));
    EXPECT_LT(position("[connect]"), position("[CONSTANTS]"));
}

// A plain component stands in for the message manager. The title comes with the request, so the
// builder finds it as "Message Manager" although the XML gives no title.
std::unique_ptr<juce::Component> MakeMessageManager(WidgetRequest& ioRequest)
{
    return std::make_unique<SmartComponent>(ioRequest.mTitle);
}

// Acts as the sample memory and as its own source of signals. The connect action reaches it
// through mName, and "Loaded" has to be registered before the actions are read, so the constructor
// does it.
class UIBuilderMemory : public ISampleMemory, public Signals
{
public:
    // The address of a member is registered, so the object must stay where it is; MakeMemory
    // creates it on the heap for that reason among others.
    explicit UIBuilderMemory(int32_t inIndex) : mIndex(inIndex) { RegisterSignal("Loaded", &mLoaded); }
    const std::string& GetName() const override { return mName; }
    int32_t GetMemoryIndex() const override { return mIndex; }
    Signals& GetSignals() override { return *this; }
    std::string mName = "Memory";
    int32_t mIndex;
    Signal<void(const std::string&)> mLoaded;
};

std::unique_ptr<ISampleMemory> MakeMemory(WidgetRequest& ioRequest)
{
    // Without the attribute the index is 0. The value is read as a plain number here, not as an
    // expression.
    const auto* index = ioRequest.mNode.first_attribute("memory-index");
    return std::make_unique<UIBuilderMemory>(index != nullptr ? std::atoi(index->value()) : 0);
}

TEST(UIBuilderTest, SharedComponentsSection)
{
    // Declared ahead of the registrations and the rig, so it is destroyed after the rig and its
    // components.
    const ScopedCreatorTables tables(ScopedCreatorTables::kAsRegistered);
    RegisterSharedComponentCreator("messagemanager", &MakeMessageManager);
    RegisterSampleMemoryCreator("multi_sample_memory", &MakeMemory);
    UIBuilderRig rig;
    rig.mBuilder->SetFlags(UIBuilder::kFlagRecordUsedComponents);
    // The parent "Panel" is not created until the components are read, so the manager has to wait
    // for the end of the build. The element "anything-else" has no creator and does not fail the
    // build.
    ASSERT_TRUE(rig.BuildText(Description(
        "<sharedcomponents><messagemanager parent=\"Panel\"/><text_tooltip/>"
        "<multi_sample_memory memory-index=\"4\"/><anything-else/>"
        "<predefined-style title=\"shared\" w=\"5\"/></sharedcomponents>" +
        Components(Box("Panel") + Box("Label", "", "label")) +
        "<actions><connect signal=\"Loaded\" src=\"Memory\" slot=\"SetText\" dest=\"Label\"/>"
        "</actions>")))
        << rig.mBuilder->GetLastError();
    // The message manager is inserted at the end of the build, under its parent.
    SmartComponent* manager = rig.Find("Message Manager");
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->getParentComponent(), rig.Find("Panel"));
    // Panel has no other child, so the manager is at index 0.
    EXPECT_EQ(rig.Find("Panel")->GetChildAt(0), manager);
    EXPECT_EQ(rig.mBuilder->GetShared().mMessageManager, manager);
    EXPECT_EQ(rig.mBuilder->GetShared().mPredefinedStyles.count("shared"), 1u);
    // Sample memories send signals by name and are found by their index.
    ASSERT_EQ(rig.mBuilder->GetShared().mSampleMemories.size(), 1u);
    auto* memory = dynamic_cast<UIBuilderMemory*>(rig.mBuilder->GetShared().mSampleMemories[0]);
    // Emits the signal as the memory would, and the connect action carries the file name to the
    // label.
    memory->mLoaded("sample.wav");
    EXPECT_EQ(rig.Find("Label")->GetText(), "sample.wav");
    // The attribute is evaluated as an expression, so "2 * 2" finds the memory with index 4. No
    // memory has index 3, which gives null rather than an error.
    XmlSnippet withIndex("<sampleviewer memory-index=\"2 * 2\"/>");
    XmlSnippet otherIndex("<sampleviewer memory-index=\"3\"/>");
    EXPECT_EQ(rig.mBuilder->FindSampleMemory(*withIndex.Root()), memory);
    EXPECT_EQ(rig.mBuilder->FindSampleMemory(*otherIndex.Root()), nullptr);
    // The record covers the shared section and the components, including the element without a
    // creator, but not the connect action.
    EXPECT_EQ(rig.mBuilder->GetShared().mUsedComponents,
              (std::set<std::string>{"anything-else", "label", "messagemanager",
                                     "multi_sample_memory", "predefined-style", "smartcomponent",
                                     "text_tooltip"}));

    // The order matters: "messagemanager" after "text_tooltip" is refused, while the reverse order
    // is accepted in the tooltip test further down.
    UIBuilderRig conflict;
    EXPECT_FALSE(conflict.BuildText(Description(
        "<sharedcomponents><text_tooltip/><messagemanager/></sharedcomponents>" + Components(""))));
    EXPECT_EQ(conflict.ErrorMessage(), "[XML] Error on parse file test_gui.xml : Can't have both "
                                       "\"text_tooltip\" and \"messagemanager\".");
    // The parent is looked up when the manager is inserted, so a wrong name fails the build at
    // that point.
    UIBuilderRig orphan;
    EXPECT_FALSE(orphan.BuildText(Description(
        "<sharedcomponents><messagemanager parent=\"Nowhere\"/></sharedcomponents>" +
        Components(""))));
    EXPECT_EQ(orphan.ErrorMessage(), "[XML] Error on parse file test_gui.xml : Couldn't find "
                                     "component Nowhere (parent of messagemanager)");
}

// Records the order of the end-of-build hooks.
class HookRecorder : public SmartComponent
{
public:
    using SmartComponent::SmartComponent;
    // Writes to the shared log, so calls on different components can be put in one sequence.
    void InitAfterAllGUILoaded(SShared&) override
    {
        Log().push_back("loaded " + getName().toStdString());
    }
    void InitAsynchronouslyAtTheEnd() override
    {
        Log().push_back("end " + getName().toStdString());
    }
    // A function-local static shared by all recorders. It outlives the components and the test, so
    // a test has to clear it before its build.
    static std::vector<std::string>& Log()
    {
        static std::vector<std::string> sLog;
        return sLog;
    }
};

std::unique_ptr<SmartComponent> MakeHookRecorder(WidgetRequest& ioRequest)
{
    return std::make_unique<HookRecorder>(ioRequest.mTitle);
}

TEST(UIBuilderTest, EveryComponentGetsTheEndHookAfterAllLoadedInDocumentOrder)
{
    const ScopedCreatorTables tables(ScopedCreatorTables::kAsRegistered);
    // The element "xypad" serves as a free name here; the registration must succeed, or the boxes
    // below would not become recorders.
    ASSERT_TRUE(RegisterWidgetCreator("xypad", &MakeHookRecorder));
    HookRecorder::Log().clear();
    UIBuilderRig rig;
    // The titles are out of alphabetical order on purpose of the check: a walk through a registry
    // sorted by name would give Alpha, Mid, Zeta.
    ASSERT_TRUE(rig.BuildText(Description(Components(
        Box("Zeta", "", "xypad") + Box("Alpha", "", "xypad") + Box("Mid", "", "xypad")))))
        << rig.mBuilder->GetLastError();
    // The two hooks run in separate passes. The first "end" comes after the last "loaded", so the
    // end hook may rely on each component having had its first hook.
    EXPECT_EQ(HookRecorder::Log(),
              (std::vector<std::string>{"loaded Zeta", "loaded Alpha", "loaded Mid", "end Zeta",
                                        "end Alpha", "end Mid"}));
}

TEST(UIBuilderTest, TooltipManagersWatchTheComponentsWithATooltip)
{
    const ScopedCreatorTables tables(ScopedCreatorTables::kAsRegistered);
    RegisterSharedComponentCreator("messagemanager", &MakeMessageManager);
    // Provides the makers through which the build creates the two tooltip managers; without them
    // it creates none.
    Widgets::RegisterTooltipManagers();
    UIBuilderRig rig;
    ASSERT_TRUE(
        rig.BuildText(Description("<sharedcomponents><messagemanager/></sharedcomponents>" +
                                  Components(Box("Tipped", "tooltip=\"Cutoff\"") + Box("Plain")))))
        << rig.mBuilder->GetLastError();
    const SShared& shared = rig.mBuilder->GetShared();
    SmartComponent* manager = rig.Find("Message Manager");
    ASSERT_NE(shared.mParamTooltipManager, nullptr);
    ASSERT_NE(shared.mTextTooltipManager, nullptr);
    // Both managers belong to the message manager, which displays their tooltips.
    EXPECT_EQ(shared.mParamTooltipManager->GetOwner(), manager);
    EXPECT_EQ(shared.mTextTooltipManager->GetOwner(), manager);
    EXPECT_TRUE(shared.mTextTooltipManager->IsWatched(rig.Find("Tipped")));
    EXPECT_FALSE(shared.mTextTooltipManager->IsWatched(rig.Find("Plain")));
    // The component without a tooltip attribute is not counted.
    EXPECT_EQ(shared.mTextTooltipManager->GetWatchedCount(), 1u);

    // A later "text_tooltip" replaces the manager over the message manager by its own.
    UIBuilderRig both;
    // Here "text_tooltip" follows "messagemanager", the order that is accepted.
    ASSERT_TRUE(both.BuildText(
        Description("<sharedcomponents><messagemanager/><text_tooltip/></sharedcomponents>" +
                    Components(Box("Tipped", "tooltip=\"Cutoff\"")))))
        << both.mBuilder->GetLastError();
    const SShared& bothShared = both.mBuilder->GetShared();
    ASSERT_NE(bothShared.mTextTooltipManager, nullptr);
    // The owner is no longer the message manager, but the component is watched by the new manager
    // as well.
    EXPECT_NE(bothShared.mTextTooltipManager->GetOwner(), both.Find("Message Manager"));
    EXPECT_TRUE(bothShared.mTextTooltipManager->IsWatched(both.Find("Tipped")));
    // Only the text manager is replaced; the one for parameters stays.
    EXPECT_NE(bothShared.mParamTooltipManager, nullptr);

    // Without either element there is no manager and nothing is watched.
    UIBuilderRig none;
    ASSERT_TRUE(none.BuildText(Description(Components(Box("Tipped", "tooltip=\"Cutoff\"")))));
    EXPECT_EQ(none.mBuilder->GetShared().mTextTooltipManager, nullptr);
    EXPECT_EQ(none.mBuilder->GetShared().mParamTooltipManager, nullptr);
}

TEST(UIBuilderTest, WithoutTooltipMakersABuildShowsNoTooltipsAndSaysSo)
{
    const ScopedCreatorTables tables(ScopedCreatorTables::kAsRegistered);
    RegisterSharedComponentCreator("messagemanager", &MakeMessageManager);
    // The makers are kept outside the rig, so the current ones are saved here and registered again
    // at the end of the test.
    const TooltipMakers registered = GetTooltipMakers();
    RegisterTooltipMakers({});
    {
        ::Talvesk::Test::LogCapture log("gui notice\n");
        for (const std::string shared : {"<messagemanager/>", "<text_tooltip/>"})
        {
            UIBuilderRig rig;
            // The missing makers do not fail the build; it only goes without tooltips.
            ASSERT_TRUE(
                rig.BuildText(Description("<sharedcomponents>" + shared + "</sharedcomponents>" +
                                          Components(Box("Tipped", "tooltip=\"Cutoff\"")))))
                << rig.mBuilder->GetLastError();
            EXPECT_EQ(rig.mBuilder->GetShared().mTextTooltipManager, nullptr) << shared;
            EXPECT_EQ(rig.mBuilder->GetShared().mParamTooltipManager, nullptr) << shared;
        }
        // One line for each of the two builds, so the message is not repeated within a build.
        EXPECT_EQ(log.Matching("No tooltip managers registered").size(), 2u);
    }
    RegisterTooltipMakers(registered);
}

// The creators that this library registers itself, reached through the element names.
TEST(UIBuilderTest, BuiltInFlexExpressionAndFormatterCreators)
{
    UIBuilderRig rig;
    // The label is created before the actions are read, so the expression can find it as its
    // destination. With a = 21 its result is 21 * 2 = 42, passed on as a string.
    ASSERT_TRUE(rig.BuildText(Description(
        Components("<flex-vertical title=\"Column\" x=\"0\" y=\"0\" w=\"100\" h=\"100\">" +
                   Box("Top") + Box("Bottom") +
                   "</flex-vertical>"
                   "<flex-horizontal title=\"Row\" x=\"0\" y=\"0\" w=\"100\" h=\"100\"/>" +
                   Box("Label", "", "label")) +
        "<actions><expression title=\"Twice\" evaluate=\"a * 2\" type=\"string\" a=\"21\" "
        "dest=\"Label\" slot=\"SetText\"/><file-path-formatter title=\"Path\"/></actions>")))
        << rig.mBuilder->GetLastError();
    EXPECT_NE(dynamic_cast<Flex*>(rig.Find("Column")), nullptr);
    EXPECT_NE(dynamic_cast<Flex*>(rig.Find("Row")), nullptr);
    ASSERT_NE(rig.Find("Bottom"), nullptr);
    // The vertical container stacks its children, so Bottom starts at or below the lower edge of
    // Top. A gap between them is allowed.
    EXPECT_GE(rig.Find("Bottom")->getY(), rig.Find("Top")->getBottom());
    // Actions are looked up by title through a call of their own, separate from the components.
    EXPECT_NE(dynamic_cast<Expression*>(rig.mBuilder->FindActionByName("Twice")), nullptr);
    EXPECT_NE(dynamic_cast<FilePathFormatter*>(rig.mBuilder->FindActionByName("Path")), nullptr);
}

TEST(UIBuilderTest, AccessibilityLayersAreBuiltAtTheEndOfThePass)
{
    UIBuilderRig rig;
    // The manager belongs to the builder, so this reference stays valid across both builds and
    // shows the layers of the latest one.
    const AccessibilityLayersManager& layers = rig.mBuilder->GetAccessibilityLayersManager();
    EXPECT_EQ(layers.GetMainLayerTitle(), "Main Layer");
    // The title is known before any build, but the layer itself exists only once a description
    // declares it.
    EXPECT_EQ(layers.GetMainLayer(), nullptr);
    // "Main Layer" refers to "Inner" before that layer is declared. This works because the layers
    // are put together at the end of the pass, when all titles are known.
    ASSERT_TRUE(rig.BuildText(Description(
        Components(Box("First") + Box("Second")) +
        "<actions><accessibilitylayer title=\"Main Layer\"><smartcomponent title=\"First\"/>"
        "<smartcomponent title=\"Second\" shortcut=\"Ctrl+k\"/><accessibilitylayer "
        "title=\"Inner\"/></accessibilitylayer><accessibilitylayer title=\"Inner\">"
        "<smartcomponent title=\"Second\"/></accessibilitylayer></actions>")))
        << rig.mBuilder->GetLastError();
    ASSERT_NE(layers.GetMainLayer(), nullptr);
    // A layer can be found both as an action and through the manager, and both lead to the same
    // object.
    EXPECT_EQ(rig.mBuilder->FindActionByName("Main Layer"), layers.GetMainLayer());
    EXPECT_EQ(rig.mBuilder->FindActionByName("Inner"), layers.FindLayer("Inner"));
    // True asks for the first component of the main layer and false for the last one.
    EXPECT_EQ(layers.GetBoundaryComponent(true), rig.Find("First"));
    EXPECT_EQ(layers.GetBoundaryComponent(false), rig.Find("Second"));
    EXPECT_EQ(layers.FindShortcutComponent(kShortcutCtrl, 'k'), rig.Find("Second"));

    // A second build on the same builder declares its layers and shortcuts anew: the same
    // titles and keys are no conflict, and the first build's components leave their layers.
    ASSERT_TRUE(rig.BuildText(
        Description(Components(Box("Third")) +
                    "<actions><accessibilitylayer title=\"Main Layer\"><smartcomponent "
                    "title=\"Third\" shortcut=\"Ctrl+k\"/></accessibilitylayer></actions>"),
        "next_gui.xml"))
        << rig.mBuilder->GetLastError();
    ASSERT_NE(layers.GetMainLayer(), nullptr);
    EXPECT_EQ(rig.mBuilder->FindActionByName("Main Layer"), layers.GetMainLayer());
    // "Inner" is not in the second description, so the action lookup must not return the layer of
    // the first build.
    EXPECT_EQ(rig.mBuilder->FindActionByName("Inner"), nullptr);
    EXPECT_EQ(layers.FindShortcutComponent(kShortcutCtrl, 'k'), rig.Find("Third"));
    // The component itself is still registered after the second build, but it must not point to a
    // layer that has been deleted.
    EXPECT_EQ(rig.Find("First")->GetAccessibilityLayer(), nullptr);
    EXPECT_EQ(rig.Find("Third")->GetAccessibilityLayer(), layers.GetMainLayer());
    // The rig's builder is destroyed with the layers still registered: the manager alone
    // deletes them.
}

TEST(UIBuilderTest, AnExplicitComponentsNodeSkipsActionsAndTheMessageManager)
{
    const ScopedCreatorTables tables(ScopedCreatorTables::kAsRegistered);
    RegisterSharedComponentCreator("messagemanager", &MakeMessageManager);
    UIBuilderRig rig;
    // The connect action names components that do not exist, so the build below could not succeed
    // if the file's actions were read.
    rig.Write("test_gui.xml",
              Description("<sharedcomponents><messagemanager/></sharedcomponents>" +
                          Components(Box("FromFile")) +
                          "<actions><connect signal=\"x\" src=\"nowhere\" slot=\"y\" "
                          "dest=\"z\"/></actions>"));
    XmlSnippet components("<components x=\"0\" y=\"0\" w=\"50\" h=\"50\"><smartcomponent "
                          "title=\"Given\" x=\"1\" y=\"2\" w=\"3\" h=\"4\"/></components>");
    // The node given as the last argument takes the place of the file's components section; the
    // sections before it are still read from the file.
    ASSERT_TRUE(rig.mBuilder->BuildUI(rig.File("test_gui.xml"), "", "", false, components.Root()))
        << rig.mBuilder->GetLastError();
    EXPECT_EQ(ChildNames(rig.mRoot), std::vector<std::string>{"Given"});
    EXPECT_EQ(rig.Find("FromFile"), nullptr);
    // Declared, registered, but never inserted into the tree.
    ASSERT_NE(rig.Find("Message Manager"), nullptr);
    // Inserting the manager belongs to the end of a full build, so here it has no parent although
    // it is registered.
    EXPECT_EQ(rig.Find("Message Manager")->getParentComponent(), nullptr);
    // The next build deletes the pending manager: the registry must not keep it.
    rig.Write("next_gui.xml", Description(Components(Box("Next"))));
    ASSERT_TRUE(rig.mBuilder->BuildUI(rig.File("next_gui.xml"), "", "", false, nullptr))
        << rig.mBuilder->GetLastError();
    // The lookup gives null and not the deleted component, which a registry entry left behind
    // would return.
    EXPECT_EQ(rig.Find("Message Manager"), nullptr);
}

TEST(UIBuilderTest, InstrumentResourcesAndStyleNamesResolve)
{
    ::Talvesk::Test::LogCapture log("init notice\n");
    UIBuilderRig rig;
    rig.Write("test_gui.xml",
              Description("<constants><string name=\"S\" value=\"cell\"/></constants>"
                          "<predefined-styles><predefined-style title=\"cell\" w=\"7\"/>"
                          "</predefined-styles>" +
                          Components("<smartcomponent title=\"C\" x=\"0\" y=\"0\" h=\"1\" "
                                     "predefined-style=\"${S}\"/>")));
    ASSERT_TRUE(rig.mBuilder->BuildUI(rig.File("test_gui.xml"), "Calder", "", true, nullptr))
        << rig.mBuilder->GetLastError();
    // The style name is itself a reference: ${S} gives "cell", and its w supplies the width the
    // element does not state.
    EXPECT_EQ(rig.Find("C")->getWidth(), 7);
    // The folder is made from the rig's folder and the name passed to BuildUI.
    const std::string folder = rig.mDir.Path().string() + "/Calder/resources";
    EXPECT_EQ(log.Matching("[BuildUI Slot] Solvarra : instrument_resources_path : " + folder).size(),
              1u);
    const auto paths = Resources::GetInstance()->GetSearchPaths();
    // Looks for the end of the path only, as the search paths may hold it in another form than the
    // log.
    EXPECT_NE(std::find_if(paths.begin(), paths.end(),
                           [&](const std::string& inPath) { return inPath.find("Calder/resources") != std::string::npos; }),
              paths.end());
}

TEST(UIBuilderTest, ConstructionRefusesOtherMidiLimits)
{
    ::Talvesk::Test::FakeTableControllerGenerator generator;
    ::Talvesk::Test::FakeMidiAssignmentManager midi;
    // The constructor compares the manager's limits with fixed values of its own, and 128
    // controllers per channel does not agree with them.
    midi.mControllersPerChannel = 128;
    SmartComponent root("Root");
    try
    {
        // The limits are checked during construction, so no builder exists after the throw and the
        // root is left without one.
        TestUIBuilder builder(generator, midi, &root, 0);
        ADD_FAILURE() << "no exception";
    }
    catch (const CException& inError)
    {
        // rfind with position 0 compares the start of the text only, so anything the exception
        // adds after it does not matter.
        EXPECT_EQ(std::string(inError.what())
                      .rfind("MidiAssignmentConfig NbChannels/kNbControllersPerChannel not linked "
                             "to values on VST3 side",
                             0),
                  0u);
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI

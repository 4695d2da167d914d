// A registration the tables refuse, or one that replaces a creator, leaves one line in the log;
// a first registration leaves none. The caller still learns the outcome from the return value.
#include <gtest/gtest.h>

#include "jucetalvesklib/src/DeclarativeUI/Components/MouseGroups.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/src/LogCapture.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
// Registers creators for widgets, actions, shared components and sample memories, and compares the
// returned values and captured log lines with tables of expected cases. The registering calls sit
// inside the case arrays' initialisers, so building an array runs them in order and the message at
// an index belongs to the case at that index. The log must still be empty when such an array
// starts, or the indices shift. At the end the tests look past the log at what was entered,
// through a creator lookup or by building a component.
std::unique_ptr<SmartComponent> MakeOver(WidgetRequest& ioRequest)
{
    return std::make_unique<SmartComponentOver>(ioRequest.mTitle);
}

// Has a different address from MakeOver, which is how the test tells a replaced creator from the
// one it replaced.
std::unique_ptr<SmartComponent> MakeGroup(WidgetRequest& ioRequest)
{
    return std::make_unique<SmartComponentMouseGroup>(ioRequest.mTitle);
}

// The test uses just the function's address as a registrable action creator, so a null result is
// enough.
std::unique_ptr<ISmartComponentListener> MakeNoAction(ActionRequest&)
{
    return nullptr;
}

TEST(CreatorRegistrationLogTest, RefusedAndReplacingRegistrationsLogOneLineEach)
{
    // The expectations below rest on these starting tables: "container" already has a creator,
    // while the rules of "knob" and "icon-button" and the action "layout" have none.
    const ScopedCreatorTables tables(ScopedCreatorTables::kBuiltInOnly);
    ::Talvesk::Test::LogCapture log("gui warning\n");

    // First registrations, through a name and through an alias of another rule.
    EXPECT_TRUE(RegisterWidgetCreator("knob", &MakeOver));
    // This fills the rule whose first name is "button", which is why the later registration of
    // "button" is expected to be a replacement.
    EXPECT_TRUE(RegisterWidgetCreator("icon-button", &MakeOver));
    EXPECT_TRUE(RegisterActionCreator("layout", &MakeNoAction));
    EXPECT_TRUE(log.Messages().empty());

    // Braced initialisers are evaluated left to right, so the five refusals are logged first and
    // the four replacements after them. Reordering entries changes more than the report: "fader"
    // must come after the "knob" registration above to count as a replacement.
    const struct
    {
        bool mAccepted;
        const char* mMessage;
        const char* mLevel;
    } cases[] = {
        // An unknown name, a name of the other table, the case of a name, a colliding hash.
        {RegisterWidgetCreator("nosuchwidget", &MakeOver),
         "Widget creator for \"nosuchwidget\" refused: no such element", "error"},
        {RegisterWidgetCreator("layout", &MakeOver),
         "Widget creator for \"layout\" refused: no such element", "error"},
        {RegisterWidgetCreator("Knob", &MakeOver),
         "Widget creator for \"Knob\" refused: no such element", "error"},
        {RegisterWidgetCreator("knpA", &MakeOver),
         "Widget creator for \"knpA\" refused: no such element", "error"},
        {RegisterActionCreator("knob", &MakeNoAction),
         "Action creator for \"knob\" refused: no such element", "error"},
        // The rule of "fader" already has the knob's creator; the same creator again counts too.
        {RegisterWidgetCreator("fader", &MakeGroup),
         "Widget creator for \"fader\" registered again: it replaces the creator of \"knob\"",
         "warning"},
        {RegisterWidgetCreator("button", &MakeOver),
         "Widget creator for \"button\" registered again: it replaces the creator of \"button\"",
         "warning"},
        // A creator of the builder's own.
        {RegisterWidgetCreator("container", &MakeOver),
         "Widget creator for \"container\" registered again: it replaces the creator of "
         "\"container\"",
         "warning"},
        {RegisterActionCreator("layout", &MakeNoAction),
         "Action creator for \"layout\" registered again: it replaces the creator of \"layout\"",
         "warning"},
    };
    const std::vector<std::string> messages = log.Messages();
    const std::vector<std::string> levels = log.Levels();
    std::string all;
    // Joins the captured lines so that a wrong count shows what was logged, not just two numbers.
    for (const std::string& line : log.Lines())
        all += line;
    // Must be fatal: the loop below indexes messages by case and would read past the end if a line
    // were missing. Nine calls have to give nine lines.
    ASSERT_EQ(messages.size(), std::size(cases)) << all;
    ASSERT_EQ(levels.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        // Ties the return value to the level: a replacement returns true with a warning, a refusal
        // returns false with an error.
        EXPECT_EQ(cases[i].mAccepted, std::string(cases[i].mLevel) == "warning") << i;
        // Looks for the text inside the message, so whatever the log puts around it does not
        // matter.
        EXPECT_NE(messages[i].find(cases[i].mMessage), std::string::npos) << messages[i];
        EXPECT_EQ(levels[i], cases[i].mLevel) << i;
    }

    // The later registration is the one the builder uses.
    const ElementRule* knob = FindWidgetRule("knob");
    ASSERT_NE(knob, nullptr);
    // The "fader" case passed MakeGroup and shares its rule with "knob", so looking up "knob" has
    // to give MakeGroup and no longer MakeOver.
    EXPECT_EQ(FindWidgetCreator(*knob), &MakeGroup);
}
// Counts calls of MakeSharedForLog. It is global because the creator is a plain function and has
// no object to keep a count in; the loop that reads it resets it first.
int gSharedMadeForLog = 0;

std::unique_ptr<juce::Component> MakeSharedForLog(WidgetRequest&)
{
    ++gSharedMadeForLog;
    return std::make_unique<juce::Component>();
}

// Registered for its address alone; no sample memory is built in this test, so null does no harm.
std::unique_ptr<ISampleMemory> MakeMemoryForLog(WidgetRequest&)
{
    return nullptr;
}

// The shared components and memories take only the names their section reads.
TEST(CreatorRegistrationLogTest, SharedComponentsAndMemoriesTakeOnlyTheirSectionsNames)
{
    // The four registrations that follow must be first ones, so the tables may not hold creators
    // for these names yet.
    const ScopedCreatorTables tables(ScopedCreatorTables::kBuiltInOnly);
    ::Talvesk::Test::LogCapture log("gui warning\n");

    EXPECT_TRUE(RegisterSharedComponentCreator("messagemanager", &MakeSharedForLog));
    EXPECT_TRUE(RegisterSharedComponentCreator("color_selector", &MakeSharedForLog));
    EXPECT_TRUE(RegisterSampleMemoryCreator("multi_sample_memory", &MakeMemoryForLog));
    EXPECT_TRUE(RegisterSampleMemoryCreator("swappable_sample_memory", &MakeMemoryForLog));
    EXPECT_TRUE(log.Messages().empty());

    // Eight calls, run in order: six refusals, then two replacements. The null creators are
    // offered for names that already have one, which lets the end of the test check that a refusal
    // does not clear an entry.
    const struct
    {
        bool mAccepted;
        const char* mMessage;
        const char* mLevel;
    } cases[] = {
        // A widget's name, the other section's name, the case of a name, no creator.
        {RegisterSharedComponentCreator("knob", &MakeSharedForLog),
         "Shared component creator for \"knob\" refused: no such element", "error"},
        {RegisterSharedComponentCreator("multi_sample_memory", &MakeSharedForLog),
         "Shared component creator for \"multi_sample_memory\" refused: no such element",
         "error"},
        {RegisterSampleMemoryCreator("messagemanager", &MakeMemoryForLog),
         "Sample memory creator for \"messagemanager\" refused: no such element", "error"},
        {RegisterSampleMemoryCreator("Multi_Sample_Memory", &MakeMemoryForLog),
         "Sample memory creator for \"Multi_Sample_Memory\" refused: no such element", "error"},
        {RegisterSharedComponentCreator("color_selector", nullptr),
         "Shared component creator for \"color_selector\" refused: no creator", "error"},
        {RegisterSampleMemoryCreator("swappable_sample_memory", nullptr),
         "Sample memory creator for \"swappable_sample_memory\" refused: no creator", "error"},
        {RegisterSharedComponentCreator("messagemanager", &MakeSharedForLog),
         "Shared component creator for \"messagemanager\" registered again", "warning"},
        {RegisterSampleMemoryCreator("multi_sample_memory", &MakeMemoryForLog),
         "Sample memory creator for \"multi_sample_memory\" registered again", "warning"},
    };
    const std::vector<std::string> messages = log.Messages();
    const std::vector<std::string> levels = log.Levels();
    // Guards the indexing in the loop below.
    ASSERT_EQ(messages.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        EXPECT_EQ(cases[i].mAccepted, std::string(cases[i].mLevel) == "warning") << i;
        EXPECT_NE(messages[i].find(cases[i].mMessage), std::string::npos) << messages[i];
        EXPECT_EQ(levels[i], cases[i].mLevel) << i;
    }

    // A refused null creator left the earlier one in place; a refused name entered nothing.
    UIBuilderRig rig;
    // Owns the nodes and name strings allocated in the loop, so it has to outlive their use.
    rapidxml::xml_document<char> document;
    const std::string title = "Shared";
    for (const std::string name : {"color_selector", "knob"})
    {
        gSharedMadeForLog = 0;
        // A rapidxml node stores a pointer to its name and does not copy it. allocate_string puts
        // a copy in the document's pool, because the loop's own string is gone after the iteration
        // while the node stays in the document.
        rapidxml::xml_node<char>* node =
            document.allocate_node(rapidxml::node_element, document.allocate_string(name.c_str()));
        const bool made = CreateSharedComponent(*rig.mBuilder, *node, name, title) != nullptr;
        EXPECT_EQ(made, name == "color_selector") << name;
        // The count shows that the registered creator made the component, and made it once:
        // "color_selector" gives 1, and the refused "knob" gives 0.
        EXPECT_EQ(gSharedMadeForLog, made ? 1 : 0) << name;
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI

// A registration the tables refuse, or one that replaces a creator, leaves one line in the log;
// a first registration leaves none. The caller still learns the outcome from the return value.
#include <gtest/gtest.h>

#include "jucetalvesklib/src/DeclarativeUI/Components/MouseGroups.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "testsupport/src/LogCapture.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
std::unique_ptr<SmartComponent> MakeOver(WidgetRequest& ioRequest)
{
    return std::make_unique<SmartComponentOver>(ioRequest.mTitle);
}

std::unique_ptr<SmartComponent> MakeGroup(WidgetRequest& ioRequest)
{
    return std::make_unique<SmartComponentMouseGroup>(ioRequest.mTitle);
}

std::unique_ptr<ISmartComponentListener> MakeNoAction(ActionRequest&)
{
    return nullptr;
}

TEST(CreatorRegistrationLogTest, RefusedAndReplacingRegistrationsLogOneLineEach)
{
    const ScopedCreatorTables tables(ScopedCreatorTables::kBuiltInOnly);
    ::Talvesk::Test::LogCapture log("gui warning\n");

    // First registrations, through a name and through an alias of another rule.
    EXPECT_TRUE(RegisterWidgetCreator("knob", &MakeOver));
    EXPECT_TRUE(RegisterWidgetCreator("icon-button", &MakeOver));
    EXPECT_TRUE(RegisterActionCreator("layout", &MakeNoAction));
    EXPECT_TRUE(log.Messages().empty());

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
    for (const std::string& line : log.Lines())
        all += line;
    ASSERT_EQ(messages.size(), std::size(cases)) << all;
    ASSERT_EQ(levels.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        EXPECT_EQ(cases[i].mAccepted, std::string(cases[i].mLevel) == "warning") << i;
        EXPECT_NE(messages[i].find(cases[i].mMessage), std::string::npos) << messages[i];
        EXPECT_EQ(levels[i], cases[i].mLevel) << i;
    }

    // The later registration is the one the builder uses.
    const ElementRule* knob = FindWidgetRule("knob");
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(FindWidgetCreator(*knob), &MakeGroup);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI

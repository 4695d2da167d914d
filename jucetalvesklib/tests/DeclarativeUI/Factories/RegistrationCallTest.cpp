// The one registration call carries a widget's name, aliases, flags and creator; it is entered
// only when all four agree with the hashed table, and anything else is refused with one line.
#include <gtest/gtest.h>

#include "jucetalvesklib/src/DeclarativeUI/Components/MouseGroups.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "testsupport/src/LogCapture.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
// Passes whole registrations to RegisterWidget and RegisterAction, first with one part wrong, then
// correct, and finally grouped in a RegistrationBatch. The log gives the reason for a refusal,
// while CallWidgetCreatorOf reads the table back to show which creator, if any, was entered. The
// tests start from built-in tables and an empty log, since they check exact message counts and
// treat a null lookup as proof that nothing was entered.
std::unique_ptr<SmartComponent> MakeOverForCall(WidgetRequest& ioRequest)
{
    return std::make_unique<SmartComponentOver>(ioRequest.mTitle);
}

// Serves as the replacement creator, recognised by its address being different from that of
// MakeOverForCall.
std::unique_ptr<SmartComponent> MakeGroupForCall(WidgetRequest& ioRequest)
{
    return std::make_unique<SmartComponentMouseGroup>(ioRequest.mTitle);
}

std::unique_ptr<ISmartComponentListener> MakeNoActionForCall(ActionRequest&)
{
    return nullptr;
}

// Goes from name to rule to creator, so an alias gives the creator of its rule. Null means either
// an unknown name or a rule without a creator; the tests therefore ask for names that an accepted
// call elsewhere in this file shows to exist.
WidgetCreator CallWidgetCreatorOf(std::string_view inName)
{
    const ElementRule* rule = FindWidgetRule(inName);
    return rule != nullptr ? FindWidgetCreator(*rule) : nullptr;
}

// The full call is stricter than RegisterWidgetCreator, which accepts "fader" as a way to reach
// the rule of "knob"; here the same alias is refused as a first name.
TEST(RegistrationCallTest, OnlyTheTablesOwnNamesAndFlagsAreEntered)
{
    const ScopedCreatorTables tables(ScopedCreatorTables::kBuiltInOnly);
    ::Talvesk::Test::LogCapture log("gui warning\n");

    // The calls run in order while the array is built, so message i belongs to entry i. The flags
    // appear as numbers in the messages: kOwnChildren prints as 1 against the 0 of "joystick", and
    // "preset-save-popup" expects 4, the value kPlaceholderInSecondaryCalder supplies in the next
    // test.
    const struct
    {
        bool mAccepted;
        const char* mMessage;
    } refused[] = {
        {RegisterWidget({"nosuchwidget", {}, 0, &MakeOverForCall}),
         "Widget creator for \"nosuchwidget\" refused: no such element"},
        // An alias is registered through its rule's first name.
        {RegisterWidget({"fader", {"knob"}, kOwnChildren, &MakeOverForCall}),
         "Widget creator for \"fader\" refused: it is a name of \"knob\", register that"},
        // Aliases missing, and one of another rule.
        {RegisterWidget({"doubleslider", {}, kOwnChildren, &MakeOverForCall}),
         "Widget creator for \"doubleslider\" refused: its aliases are not the table's "
         "(\"double-fader\")"},
        {RegisterWidget(
             {"doubleslider", {"double-fader", "fader"}, kOwnChildren, &MakeOverForCall}),
         "Widget creator for \"doubleslider\" refused: its aliases are not the table's "
         "(\"double-fader\")"},
        {RegisterWidget({"joystick", {"stick"}, 0, &MakeOverForCall}),
         "Widget creator for \"joystick\" refused: its aliases are not the table's (none)"},
        // Flags the table does not give the rule, and flags left out.
        {RegisterWidget({"joystick", {}, kOwnChildren, &MakeOverForCall}),
         "Widget creator for \"joystick\" refused: flags 1 differ from the table's 0"},
        {RegisterWidget({"preset-save-popup", {}, 0, &MakeOverForCall}),
         "Widget creator for \"preset-save-popup\" refused: flags 0 differ from the table's 4"},
        {RegisterWidget({"joystick", {}, 0, nullptr}),
         "Widget creator for \"joystick\" refused: no creator"},
        {RegisterAction({"discrete_signal_converter", {}, 0, &MakeNoActionForCall}),
         "Action creator for \"discrete_signal_converter\" refused: its aliases are not the "
         "table's (\"discrete_constant_converter\")"},
        {RegisterAction({"knob", {"fader"}, 0, &MakeNoActionForCall}),
         "Action creator for \"knob\" refused: no such element"},
    };
    const std::vector<std::string> messages = log.Messages();
    const std::vector<std::string> levels = log.Levels();
    // Stops the test before the loop can index a missing message. Ten refusals must give ten
    // lines, so a call with a fault may not log twice.
    ASSERT_EQ(messages.size(), std::size(refused));
    for (size_t i = 0; i < std::size(refused); ++i)
    {
        EXPECT_FALSE(refused[i].mAccepted) << i;
        EXPECT_NE(messages[i].find(refused[i].mMessage), std::string::npos) << messages[i];
        EXPECT_EQ(levels[i], "error") << i;
    }
    // Nothing refused was entered.
    EXPECT_EQ(CallWidgetCreatorOf("joystick"), nullptr);
    // Both calls for this name had the right flags and a valid creator, so the wrong aliases alone
    // must have kept it out.
    EXPECT_EQ(CallWidgetCreatorOf("doubleslider"), nullptr);
    EXPECT_EQ(CallWidgetCreatorOf("preset-save-popup"), nullptr);
}

TEST(RegistrationCallTest, AnAcceptedCallServesEveryNameAndAReplacementWarnsOnce)
{
    const ScopedCreatorTables tables(ScopedCreatorTables::kBuiltInOnly);
    ::Talvesk::Test::LogCapture log("gui warning\n");

    // The same name, alias and flags are used again further down with another creator, which makes
    // that second call a pure replacement.
    EXPECT_TRUE(RegisterWidget({"knob", {"fader"}, kOwnChildren, &MakeOverForCall}));
    EXPECT_TRUE(RegisterWidget({"doubleslider", {"double-fader"}, kOwnChildren, &MakeOverForCall}));
    EXPECT_TRUE(
        RegisterWidget({"preset-save-popup", {}, kPlaceholderInSecondaryCalder, &MakeOverForCall}));
    EXPECT_TRUE(RegisterAction(
        {"discrete_signal_converter", {"discrete_constant_converter"}, 0, &MakeNoActionForCall}));
    EXPECT_TRUE(log.Messages().empty());
    // Three widget calls cover these five names, because "fader" and "double-fader" are reached
    // through the rules of "knob" and "doubleslider".
    for (const char* name : {"knob", "fader", "doubleslider", "double-fader", "preset-save-popup"})
        EXPECT_EQ(CallWidgetCreatorOf(name), &MakeOverForCall) << name;
    // Looks the action up by its alias, although the call gave it as the second part of the
    // registration.
    const ElementRule* constant = FindActionRule("discrete_constant_converter");
    ASSERT_NE(constant, nullptr);
    EXPECT_EQ(FindActionCreator(*constant), &MakeNoActionForCall);

    EXPECT_TRUE(RegisterWidget({"knob", {"fader"}, kOwnChildren, &MakeGroupForCall}));
    // Fatal because the next checks read element 0. One line is expected although the rule has two
    // names.
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_NE(log.Messages()[0].find("Widget creator for \"knob\" registered again: it replaces "
                                     "the creator of \"knob\""),
              std::string::npos);
    EXPECT_EQ(log.Levels()[0], "warning");
    // Read through the alias to show that the replacement reached both names of the rule.
    EXPECT_EQ(CallWidgetCreatorOf("fader"), &MakeGroupForCall);
}

TEST(RegistrationCallTest, ABatchAnswersWhetherEveryRegistrationWasEntered)
{
    const ScopedCreatorTables tables(ScopedCreatorTables::kBuiltInOnly);
    ::Talvesk::Test::LogCapture log("gui warning\n");

    RegistrationBatch good;
    good.Widget({"joystick", {}, 0, &MakeOverForCall})
        .Action({"layout", {}, 0, &MakeNoActionForCall});
    EXPECT_TRUE(good.Accepted());

    // The two calls differ in their flags alone: 0 is accepted and kOwnChildren is refused. The
    // closing Family(true) checks that a later success does not turn the batch's answer back to
    // true.
    RegistrationBatch oneRefused;
    oneRefused.Widget({"ribbon", {}, 0, &MakeOverForCall})
        .Widget({"ribbon", {}, kOwnChildren, &MakeOverForCall})
        .Family(true);
    EXPECT_FALSE(oneRefused.Accepted());
    // The refusal did not keep the batch's other registration out.
    EXPECT_EQ(CallWidgetCreatorOf("ribbon"), &MakeOverForCall);

    // Combines the outcomes of finished batches: true followed by false gives false, the opposite
    // order to the batch above.
    RegistrationBatch family;
    family.Family(good.Accepted()).Family(oneRefused.Accepted());
    EXPECT_FALSE(family.Accepted());
    // The single line is the refused "ribbon". Passing that failure on through Family logs nothing
    // more, and the refused call is not reported as a replacement either.
    EXPECT_EQ(log.Messages().size(), 1u);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI

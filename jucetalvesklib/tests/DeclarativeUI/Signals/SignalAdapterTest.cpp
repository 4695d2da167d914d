/*
 * Connects signals to slots through written argument lists and checks which lists are accepted,
 * what the slot then receives and what is logged on a refusal. Try performs one complete run:
 * fresh nodes, the connection, an emission of the signals, and the outcome collected in an
 * Attempt. One test derives its lists and expectations from the Signatures table, the other spells
 * them out by hand. ConstantValue and EmittedValue supply the expected texts for the derived
 * lists, so they must stay in step with what Node emits and how it writes received values.
 */
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalAdapter.h"
#include "jucetalvesklib/tests/DeclarativeUI/Signals/SignalsTestRig.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace Talvesk::JuceTalveskLib::DeclarativeUI::Test
{
namespace
{
using Calls = std::vector<std::string>;

// Parameter types by position of each kind ('i' int, 'f' float, 'd' double, 's' string), and
// the references each parameter type accepts from a signal of that kind.
struct SignatureRow
{
    // Equals the row's index and is the number used in the names Sig<kind> and Slot<kind>.
    int kind;
    std::string types;
    // Keyed by the slot parameter's type, with positions counted from 1 in ascending order. A
    // missing key means that no reference fits and only a constant can fill the parameter. Types
    // are not converted: kind 1 has no 'd' entry, so its int cannot feed a double parameter.
    std::map<char, std::vector<int>> accepted;
};
const std::vector<SignatureRow>& Signatures()
{
    // Built once on first use and kept until the program ends, so the row references held by the
    // loops stay valid.
    static const std::vector<SignatureRow> rows = {
        {0, "", {}},
        {1, "i", {{'i', {1}}}},
        {2, "ii", {{'i', {1, 2}}}},
        {3, "iii", {{'i', {1, 2, 3}}}},
        {4, "if", {{'i', {1}}, {'f', {2}}}},
        {5, "s", {{'s', {1}}}},
        {6, "ss", {{'s', {1, 2}}}},
        {7, "si", {{'s', {1}}, {'i', {2}}}},
        {8, "sii", {{'s', {1}}, {'i', {2, 3}}}},
        {9, "d", {{'d', {1}}}},
        {10, "dd", {{'d', {1, 2}}}},
        {11, "di", {{'d', {1}}, {'i', {2}}}},
        {12, "sd", {{'s', {1}}, {'d', {2}}}},
    };
    return rows;
}

// A constant of each type as written in a list, and as the slot receives it.
std::string ConstantText(char inType)
{
    // The quotes around a text belong to the list syntax and do not reach the slot, which is why
    // ConstantValue differs for 's' alone. A letter without an entry makes at throw.
    return std::map<char, std::string>{{'i', "7"}, {'f', "0.75"}, {'d', "2.5"}, {'s', "'c'"}}.at(
        inType);
}
std::string ConstantValue(char inType)
{
    return std::map<char, std::string>{{'i', "7"}, {'f', "0.75"}, {'d', "2.5"}, {'s', "c"}}.at(
        inType);
}
// What Node::Emit sends at a position.
std::string EmittedValue(char inType, int inPosition)
{
    // References count from 1 and the vectors from 0: position 3 of an int signal reads index 2
    // and gives 13. The position must lie between 1 and 3, as the index is not checked.
    const int p = inPosition - 1;
    switch (inType)
    {
    case 'i':
        return std::vector<std::string>{"11", "12", "13"}[p];
    case 'f':
        return std::vector<std::string>{"1.25", "2.25", "3.25"}[p];
    case 'd':
        return std::vector<std::string>{"1.5", "2.5", "3.5"}[p];
    // Stands for 's', the one remaining type letter in the table.
    default:
        return std::vector<std::string>{"s1", "s2", "s3"}[p];
    }
}

std::string Join(const std::vector<std::string>& inParts, const char* inSeparator)
{
    std::string text;
    // The separator goes before each part except the first, so no parts give an empty text, as the
    // list of Slot0 needs.
    for (std::size_t i = 0; i < inParts.size(); ++i)
        text += (i ? inSeparator : "") + inParts[i];
    return text;
}

// The outcome of one connection: the answer of Connect, the calls the target received, and the
// messages logged while connecting and emitting.
struct Attempt
{
    bool connected;
    Calls calls;
    std::vector<Logged> log;
};

// Connects Sig<signal> to Slot<slot>(list) between fresh owners and emits every signal once.
Attempt Try(int inSignal, int inSlot, const std::string& inList)
{
    // Created before the connection is made and read last, so messages from connecting and from
    // emitting both end up in the attempt.
    LogRecorder log;
    Node source;
    Node target;
    Attempt attempt;
    // The connector is a temporary that is destroyed at the end of this statement, so the
    // connection has to work without it when the signals are emitted below.
    attempt.connected =
        SignalConnector(source, target)
            .Connect(Node::SignalName(inSignal), Node::SlotName(inSlot) + "(" + inList + ")");
    // Emits the other kinds as well as the connected one: a connection to the wrong signal, or to
    // more than one, would show up as a different or additional call. This also runs after a
    // refusal, where the calls must stay empty.
    for (int kind = 0; kind < kSignatureCount; ++kind)
        source.Emit(static_cast<SignalType>(kind));
    attempt.calls = target.TakeCalls();
    attempt.log = log.Take();
    return attempt;
}

// The expected message for a refused "$k", where inPosition is the slot parameter counted from 1.
// It is built with Bare, as are the bad value messages, while errors about the argument count or
// the list's syntax are built with At.
Logged ReferenceRefused(const std::string& inToken, int inSignal, int inPosition, int inSlot,
                        const std::string& inReason)
{
    return Bare("description", "error",
                "Can't connect argument " + inToken + " of signal Sig" + std::to_string(inSignal) +
                    " to argument " + std::to_string(inPosition) + " of slot Slot" +
                    std::to_string(inSlot) + ": " + inReason);
}

// Every signal kind against every slot kind: constants always connect, each parameter takes
// exactly the references of its type, and the count is checked first.
TEST(SignalAdapterTest, EveryPairOfSignaturesAdaptsByTheSameRules)
{
    // Pairs the table with itself, 13 rows by 13, so a new row adds its combinations in both
    // directions.
    for (const SignatureRow& signal : Signatures())
        for (const SignatureRow& slot : Signatures())
        {
            SCOPED_TRACE("Sig" + std::to_string(signal.kind) + " -> Slot" +
                         std::to_string(slot.kind));
            // m is the number of arguments the signal sends and n the number the slot takes.
            const int m = static_cast<int>(signal.types.size());
            const int n = static_cast<int>(slot.types.size());
            std::vector<std::string> constants;
            std::vector<std::string> constantValues;
            for (char type : slot.types)
            {
                constants.push_back(ConstantText(type));
                constantValues.push_back(ConstantValue(type));
            }
            const std::string slotCall = "Slot" + std::to_string(slot.kind) + "(";

            // With constants alone the signal serves only as a trigger, so even Sig0 can call
            // Slot8: the list "'c', 7, 7" arrives as Slot8(c,7,7).
            const Attempt fixed = Try(signal.kind, slot.kind, Join(constants, ", "));
            EXPECT_TRUE(fixed.connected);
            EXPECT_EQ(fixed.calls, Calls{slotCall + Join(constantValues, ",") + ")"});
            EXPECT_TRUE(fixed.log.empty());

            // The last accepted reference of each parameter's type, else its constant.
            std::vector<std::string> mixed;
            std::vector<std::string> mixedValues;
            for (int i = 0; i < n; ++i)
            {
                const char type = slot.types[static_cast<std::size_t>(i)];
                const auto found = signal.accepted.find(type);
                if (found == signal.accepted.end())
                {
                    // The signal has nothing of this type, so the parameter gets a constant. Sig5
                    // to Slot7 becomes "$1,7" and arrives as Slot7(s1,7).
                    mixed.push_back(ConstantText(type));
                    mixedValues.push_back(ConstantValue(type));
                    continue;
                }
                // The highest accepted position. Sig3 to Slot2 becomes "$3,$3" and arrives as
                // Slot2(13,13), which also shows that one signal argument may fill several
                // parameters.
                const int k = found->second.back();
                mixed.push_back("$" + std::to_string(k));
                mixedValues.push_back(EmittedValue(type, k));
            }
            // Joined without a space after the comma, unlike the other lists of this test, so both
            // spellings are covered.
            const Attempt referenced = Try(signal.kind, slot.kind, Join(mixed, ","));
            EXPECT_TRUE(referenced.connected);
            EXPECT_EQ(referenced.calls, Calls{slotCall + Join(mixedValues, ",") + ")"});
            EXPECT_TRUE(referenced.log.empty());

            // Extends the constants that were accepted above by one value, which leaves the count
            // as the only reason for a refusal. For Slot0 the list is "1" and the message says
            // expected 0, got 1.
            std::vector<std::string> tooMany = constants;
            tooMany.push_back("1");
            const Attempt counted = Try(signal.kind, slot.kind, Join(tooMany, ", "));
            EXPECT_FALSE(counted.connected);
            EXPECT_TRUE(counted.calls.empty());
            EXPECT_EQ(counted.log,
                      (std::vector<Logged>{At("description", "error",
                                              "Bad number of arguments for slot Slot" +
                                                  std::to_string(slot.kind) + ". Expected " +
                                                  std::to_string(n) + ", got " +
                                                  std::to_string(n + 1) + ".")}));

            // Every reference a parameter does not accept, with constants around it.
            for (int i = 0; i < n; ++i)
            {
                const char type = slot.types[static_cast<std::size_t>(i)];
                const auto found = signal.accepted.find(type);
                // Stops at 3 because "$4" is not a reference at all: it is read as a constant and
                // fails with another message.
                for (int k = 1; k <= 3; ++k)
                {
                    if (found != signal.accepted.end() &&
                        std::count(found->second.begin(), found->second.end(), k) > 0)
                        continue;
                    std::vector<std::string> list = constants;
                    // Only this position changes, so the message must name parameter i + 1 and
                    // nothing else in the list can cause the refusal.
                    list[static_cast<std::size_t>(i)] = "$" + std::to_string(k);
                    const Attempt refused = Try(signal.kind, slot.kind, Join(list, ", "));
                    EXPECT_FALSE(refused.connected) << list[static_cast<std::size_t>(i)];
                    EXPECT_TRUE(refused.calls.empty());
                    // A reference beyond the signal's arguments has no type to compare, so the
                    // count is reported. For Sig1 to Slot9, "$2" gives "signal has 1 arguments."
                    // and "$1" gives "not the same type".
                    const std::string reason =
                        k > m ? "signal has " + std::to_string(m) + " arguments."
                              : "not the same type";
                    EXPECT_EQ(
                        refused.log,
                        (std::vector<Logged>{ReferenceRefused("$" + std::to_string(k), signal.kind,
                                                              i + 1, slot.kind, reason)}));
                }
            }
        }
}

// The line break and the exception's text are part of the single message. inError has to belong to
// the conversion for inType: "float" goes with the stof texts and "double" with the stod texts.
std::string BadNumber(const std::string& inToken, int inPosition, int inSlot, const char* inType,
                      const char* inError)
{
    return "Bad value '" + inToken + "' for argument " + std::to_string(inPosition) +
           " of slot Slot" + std::to_string(inSlot) + ". Expected a " + inType +
           ".\n(exception: " + inError + ")";
}
// Text parameters involve no conversion, so no exception is quoted. The token is also shown
// without added quotes, unlike in BadNumber.
std::string BadText(const std::string& inToken, int inPosition, int inSlot)
{
    return "Bad value " + inToken + " for argument " + std::to_string(inPosition) +
           " of slot Slot" + std::to_string(inSlot) +
           ": Strings need to be between single quotes ' or back quotes `.";
}

// Where the test above derives its lists from the types, this one fixes single spellings:
// reordered and repeated references, number prefixes, range limits and quoting. Each refused row
// expects exactly one log entry.
TEST(SignalAdapterTest, ListsPickReorderAndFixArguments)
{
    struct Case
    {
        int signal;
        int slot;
        std::string list;
        Calls calls; // empty: refused
        std::vector<Logged> log;
    };
    // For refusals that consist of one bad value message, which also states that nothing else is
    // logged after it.
    const auto refused = [](std::string inText)
    { return std::vector<Logged>{Bare("description", "error", std::move(inText))}; };
    // In the row with "$3, $2", Sig8 sends s1, 12 and 13, so the slot receives 13 and 12. The
    // token 0x10 appears twice with different results: an int parameter reads decimal digits only
    // and stops at the x, giving 0, while a double parameter accepts hexadecimal and gets 16.
    const std::vector<Case> cases = {
        {2, 2, "$2, $1", {"Slot2(12,11)"}, {}},
        {2, 2, "$1, $1", {"Slot2(11,11)"}, {}},
        {2, 2, "$1, 7", {"Slot2(11,7)"}, {}},
        {1, 1, "5", {"Slot1(5)"}, {}},
        {8, 2, "$3, $2", {"Slot2(13,12)"}, {}},
        {6, 6, "$2, 'k'", {"Slot6(s2,k)"}, {}},
        {11, 1, "$2", {"Slot1(12)"}, {}},
        {0, 0, "", {"Slot0()"}, {}},
        {12, 0, "  ", {"Slot0()"}, {}},
        {0, 1, "5", {"Slot1(5)"}, {}},
        {1, 9, "2.5", {"Slot9(2.5)"}, {}},
        {1, 9, "0.5", {"Slot9(0.5)"}, {}},
        {1,
         1,
         "",
         {},
         {At("description", "error",
             "Bad number of arguments for slot Slot1. Expected 1, got 0.")}},
        {1,
         1,
         "1,",
         {},
         {At("description", "error",
             "Bad argument list: Slot1(1,): missing argument after last comma")}},
        {1, 9, "$1", {}, {ReferenceRefused("$1", 1, 1, 9, "not the same type")}},
        {11, 1, "$1", {}, {ReferenceRefused("$1", 11, 1, 1, "not the same type")}},
        {11, 1, "$3", {}, {ReferenceRefused("$3", 11, 1, 1, "signal has 2 arguments.")}},
        {0, 1, "$1", {}, {ReferenceRefused("$1", 0, 1, 1, "signal has 0 arguments.")}},
        // Only "$1" to "$3", exactly, are references.
        {3, 1, "$4", {}, refused(BadNumber("$4", 1, 1, "int", "invalid stoi argument"))},
        {3, 1, "$0", {}, refused(BadNumber("$0", 1, 1, "int", "invalid stoi argument"))},
        {3, 1, "$01", {}, refused(BadNumber("$01", 1, 1, "int", "invalid stoi argument"))},
        {4, 4, "1, $0", {}, refused(BadNumber("$0", 2, 4, "float", "invalid stof argument"))},
        {10, 9, "$4", {}, refused(BadNumber("$4", 1, 9, "double", "invalid stod argument"))},
        {6, 5, "$4", {}, refused(BadText("$4", 1, 5))},
        // Integers read as stoi reads them.
        {0, 1, "12abc", {"Slot1(12)"}, {}},
        {0, 1, "12px", {"Slot1(12)"}, {}},
        {0, 1, "1.9", {"Slot1(1)"}, {}},
        {0, 1, "0x10", {"Slot1(0)"}, {}},
        {0, 1, "+7", {"Slot1(7)"}, {}},
        {0, 1, "-3", {"Slot1(-3)"}, {}},
        {0, 1, "\t1", {"Slot1(1)"}, {}},
        {0, 1, "-2147483648", {"Slot1(-2147483648)"}, {}},
        {0, 1, "abc", {}, refused(BadNumber("abc", 1, 1, "int", "invalid stoi argument"))},
        {0, 1, "'5'", {}, refused(BadNumber("'5'", 1, 1, "int", "invalid stoi argument"))},
        {0, 1, "+-5", {}, refused(BadNumber("+-5", 1, 1, "int", "invalid stoi argument"))},
        {0,
         1,
         "2147483648",
         {},
         refused(BadNumber("2147483648", 1, 1, "int", "stoi argument out of range"))},
        {0,
         1,
         "99999999999",
         {},
         refused(BadNumber("99999999999", 1, 1, "int", "stoi argument out of range"))},
        // Floating point as stof and stod read it.
        {0, 4, "1, 1e3", {"Slot4(1,1000)"}, {}},
        {0, 4, "1, x", {}, refused(BadNumber("x", 2, 4, "float", "invalid stof argument"))},
        {0,
         4,
         "1, 1e39",
         {},
         refused(BadNumber("1e39", 2, 4, "float", "stof argument out of range"))},
        {0, 9, "2.5ms", {"Slot9(2.5)"}, {}},
        {0, 9, "+.25", {"Slot9(0.25)"}, {}},
        {0, 9, "0x10", {"Slot9(16)"}, {}},
        {0,
         9,
         "1e400",
         {},
         refused(BadNumber("1e400", 1, 9, "double", "stod argument out of range"))},
        {0, 9, "e5", {}, refused(BadNumber("e5", 1, 9, "double", "invalid stod argument"))},
        // Texts between single or back quotes, taken literally.
        {0, 5, "'abc'", {"Slot5(abc)"}, {}},
        {0, 5, "`it's`", {"Slot5(it's)"}, {}},
        {0, 5, "''", {"Slot5()"}, {}},
        {0, 5, "'$1'", {"Slot5($1)"}, {}},
        {5, 5, "'$1'", {"Slot5($1)"}, {}},
        {0, 5, "abc", {}, refused(BadText("abc", 1, 5))},
        {0, 5, "5", {}, refused(BadText("5", 1, 5))},
        {0, 5, "\"abc\"", {}, refused(BadText("\"abc\"", 1, 5))},
        {0,
         5,
         "'abc'x",
         {},
         {At("description", "error",
             "Bad argument list: Slot5('abc'x): missing comma after 'abc'")}},
        // Reading stops at the first bad token.
        {0, 3, "x, y, z", {}, refused(BadNumber("x", 1, 3, "int", "invalid stoi argument"))},
        {1, 2, "$1, abc", {}, refused(BadNumber("abc", 2, 2, "int", "invalid stoi argument"))},
        {7, 8, "'a', $1, $3", {}, {ReferenceRefused("$1", 7, 2, 8, "not the same type")}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("Sig" + std::to_string(c.signal) + " -> Slot" + std::to_string(c.slot) + "(" +
                     c.list + ")");
        const Attempt attempt = Try(c.signal, c.slot, c.list);
        // Acceptance is derived from the expected calls, so a row that should connect must list
        // its call. A slot without arguments still counts, because "Slot0()" is an entry and not
        // an empty list.
        EXPECT_EQ(attempt.connected, !c.calls.empty());
        EXPECT_EQ(attempt.calls, c.calls);
        EXPECT_EQ(attempt.log, c.log);
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI::Test

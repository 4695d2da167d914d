// Change sources and controller message kinds are named where they are used: a bare number in
// a call or a comparison, or a file's own constant for one, is what these checks refuse.
#include "testsupport/src/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace Talvesk::WrapperLib
{
namespace
{
// One refused way of writing a code, with the text reported for it. A pattern is searched for in a
// single line, so a call whose number stands on the next line is not seen.
struct Rule
{
    const char* mWhat;
    std::regex mPattern;
};

const std::vector<Rule>& Rules()
{
    // Built once, on the first call, because compiling the patterns again for each scanned line
    // would be slow. Where the source is the first argument, a digit must follow the opening
    // bracket directly: SetParamValue(2, ...) is refused, while SetParamValue(inChangeSource, 2,
    // ...) passes, its 2 being another argument. The trailing \w* in a name lets one entry cover
    // its longer variants, such as SetParamValueFromAnyThread.
    static const std::vector<Rule> rules = {
        {"change source passed as a number",
         std::regex(
             R"(\b(SetParamValue\w*|BeginEdit|EndEdit|Write|WriteIfChanged|WriteData|LoadCurrentSlot|SetDestination\w*Value\w*|ForwardMappedControlValue\w*|ApplyRangeEdit|OnSourceChanged)\(\s*\d)")},
        {"change source passed as a number",
         std::regex(R"(\bParamChangedNotification\([^;]*,\s*\d+u?\s*\))")},
        // A broadcast's kind is the change source its listeners get.
        {"change source passed as a number",
         std::regex(R"(\b(RefreshSlotParameters|NotifySlotParameters|BroadcastSlotParameters)\([^,;]*,\s*\d|\bRefreshAllSlots\(\s*\d)")},
        {"change source compared with a number",
         std::regex(
             R"(([cC]hangeSource\w*|\binOrigin|\borigin)\s*(==|!=|<=|>=|<|>)\s*\d|\d\s*(==|!=)\s*\w*[cC]hangeSource)")},
        {"change source defined locally", std::regex(R"(\bk\w*(Source|Origin)\w*\s*=\s*\d)")},
        {"message kind passed as a number",
         std::regex(
             R"(\b(PostMessageToMessageQueue|PostControllerMessage|PostOrRun|Post|ControllerMessage::Of)\(\s*-?\d)")},
    };
    return rules;
}

// Gives the text of the first rule in table order that matches anywhere in the line, or null when
// the line is accepted. The text is a string literal, so the pointer stays valid for as long as
// the program runs.
const char* FirstBrokenRule(const std::string& inLine)
{
    for (const Rule& rule : Rules())
        if (std::regex_search(inLine, rule.mPattern))
            return rule.mWhat;
    return nullptr;
}
} // namespace

TEST(ChangeSourceTest, TheChecksTellNumbersFromNames)
{
    struct Case
    {
        const char* mLine;
        bool mRefused;
    };
    // The accepted rows matter as much as the refused ones: NotifySlotParameters(0, inKind) passes
    // because its number is the slot, while NotifySlotParameters(inMessage.mSlot, 4) is refused
    // for its kind. A changed pattern needs a row of each sort here.
    const Case cases[] = {
        {"    SetParamValue(2, *id, ParamValue(0.f));", true},
        {"    params.SetParamValueFromAnyThread(8, id, value);", true},
        {"    mController.BeginEdit(11, target);", true},
        {"    action->ParamChangedNotification(id, ParamValue(value), 4);", true},
        {"    if (inChangeSource == 3 && ready)", true},
        {"    else if (inChangeSource != 4)", true},
        {"    if (inChangeSource > 1)", true},
        {"        Write(8, amount, (hi + 1.f - lo) * 0.5f);", true},
        {"    LoadCurrentSlot(4, false, false, false, 0);", true},
        {"        if (origin == 6 || origin == 8)", true},
        {"    const bool recordable = inOrigin > 10;", true},
        {"constexpr uint32_t kResetChangeSource = 2;", true},
        {"    static constexpr int32_t kChangeSourceEngine = 3;", true},
        {"    kReactionSourceEngine = 3,", true},
        {"constexpr uint32_t kUndoOrigin = 2;", true},
        {"        PostMessageToMessageQueue(3, 0, inKind, ParamValue());", true},
        {"    mHost.PostControllerMessage(4, 3, 0.0f);", true},
        {"    SetParamValue(ChangeSource::kProgram, *id, ParamValue(0.f));", false},
        {"    if (inChangeSource == ChangeSource::kEngine)", false},
        {"    SetParamValue(inChangeSource, 2, ParamValue(0.f));", false},
        {"    mHost.PostControllerMessage(ControllerMessage::Of(kMessageApplyReceivedState, 2, "
         "v));",
         false},
        {"    NotifySlotParameters(0, inKind);", false},
        {"    RefreshSlotParameters(static_cast<int32_t>(inPart), 4);", true},
        {"    RefreshAllSlots(1);", true},
        {"    NotifySlotParameters(inMessage.mSlot, 4);", true},
        {"    if (changeSource == 4 && !saved)", true},
        {"    RefreshSlotParameters(part, ChangeSource::kPresetLock);", false},
        {"        BroadcastSlotParameters(0, 2);", true},
        {"    BroadcastSlotParameters(inSlot, 2);", true},
        {"            BroadcastSlotParameters(inOne, inKind);", false},
        {"    BroadcastSlotParameters(inSlot, ChangeSource::kProgram);", false},
    };
    // Checks only whether a line is refused, not by which rule; a failure prints the line itself.
    for (const Case& c : cases)
        EXPECT_EQ(FirstBrokenRule(c.mLine) != nullptr, c.mRefused) << c.mLine;
}

TEST(ChangeSourceTest, TheControllerCoreNamesItsCodes)
{
    // The editor's widgets live in GUI and are not part of the controller core.
    const char* roots[] = {"wrapperlib/src/VST3",
                           "wrapperlib/src/Params",
                           "wrapperlib/src/Macros",
                           "wrapperlib/src/Presets",
                           "wrapperlib/src/Midi",
                           "wrapperlib/src/actions",
                           "wrapperlib/src/Remote",
                           "wrapperlib/src/TalveskProcessor",
                           "kelvane/src"};
    // The roots are relative to the source tree, so the result does not depend on the directory
    // the test is started from.
    const std::filesystem::path source = ::Talvesk::Test::SourceDir();
    size_t scanned = 0;
    std::vector<std::string> found;
    for (const char* root : roots)
    {
        // A root that was moved or renamed must stop the test here; otherwise the directory
        // iterator would throw without naming the root in the test's own message.
        ASSERT_TRUE(std::filesystem::is_directory(source / root)) << root;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(source / root))
        {
            const std::filesystem::path& path = entry.path();
            const std::string name = path.filename().string();
            // Only headers and sources count; directories also turn up as entries of the recursive
            // walk.
            if (!entry.is_regular_file() ||
                (path.extension() != ".h" && path.extension() != ".cpp"))
                continue;
            // The definitions themselves, and the SDK declarations we carry.
            if (name == "ChangeSource.h" || name == "ControllerMessage.h" ||
                path.string().find("/sdkgap/") != std::string::npos)
                continue;
            // Counted after the exclusions, so that the total shows how many files were really
            // held against the rules.
            ++scanned;
            std::ifstream file(path);
            std::string line;
            // Lines count from 1, as editors show them. The text is not parsed, so a number in a
            // comment or a disabled block is refused like one in live code.
            for (int number = 1; std::getline(file, line); ++number)
                if (const char* what = FirstBrokenRule(line))
                    found.push_back(std::filesystem::relative(path, source).string() + ":" +
                                    std::to_string(number) + ": " + what + ": " + line);
        }
    }
    // An empty walk would find nothing wrong and pass, so a minimum number of files is required.
    EXPECT_GT(scanned, 100u);
    // Each finding is a failure of its own that does not stop the test, so one run lists them all.
    for (const std::string& line : found)
        ADD_FAILURE() << line;
}

} // namespace Talvesk::WrapperLib

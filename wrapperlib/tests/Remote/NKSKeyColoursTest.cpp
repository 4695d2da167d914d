// The NKS host's key colours from the keyboard-layout parameters: each rule's ranges and
// boundaries, which parameter triggers which rule, and the refresh.
#include <gtest/gtest.h>

#include <limits>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "wrapperlib/src/Remote/NKSHostNotifier.h"
#include "wrapperlib/src/Remote/NKSKeyColours.h"

namespace Talvesk::WrapperLib
{
namespace
{
// A notifier that nobody has coloured is expected to report this value for its notes, so the
// comparisons can tell a rule that did nothing from one that wrote a colour.
constexpr int32_t kUnset = NKSHostNotifier::kNoColour;

struct FakeLayout : INksKeyLayout
{
    // An unknown name gives nullopt, which keeps an absent parameter apart from one that is
    // present with value 0. The cases rely on this: a missing split point and a split mode of 0
    // are separate rows.
    std::optional<uint32_t> FindParam(const std::string& inName) const override
    {
        const auto found = mIds.find(inName);
        return found != mIds.end() ? std::optional<uint32_t>(found->second) : std::nullopt;
    }
    float GetValue(uint32_t inParamId) const override
    {
        const auto found = mValues.find(inParamId);
        return found != mValues.end() ? found->second : 0.0f;
    }
    // Item indices live apart from the float values, so a parameter can have value 0.2 and item 21
    // at once. An identifier with no entry reads as 0.
    int32_t GetItemIndex(uint32_t inParamId) const override
    {
        const auto found = mItems.find(inParamId);
        return found != mItems.end() ? found->second : 0;
    }
    // Declares a parameter with a value.
    uint32_t Add(const std::string& inName, float inValue)
    {
        // Identifiers start at 1 and are taken from the map size before the insertion below. Add
        // each name only once: repeating a name leaves the size unchanged, so the next new name
        // would get an identifier already in use.
        const auto id = static_cast<uint32_t>(mIds.size() + 1);
        mIds[inName] = id;
        mValues[id] = inValue;
        return id;
    }

    std::map<std::string, uint32_t> mIds;
    std::map<uint32_t, float> mValues;
    std::map<uint32_t, int32_t> mItems;
};

// Notes inFirst to inLast (both included) hold inColour.
struct Span
{
    int32_t mFirst;
    int32_t mLast;
    int32_t mColour;
};

// Builds the full 128-note picture: notes outside the spans stay unset, a later span overwrites an
// earlier one, and an empty list means no note was touched. Spans must stay within 0 to 127, since
// the indexing is unchecked.
std::vector<int32_t> Expected(const std::vector<Span>& inSpans)
{
    std::vector<int32_t> colours(128, kUnset);
    for (const Span& span : inSpans)
        for (int32_t note = span.mFirst; note <= span.mLast; ++note)
            colours[static_cast<size_t>(note)] = span.mColour;
    return colours;
}

std::vector<int32_t> Colours(const NKSHostNotifier& inNotifier)
{
    std::vector<int32_t> colours;
    for (uint32_t note = 0; note < 128; ++note)
        colours.push_back(inNotifier.GetNoteColour(note));
    return colours;
}

// One table row: the parameters to declare, the one reported as changed and the resulting colours.
// A non-empty mChanged must also be a key of mParams, or the identifier lookup throws.
struct Case
{
    const char* mWhat;
    std::map<std::string, float> mParams; // name -> value
    std::string mChanged;                 // empty: a refresh (-1)
    std::vector<Span> mExpected;
};

TEST(NKSKeyColours, EachRuleColoursItsRangesFromTheLayoutValues)
{
    // MIDI mode 1: the split values give round(v x 129) - 1.
    const float lower40 = 41.0f / 129.0f;
    // Worked through: 71/129 x 129 is 71, less 1 gives 70, so the upper zone starts at note 70. In
    // the same way lower40 gives 40, and the control keys end at 39.
    const float upper70 = 71.0f / 129.0f;
    // The MIDI mode value is scaled by 4 before rounding: 0.25 is mode 1, 0.625 is 2.5 and so mode
    // 3, and 1.5 is 6, outside the modes. Boundary rows come in neighbouring pairs, such as lower
    // splits of 35 and 36, so that an off-by-one shows up. Rows with an empty span list expect the
    // notifier to be left alone.
    const std::vector<Case> cases = {
        {"split on at 0.5", {{"Split Mode", 1.0f}, {"Split Point", 0.5f}}, "Split Point",
         {{0, 63, 1}, {64, 127, 6}}},
        {"split point change with the split off", {{"Split Mode", 0.0f}, {"Split Point", 0.5f}},
         "Split Point", {{0, 127, 16}}},
        {"split mode change without a split point", {{"Split Mode", 1.0f}}, "Split Mode",
         {{0, 127, 16}}},
        {"split at 1.0 leaves no upper zone", {{"Split Mode", 1.0f}, {"Split Point", 1.0f}},
         "Split Mode", {{0, 127, 1}}},
        {"refresh without a first playable note takes the split rule",
         {{"Split Mode", 1.0f}, {"Split Point", 0.25f}, {"Bass On/Off", 1.0f}}, "",
         {{0, 31, 1}, {32, 127, 6}}},
        {"refresh of an instrument without layout parameters", {}, "", {{0, 127, 16}}},
        {"bass on, grey keys on", {{"Bass On/Off", 1.0f}, {"Grey Keys", 1.0f}}, "Grey Keys",
         {{0, 20, 17}, {21, 59, 1}, {60, 108, 6}, {109, 127, 17}}},
        {"bass on, grey keys off", {{"Bass On/Off", 1.0f}, {"Grey Keys", 0.0f}}, "Bass On/Off",
         {{0, 20, 17}, {21, 47, 1}, {48, 108, 6}, {109, 127, 17}}},
        {"bass off", {{"Bass On/Off", 0.0f}, {"Grey Keys", 1.0f}}, "Bass On/Off",
         {{0, 20, 17}, {21, 108, 16}, {109, 127, 17}}},
        {"MIDI mode 1 with a lower split above 35",
         {{"MIDI Mode", 0.25f}, {"Lower Split", lower40}, {"Upper Split", upper70}}, "Upper Split",
         {{0, 35, 17}, {36, 39, 10}, {40, 69, 1}, {70, 84, 6}, {85, 127, 17}}},
        {"MIDI mode 1 with a lower split of 35 or less starts the zone at 36",
         {{"MIDI Mode", 0.25f}, {"Lower Split", 20.0f / 129.0f}, {"Upper Split", upper70}},
         "Lower Split", {{0, 35, 17}, {36, 69, 1}, {70, 84, 6}, {85, 127, 17}}},
        {"MIDI mode 1 with the lower split at 35 starts the zone at 36",
         {{"MIDI Mode", 0.25f}, {"Lower Split", 36.0f / 129.0f}, {"Upper Split", upper70}},
         "MIDI Mode", {{0, 35, 17}, {36, 69, 1}, {70, 84, 6}, {85, 127, 17}}},
        {"MIDI mode 1 with the lower split at 36 keeps it",
         {{"MIDI Mode", 0.25f}, {"Lower Split", 37.0f / 129.0f}, {"Upper Split", upper70}},
         "MIDI Mode", {{0, 35, 17}, {36, 69, 1}, {70, 84, 6}, {85, 127, 17}}},
        {"MIDI mode 1 caps the control keys below 49 and the zone end at 85",
         {{"MIDI Mode", 0.25f}, {"Lower Split", 61.0f / 129.0f}, {"Upper Split", 1.0f}},
         "MIDI Mode", {{0, 35, 17}, {36, 48, 10}, {49, 59, 17}, {60, 84, 1}, {85, 127, 17}}},
        {"MIDI mode 1 with the upper split below 36",
         {{"MIDI Mode", 0.25f}, {"Lower Split", 20.0f / 129.0f}, {"Upper Split", 10.0f / 129.0f}},
         "MIDI Mode", {{0, 35, 17}, {36, 84, 6}, {85, 127, 17}}},
        {"MIDI mode 1 with both splits at 0: no wrap to a high lower split",
         {{"MIDI Mode", 0.25f}, {"Lower Split", 0.0f}, {"Upper Split", 0.0f}}, "Lower Split",
         {{0, 35, 17}, {36, 84, 6}, {85, 127, 17}}},
        {"MIDI mode 1 with splits beyond the keyboard or not a number",
         {{"MIDI Mode", 0.25f},
          {"Lower Split", std::numeric_limits<float>::quiet_NaN()},
          {"Upper Split", 7.0f}},
         "Upper Split", {{0, 35, 17}, {36, 84, 1}, {85, 127, 17}}},
        {"split point not a number", {{"Split Mode", 1.0f},
                                      {"Split Point", std::numeric_limits<float>::quiet_NaN()}},
         "Split Point", {{0, 127, 6}}},
        {"MIDI mode 0", {{"MIDI Mode", 0.0f}}, "MIDI Mode", {{0, 35, 17}, {36, 84, 6}, {85, 127, 17}}},
        {"MIDI mode 2", {{"MIDI Mode", 0.5f}}, "MIDI Mode", {{0, 35, 17}, {36, 48, 10}, {49, 127, 17}}},
        {"MIDI mode 2.5 rounds away from zero to 3", {{"MIDI Mode", 0.625f}}, "MIDI Mode",
         {{0, 35, 17}, {36, 84, 1}, {85, 127, 17}}},
        {"MIDI mode 4", {{"MIDI Mode", 1.0f}}, "MIDI Mode", {{0, 35, 17}, {36, 84, 6}, {85, 127, 17}}},
        {"MIDI mode out of range", {{"MIDI Mode", 1.5f}}, "MIDI Mode", {{0, 127, 16}}},
        {"a split change outside MIDI mode 1 does nothing",
         {{"MIDI Mode", 0.5f}, {"Lower Split", lower40}}, "Lower Split", {}},
        {"a parameter of no rule does nothing", {{"Split Mode", 1.0f}, {"Cutoff", 0.5f}}, "Cutoff",
         {}},
    };
    for (const Case& c : cases)
    {
        // All rows share one assertion, so the trace is what names the failing row.
        SCOPED_TRACE(c.mWhat);
        FakeLayout layout;
        for (const auto& [name, value] : c.mParams)
            layout.Add(name, value);
        NKSHostNotifier notifier;
        // The lookup uses at() because operator[] would quietly add a misspelt name with
        // identifier 0.
        const int64_t changed =
            c.mChanged.empty() ? int64_t{-1} : static_cast<int64_t>(layout.mIds.at(c.mChanged));
        UpdateNKSKeyColours(changed, layout, notifier);
        // Comparing all 128 notes also catches colours written outside the expected ranges.
        EXPECT_EQ(Colours(notifier), Expected(c.mExpected));
    }
}

TEST(NKSKeyColours, FirstPlayableNoteDecidesARefreshAndMarksTheKeysBelowIt)
{
    FakeLayout layout;
    const uint32_t first = layout.Add("FirstPlayableNote", 0.2f);
    // The expected range follows the item index, not the value 0.2: item 21 marks notes 0 to 20
    // and leaves 21 upwards unset.
    layout.mItems[first] = 21;
    const uint32_t split = layout.Add("Split Mode", 1.0f);
    layout.Add("Split Point", 0.5f);
    // The layout also holds a complete split, so both passes show that the first playable note
    // wins over it. A new notifier each time keeps the first pass from hiding a failure in the
    // second.
    for (const int64_t changed : {int64_t{-1}, static_cast<int64_t>(first)})
    {
        NKSHostNotifier notifier;
        UpdateNKSKeyColours(changed, layout, notifier);
        EXPECT_EQ(Colours(notifier), Expected({{0, 20, 17}})) << changed;
    }
    // The split rule still answers its own parameters.
    NKSHostNotifier notifier;
    UpdateNKSKeyColours(split, layout, notifier);
    EXPECT_EQ(Colours(notifier), Expected({{0, 63, 1}, {64, 127, 6}}));
}

TEST(NKSKeyColours, NoteColoursRunOverTheNext128Identifiers)
{
    FakeLayout layout;
    // Only the first identifier has a name; the others are found by offset, so identifier 1005
    // colours note 5.
    const uint32_t first = 1000;
    layout.mIds["NoteColor1"] = first;
    layout.mValues[first] = 4.0f;
    layout.mValues[first + 5] = 7.9f; // the integer part
    layout.mValues[first + 127] = 3.0f;
    // One past the run of 1000 to 1127, so its value must not appear in any note.
    layout.mValues[first + 128] = 9.0f;
    // Kept within what the host takes; a value that is no number changes nothing.
    layout.mValues[first + 1] = -5.0f;
    layout.mValues[first + 2] = 300.0f;
    // Note 3 is left out of the expected assignments below and must stay unset.
    layout.mValues[first + 3] = std::numeric_limits<float>::quiet_NaN();
    NKSHostNotifier notifier;
    // One notifier collects all the updates, so this also checks that each change leaves the other
    // notes as they were.
    for (const uint32_t id : {first, first + 1, first + 2, first + 3, first + 5, first + 127,
                              first + 128})
        UpdateNKSKeyColours(id, layout, notifier);
    std::vector<int32_t> expected(128, kUnset);
    expected[0] = 4;
    expected[1] = 0;
    expected[2] = 255;
    expected[5] = 7;
    expected[127] = 3;
    EXPECT_EQ(Colours(notifier), expected);
}
} // namespace
} // namespace Talvesk::WrapperLib

/*
 * Keeps a chord selector and a row of on/off note parameters in step. Choosing a chord writes its
 * notes, taken from a built-in table or from the stored user chord; changing a note by hand
 * switches the selector to the user chord and rebuilds that chord from the note parameters.
 * UpdateViewFromModel is where parameter changes arrive and are sorted by id. Preset loading and
 * the lock decide whether a change may write parameters back, and the voice limit applies to both
 * directions.
 */
#include "jucetalvesklib/src/widgets/chords/ChordPresetSelector.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "basictools/exception/CException.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "constants/ChordParamNames.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// The last character is the root (bit 0), the first the note two octaves up.
constexpr std::array<const char*, ChordPresetSelector::kChordCount> kTableA = {
    "0000000000001000000000001", "0000010000001000010000001", "0000010100001000010100001",
    "0000010001001000010001001", "0010010001000010010001001", "0010010000100000010001001",
    "0010010100100010000101001", "0000010010001000010010001", "0100010010001100010010001",
    "0100010000100000010010001", "0100010100100100000110001"};
// Used when mOneOctave is set. The second chord, for example, has bits 0 and 7 here, while kTableA
// adds bits 12 and 19 to them.
constexpr std::array<const char*, ChordPresetSelector::kChordCount> kTableB = {
    "0000000000001000000000001", "0000000000000000010000001", "0000000000000000010100001",
    "0000000000000000010001001", "0000000000000010010001001", "0000000000100010010001001",
    "0000000100100010010001001", "0000000000000000010010001", "0000000000000100010010001",
    "0000000000100100010010001", "0000001000100100010010001"};

std::vector<std::string> RoleNames()
{
    // Roles are found by position, three before the notes and then one per note. The assertion
    // stops the build when the name list and the note count drift apart.
    static_assert(std::tuple_size_v<decltype(ChordParamNames::kChordParamNames)> ==
                  3 + ChordPresetSelector::kNoteCount);
    return {ChordParamNames::kChordParamNames.begin(), ChordParamNames::kChordParamNames.end()};
}

ChordPresetSelector::Chord RootOnly()
{
    return ChordPresetSelector::Chord(1u);
}
} // namespace

std::unique_ptr<ChordPresetSelector> ChordPresetSelector::Create(const Node& inNode,
                                                                 const std::string& inName,
                                                                 DeclarativeUI::SShared& ioShared,
                                                                 LoadingQuery inLoading)
{
    const auto parameters =
        DeclarativeUI::GetParametersAttributes(&inNode, inName, ioShared, "param");
    const Node* style = ioShared.GetStyleNode(&inNode);
    const ExpressionVariables variables(ioShared.mDoubleConstants);

    bool oneOctave = false;
    if (const auto* flag = XMLUtils::FindAttribute("one-octave-only", &inNode, style))
        oneOctave = xml_tools::GetBoolAttribute(flag, inNode.name(), variables);

    // Without the attribute the full kMaxVoices applies.
    uint8_t limit = kMaxVoices;
    if (const auto* attribute = XMLUtils::FindAttribute("max-voices-limit", &inNode, style))
    {
        // NaN has to be caught on its own, since it would pass both range tests below and reach
        // the cast.
        const double value = ArithmeticExpression::Evaluate(
            std::string_view(attribute->value(), attribute->value_size()), variables);
        // The whole value is checked: a narrowing first would let 256 pass as 0.
        if (std::isnan(value))
            THROW_EXCEPTION("attribute max-voices-limit is not a number");
        // The fraction is cut towards zero before the range tests, so 3.9 means 3 and -0.5 is
        // accepted as 0. A limit of 0 is allowed and leaves every note off.
        const double whole = std::trunc(value);
        if (whole > kMaxVoices)
            THROW_EXCEPTION("attribute max-voices-limit too big: "
                            << static_cast<int64_t>(std::min(whole, 1e18)) << " (max "
                            << static_cast<int>(kMaxVoices) << ")");
        if (whole < 0)
            THROW_EXCEPTION("attribute max-voices-limit is negative: "
                            << static_cast<int64_t>(std::max(whole, -1e18)));
        limit = static_cast<uint8_t>(whole);
    }
    return std::make_unique<ChordPresetSelector>(
        inName,
        parameters.mGenerator != nullptr ? parameters.mGenerator : ioShared.mControllerGenerator,
        parameters.mIds, parameters.mTitles, limit, oneOctave, std::move(inLoading));
}

ChordPresetSelector::ChordPresetSelector(const std::string& inName,
                                         DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                         const std::vector<int32_t>& inIds,
                                         const std::vector<std::string>& inTitles,
                                         uint8_t inVoiceLimit, bool inOneOctave,
                                         LoadingQuery inLoading)
    : ISmartComponentListener(inName),
      IViewControlledWithParamList(inGenerator, nullptr, kFirstNote + kNoteCount, RoleNames(),
                                   inIds, inTitles),
      mVoiceLimit(std::min(inVoiceLimit, kMaxVoices)), mOneOctave(inOneOctave),
      mLoading(std::move(inLoading))
{
    // The strings become bit sets once here, so later lookups by step need no parsing.
    for (size_t i = 0; i < static_cast<size_t>(kChordCount); ++i)
    {
        mTableA[i] = Chord(std::string(kTableA[i]));
        mTableB[i] = Chord(std::string(kTableB[i]));
    }
    // kChordPresetLocked is not required: IsLocked takes an id of -1 to mean there is no lock.
    RequireParam(kChordSelected);
    RequireParam(kPresetLoading);
    for (size_t i = 0; i < static_cast<size_t>(kNoteCount); ++i)
        RequireParam(kFirstNote + i);
    // The note parameters are not read here. The user chord stays at the root alone until a
    // parameter change leads to a reread.
    mUserChord = RootOnly();
}

ChordPresetSelector::~ChordPresetSelector() = default;

const ChordPresetSelector::Chord& ChordPresetSelector::GetBuiltInChord(int32_t inStep) const
{
    // A step outside the table gives the nearest end instead of reading past the array.
    const auto step = static_cast<size_t>(std::clamp(inStep, 0, kChordCount - 1));
    return mOneOctave ? mTableB[step] : mTableA[step];
}

bool ChordPresetSelector::IsLoading() const
{
    // Without a query the selector behaves as if no preset were ever loading.
    return mLoading ? mLoading() : false;
}

int32_t ChordPresetSelector::DiscreteValue(size_t inRole) const
{
    const auto& controller = GetParamControllerAtIdx(inRole);
    const int32_t count = controller.GetItemCount();
    // Also protects the clamp below, whose upper bound must not lie under its lower one.
    if (count < 1)
        return 0;
    const float value = controller.GetValue();
    // With 12 items, 0.5 gives 6. A value of 1.0 gives 12, which the clamp brings back to the last
    // index, 11.
    const auto index = static_cast<int32_t>(std::floor(static_cast<float>(count) * value));
    return std::clamp(index, 0, count - 1);
}

bool ChordPresetSelector::IsLocked() const
{
    // The id is tested first so that the controller of an unbound lock is never read.
    return mIds[kChordPresetLocked] != -1 && DiscreteValue(kChordPresetLocked) != 0;
}

int32_t ChordPresetSelector::SelectedStep() const
{
    // The tables hold eleven chords and the user chord: a longer selector plays the user chord.
    return std::min(DiscreteValue(kChordSelected), kUserChordStep);
}

void ChordPresetSelector::WriteNote(int32_t inNote, float inValue)
{
    SetParamValue(mIds[kFirstNote + static_cast<size_t>(inNote)], inValue, false);
}

void ChordPresetSelector::ApplySelectedChord()
{
    // During a load the notes come from the preset and must not be overwritten. With the lock on,
    // the selected chord is written even then.
    if (IsLoading() && !IsLocked())
        return;
    const int32_t step = SelectedStep();
    const Chord& chord = step == kUserChordStep ? mUserChord : GetBuiltInChord(step);
    int32_t on = 0;
    // Notes are visited from the root upwards, so the limit drops the highest ones: bits 0, 7, 12
    // and 19 with a limit of 3 keep 0, 7 and 12. Each remaining note is written as off, which
    // clears the previous chord.
    for (int32_t i = 0; i < kNoteCount; ++i)
    {
        if (chord.test(static_cast<size_t>(i)) && on < mVoiceLimit)
        {
            WriteNote(i, 1.0f);
            ++on;
        }
        else
            WriteNote(i, 0.0f);
    }
}

// Brings one bit of the user chord in line with its parameter. When inQuiet is set, a note refused
// by the limit loses its bit but its parameter is left alone.
void ChordPresetSelector::RereadNote(int32_t inNote, bool inQuiet)
{
    const auto bit = static_cast<size_t>(inNote);
    const float value = GetParamControllerAtIdx(kFirstNote + bit).GetValue();
    // The note's own bit counts too, so a note already on at the limit is turned off.
    if (mUserChord.count() >= mVoiceLimit)
    {
        mUserChord.reset(bit);
        if (!inQuiet)
            WriteNote(inNote, 0.0f);
        return;
    }
    // Exactly 0.5 counts as off.
    mUserChord.set(bit, value > 0.5f);
}

void ChordPresetSelector::RebuildUserChord(bool inQuiet)
{
    // The root is a starting value that its own parameter normally replaces in the first round.
    // Going upwards lets the lowest notes win: with a limit of 4 and notes 0, 4, 7, 11 and 14 on,
    // the chord is full after 11, and 14 is turned off.
    mUserChord = RootOnly();
    for (int32_t i = 0; i < kNoteCount; ++i)
        RereadNote(i, inQuiet);
}

void ChordPresetSelector::UpdateViewFromModel(int32_t inParamId)
{
    // -1 marks a role without a parameter, so it must not reach the id comparisons.
    if (inParamId == -1)
        return;
    if (inParamId == mIds[kPresetLoading])
    {
        // Acts once loading is over, and only for an unlocked user chord: the loaded notes then
        // become that chord. A built-in chord needs nothing from the notes.
        if (IsLoading() || SelectedStep() != kUserChordStep || IsLocked())
            return;
        RebuildUserChord(false);
        return;
    }
    if (inParamId == mIds[kChordSelected])
    {
        ApplySelectedChord();
        return;
    }
    // The range test and the subtraction below rely on the note parameters having consecutive ids
    // in note order, starting at mIds[kFirstNote].
    const int32_t first = mIds[kFirstNote];
    if (inParamId < first || inParamId > first + kNoteCount - 1)
        return;
    const int32_t note = inParamId - first;
    const bool loading = IsLoading();
    if (SelectedStep() == kUserChordStep)
    {
        // The user chord is already selected, so the other bits are current and a single reread is
        // enough.
        RereadNote(note, loading);
        return;
    }
    // A note changed while a built-in chord was selected, so the stored user chord may be out of
    // date and all notes are read again. During a load neither the selector nor the notes are
    // written; just the stored bits follow.
    if (!loading)
        SetParamDiscreteIndex(mIds[kChordSelected], kUserChordStep, false);
    RebuildUserChord(loading);
}

// Returns a raw pointer whose ownership passes to the caller.
DeclarativeUI::ISmartComponentListener*
CreateChordPresetSelector(const rapidxml::xml_node<char>& inNode, const std::string& inName,
                          DeclarativeUI::UIBuilder& ioBuilder)
{
    IPresetManager* presets = ioBuilder.GetPresetManager();
    // The query keeps the plain pointer, so the preset manager has to outlive the selector.
    // Without a manager it answers that nothing is loading.
    auto loading = [presets] { return presets != nullptr && presets->IsPresetLoading(); };
    return ChordPresetSelector::Create(inNode, inName, ioBuilder.GetShared(), loading).release();
}
} // namespace Talvesk::JuceTalveskLib::Widgets

/*
 * Holds an on/off and tie pattern, lets the mouse edit it around a ring and keeps it in step with
 * the bound parameters. Mouse edits, slots and rotate triggers change the pattern in memory and
 * then send it out through WriteParams. Parameter changes come in through UpdateViewFromModel and
 * RefreshPosition, which reread the position concerned and rebuild the shapes. Rebuild turns the
 * pattern into the paths that hit testing and Draw share, so it has to run after a change of size,
 * step count or flags. The displayed count changes when the length parameter is read back, not
 * when it is written.
 */
#include "jucetalvesklib/src/widgets/editors/TranceGateSequencerEditor.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

#include "basictools/exception/CException.h"
#include "basictools/files/BoundedReader.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/widgets/editors/EditorParams.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
constexpr size_t kSteps = 0;
constexpr size_t kTies = 1;
constexpr size_t kLength = 2;
constexpr size_t kCurrent = 3;
constexpr size_t kRotateLeft = 4;
constexpr size_t kRotateRight = 5;
constexpr int32_t kLengthItems = 31;

template <typename Array> void Rotate(Array& ioArray, uint32_t inLength, bool inLeft)
{
    // The length is capped at the array size. Below 2 there is nothing to move, and with 0 the
    // middle iterator would lie past the end of the range.
    const auto n = static_cast<std::ptrdiff_t>(std::min<uint32_t>(inLength, TranceGateSequence::kMaxSteps));
    if (n < 2)
        return;
    // Left moves entry 1 to 0 and the first entry to n - 1; right moves entry n - 1 to 0. With n =
    // 4, the flags 1 0 0 0 become 0 0 0 1 to the left and 0 1 0 0 to the right.
    if (inLeft)
        std::rotate(ioArray.begin(), ioArray.begin() + 1, ioArray.begin() + n);
    else
        std::rotate(ioArray.begin(), ioArray.begin() + n - 1, ioArray.begin() + n);
}

// The colour texts of the slots may carry a sign, read as an unsigned number is: "-1" is
// FFFFFFFF. Without a sign they read as the GUI's hexadecimal colours do.
juce::Colour ParseSignedHexColour(std::string_view inText)
{
    // Fully transparent white, the result for signed text without digits or with a value beyond 32
    // bits.
    constexpr juce::uint32 kUnreadable = 0x00FFFFFFu;
    size_t position = 0;
    while (position < inText.size() && std::isspace(static_cast<unsigned char>(inText[position])) != 0)
        ++position;
    // Unsigned text goes on whole, with its leading spaces, because the position found here is
    // used for the signed form alone.
    if (position >= inText.size() || (inText[position] != '-' && inText[position] != '+'))
        return ParseHexColour(inText);
    const bool negative = inText[position++] == '-';
    const auto isDigit = [&](size_t inAt)
    { return inAt < inText.size() && std::isxdigit(static_cast<unsigned char>(inText[inAt])) != 0; };
    const std::string_view prefix = inText.substr(position, 2);
    // The prefix is skipped only when a digit follows it. In "-0x" the 0 itself is therefore read
    // as the number.
    if ((prefix == "0x" || prefix == "0X") && isDigit(position + 2))
        position += 2;
    if (!isDigit(position))
        return juce::Colour(kUnreadable);
    uint64_t value = 0;
    for (; isDigit(position); ++position)
    {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(inText[position])));
        value = (value << 4) | static_cast<uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
        // Checked after each digit, so the 64-bit value cannot overflow however long the text is.
        // Reading stops at the first character that is not a hexadecimal digit, and what follows
        // is ignored.
        if (value > 0xFFFFFFFFull)
            return juce::Colour(kUnreadable);
    }
    const auto argb = static_cast<juce::uint32>(value);
    // Negation wraps modulo 2^32, so "-2" gives FFFFFFFE.
    return juce::Colour(negative ? static_cast<juce::uint32>(0u - argb) : argb);
}

// Angles are in radians, clockwise from 12 o'clock. The gap is taken off both ends: with 32 steps
// a slot is 0.196 wide and its segment about 0.159. A tied run is drawn as one segment and so has
// no gaps inside it.
juce::Path Segment(juce::Rectangle<float> inRing, float inFrom, float inTo)
{
    juce::Path path;
    path.addPieSegment(inRing, inFrom + TranceGateSequencerEditor::kGap, inTo - TranceGateSequencerEditor::kGap,
                       TranceGateSequencerEditor::kInnerRadius);
    return path;
}
} // namespace

void TranceGateSequence::RotateLeft()
{
    // Flags and ties rotate by the same length, so a tie stays with its step. One that lands on
    // the last step is kept but joins nothing, since Rebuild does not tie across the end, and
    // rotating back makes it effective again.
    Rotate(mOn, mLength, true);
    Rotate(mTies, mLength, true);
}

void TranceGateSequence::RotateRight()
{
    Rotate(mOn, mLength, false);
    Rotate(mTies, mLength, false);
}

TranceGateSequencerEditor::TranceGateSequencerEditor(const std::string& inName, const STranceGateColours& inColours,
                                                     UI::IParameterControllerGenerator* inGenerator,
                                                     const std::vector<int32_t>& inIds)
    : SmartComponent(inName), IViewControlled(inGenerator, inIds, this), mColours(inColours)
{
    if (ControllerAt(*this, kSteps) == nullptr || ControllerAt(*this, kTies) == nullptr ||
        ControllerAt(*this, kLength) == nullptr)
        THROW_EXCEPTION("[TranceGateSequencerEditor] " << inName
                                                       << " : the steps, ties and nb-steps parameters are required");
    // Builds the shapes for the default count, so that they match mDisplayed before any parameter
    // or size change arrives.
    Rebuild(true);
}

STranceGateColours TranceGateSequencerEditor::ReadColours(const rapidxml::xml_node<char>& inNode, UI::SShared& ioShared)
{
    const EditorAttributes attributes(&inNode, ioShared);
    STranceGateColours colours;
    colours.mStepOff = attributes.Colour("step-off-color", colours.mStepOff);
    colours.mStepOn = attributes.Colour("step-on-color", colours.mStepOn);
    colours.mHover = attributes.Colour("step-hover-color", colours.mHover);
    // Falls back to the hover colour just read, not to its own default, so a GUI that sets one
    // hover colour gets it for on steps too. The hover colour must therefore be read first.
    colours.mHoverOn = attributes.Colour("step-hover-on-color", colours.mHover);
    colours.mCurrentOn = attributes.Colour("step-current-color-on", colours.mCurrentOn);
    colours.mCurrentOff = attributes.Colour("step-current-color-off", colours.mCurrentOff);
    return colours;
}

std::unique_ptr<UI::SmartComponent> TranceGateSequencerEditor::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    UI::ParametersAttributes params =
        UI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    return std::make_unique<TranceGateSequencerEditor>(ioRequest.mTitle, ReadColours(ioRequest.mNode, shared),
                                                       params.mGenerator, params.mIds);
}

// Matches the name against the slots of this editor and registers the one asked for; other names
// go to the base class, whose answer is returned.
bool TranceGateSequencerEditor::CreateSlot(const std::string& inName)
{
    if (inName == "DuplicateSequence")
        RegisterSlot<void()>(inName, UI::SlotFunction<void()>([this] { DuplicateSequence(); }));
    else if (inName == "RotateLeft")
        RegisterSlot<void()>(inName, UI::SlotFunction<void()>([this] { RotateLeft(); }));
    else if (inName == "RotateRight")
        RegisterSlot<void()>(inName, UI::SlotFunction<void()>([this] { RotateRight(); }));
    else if (inName == "SetStepOnColor")
        RegisterSlot<void(const std::string&)>(
            inName, UI::SlotFunction<void(const std::string&)>([this](const std::string& inText) { SetStepOnColour(inText); }));
    else if (inName == "SetCurrentStepOnColor")
        RegisterSlot<void(const std::string&)>(inName, UI::SlotFunction<void(const std::string&)>(
                                                    [this](const std::string& inText) { SetCurrentStepOnColour(inText); }));
    else
        return SmartComponent::CreateSlot(inName);
    return true;
}

uint32_t TranceGateSequencerEditor::Count() const
{
    // The displayed count and the length differ only between a length write and its echo; edits
    // never reach past either, nor past the arrays.
    return std::min({mDisplayed, mSequence.mLength, TranceGateSequence::kMaxSteps});
}

void TranceGateSequencerEditor::RotateLeft()
{
    mSequence.RotateLeft();
    WriteParams();
}

void TranceGateSequencerEditor::RotateRight()
{
    mSequence.RotateRight();
    WriteParams();
}

void TranceGateSequencerEditor::DuplicateSequence()
{
    const uint32_t n = mSequence.mLength;
    // The doubled pattern has to fit in 32 entries, so 16 steps is the most that can be copied.
    // Both counts are tested because they can differ until the length has been read back.
    if (mDisplayed > 16 || n > 16 || n == 0)
        return;
    std::copy_n(mSequence.mOn.begin(), n, mSequence.mOn.begin() + n);
    std::copy_n(mSequence.mTies.begin(), n, mSequence.mTies.begin() + n);
    // Cuts the tie between the last step of the first half and the first step of the copy. With n
    // = 4, tie 3 is cleared while its copy at 7 stays, without effect at the end of the pattern.
    mSequence.mTies[n - 1] = 0;
    mSequence.mLength = 2 * n;
    // mDisplayed is left alone here. RefreshPosition sees the new length when the parameter
    // reports it, and then rebuilds the ring for the larger count.
    WriteLength(2 * n);
    WriteParams();
}

void TranceGateSequencerEditor::SetStepOnColour(const std::string& inText)
{
    mColours.mStepOn = ParseSignedHexColour(inText);
    Repaint();
}

void TranceGateSequencerEditor::SetCurrentStepOnColour(const std::string& inText)
{
    mColours.mCurrentOn = ParseSignedHexColour(inText);
    Repaint();
}

void TranceGateSequencerEditor::WriteParams()
{
    // The length goes as the discrete parameter's normalised value: a raw integer block would
    // not be read back by a value parameter.
    const uint32_t length = std::clamp<uint32_t>(mSequence.mLength, 2, TranceGateSequence::kMaxSteps);
    const auto size = static_cast<uint32_t>(TranceGateSequence::kMaxSteps);
    // The full arrays are written, including entries beyond the length, so shortening a pattern
    // and lengthening it again brings the old steps back. An update for one position rereads that
    // array alone, so news of the steps cannot overwrite ties that are still to be written.
    if (UI::IParameterController* steps = ControllerAt(*this, kSteps))
        steps->SetDataFromGui(mSequence.mOn.data(), size, true);
    if (UI::IParameterController* ties = ControllerAt(*this, kTies))
        ties->SetDataFromGui(mSequence.mTies.data(), size, true);
    WriteLength(length);
}

void TranceGateSequencerEditor::WriteLength(uint32_t inLength)
{
    UI::IParameterController* nbSteps = ControllerAt(*this, kLength);
    if (nbSteps == nullptr)
        return;
    // Index k of the discrete parameter stands for k + 2 steps.
    const int32_t last = nbSteps->GetItemCount() - 1;
    // Maps 2 steps to 0 and the largest length to 1: with 31 items, 8 steps give 6 / 30 = 0.2. A
    // parameter with one item or none gets 0, which avoids a division by zero.
    const float value = last <= 0 ? 0.0f
                                  : std::clamp(static_cast<float>(inLength) - 2.0f, 0.0f, static_cast<float>(last)) /
                                        static_cast<float>(last);
    nbSteps->SetValueFromGui(value, true);
}

// Entries past the count read keep their present values, and so does the whole array when the
// position has no controller. A byte that cannot be read becomes 0, which means off or untied;
// elsewhere any value other than 0 counts as set.
void TranceGateSequencerEditor::ReadFlags(size_t inPosition, std::array<uint8_t, TranceGateSequence::kMaxSteps>& outFlags)
{
    const UI::IParameterController* controller = ControllerAt(*this, inPosition);
    if (controller == nullptr)
        return;
    const UI::ParamDataBlock block = controller->GetData();
    const Files::BoundedReader reader(block.first, block.second);
    const size_t count = Files::ClampCount(block.second, outFlags.size(), reader.RecordsThatFit(0, 1));
    for (size_t i = 0; i < count; ++i)
        outFlags[i] = reader.ReadU8(i).value_or(0);
}

void TranceGateSequencerEditor::RefreshPosition(size_t inPosition)
{
    // The positions after the length are optional, so a missing controller is normal and leaves
    // the state as it is.
    UI::IParameterController* controller = ControllerAt(*this, inPosition);
    if (controller == nullptr)
        return;
    switch (inPosition)
    {
    case kSteps:
        ReadFlags(kSteps, mSequence.mOn);
        // Flags change how steps are grouped but not where they lie, so the hit paths and end
        // angles can stay.
        Rebuild(false);
        break;
    case kTies:
        ReadFlags(kTies, mSequence.mTies);
        Rebuild(false);
        break;
    case kLength:
    {
        // Multiplying by 31 while WriteLength divides by 30 puts the product slightly above the
        // index, so truncation is not upset by rounding. 8 steps are written as 0.2, read as 6.2
        // and cut to 6, which is 8 steps again. At 1.0 the product 31 is clamped to index 30, or
        // 32 steps, and a value that is not finite gives 2 steps.
        float scaled = controller->GetNormalizedValue() * static_cast<float>(kLengthItems);
        scaled = std::isfinite(scaled) ? std::clamp(scaled, 0.0f, 30.0f) : 0.0f;
        const int index = static_cast<int>(scaled);
        const auto n = static_cast<uint32_t>(index + 2);
        // Compared with the displayed count, not with mSequence.mLength, which DuplicateSequence
        // has already raised when its own length comes back. Comparing with the latter would leave
        // the ring at the old count.
        if (n != mDisplayed)
        {
            mDisplayed = n;
            mSequence.mLength = n;
            Rebuild(true);
        }
        break;
    }
    case kCurrent:
    {
        const int current = controller->GetCurrentItemIndex();
        if (current != mCurrentStep)
        {
            mCurrentStep = current;
            Repaint();
        }
        break;
    }
    case kRotateLeft:
    case kRotateRight:
        // A trigger acts at item 1 or above, so its return to 0 does nothing. WriteParams writes
        // the steps, ties and length but not the trigger.
        if (controller->GetCurrentItemIndex() >= 1)
        {
            if (inPosition == kRotateLeft)
                mSequence.RotateLeft();
            else
                mSequence.RotateRight();
            WriteParams();
        }
        break;
    default:
        break;
    }
}

void TranceGateSequencerEditor::UpdateViewFromModel(int32_t inParamId)
{
    if (inParamId == -1)
        return;
    const auto& slots = GetParamSlots();
    // The search goes on after a match, so a parameter bound to several positions refreshes each
    // of them. Bindings beyond the six known positions are ignored.
    for (size_t position = 0; position < std::min<size_t>(slots.size(), kRotateRight + 1); ++position)
        if (slots[position].mParamId == inParamId)
            RefreshPosition(position);
}

// The largest centred square less 4 pixels times the scale factor, never negative. At scale 1, a
// 200 by 120 component gets a ring of 116 across.
juce::Rectangle<float> TranceGateSequencerEditor::Ring() const
{
    const float d = std::max(static_cast<float>(std::min(getWidth(), getHeight())) -
                                 4.0f * static_cast<float>(GetScaleFactor()),
                             0.0f);
    return juce::Rectangle<float>(d, d).withCentre(getLocalBounds().toFloat().getCentre());
}

// A full rebuild recomputes the single segments and their end angles, which depend on size and
// count; the groups are rebuilt in either case. Groups use the stored end angles, so a partial
// rebuild is valid only while size and count are those of the last full one.
void TranceGateSequencerEditor::Rebuild(bool inFull)
{
    const uint32_t n = std::clamp<uint32_t>(mDisplayed, 1, TranceGateSequence::kMaxSteps);
    const juce::Rectangle<float> ring = Ring();
    const float a = juce::MathConstants<float>::twoPi / static_cast<float>(n);
    if (inFull)
    {
        float end = 0.0f;
        for (uint32_t i = 0; i < TranceGateSequence::kMaxSteps; ++i)
        {
            StepShape& shape = mShapes[i];
            // Steps beyond the count lose their path, so they can no longer be hit.
            shape.mHit.clear();
            if (i >= n)
                continue;
            shape.mHit = Segment(ring, static_cast<float>(i) * a, static_cast<float>(i + 1) * a);
            end += a;
            shape.mEndAngle = end;
        }
    }
    for (StepShape& shape : mShapes)
        shape.mGroup.clear();
    const auto& on = mSequence.mOn;
    const auto& ties = mSequence.mTies;
    // Each run of tied on steps becomes one path stored at its first step, and the others in it
    // keep an empty group. With 8 steps, steps 2 to 4 on and ties at 2 and 3, group 2 covers all
    // three and the loop goes on at 5. A tie whose next step is off joins nothing.
    for (uint32_t i = 0; i < n;)
    {
        uint32_t last = i;
        if (on[i] != 0 && i != n - 1 && ties[i] != 0)
            while (last + 1 < n && ties[last] != 0 && on[last + 1] != 0)
                ++last;
        mShapes[i].mGroup = Segment(ring, static_cast<float>(i) * a, mShapes[last].mEndAngle);
        i = last + 1;
    }
    Repaint();
}

void TranceGateSequencerEditor::Repaint()
{
    ++mRepaints;
    repaint();
}

void TranceGateSequencerEditor::resized()
{
    // The paths hold component coordinates, so a new size makes all of them stale, hit paths
    // included.
    SmartComponent::resized();
    Rebuild(true);
}

// A point in a gap, in the hollow middle or outside the ring belongs to no step.
int TranceGateSequencerEditor::StepAt(juce::Point<float> inPoint) const
{
    const uint32_t n = std::min(mDisplayed, TranceGateSequence::kMaxSteps);
    for (uint32_t i = 0; i < n; ++i)
        if (mShapes[i].mHit.contains(inPoint))
            return static_cast<int>(i);
    return -1;
}

int TranceGateSequencerEditor::StepAtAngle(juce::Point<float> inPoint) const
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    // Measured from 12 o'clock and growing clockwise, whatever the distance from the centre, so a
    // drag may leave the ring. With 5 steps of 1.257 radians, 3 o'clock is 1.571 and gives step 1;
    // 9 o'clock comes out as -1.571, becomes 4.712 and gives step 3.
    float angle = std::atan2(inPoint.x - w / 2.0f, h / 2.0f - inPoint.y);
    if (angle < 0.0f)
        angle += juce::MathConstants<float>::twoPi;
    const int n = static_cast<int>(std::clamp<uint32_t>(mDisplayed, 1, TranceGateSequence::kMaxSteps));
    for (int i = 0; i < n; ++i)
        if (!(mShapes[static_cast<size_t>(i)].mEndAngle < angle))
            return i;
    // Catches an angle just past the last end angle, which is a rounded sum and may fall short of
    // a full turn.
    return n - 1;
}

// Only the segments take the mouse, so clicks in the hole or the corners reach whatever lies
// behind.
bool TranceGateSequencerEditor::hitTest(int inX, int inY)
{
    return StepAt({static_cast<float>(inX), static_cast<float>(inY)}) >= 0;
}

void TranceGateSequencerEditor::mouseMove(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseMove(inEvent);
    if (mDragMode != kNoDrag)
        return;
    const int step = StepAt(inEvent.position);
    const bool valid = step >= 0;
    // Repaints when the highlight really changes, not on each mouse move.
    if (valid != mHoverValid || (valid && step != mHovered))
    {
        mHoverValid = valid;
        mHovered = valid ? step : 0;
        Repaint();
    }
}

void TranceGateSequencerEditor::mouseExit(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseExit(inEvent);
    mHoverValid = false;
    Repaint();
}

void TranceGateSequencerEditor::ClearTie(int inStep)
{
    if (inStep >= 0 && inStep < static_cast<int>(TranceGateSequence::kMaxSteps))
        mSequence.mTies[static_cast<size_t>(inStep)] = 0;
}

void TranceGateSequencerEditor::mouseDown(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseDown(inEvent);
    mDragMode = kNoDrag;
    const int step = StepAt(inEvent.position);
    mPressedValid = step >= 0 && step < static_cast<int>(Count());
    mPressed = mPressedValid ? step : 0;
    mHoverValid = mPressedValid;
    mHovered = mPressed;
    if (!mPressedValid)
        return;
    const auto i = static_cast<size_t>(step);
    mPressedWasOn = mSequence.mOn[i] != 0;
    // A left press turns an off step on at once. On a step that is already on it changes nothing
    // yet, because the press may start a tie drag; mouseUp turns the step off if no drag followed.
    if (inEvent.mods.isLeftButtonDown() && !mPressedWasOn)
    {
        mSequence.mOn[i] = 1;
        WriteParams();
    }
    else if (inEvent.mods.isRightButtonDown() && mPressedWasOn)
    {
        mSequence.mOn[i] = 0;
        // The tie of the step before leads into this one and its own tie leads out, so both go
        // when it is switched off. ClearTie ignores the -1 that step 0 produces here.
        ClearTie(step - 1);
        ClearTie(step);
        WriteParams();
    }
}

void TranceGateSequencerEditor::mouseUp(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseUp(inEvent);
    // Completes a click on a step that was on before the press. A step switched on by this same
    // press is left on because mPressedWasOn is false.
    if (mDragMode == kNoDrag && mPressedValid && mPressedWasOn && inEvent.mods.isLeftButtonDown() &&
        StepAt(inEvent.position) == mPressed)
    {
        mSequence.mOn[static_cast<size_t>(mPressed)] = 0;
        ClearTie(mPressed - 1);
        ClearTie(mPressed);
        WriteParams();
    }
    mDragMode = kNoDrag;
}

void TranceGateSequencerEditor::mouseDrag(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseDrag(inEvent);
    if (!mPressedValid)
        return;
    const int n = static_cast<int>(Count());
    const int j = StepAtAngle(inEvent.position);
    const int h = mHovered;
    const int prev = (h + n - 1) % n;
    const int next = (h + 1) % n;
    // The hover moves even when the move edits nothing. If the pointer jumps from step 2 to 5, no
    // step is edited, but going on to 6 then counts as a move to a neighbour.
    mHovered = j;
    mHoverValid = true;
    if (j >= n || j == h || (j != prev && j != next))
        return;
    const bool backwards = j == prev;
    if (mDragMode == kNoDrag)
    {
        // The mode is fixed at the first change of step and lasts until release. The snapshot
        // already contains what the press did, so backtracking does not undo the press.
        mDragMode = inEvent.mods.isRightButtonDown() ? kErase : (mPressedWasOn ? kTie : kDraw);
        mSnapshot = mSequence;
        mBackwards = backwards;
        mBacktracking = false;
    }
    else if (backwards != mBackwards)
    {
        mBackwards = backwards;
        // Turning round switches between editing and undoing.
        mBacktracking = !mBacktracking;
    }
    auto& on = mSequence.mOn;
    auto& ties = mSequence.mTies;
    const auto hi = static_cast<size_t>(h);
    const auto ji = static_cast<size_t>(j);
    if (mBacktracking)
    {
        // Undo works on the step being left. After a forward tie drag from 3 to 5, moving back to
        // 4 restores step 5 and tie 4, which the drag had set on entering 5. For a backward drag
        // the tie set was that of the entered step, hence the two cases below.
        on[hi] = mSnapshot.mOn[hi];
        if (on[hi] == 0)
        {
            ClearTie(h - 1);
            ClearTie(h);
        }
        if (!mBackwards)
            ties[hi] = (h < static_cast<int>(mSnapshot.mLength) - 1 && h < n - 1) ? mSnapshot.mTies[hi] : 0;
        else if (h > 0)
            ties[hi - 1] = mSnapshot.mTies[hi - 1];
        // Back at the pressed step everything is undone, so going on in the same direction edits
        // the steps on its other side.
        if (mPressedValid && j == mPressed)
            mBacktracking = false;
    }
    else
    {
        on[ji] = mDragMode != kErase ? 1 : 0;
        if (mDragMode == kErase)
        {
            ClearTie(j - 1);
            ClearTie(j);
        }
        else if (mDragMode == kTie)
        {
            // Ties never wrap from the last step to the first.
            if (mBackwards)
                ties[ji] = j < n - 1 ? 1 : 0;
            else if (j > 0)
                ties[ji - 1] = 1;
        }
    }
    WriteParams();
}

void TranceGateSequencerEditor::Draw(juce::Graphics& ioGraphics)
{
    // Restores the clip region on return, since the fills below shrink it.
    const juce::Graphics::ScopedSaveState saved(ioGraphics);
    const int n = static_cast<int>(std::min(mDisplayed, TranceGateSequence::kMaxSteps));
    const auto excluded = [&](const juce::Path& inPath)
    {
        juce::Path clip;
        // With the even-odd rule, a path inside the rectangle becomes a hole, so the clip is
        // everything except that path.
        clip.setUsingNonZeroWinding(false);
        clip.addRectangle(getLocalBounds().toFloat().expanded(1.0f));
        clip.addPath(inPath);
        ioGraphics.reduceClipRegion(clip);
    };
    // The current step is filled first and cut out of the clip, then the hovered one, so a group
    // drawn later surrounds them without covering them. Where both fall on one step, the current
    // colour wins.
    if (mCurrentStep >= 0 && mCurrentStep < n)
    {
        const auto c = static_cast<size_t>(mCurrentStep);
        ioGraphics.setColour(mSequence.mOn[c] != 0 ? mColours.mCurrentOn : mColours.mCurrentOff);
        ioGraphics.fillPath(mShapes[c].mHit);
        excluded(mShapes[c].mHit);
    }
    if (mHoverValid && mHovered != mCurrentStep && mHovered >= 0 && mHovered < n)
    {
        const auto hv = static_cast<size_t>(mHovered);
        ioGraphics.setColour(mSequence.mOn[hv] != 0 ? mColours.mHoverOn : mColours.mHover);
        ioGraphics.fillPath(mShapes[hv].mHit);
        excluded(mShapes[hv].mHit);
    }
    for (int i = 0; i < n; ++i)
    {
        const StepShape& shape = mShapes[static_cast<size_t>(i)];
        if (shape.mGroup.isEmpty())
            continue;
        // The flag of the first step is enough for the colour, because a group of several steps
        // contains only on steps.
        ioGraphics.setColour(mSequence.mOn[static_cast<size_t>(i)] != 0 ? mColours.mStepOn : mColours.mStepOff);
        ioGraphics.fillPath(shape.mGroup);
    }
}

bool RegisterTranceGateEditorWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"trance-gate-sequencer-editor", {}, 0, &TranceGateSequencerEditor::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets

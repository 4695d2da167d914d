/*
 * Keeps a step pattern in step with two parameters, a data block and a discrete length, with
 * mBlock as the working copy between them. A click changes one byte of mBlock and may write the
 * block; an incoming block refills mBlock, sets the buttons and moves the length parameter; a
 * changed length goes into byte 0 and is written back. The two parameters drive each other, and
 * the comparison with mBlock[0] is what stops the exchange from circling. The constructor
 * validates both parameters, and UpdateAfterChildrenLoading must run before there are any buttons
 * to show or click.
 */
#include "jucetalvesklib/src/widgets/function/RhythmicPatternEditor.h"

#include <algorithm>
#include <charconv>

#include "basictools/exception/CException.h"
#include "basictools/files/BoundedReader.h"
#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "jucetalvesklib/src/widgets/function/RoleParams.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
constexpr const char* kSource = "Talvesk::JuceTalveskLib::RhythmicPatternEditor";

// A whole base-10 number 0..255, nothing else.
bool ParseLength(const std::string& inText, uint8_t& outValue)
{
    int value = 0;
    const char* end = inText.data() + inText.size();
    const auto [next, error] = std::from_chars(inText.data(), end, value);
    // Comparing next with end rejects trailing text: "16 steps" parses as 16 but stops at the
    // space. An empty text fails in from_chars, "-1" parses and fails the range test, and 256
    // would not fit the byte that stores the length.
    if (error != std::errc() || next != end || value < 0 || value > 255)
        return false;
    outValue = static_cast<uint8_t>(value);
    return true;
}
} // namespace

// The order must match the Role enum, since RoleId uses the enum value as an index into the ids
// bound in this order.
const std::vector<std::string>& RhythmicPatternEditor::RoleNames()
{
    static const std::vector<std::string> names = {"pattern", "length"};
    return names;
}

RhythmicPatternEditor::RhythmicPatternEditor(const std::string& inName,
                                             DeclarativeUI::ParamRoleDescription&& inParams)
    : SmartComponent(inName),
      IViewControlledWithParamList(inParams.mGenerator, this, std::move(inParams)),
      ISmartComponentListener(inName + "_Listener")
{
    const std::string prefix = "[RhythmicPatternEditor] " + inName;
    RequireParam(kPattern);
    const DeclarativeUI::IParameterController* pattern = FindParamController(RoleId(kPattern));
    if (pattern == nullptr || !pattern->HoldsData())
        throw CException(prefix + ": needs to have a data parameter", kSource, __LINE__);
    // The exact size is demanded because the whole of mBlock is written in one go and read back in
    // one go.
    if (pattern->GetDefaultDataSize() != static_cast<int32_t>(kBlockSize))
        throw CException(prefix + ": the pattern parameter must hold " +
                             std::to_string(kBlockSize) + " bytes",
                         kSource, __LINE__);
    // The id -1 stands for an unbound role. It yields a null controller here, so an unbound length
    // and a non-discrete one end in the same exception.
    const DeclarativeUI::IParameterController* length =
        RoleId(kLength) != -1 ? FindParamController(RoleId(kLength)) : nullptr;
    if (length == nullptr || !length->IsDiscrete())
        throw CException(prefix + ": needs to have a discrete parameter for the pattern length",
                         kSource, __LINE__);
    // The choices stay parallel to the parameter's items, so an item index is also an index into
    // mLengthChoices. With the items "4", "8" and "16", index 1 means 8 steps.
    for (const std::string& text : length->GetItemNames())
    {
        uint8_t value = 0;
        if (!ParseLength(text, value))
            throw CException(prefix + ": the length parameter must have integer discrete values",
                             kSource, __LINE__);
        mLengthChoices.push_back(value);
    }
}

// The listener base unregisters itself from every button it was added to.
RhythmicPatternEditor::~RhythmicPatternEditor() = default;

std::unique_ptr<DeclarativeUI::SmartComponent>
RhythmicPatternEditor::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    return std::make_unique<RhythmicPatternEditor>(ioRequest.mTitle, ReadRoleParams(ioRequest, RoleNames()));
}

// Walks the tree depth first, taking a button before its own children. The order found is the step
// order, so rearranging the children in the description renumbers the steps. Buttons nested in
// other components count as well.
void RhythmicPatternEditor::CollectButtons(juce::Component& inParent)
{
    for (juce::Component* child : inParent.getChildren())
    {
        if (auto* button = dynamic_cast<Button*>(child))
            mStepButtons.push_back(button);
        CollectButtons(*child);
    }
}

void RhythmicPatternEditor::UpdateAfterChildrenLoading()
{
    // A repeated call starts over: the listener is taken off the old buttons before the list is
    // rebuilt, so a button found again is not registered a second time.
    for (Button* button : mStepButtons)
        button->RemoveListener(this);
    mStepButtons.clear();
    CollectButtons(*this);
    // Trimming comes before the listeners are added, so surplus buttons never report a click. It
    // also keeps 1 + i within the 17 bytes wherever the code loops over mStepButtons: the last
    // index, 15, reaches byte 16.
    if (mStepButtons.size() > kSteps)
    {
        TLOG("gui", eLogError,
             "rhythmic pattern holds 16 steps, the further buttons are no steps"
                 << TLOG_VALUE(getName()) << TLOG_VALUE(mStepButtons.size()));
        mStepButtons.resize(kSteps);
    }
    for (Button* button : mStepButtons)
        button->AddListener(this);
    SmartComponent::UpdateAfterChildrenLoading();
}

void RhythmicPatternEditor::WriteBlock()
{
    SetParamData(RoleId(kPattern), {mBlock.data(), static_cast<uint32_t>(mBlock.size())}, true);
}

void RhythmicPatternEditor::onSmartComponentClicked(DeclarativeUI::SmartComponent& inComponent,
                                                    const juce::MouseEvent&)
{
    // The position in mStepButtons is the step number. A component that is not in the list is no
    // step and changes nothing.
    const auto found = std::find(mStepButtons.begin(), mStepButtons.end(), &inComponent);
    if (found == mStepButtons.end())
        return;
    const auto step = static_cast<size_t>(found - mStepButtons.begin());
    mBlock[1 + step] = (*found)->GetToggleState() ? 1 : 0;
    // A step beyond the length in use is remembered but not written. With length 8, a click on
    // step index 9 changes byte 10 of mBlock only, and the next write for another reason carries
    // it along, unless an incoming block replaces it first.
    if (step < mBlock[0])
        WriteBlock();
}

void RhythmicPatternEditor::UpdateViewFromModel(int32_t inParamId)
{
    if (inParamId == RoleId(kPattern))
    {
        const DeclarativeUI::IParameterController* pattern = FindParamController(inParamId);
        if (pattern == nullptr)
            return;
        const DeclarativeUI::ParamDataBlock data = pattern->GetData();
        const Files::BoundedReader reader(data.first, data.second);
        // This check is what allows the unchecked dereference of ReadU8 below, as every index up
        // to 16 is then present. A refused block leaves mBlock and the buttons as they were.
        if (reader.GetSize() != kBlockSize)
        {
            TLOG("gui", eLogError,
                 "rhythmic pattern block of the wrong size ignored"
                     << TLOG_VALUE(getName()) << TLOG_VALUE(reader.GetSize()));
            return;
        }
        for (size_t i = 0; i < kBlockSize; ++i)
            mBlock[i] = *reader.ReadU8(i);
        // Only the value 1 shows as on; any other byte, 2 for instance, shows as off but stays
        // unchanged in mBlock.
        for (size_t i = 0; i < mStepButtons.size(); ++i)
            mStepButtons[i]->SetToggleState(mBlock[1 + i] == 1);
        const int32_t lengthId = RoleId(kLength);
        // mBlock[0] already holds the new length when the length parameter is moved, so the update
        // that answers for the same length finds nothing to do. A length that is not among the
        // choices sends the parameter to 1.0 instead. If that selects 16 where the block said 5,
        // the length branch below rewrites the block with 16.
        const auto choice = std::find(mLengthChoices.begin(), mLengthChoices.end(), mBlock[0]);
        if (choice == mLengthChoices.end())
            SetParamValue(lengthId, 1.0f, true);
        else
            SetParamDiscreteIndex(lengthId, static_cast<int32_t>(choice - mLengthChoices.begin()),
                                  true);
        return;
    }
    if (inParamId == RoleId(kLength))
    {
        const DeclarativeUI::IParameterController* length = FindParamController(inParamId);
        if (length == nullptr || mLengthChoices.empty())
            return;
        // The index is forced into the list, so -1 picks the first choice. The test for an empty
        // list has to come first, because the upper bound would otherwise be -1.
        const int32_t index = std::clamp(length->GetCurrentItemIndex(), 0,
                                         static_cast<int32_t>(mLengthChoices.size()) - 1);
        const uint8_t chosen = mLengthChoices[static_cast<size_t>(index)];
        // Ends the exchange between the two parameters: a length that came from the block itself
        // must not cause another write of that block.
        if (chosen == mBlock[0])
            return;
        mBlock[0] = chosen;
        WriteBlock();
        // With 8 chosen, buttons 0 to 7 are enabled and the rest disabled. Their step bytes are
        // kept, so lengthening the pattern brings the old steps back.
        for (size_t i = 0; i < mStepButtons.size(); ++i)
            mStepButtons[i]->setEnabled(i < chosen);
    }
}

bool RegisterRhythmicPatternWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"rhythmic-pattern-editor", {}, 0, &RhythmicPatternEditor::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib

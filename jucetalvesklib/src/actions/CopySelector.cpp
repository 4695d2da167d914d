/*
 * Turns clicks on a row of copy icons into a copy followed by a paste, by writing the choice to
 * bound parameters and emitting signals. mState is 0 while a source is awaited and 1 while a
 * destination is; a click first writes the parameters through SelectIndex, then emits the signal,
 * so that receivers find them already set. The paste itself is done by whoever receives the
 * signal, and PasteDone must come back to close the undo transaction and return to state 0. Status
 * parameters flow the other way, through UpdateViewFromModel into mStatusBits, and widen a paste
 * to a group of blocks.
 */
#include "jucetalvesklib/src/actions/CopySelector.h"

#include <algorithm>
#include <cctype>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/xml_tools.h"
#include "constants/BlockGroupVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/widgets/CopyIcon.h"
#include "wrapperlib/src/Params/IUndoSystem.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
// The leading decimal integer of the text; 0 when it does not begin with one.
int32_t LeadingInt(const char* inText)
{
    return static_cast<int32_t>(std::strtol(inText, nullptr, 10));
}

std::string Text(const rapidxml::xml_node<char>& inNode, std::string_view inName)
{
    // The length is passed along because a string_view need not end in a null character. A missing
    // attribute and an empty one both give an empty string.
    const auto* attribute = inNode.first_attribute(inName.data(), inName.size());
    return attribute == nullptr ? std::string() : std::string(attribute->value(), attribute->value_size());
}
} // namespace

std::unique_ptr<CopySelector> CopySelector::Create(const Node& inNode, const std::string& inTitle,
                                                   DeclarativeUI::SShared& ioShared, IPresetManager* inPresetManager)
{
    const auto parameters = DeclarativeUI::GetParametersAttributes(&inNode, inTitle, ioShared, "param");
    std::vector<int32_t> ids = parameters.mIds;
    // A single parameter can arrive as mId alone, with -1 for none; it is turned into a list of
    // one so that later code deals with mIds only.
    if (ids.empty() && parameters.mId != -1)
        ids.push_back(parameters.mId);
    CopySelectorSettings settings;
    if (const auto* count =
            inNode.first_attribute(BlockGroupVocabulary::kNbComponentsAttributeName.data(),
                                   BlockGroupVocabulary::kNbComponentsAttributeName.size()))
        settings.mComponents = LeadingInt(count->value());
    if (const auto* show =
            inNode.first_attribute(BlockGroupVocabulary::kShowOnCopyAttributeName.data(),
                                   BlockGroupVocabulary::kShowOnCopyAttributeName.size()))
        settings.mShowOnCopy = LeadingInt(show->value()) == 1;
    settings.mTransactionName = Text(inNode, BlockGroupVocabulary::kTransactionNameAttributeName);
    // The texts are taken only when all three attributes are present, since later code tests
    // mCopyText alone to decide whether the icons' texts are managed.
    if (inNode.first_attribute(BlockGroupVocabulary::kCopyTextAttributeName.data(),
                               BlockGroupVocabulary::kCopyTextAttributeName.size()) != nullptr &&
        inNode.first_attribute(BlockGroupVocabulary::kCopiedTextAttributeName.data(),
                               BlockGroupVocabulary::kCopiedTextAttributeName.size()) != nullptr &&
        inNode.first_attribute(BlockGroupVocabulary::kPasteTextAttributeName.data(),
                               BlockGroupVocabulary::kPasteTextAttributeName.size()) != nullptr)
    {
        settings.mCopyText = Text(inNode, BlockGroupVocabulary::kCopyTextAttributeName);
        settings.mCopiedText = Text(inNode, BlockGroupVocabulary::kCopiedTextAttributeName);
        settings.mPasteText = Text(inNode, BlockGroupVocabulary::kPasteTextAttributeName);
    }
    if (const auto* reset =
            inNode.first_attribute(BlockGroupVocabulary::kResetToFirstIndexAttributeName.data(),
                                   BlockGroupVocabulary::kResetToFirstIndexAttributeName.size()))
        settings.mResetToFirstIndex = xml_tools::GetBoolAttribute(
            reset, "copyselector", ::Talvesk::ExpressionVariables(ioShared.mDoubleConstants));
    if (settings.mComponents < 1)
        THROW_EXCEPTION("[Copy Selector] " << inTitle << ": nb-components must be at least 1, not "
                                           << settings.mComponents);
    auto selector =
        std::make_unique<CopySelector>(inTitle, ioShared.mControllerGenerator, ids, settings, inPresetManager);
    IterateChildNodes(
        &inNode, ioShared, BlockGroupVocabulary::kCopySelectorComponentName,
        [&](Node& inChild)
        {
            const std::string name = ioShared.GetRequiredAttribute("name", &inChild, nullptr, {});
            // The icons must already be registered under their names, and must be listed in index
            // order because AddIcon accepts only the next index.
            const auto found = ioShared.mComponents.find(name);
            if (found == ioShared.mComponents.end() || found->second == nullptr)
                THROW_EXCEPTION("[Copy Selector] Component " << name << " does not exist.");
            auto* icon = dynamic_cast<CopyIcon*>(found->second);
            if (icon == nullptr)
                THROW_EXCEPTION("[Copy Selector] Component " << name << " is not an CopyIcon.");
            selector->AddIcon(icon);
        },
        0);
    // This has to follow the loop, as the check compares the parameter count with the icons added.
    selector->CheckParameters();
    return selector;
}

// mStatusBits is sized from the member mSettings, as inSettings has been moved from by then, so
// mSettings must stay declared before it. Clamping at 0 keeps a negative count from becoming a
// huge size_t.
CopySelector::CopySelector(const std::string& inTitle, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                           const std::vector<int32_t>& inIds, CopySelectorSettings inSettings,
                           IPresetManager* inPresetManager)
    : ISmartComponentListener(inTitle), IViewControlled(inGenerator, inIds, nullptr), mSettings(std::move(inSettings)),
      mIds(inIds), mStatusBits(static_cast<size_t>(std::max(mSettings.mComponents, 0)), false),
      mPresetManager(inPresetManager)
{
    RegisterSignal(BlockGroupVocabulary::kTrigCopySignalName, &mTrigCopy);
    RegisterSignal(BlockGroupVocabulary::kTrigPasteSignalName, &mTrigPaste);
    RegisterSlot<void()>(BlockGroupVocabulary::kPasteDoneSlotName, [this] { PasteDone(); });
}

CopySelector::~CopySelector()
{
    // A paste whose end never came still closes its transaction.
    EndOwnTransaction();
}

void CopySelector::AddIcon(CopyIcon* inIcon)
{
    if (inIcon == nullptr)
        return;
    // Indexes are 1-based and without gaps, so an icon's index is also the position of its flag in
    // mIds: after two icons only index 3 is accepted.
    const auto expected = static_cast<int32_t>(mIcons.size()) + 1;
    if (inIcon->GetIndex() != expected)
        THROW_EXCEPTION("[Copy Selector] " << GetListenerName() << ": component " << inIcon->getName().toStdString()
                                           << " has index " << inIcon->GetIndex() << " instead of " << expected);
    if (expected > mSettings.mComponents)
        THROW_EXCEPTION("[Copy Selector] " << GetListenerName() << ": more icons than nb-components ("
                                           << mSettings.mComponents << ")");
    mIcons.push_back(inIcon);
    inIcon->AddListener(this);
    if (!mSettings.mCopyText.empty())
        inIcon->SetText(mSettings.mCopyText);
}

void CopySelector::CheckParameters() const
{
    // The least is the selection parameter plus one flag per icon; the most adds a status
    // parameter for each of the nb-components blocks. With 4 icons and nb-components 6, 5 to 13
    // parameters pass. An empty list always fails, which SelectIndex depends on when it calls
    // mIds.front().
    const size_t count = mIds.size();
    if (count < mIcons.size() + 1 || count > 2 * static_cast<size_t>(mSettings.mComponents) + 1)
        THROW_EXCEPTION("[Copy Selector] " << GetListenerName() << ": " << count << " parameters for "
                                           << mIcons.size() << " icons and nb-components " << mSettings.mComponents);
}

// Takes a 0-based bit, so callers pass the icon index minus 1. Anything out of range is false,
// including the -1 that comes from index 0, "nothing selected".
bool CopySelector::StatusBit(int32_t inBit) const
{
    return inBit >= 0 && static_cast<size_t>(inBit) < mStatusBits.size() && mStatusBits[static_cast<size_t>(inBit)];
}

// Writes the selection and the icon flags to the parameters. Positions without an id or a
// controller are skipped. Index 0 matches no icon and so clears all the flags.
void CopySelector::SelectIndex(int32_t inIndex)
{
    const auto write = [this](size_t inPosition, float inValue)
    {
        if (inPosition < mIds.size())
            if (auto* controller = FindParamController(mIds[inPosition]))
                controller->SetValueFromGui(inValue, true);
    };
    if (auto* selected = FindParamController(mIds.front()))
    {
        const int32_t last = selected->GetItemCount() - 1;
        // The index is normalized over the parameter's items: index 3 of 7 items gives 3 / 6 =
        // 0.5. With one item or none, 0 is written instead of dividing by zero.
        write(0, last <= 0 ? 0.0f : static_cast<float>(inIndex) / static_cast<float>(last));
    }
    mCurrentIndex = inIndex;
    // A destination whose status bit is set stands for its whole group. With bits set for icons 1,
    // 2 and 4, pasting on 2 flags 1, 2 and 4, while pasting on 3 flags only 3. A source is always
    // a single icon.
    const bool group = mState == 1 && StatusBit(inIndex - 1);
    for (size_t i = 1; i <= mIcons.size(); ++i)
    {
        const bool on = group ? StatusBit(static_cast<int32_t>(i) - 1) : static_cast<int32_t>(i) == inIndex;
        write(i, on ? 1.0f : 0.0f);
    }
}

WrapperLib::IUndoSystem* CopySelector::UndoSystem() const
{
    return mPresetManager == nullptr ? nullptr : mPresetManager->GetUndoSystem();
}

void CopySelector::EndOwnTransaction()
{
    if (!mTransactionOpen)
        return;
    // The flag is cleared before the call, so that a nested call during EndTransaction finds
    // nothing to end.
    mTransactionOpen = false;
    if (WrapperLib::IUndoSystem* undo = UndoSystem())
        undo->EndTransaction(false);
}

void CopySelector::BeginPasteTransaction(int32_t inIndex)
{
    WrapperLib::IUndoSystem* undo = UndoSystem();
    // When a transaction is already open, the paste joins it and mTransactionOpen stays false, so
    // EndOwnTransaction won't close what was begun elsewhere.
    if (undo == nullptr || undo->IsTransactionOpen())
        return;
    std::string name = mSettings.mTransactionName;
    if (name.empty())
        name = GetListenerName();
    else if (const size_t at = name.find('@'); at != std::string::npos)
        name.replace(at, 1, std::to_string(inIndex));
    undo->BeginTransaction(name, true);
    mTransactionOpen = true;
}

void CopySelector::onSmartComponentClicked(SmartComponent& inComponent, const juce::MouseEvent&)
{
    for (CopyIcon* icon : mIcons)
        if (icon == &inComponent)
        {
            Clicked(icon->GetIndex());
            return;
        }
}

void CopySelector::Clicked(int32_t inIndex)
{
    // This must run before mState changes, because SelectIndex uses the state to tell a source
    // from a destination.
    SelectIndex(inIndex);
    if (mState == 0)
    {
        mTrigCopy();
        mState = 1;
        for (CopyIcon* icon : mIcons)
        {
            if (mSettings.mShowOnCopy)
                icon->setVisible(true);
            if (icon->GetIndex() == inIndex)
                icon->StartFlash();
        }
        UpdateIcons();
        return;
    }
    // A paste still waiting for its end is closed first, so that this one has its own step.
    EndOwnTransaction();
    BeginPasteTransaction(inIndex);
    // The state stays 1 until PasteDone arrives, so a further click before that is another paste,
    // not a new copy.
    mTrigPaste();
}

void CopySelector::PasteDone()
{
    EndOwnTransaction();
    // The group is worked out again from the destination, so this must come before SelectIndex(0)
    // overwrites mCurrentIndex.
    const bool group = StatusBit(mCurrentIndex - 1);
    for (CopyIcon* icon : mIcons)
    {
        const bool flashes = group ? StatusBit(icon->GetIndex() - 1) : icon->GetIndex() == mCurrentIndex;
        if (flashes)
            icon->StartFlash();
        else if (mSettings.mShowOnCopy && icon->GetStatus() != CopyIcon::kActiveStatus)
            icon->setVisible(false);
    }
    mState = 0;
    if (mSettings.mResetToFirstIndex)
        SelectIndex(0);
    // Comes after the state and index are settled, since both decide the mode and text of each
    // icon.
    UpdateIcons();
}

void CopySelector::UpdateIcons()
{
    const bool copying = mState == 1;
    const bool texts = !mSettings.mCopyText.empty();
    for (CopyIcon* icon : mIcons)
    {
        icon->SetCopyMode(copying);
        // Outside a copy each icon shows the copy text; during one, the selected icon shows the
        // copied text and the others the paste text.
        if (texts)
            icon->SetText(!copying                              ? mSettings.mCopyText
                          : icon->GetIndex() == mCurrentIndex ? mSettings.mCopiedText
                                                              : mSettings.mPasteText);
        icon->repaint();
    }
}

void CopySelector::UpdateViewFromModel(int32_t inParamId)
{
    const auto found = std::find(mIds.begin(), mIds.end(), inParamId);
    if (found == mIds.end())
        return;
    const auto position = static_cast<int32_t>(found - mIds.begin());
    // Status parameters start after the selection and nb-components flags, however many icons
    // exist. With nb-components 6, positions 7 to 12 map to bits 0 to 5, and positions 0 to 6 are
    // ignored as this class writes them itself.
    const int32_t bit = position - mSettings.mComponents - 1;
    if (position <= mSettings.mComponents || static_cast<size_t>(bit) >= mStatusBits.size())
        return;
    const auto* controller = FindParamController(inParamId);
    // Any value above 0 sets the bit; a parameter without a controller clears it.
    mStatusBits[static_cast<size_t>(bit)] = controller != nullptr && controller->GetNormalizedValue() > 0.0f;
}

// Losing one icon drops them all: the others are unregistered, the dying one is left out, and no
// pointer is kept. Later clicks then match no icon.
void CopySelector::OnDeleted(SmartComponent& inComponent)
{
    for (CopyIcon* icon : mIcons)
        if (icon != &inComponent)
            icon->RemoveListener(this);
    mIcons.clear();
}
} // namespace Talvesk::JuceTalveskLib

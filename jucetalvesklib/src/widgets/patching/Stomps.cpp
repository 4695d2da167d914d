/*
 * Shows for each slot the effect panel whose position matches the slot parameter's value, and
 * keeps the effects distinct when the user picks. UpdateAfterChildrenLoading sorts the panels into
 * mPanels by slot; until it sets mLoaded, updates are dropped. UpdateViewFromModel then takes the
 * changes: an effect picked twice is swapped between the slots with the help of mLastValues, and
 * the parameter marking the end of loading makes FillEmptySlots hand out unused effects. While
 * mWriting is set, updates return at once, so the code that writes also has to record the new
 * values and refresh the panels itself.
 */
#include "jucetalvesklib/src/widgets/patching/Stomps.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "wrapperlib/src/Params/IUndoSystem.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
constexpr const char* kStompsSource = "jucetalvesklib/src/widgets/patching/Stomps";

// Digits at the front are enough: "3px" gives 3. A missing attribute, a leading blank or a number
// too large for int throws.
int RequiredDecimal(const rapidxml::xml_node<char>& inNode, const char* inName)
{
    const auto* attribute = inNode.first_attribute(inName);
    if (attribute == nullptr)
        throw CException(std::string("Attribute (") + inName + ") required not defined", kStompsSource, __LINE__);
    int value = 0;
    const char* begin = attribute->value();
    const auto [end, error] = std::from_chars(begin, begin + attribute->value_size(), value);
    if (error != std::errc() || end == begin)
        throw CException(std::string(inName) + "=\"" + begin + "\" is not a number", kStompsSource, __LINE__);
    return value;
}

// Walks the whole tree below inRoot, going on into bound components as well; inRoot itself is not
// collected.
void CollectBound(juce::Component& inRoot, std::vector<DeclarativeUI::IViewControlled*>& outBound)
{
    for (int i = 0; i < inRoot.getNumChildComponents(); ++i)
    {
        juce::Component* child = inRoot.getChildComponent(i);
        if (auto* bound = dynamic_cast<DeclarativeUI::IViewControlled*>(child))
            outBound.push_back(bound);
        CollectBound(*child, outBound);
    }
}
} // namespace

// A negative count is taken as 0, since as a size_t it would ask for a huge mPanels.
Stomps::Stomps(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
               const std::vector<int32_t>& inParamIds, const std::vector<std::string>& inNames, int inEffectCount,
               Context inContext)
    : SmartComponent(inName), IViewControlled(inGenerator, inParamIds, this),
      mPanels(static_cast<size_t>(std::max(inEffectCount, 0))), mEffectCount(std::max(inEffectCount, 0)),
      mContext(std::move(inContext))
{
    if (inParamIds.size() < static_cast<size_t>(mEffectCount))
        throw CException(inName + ": " + std::to_string(mEffectCount) + " slots need as many parameters, not " +
                             std::to_string(inParamIds.size()),
                         kStompsSource, __LINE__);
    // The parameter order matters: with 3 effects and 5 parameters, the first three are the slots.
    // The loading markers are found by title, wherever they stand in the list.
    mSlotIds.assign(inParamIds.begin(), inParamIds.begin() + mEffectCount);
    for (size_t i = 0; i < inParamIds.size() && i < inNames.size(); ++i)
    {
        if (inNames[i] == "Start Loading Stomps")
            mStartLoadingId = inParamIds[i];
        else if (inNames[i] == "Stop Loading Stomps")
            mStopLoadingId = inParamIds[i];
    }
}

std::unique_ptr<DeclarativeUI::SmartComponent> Stomps::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const DeclarativeUI::ParametersAttributes params =
        DeclarativeUI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    std::vector<int32_t> ids = params.mIds;
    std::vector<std::string> names = params.mTitles;
    if (ids.empty() && params.mId != -1)
    {
        ids.push_back(params.mId);
        names.push_back(params.mName);
    }
    const int count = RequiredDecimal(ioRequest.mNode, "nb-effects");
    DeclarativeUI::UIBuilder* builder = &ioRequest.mBuilder;
    Context context;
    context.mIsOwnGesture = [builder]
    {
        IPresetManager* presets = builder->GetPresetManager();
        WrapperLib::IUndoSystem* undo = presets != nullptr ? presets->GetUndoSystem() : nullptr;
        return undo != nullptr && undo->IsTransactionOpen() && !undo->IsApplying() && !presets->IsLoadingAnything();
    };
    auto stomps = std::make_unique<Stomps>(ioRequest.mTitle, &ioRequest.mBuilder, ids, names, count, context);
    // Optional, but when present it must be a number, or Create throws.
    if (ioRequest.mNode.first_attribute("empty-index") != nullptr)
        stomps->SetEmptyIndex(RequiredDecimal(ioRequest.mNode, "empty-index"));
    DeclarativeUI::InitViewControlledAttributes(&ioRequest.mNode, shared, params, *stomps, false);
    return stomps;
}

// Reads the digits that end the name: "EffectDelay12" gives 12. No digits, or more than six, give
// -1; the limit keeps std::stoi within the range of int.
int Stomps::SlotNumberOf(const std::string& inName)
{
    size_t start = inName.size();
    while (start > 0 && std::isdigit(static_cast<unsigned char>(inName[start - 1])) != 0)
        --start;
    if (start == inName.size() || inName.size() - start > 6)
        return -1;
    return std::stoi(inName.substr(start));
}

// -1 stands for a parameter without a controller and matches no panel.
int Stomps::IndexOf(int32_t inParamId) const
{
    const DeclarativeUI::IParameterController* controller = FindParamController(inParamId);
    return controller != nullptr ? controller->GetCurrentItemIndex() : -1;
}

void Stomps::UpdateAfterChildrenLoading()
{
    for (size_t i = 0; i < GetChildCount(); ++i)
    {
        DeclarativeUI::SmartComponent* child = GetChildAt(i);
        const std::string name = child != nullptr ? child->getName().toStdString() : std::string();
        if (name.rfind("Effect", 0) != 0)
            continue;
        const int slot = SlotNumberOf(name);
        if (slot < 0)
            throw CException(getName().toStdString() + ": the panel " + name + " does not end in its slot number",
                             kStompsSource, __LINE__);
        // Slot numbers in names count from 1. A panel numbered 0 or above the slot count stays out
        // of mPanels, so its visibility is not touched here.
        if (slot < 1 || slot > mEffectCount)
            continue;
        // The order of the children decides which value a panel belongs to: the first one added
        // for a slot goes with value 0, the second with value 1. Reordering the panels changes
        // which effect is shown.
        mPanels[static_cast<size_t>(slot - 1)].push_back(child);
        child->setVisible(false);
        child->setAlwaysOnTop(true);
    }
    // A swap needs the value a slot had before its first change; without an entry here,
    // mLastValues would yield 0 for it.
    for (const int32_t id : mSlotIds)
        if (const DeclarativeUI::IParameterController* controller = FindParamController(id))
            mLastValues[id] = controller->GetNormalizedValue();
    mLoaded = true;
}

void Stomps::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    if (mEffectCount > 0)
        UpdateViewFromModel(-1);
}

void Stomps::RefreshPanels()
{
    for (auto& panels : mPanels)
        for (auto* panel : panels)
            panel->setVisible(false);
    for (size_t s = 0; s < mSlotIds.size(); ++s)
    {
        const int v = IndexOf(mSlotIds[s]);
        if (v >= 0 && static_cast<size_t>(v) < mPanels[s].size())
            mPanels[s][static_cast<size_t>(v)]->setVisible(true);
    }
}

// Sets each parameter bound below the panel to the value it already has, so the value is passed on
// again without being altered. An effect that has no panel in the slot is skipped.
void Stomps::Resend(size_t inSlot, int inEffect)
{
    if (inSlot >= mPanels.size() || inEffect < 0 || static_cast<size_t>(inEffect) >= mPanels[inSlot].size())
        return;
    std::vector<DeclarativeUI::IViewControlled*> bound;
    CollectBound(*mPanels[inSlot][static_cast<size_t>(inEffect)], bound);
    for (DeclarativeUI::IViewControlled* view : bound)
        for (const auto& slot : view->GetParamSlots())
            if (slot.mController != nullptr)
                slot.mController->SetValueFromGui(slot.mController->GetNormalizedValue(), true);
}

void Stomps::FillEmptySlots()
{
    // Reads the parameters at each call rather than a copy, so a value given to one slot counts as
    // taken for the next.
    const auto held = [this](int inValue)
    {
        return std::any_of(mSlotIds.begin(), mSlotIds.end(), [&](int32_t inId) { return IndexOf(inId) == inValue; });
    };
    // With four values, empty index 0 and slots at 0, 2 and 0, the first slot takes 1 (1 / 3 =
    // 0.33) and the third takes 3 (3 / 3 = 1). A slot stays empty when no value is free.
    for (const int32_t id : mSlotIds)
    {
        if (IndexOf(id) != mEmptyIndex)
            continue;
        const DeclarativeUI::IParameterController* controller = FindParamController(id);
        const int n = controller != nullptr ? controller->GetItemCount() : 0;
        for (int j = 0; j < n; ++j)
            if (j != mEmptyIndex && !held(j))
            {
                const float value = n > 1 ? static_cast<float>(j) / static_cast<float>(n - 1) : 0.0f;
                mLastValues[id] = value;
                SetParamValue(id, value, false);
                Resend(0, j);
                break;
            }
    }
    // Effects that no slot holds are resent too, without being assigned: with five values in the
    // example above, that is value 4.
    if (const DeclarativeUI::IParameterController* first =
            mSlotIds.empty() ? nullptr : FindParamController(mSlotIds.front()))
        for (int j = 0; j < first->GetItemCount(); ++j)
            if (j != mEmptyIndex && !held(j))
                Resend(0, j);
}

void Stomps::UpdateViewFromModel(int32_t inParamId)
{
    if (!mLoaded || mWriting)
        return;
    // A refresh of everything: without a bound loading parameter it would read as its id.
    if (inParamId == -1)
    {
        RefreshPanels();
        return;
    }
    if (inParamId == mStartLoadingId)
    {
        mLoading = true;
        return;
    }
    if (inParamId == mStopLoadingId)
    {
        mLoading = false;
        // The end of a preset load: kept although it writes outside a gesture of this editor
        // (the processor expects every slot filled).
        mWriting = true;
        FillEmptySlots();
        mWriting = false;
        RefreshPanels();
        return;
    }
    const auto found = std::find(mSlotIds.begin(), mSlotIds.end(), inParamId);
    if (found == mSlotIds.end())
        return;
    const auto s = static_cast<size_t>(found - mSlotIds.begin());
    const int v = IndexOf(inParamId);
    // Changes from elsewhere skip the writes below and are just recorded and shown, even if two
    // slots then hold the same effect.
    const bool own = mContext.mIsOwnGesture && mContext.mIsOwnGesture();
    if (own)
    {
        mWriting = true;
        // Switches the picked effect on through the last button of its panel.
        if (!mLoading && v >= 0 && static_cast<size_t>(v) < mPanels[s].size())
        {
            DeclarativeUI::SmartComponent* panel = mPanels[s][static_cast<size_t>(v)];
            if (auto* button = dynamic_cast<Button*>(panel->GetChild(panel->GetLastChildName(), false)))
                button->SetToggleState(true);
        }
        // The other slot gets what this one had: with slots at 1 and 2, picking 2 in the first
        // sends 1 to the second. The normalized value is copied as it is, so it means the same
        // effect only if both parameters have the same number of items.
        if (v != mEmptyIndex)
            for (size_t t = 0; t < mSlotIds.size(); ++t)
                if (t != s && IndexOf(mSlotIds[t]) == v)
                {
                    const float previous = mLastValues[inParamId];
                    // Recorded by hand because the update for this write returns early while
                    // mWriting is set.
                    mLastValues[mSlotIds[t]] = previous;
                    SetParamValue(mSlotIds[t], previous, false);
                }
        mWriting = false;
    }
    // Has to follow the swap, which still needs the former value of this slot.
    if (const DeclarativeUI::IParameterController* controller = FindParamController(inParamId))
        mLastValues[inParamId] = controller->GetNormalizedValue();
    RefreshPanels();
}

// Both slot numbers are required; a missing or unreadable one throws before the cable is made.
std::unique_ptr<DeclarativeUI::SmartComponent> StompCable::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    const int from = RequiredDecimal(ioRequest.mNode, "from-slot");
    const int to = RequiredDecimal(ioRequest.mNode, "to-slot");
    return std::make_unique<StompCable>(ioRequest.mTitle, from, to);
}

bool RegisterStompWidgets()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"stomps", {}, 0, &Stomps::Create});
    batch.Widget({"stomp-cable", {}, 0, &StompCable::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib

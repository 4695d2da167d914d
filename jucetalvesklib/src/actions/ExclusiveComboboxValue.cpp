/*
 * Tracks the item each watched parameter holds and mirrors it as disabled entries in the target
 * combo boxes. Create gathers the ids, registers the combo boxes as targets and then reads the
 * shared items. Each parameter change goes through UpdateViewFromModel, which replaces that
 * parameter's entry in mLastIndexes, frees the item it left if nobody else needs it disabled, and
 * marks the new one. mLastIndexes runs parallel to mIds, and its entries are what decides whether
 * an item can be freed. The listener link to each combo box lets OnDeleted clear a pointer before
 * it dangles.
 */
#include "jucetalvesklib/src/actions/ExclusiveComboboxValue.h"

#include <algorithm>
#include <cmath>

#include "basictools/exception/CException.h"
#include "constants/ConverterVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"
#include "jucetalvesklib/src/widgets/Combobox.h"

namespace Talvesk::JuceTalveskLib
{
std::unique_ptr<ExclusiveComboboxValue> ExclusiveComboboxValue::Create(const Node& inNode, const std::string& inTitle,
                                                                       DeclarativeUI::SShared& ioShared)
{
    const auto parameters = DeclarativeUI::GetParametersAttributes(&inNode, inTitle, ioShared, "param");
    std::vector<int32_t> ids = parameters.mIds;
    // Here an id of -1 means that no single parameter was given.
    if (ids.empty() && parameters.mId != -1)
        ids.push_back(parameters.mId);
    auto action = std::make_unique<ExclusiveComboboxValue>(inTitle, ioShared.mControllerGenerator, ids);
    IterateChildNodes(
        &inNode, ioShared,
        [&](Node& inChild)
        {
            const std::string element(inChild.name(), inChild.name_size());
            // This child is accepted but names no target; any element other than it and "combobox"
            // throws.
            if (element == "multiple_params")
                return;
            if (element != "combobox")
                THROW_EXCEPTION("[ExclusiveComboboxValue] Unknown node " << element);
            const std::string title = ioShared.GetRequiredAttribute("title", &inChild, nullptr, {});
            const auto found = ioShared.mComponents.find(title);
            if (found == ioShared.mComponents.end() || found->second == nullptr)
                THROW_EXCEPTION("The ExclusiveComboboxValue target component " << title << " has not been found.");
            // Any other kind of component is no target.
            action->AddTarget(dynamic_cast<Combobox*>(found->second));
        },
        0);
    if (const auto* values =
            inNode.first_attribute(ConverterVocabulary::kNonExclValuesAttributeName.data(),
                                   ConverterVocabulary::kNonExclValuesAttributeName.size()))
    {
        // Splits at commas and skips empty pieces, so "1,,3" yields 1 and 3.
        const std::string text(values->value(), values->value_size());
        size_t start = 0;
        // The test is <= so that the last piece, which has no comma after it, is handled like the
        // others: its end is set to text.size(), and start then moves one past that and ends the
        // loop. An empty text makes one pass and adds nothing.
        while (start <= text.size())
        {
            size_t comma = text.find(',', start);
            if (comma == std::string::npos)
                comma = text.size();
            const std::string piece = text.substr(start, comma - start);
            if (!piece.empty())
                action->AddNonExclusiveValue(static_cast<int32_t>(std::stoi(piece)));
            start = comma + 1;
        }
    }
    return action;
}

// Every entry of mLastIndexes starts at -1, meaning that no item has been recorded yet.
ExclusiveComboboxValue::ExclusiveComboboxValue(const std::string& inTitle,
                                               DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                               const std::vector<int32_t>& inIds)
    : IViewControlled(inGenerator, inIds, nullptr), ISmartComponentListener(inTitle), mIds(inIds),
      mLastIndexes(inIds.size(), -1)
{
    // Equal counts let one item index mean the same entry for every parameter, and let ItemCount
    // speak for all of them. A parameter without a controller counts as having 0 items, so it is
    // refused beside one that has items.
    const int32_t count = ItemCount();
    for (int32_t id : mIds)
    {
        const auto* controller = FindParamController(id);
        if ((controller == nullptr ? 0 : controller->GetItemCount()) != count)
            THROW_EXCEPTION("[ExclusiveComboboxValue] Not all the parameters have the same number of items");
    }
}

ExclusiveComboboxValue::~ExclusiveComboboxValue()
{
    // Only targets still alive are left non-null, because OnDeleted clears the others.
    // Deregistering keeps a combo box that outlives this object from calling a destroyed listener.
    for (Combobox* target : mTargets)
        if (target != nullptr)
            target->RemoveListener(this);
}

// Null is accepted because Create passes the result of a dynamic_cast, which is null for another
// kind of component.
void ExclusiveComboboxValue::AddTarget(Combobox* inCombobox)
{
    if (inCombobox == nullptr)
        return;
    mTargets.push_back(inCombobox);
    inCombobox->AddListener(this);
}

int32_t ExclusiveComboboxValue::ItemCount() const
{
    const auto* controller = mIds.empty() ? nullptr : FindParamController(mIds.front());
    return controller == nullptr ? 0 : controller->GetItemCount();
}

// The parameter at inExcept is left out so that its own entry cannot keep an item disabled.
bool ExclusiveComboboxValue::HeldByAnother(int32_t inIndex, size_t inExcept) const
{
    for (size_t i = 0; i < mLastIndexes.size(); ++i)
        if (i != inExcept && mLastIndexes[i] == inIndex)
            return true;
    return false;
}

// The bounds test drops the -1 of a parameter with no recorded item, as well as indexes beyond a
// combo box's own list, so targets may differ in length.
void ExclusiveComboboxValue::SetDisabled(int32_t inIndex, bool inDisabled)
{
    for (Combobox* target : mTargets)
        if (target != nullptr && inIndex >= 0 &&
            static_cast<size_t>(inIndex) < target->GetDisabledItems().size())
            target->SetItemDisabled(inIndex, inDisabled);
}

void ExclusiveComboboxValue::UpdateViewFromModel(int32_t inParamId)
{
    const auto found = std::find(mIds.begin(), mIds.end(), inParamId);
    if (found == mIds.end())
        return;
    const auto position = static_cast<size_t>(found - mIds.begin());
    const auto* controller = FindParamController(inParamId);
    const int32_t count = ItemCount();
    int32_t item = 0;
    if (count > 0 && controller != nullptr)
    {
        const float value = controller->GetNormalizedValue();
        // With 4 items, 0.5 gives item 2, while 1.0 gives 4 and is clamped to 3. A value that is
        // not finite falls back to item 0 instead of being cast to an integer.
        item = std::isfinite(value) ? std::clamp(static_cast<int32_t>(static_cast<float>(count) * value), 0, count - 1)
                                    : 0;
    }
    // The old item must be read before it is overwritten, since it is the one that may have to be
    // enabled again.
    const int32_t previous = mLastIndexes[position];
    mLastIndexes[position] = item;
    // The item left stays disabled while another parameter holds it.
    if (previous != item && !(HeldByAnother(previous, position) && mNonExclusive.count(previous) == 0))
        SetDisabled(previous, false);
    // Runs even when the item did not change, so the mark is set again on each update. A
    // non-exclusive item is explicitly enabled here.
    SetDisabled(item, mNonExclusive.count(item) == 0);
}

// The slot is set to null rather than erased, and the loops over mTargets skip it.
void ExclusiveComboboxValue::OnDeleted(SmartComponent& inComponent)
{
    for (Combobox*& target : mTargets)
        if (target == &inComponent)
            target = nullptr;
}
} // namespace Talvesk::JuceTalveskLib

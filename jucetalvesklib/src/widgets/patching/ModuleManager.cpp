/*
 * Shows module panels in a row of slots and keeps them in step with the slot parameters.
 * UpdateAfterChildrenLoading takes the children as modules and runs each slot through
 * UpdateViewFromModel, which also handles later changes. mCurrent remembers the last accepted
 * index per slot, so a change can hide the module that left before the occupied slots are placed
 * again. On the user's own gesture, a module picked twice is taken out of the other slot by
 * writing that slot's parameter, with mWriting set meanwhile.
 */
#include "jucetalvesklib/src/widgets/patching/ModuleManager.h"

#include <algorithm>
#include <charconv>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "wrapperlib/src/Params/IUndoSystem.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
constexpr const char* kModuleManagerSource = "jucetalvesklib/src/widgets/patching/ModuleManager";
constexpr const char* kTooFew = "Module Manager - This component must contain at least two modules";
} // namespace

ModuleManager::ModuleManager(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                             const std::vector<int32_t>& inParamIds, int32_t inEmptyIndex, Context inContext)
    : SmartComponent(inName), IViewControlled(inGenerator, inParamIds, this), mEmptyIndex(inEmptyIndex),
      mSlotIds(inParamIds), mCurrent(inParamIds.size(), inEmptyIndex), mContext(std::move(inContext))
{
    // mCurrent starts at the empty value for each slot, so a slot's first update has no old module
    // to hide. One slot is the minimum because the slot width is 1 divided by their number.
    if (inParamIds.empty())
        throw CException(kTooFew, kModuleManagerSource, __LINE__);
    RegisterSignal<void(int, int)>("ModuleChanged", &mModuleChanged);
}

std::unique_ptr<DeclarativeUI::SmartComponent> ModuleManager::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const DeclarativeUI::ParametersAttributes params =
        DeclarativeUI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    std::vector<int32_t> ids = params.mIds;
    if (ids.empty() && params.mId != -1)
        ids.push_back(params.mId);
    int32_t empty = 0;
    if (const auto* attribute = ioRequest.mNode.first_attribute("empty-index"))
    {
        // from_chars leaves 0 in place when it finds no number and stops at the first other
        // character, so "2x" gives 2.
        const char* begin = attribute->value();
        std::from_chars(begin, begin + attribute->value_size(), empty);
    }
    DeclarativeUI::UIBuilder* builder = &ioRequest.mBuilder;
    Context context;
    // Asked anew at each change; without a preset manager or undo system the answer is no. The
    // lambda holds a bare pointer, so the builder has to outlive the widget.
    context.mIsOwnGesture = [builder]
    {
        IPresetManager* presets = builder->GetPresetManager();
        WrapperLib::IUndoSystem* undo = presets != nullptr ? presets->GetUndoSystem() : nullptr;
        return undo != nullptr && undo->IsTransactionOpen() && !undo->IsApplying() && !presets->IsLoadingAnything();
    };
    auto manager = std::make_unique<ModuleManager>(ioRequest.mTitle, &ioRequest.mBuilder, ids, empty, context);
    DeclarativeUI::InitViewControlledAttributes(&ioRequest.mNode, shared, params, *manager, false);
    return manager;
}

int32_t ModuleManager::IndexOf(int32_t inParamId) const
{
    const DeclarativeUI::IParameterController* controller = FindParamController(inParamId);
    return controller != nullptr ? controller->GetCurrentItemIndex() : mEmptyIndex;
}

void ModuleManager::Emit(int inModule, int inShown)
{
    mModuleChanged(inModule, inShown);
}

void ModuleManager::UpdateAfterChildrenLoading()
{
    mModules.clear();
    for (size_t i = 0; i < GetChildCount(); ++i)
        if (DeclarativeUI::SmartComponent* child = GetChildAt(i))
        {
            child->setAlwaysOnTop(true);
            mModules.push_back(child);
        }
    // One module would leave nothing to choose (and the empty value's position undefined).
    if (mModules.size() < 2)
        throw CException(kTooFew, kModuleManagerSource, __LINE__);
    // Fills mCurrent from the parameters; the sweep below needs it to find the modules that no
    // slot holds.
    for (const int32_t id : mSlotIds)
        UpdateViewFromModel(id);
    // The empty value shows no module, even when a module carries its number.
    for (size_t i = 0; i < mModules.size(); ++i)
        if (static_cast<int32_t>(i) == mEmptyIndex ||
            std::find(mCurrent.begin(), mCurrent.end(), static_cast<int32_t>(i)) == mCurrent.end())
        {
            mModules[i]->setVisible(false);
            Emit(static_cast<int>(i), 0);
        }
    mSlotWidth = 1.0f / static_cast<float>(mSlotIds.size());
}

void ModuleManager::InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared)
{
    SmartComponent::InitAfterAllGUILoaded(ioShared);
    // Announces each module's state once more, read from the parameters, so a listener connected
    // since the children were loaded gets it too.
    for (size_t i = 0; i < mModules.size(); ++i)
    {
        const bool shown = static_cast<int32_t>(i) != mEmptyIndex &&
                           std::any_of(mSlotIds.begin(), mSlotIds.end(),
                                       [&](int32_t inId) { return IndexOf(inId) == static_cast<int32_t>(i); });
        Emit(static_cast<int>(i), shown ? 1 : 0);
    }
}

// With slots at 2 and 3 and empty index 0, the user picking 3 in the first slot gives old = 2 and
// a = 3: the second slot's parameter is set to 0, module 2 is hidden and announced as 0, then
// module 3 moves to the first slot and is announced as 1.
void ModuleManager::UpdateViewFromModel(int32_t inParamId)
{
    if (inParamId == -1)
    {
        for (const int32_t id : mSlotIds)
            UpdateViewFromModel(id);
        return;
    }
    const auto slot = std::find(mSlotIds.begin(), mSlotIds.end(), inParamId);
    if (slot == mSlotIds.end() || mModules.empty())
        return;
    const size_t n = static_cast<size_t>(slot - mSlotIds.begin());
    const int32_t a = IndexOf(inParamId);
    const auto count = static_cast<int32_t>(mModules.size());
    // A refused index leaves mCurrent as it was. The empty value passes even if no module has that
    // number.
    if ((a < 0 || a > count - 1) && a != mEmptyIndex)
    {
        TLOG("parameters", eLogError, "Module Manager - Incorrect index value");
        return;
    }
    const int32_t old = mCurrent[n];
    mCurrent[n] = a;
    // Only the user's own pick empties the other slot, within the pick's undo step; the nested
    // updates of those writes only show.
    if (a != mEmptyIndex && a != old && !mWriting && mContext.mIsOwnGesture && mContext.mIsOwnGesture())
    {
        mWriting = true;
        for (size_t j = 0; j < mSlotIds.size(); ++j)
            if (j != n && IndexOf(mSlotIds[j]) == a)
                if (const DeclarativeUI::IParameterController* other = FindParamController(mSlotIds[j]))
                {
                    const int32_t values = other->GetItemCount();
                    // The index is scaled to 0..1 by the highest index: empty index 2 of 5 values
                    // gives 2 / 4 = 0.5.
                    SetParamValue(mSlotIds[j],
                                  values > 1 ? static_cast<float>(mEmptyIndex) / static_cast<float>(values - 1) : 0.0f,
                                  false);
                    mCurrent[j] = mEmptyIndex;
                }
        mWriting = false;
    }
    // Hiding has to come before the loop below: if another slot still holds the old module, the
    // loop shows it again and its 1 follows this 0.
    if (old != mEmptyIndex && old != a && old >= 0 && old < count)
    {
        mModules[static_cast<size_t>(old)]->setVisible(false);
        Emit(old, 0);
    }
    const int width = getWidth();
    // When two slots hold the same module, as a preset may leave them, the single component ends
    // up at the later slot.
    for (size_t j = 0; j < mSlotIds.size(); ++j)
    {
        const int32_t k = IndexOf(mSlotIds[j]);
        if (k == mEmptyIndex || k < 0 || k >= count)
            continue;
        DeclarativeUI::SmartComponent* module = mModules[static_cast<size_t>(k)];
        // At a width of 800 with four slots, mSlotWidth is 0.25 and j = 2 starts at x = 400.
        const int x = static_cast<int>(static_cast<float>(width) * mSlotWidth * static_cast<float>(j));
        module->setBounds(x, module->getY(), module->getWidth(), module->getHeight());
        SetChildBounds(module, x, module->getY(), module->getWidth(), module->getHeight());
        module->setVisible(true);
        Emit(k, 1);
    }
    repaint(GetPaintingBounds() - getPosition());
}

bool RegisterModuleManagerWidgets()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"modulemanager", {}, 0, &ModuleManager::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib

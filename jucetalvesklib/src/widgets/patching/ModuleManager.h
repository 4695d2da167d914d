#pragma once
// Places module panels into a row of slots, each slot a discrete parameter whose value is the
// module shown there, and announces every module's shown state on "ModuleChanged". A module is
// meant to be shown in one slot only: when the user picks in one slot a module another slot
// shows, that other slot is emptied in the same undo step. Changes that are not this editor's
// own gestures (a preset, an undo, the host) are shown as they are, never rewritten.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalTypes.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
struct WidgetRequest;
}

class ModuleManager : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    struct Context
    {
        // True while a change comes from a gesture of this editor (an edit is open in the undo
        // history, no undo or preset load is applying). Unset: never.
        std::function<bool()> mIsOwnGesture;
    };

    // Throws CException without a slot parameter.
    ModuleManager(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                  const std::vector<int32_t>& inParamIds, int32_t inEmptyIndex, Context inContext = {});

    // "modulemanager": the parameter list and "empty-index" (the element's own, 0 when absent
    // or no number).
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    // Takes the children as the modules. Throws CException for fewer than two.
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;
    void UpdateViewFromModel(int32_t inParamId) override;

    using DeclarativeUI::IViewControlled::CreateSignal;
    using DeclarativeUI::IViewControlled::CreateSlot;
    using DeclarativeUI::SmartComponent::CreateSignal;
    using DeclarativeUI::SmartComponent::CreateSlot;

    int32_t GetEmptyIndex() const { return mEmptyIndex; }
    const std::vector<int32_t>& GetCurrentModules() const { return mCurrent; }
    DeclarativeUI::SmartComponent* GetModule(size_t inIndex) const { return mModules.at(inIndex); }

private:
    int32_t IndexOf(int32_t inParamId) const;
    void Emit(int inModule, int inShown);

    int32_t mEmptyIndex;
    float mSlotWidth = 0.0f;
    std::vector<int32_t> mSlotIds;
    std::vector<DeclarativeUI::SmartComponent*> mModules;
    std::vector<int32_t> mCurrent;
    DeclarativeUI::Signal<void(int, int)> mModuleChanged;
    Context mContext;
    bool mWriting = false;
};

bool RegisterModuleManagerWidgets();
} // namespace Talvesk::JuceTalveskLib

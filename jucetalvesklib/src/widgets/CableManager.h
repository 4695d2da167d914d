#pragma once
// A patch panel: input jacks, each bound to one discrete routing parameter whose item names the
// output it is plugged into, and output jacks, one per item. Cables are dragged between jacks
// or set from the jacks' right-click menus; every change is a parameter write, so presets,
// automation and undo see the patching as plain values, and a change made elsewhere moves the
// cable. A drag that takes a cable off its input and plugs it elsewhere is one undo step.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/widgets/cables/Cable.h"
#include "jucetalvesklib/src/widgets/ModalUi.h"

namespace Talvesk::WrapperLib
{
class IUndoSystem;
}

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
struct WidgetRequest;
}
class CableInput;
class CableOutput;

struct CableSubMenu
{
    struct Entry
    {
        int32_t mIndex = 0;
        bool mEnabled = true;
    };
    std::string mTitle;
    std::vector<Entry> mItems;
    bool mEnabled = true;
};

class CableManager : public DeclarativeUI::SmartComponent,
                     public DeclarativeUI::ISmartComponentListener,
                     public DeclarativeUI::IViewControlled,
                     public juce::Timer
{
public:
    enum DragMode : int32_t
    {
        kNoDrag = 0,
        kFromFreeInput = 1,
        kFromConnectedInput = 2,
        kFromOutput = 3,
    };
    // The editor's undo system; may be unset or answer null.
    struct Context
    {
        std::function<WrapperLib::IUndoSystem*()> mUndoSystem;
        // Milliseconds of a steady clock; the process's steady clock when unset.
        std::function<int64_t()> mClock;
    };

    // Throws CException when inInputs differs from the number of parameters.
    CableManager(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                 const std::vector<int32_t>& inParamIds, int32_t inInputs, int32_t inOutputs,
                 int32_t inNoneIndex, const CableParameters& inPhysics, Context inContext);
    ~CableManager() override;

    // The factory's creator for "cablemanager"; reads its "input-submenu" and "output-submenu"
    // children. Throws CException naming the element.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    // inOrder: indices joined by "_". Throw CException naming the manager.
    void AddInputSubMenu(const std::string& inTitle, const std::string& inOrder);
    void AddOutputSubMenu(const std::string& inTitle, const std::string& inOrder);
    void UpdateCable(size_t inSlot);

    // The menus of a jack as they are shown, and what a choice does.
    MenuModel InputMenu(size_t inSlot);
    MenuModel OutputMenu(int32_t inOutput);
    void ApplyInputChoice(size_t inSlot, int32_t inChoice);
    void ApplyOutputChoice(int32_t inOutput, int32_t inChoice);

    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent& inJack, const juce::MouseEvent& inEvent) override;
    void OnMouseUp(DeclarativeUI::SmartComponent& inJack, const juce::MouseEvent& inEvent) override;
    void OnMouseDrag(DeclarativeUI::SmartComponent& inJack, const juce::MouseEvent& inEvent) override;
    // A jack shown or hidden shows or hides its cables; the routing is never rewritten.
    void OnShowingChanged(DeclarativeUI::SmartComponent& inJack, bool inShowing) override;
    void OnDeleted(DeclarativeUI::SmartComponent& inJack) override;
    void UpdateViewFromModel(int32_t inParamId) override;
    void timerCallback() override;
    // "cablemanager": the component's table unchanged.
    const DeclarativeUI::AttributesTable& GetAttributes() const override;

    using DeclarativeUI::IViewControlled::CreateSignal;
    using DeclarativeUI::IViewControlled::CreateSlot;
    using DeclarativeUI::SmartComponent::CreateSignal;
    using DeclarativeUI::SmartComponent::CreateSlot;

    // Reads of the state.
    int32_t GetDragMode() const { return mDragMode; }
    int32_t GetNoneIndex() const { return mNoneIndex; }
    // The item index of input slot inSlot's parameter.
    int32_t CurrentIndex(size_t inSlot) const;
    Cable& GetCable(size_t inSlot) const { return *mCables.at(inSlot); }
    const Cable& GetCurrentCable() const { return *mCurrentCable; }
    const CableParameters& GetPhysics() const { return mPhysics; }
    const std::vector<CableSubMenu>& GetInputSubMenus() const { return mInputSubMenus; }
    const std::vector<CableSubMenu>& GetOutputSubMenus() const { return mOutputSubMenus; }
    CableInput* GetInputJack(size_t inSlot) const { return mInputs.at(inSlot); }
    CableOutput* GetOutputJack(size_t inIndex) const { return mOutputs.at(inIndex); }

private:
    void SetIndex(size_t inSlot, int32_t inIndex);
    int32_t ItemCount() const;
    std::vector<std::string> ItemNames() const;
    int32_t InputSlotOf(const DeclarativeUI::SmartComponent& inJack) const;
    int32_t OutputIndexOf(const DeclarativeUI::SmartComponent& inJack) const;
    juce::Point<float> CentreOf(const juce::Component& inJack) const;
    void SetJackBorders(bool inInputs, bool inOutputs);
    // The stack counts of stackable jacks follow the routing.
    void SyncStacks();
    // While a cable is dragged: a ring on every stackable jack that could take it, the one
    // under the mouse highlighted; off otherwise.
    void UpdateRings(juce::Point<float> inMouse, bool inDragging);
    bool Accepts(const juce::Component* inJack) const;
    void BeginUndoStep();
    void EndUndoStep();
    static void SetItemEnabled(std::vector<CableSubMenu>& ioMenus, int inIndex, int inEnabled);
    static void SetSubMenuEnabled(std::vector<CableSubMenu>& ioMenus, int inIndex, int inEnabled);

    int32_t mInputCount;
    int32_t mOutputCount;
    int32_t mNoneIndex;
    int32_t mDragOutput;
    CableParameters mPhysics;
    std::vector<int32_t> mParamIds;
    std::vector<std::unique_ptr<Cable>> mCables;
    std::unique_ptr<Cable> mCurrentCable;
    std::vector<CableInput*> mInputs;
    std::vector<CableOutput*> mOutputs;
    int32_t mDragMode = kNoDrag;
    // The input a drag from an input started on; an output drag's output index.
    int32_t mDragSource = -1;
    bool mUndoOpen = false;
    std::vector<CableSubMenu> mInputSubMenus;
    std::vector<CableSubMenu> mOutputSubMenus;
    Context mContext;
};

bool RegisterCableManagerWidgets();
} // namespace Talvesk::JuceTalveskLib

#pragma once
// A modulation destination: hovering it opens its source editor, and dragging a modulation
// source onto it previews a new route, which a drop keeps. Moving from the destination into its
// open editor removes the preview (the editor stays); moving back creates it again; leaving
// removes it and hides the editor.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucetalvesklib/src/DeclarativeUI/Components/MouseGroups.h"
#include "jucetalvesklib/src/widgets/modulation/ModulationEditor.h"

namespace Talvesk::JuceTalveskLib
{
class SourceEditorBase;
class WithModulationDisplay;
namespace DeclarativeUI
{
struct WidgetRequest;
} // namespace DeclarativeUI

class ModulationDragDest : public juce::DragAndDropTarget,
                           public DeclarativeUI::MouseEnterGroup,
                           public IModulationEditor::OwnerComp
{
public:
    // Throws CException for a null owner.
    ModulationDragDest(DeclarativeUI::SmartComponent* inOwner, std::string inSourceEditorName, uint32_t inDestIndex);
    ~ModulationDragDest() override;

    bool isInterestedInDragSource(const SourceDetails& inDetails) override;
    void itemDragEnter(const SourceDetails& inDetails) override;
    void itemDragExit(const SourceDetails& inDetails) override;
    void itemDropped(const SourceDetails& inDetails) override;
    bool shouldDrawDragImageWhenOver() override { return true; }
    // Turns every modulation display of the destination off.
    virtual void ClearModulation();
    // Shows a route on the destination's modulation displays.
    virtual void ShowModulation(int32_t inAmountId, std::optional<int32_t> inActivatedId, juce::Colour inColour,
                                bool inBipolar);

    // Finds the source editor by name (without it the destination works without a popup) and the
    // modulation displays among the owner's descendants; registers with the editor only when it
    // has displays to show routes on.
    void InitSourceEditorRef(DeclarativeUI::SShared& ioShared);
    void LinkSourceEditor(SourceEditorBase* inEditor) { mEditor = inEditor; }

    bool IsHovered() const override { return mHovered; }
    int32_t GetIndex() const override { return static_cast<int32_t>(mDestIndex); }
    juce::Rectangle<int> GetBounds() const override;
    juce::Component& GetComponent() override { return *mOwner; }

    void OnGroupMouseEnter(const juce::MouseEvent&) override;
    void OnGroupMouseExit(const juce::MouseEvent&) override;

    SourceEditorBase* GetSourceEditor() const { return mEditor; }
    const std::vector<WithModulationDisplay*>& GetModulationDisplays() const { return mDisplays; }

protected:
    DeclarativeUI::SmartComponent* mOwner = nullptr;
    std::string mSourceEditorName;
    uint32_t mDestIndex = 0;
    SourceEditorBase* mEditor = nullptr;
    bool mHovered = false;
    std::vector<WithModulationDisplay*> mDisplays;
};

class ModulationDragDestComponent : public DeclarativeUI::SmartComponent, public ModulationDragDest
{
public:
    static std::unique_ptr<DeclarativeUI::SmartComponent> CreateWidget(DeclarativeUI::WidgetRequest& ioRequest);
    ModulationDragDestComponent(const std::string& inName, std::string inSourceEditorName, uint32_t inDestIndex);
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override { InitSourceEditorRef(ioShared); }
    // Also tell "MouseIsOverGroup" (1 on entering, 0 on leaving).
    void OnGroupMouseEnter(const juce::MouseEvent& inEvent) override;
    void OnGroupMouseExit(const juce::MouseEvent& inEvent) override;
    // "MouseIsOverGroup" (int), made on first request.
    bool CreateSignal(const std::string& inName) override;

private:
    std::unique_ptr<DeclarativeUI::Signal<void(int)>> mMouseIsOverGroup;
};
} // namespace Talvesk::JuceTalveskLib

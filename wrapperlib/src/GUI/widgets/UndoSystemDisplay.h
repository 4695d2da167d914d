#pragma once
// The editor's undo and redo buttons: a container that drives its direct children "Undo",
// "Redo" and "ShowHistory". It enables Undo and Redo as the plug-in's history allows, names the
// change each would undo or redo in their tooltips, and undoes or redoes on click. It reaches
// the history through the builder's preset manager and follows every change of it, whatever
// caused it.
#include <cstddef>
#include <memory>
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "wrapperlib/src/Params/IUndoSystem.h"

namespace Talvesk::JuceTalveskLib
{
class Button;
namespace DeclarativeUI
{
struct WidgetRequest;
}
} // namespace Talvesk::JuceTalveskLib

namespace Talvesk::WrapperLib
{
class UndoSystemDisplay : public JuceTalveskLib::DeclarativeUI::SmartComponent,
                          public JuceTalveskLib::DeclarativeUI::ISmartComponentListener,
                          public IUndoSystem::Listener
{
public:
    // inUndo may be null: the display then stays disabled.
    UndoSystemDisplay(const std::string& inName, IUndoSystem* inUndo);
    ~UndoSystemDisplay() override;

    // "undosystemdisplay"; reads "tooltip-max-length" (default 150).
    static std::unique_ptr<JuceTalveskLib::DeclarativeUI::SmartComponent>
    Create(JuceTalveskLib::DeclarativeUI::WidgetRequest& ioRequest);

    // A tooltip at least this long is cut to the kept length followed by "...".
    void SetTooltipMaxLength(int32_t inLength);
    size_t GetTooltipMaxLength() const { return mMaxLength; }
    size_t GetKeptLength() const { return mKeptLength; }

    void UpdateAfterChildrenLoading() override;
    void OnUndoHistoryChanged() override;
    void onSmartComponentClicked(JuceTalveskLib::DeclarativeUI::SmartComponent& inComponent,
                                 const juce::MouseEvent& inEvent) override;
    void OnMouseEnter(JuceTalveskLib::DeclarativeUI::SmartComponent& inComponent,
                      const juce::MouseEvent& inEvent) override;
    void OnDeleted(JuceTalveskLib::DeclarativeUI::SmartComponent& inComponent) override;

private:
    std::string Cut(std::string inText) const;

    IUndoSystem* mUndo;
    bool mListening = false;
    JuceTalveskLib::Button* mUndoButton = nullptr;
    JuceTalveskLib::Button* mRedoButton = nullptr;
    JuceTalveskLib::Button* mHistoryButton = nullptr;
    size_t mMaxLength = 150;
    size_t mKeptLength = 147;
};

// Registers the wrapper's own widgets with the builder's factory (once per process). False when
// the factory refused one (logged).
bool RegisterWrapperWidgets();
} // namespace Talvesk::WrapperLib

#pragma once
// The builder of one slot's editor: it looks the description's parameter names up in the slot
// instrument's table, makes the widgets' parameter controllers over the controller's parameter
// manager, and answers the base view (the last error, the images of a new display scale).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/BaseView.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"

namespace Talvesk::Performance
{
class IMeasureRecorder;
}

namespace Talvesk::WrapperLib
{
class IParamManager;
class IGuiParamContext;
class IDebugListener;
class DebugToolWindow;
class ParamMappingMgr;

class ZudadUIBuilder : public JuceTalveskLib::DeclarativeUI::UIBuilder,
                       public JuceTalveskLib::DeclarativeUI::IViewBuilder
{
public:
    // Where a strict lookup's exception says it came from.
    static constexpr const char* kParamIdSource = "wrapperlib/src/GUI/ZudadUIBuilder";
    static constexpr int kParamIdSourceLine = 55;

    // inContext may be null (plain value editing).
    ZudadUIBuilder(IParamManager& inParams, JuceTalveskLib::IMidiAssignmentManager& inMidi,
                   JuceTalveskLib::DeclarativeUI::SmartComponent* inRootComponent,
                   int32_t inSlotIndex, IGuiParamContext* inContext = nullptr);
    ~ZudadUIBuilder() override;

    // The name's id in the slot instrument's table, plus slot * 1000000. With strict
    // parameters an unknown name throws and a known one sets ioInternal from bit 31; without,
    // an unknown name is read as a decimal id (-1 when it is none).
    int32_t GetParamId(const std::string& inComponentName, const std::string& inParamText,
                       bool& ioInternal) override;

    JuceTalveskLib::DeclarativeUI::IParameterController*
    CreateController(int32_t inParamId, JuceTalveskLib::DeclarativeUI::SmartComponent* inComponent,
                     JuceTalveskLib::DeclarativeUI::IViewControlled* inView) override;
    void RebindController(JuceTalveskLib::DeclarativeUI::IParameterController* ioController,
                          int32_t inParamId) override;

    // Writes every parameter of the slot instrument (helpers only when asked) to inPath;
    // false, logged, when the file cannot be written.
    bool DumpParameters(bool inIncludeMidiCcHelpers, const std::string& inPath);
    bool DumpParameters(bool inIncludeMidiCcHelpers);

    // IViewBuilder.
    std::string GetLastError() const override { return UIBuilder::GetLastError(); }
    void SelectImagesForResolution() override { UIBuilder::SelectImagesForResolution(); }
    void SetBaseView(JuceTalveskLib::DeclarativeUI::BaseView* inView) override;
    JuceTalveskLib::DeclarativeUI::BaseView* GetBaseView() const { return mBaseView; }
    bool IsDebugToolWindowOpen() const override { return mDebugWindow != nullptr; }
    juce::Rectangle<int> GetDebugToolWindowBounds() const override;
    void CloseDebugToolWindow() override;
    // Reopened where it was (after a rebuild).
    void OpenDebugToolWindow(juce::Rectangle<int> inBounds) override;

    // Opens the debug tool window once; its controller becomes the debug listener.
    void OpenDebugToolWindow(bool inFlag);
    DebugToolWindow* GetDebugToolWindow() const { return mDebugWindow.get(); }
    // Attached to every component built so far (and detached from them when replaced); the
    // listener is given the base view that shows this builder's GUI.
    void SetDebugListener(IDebugListener* inListener);
    IDebugListener* GetDebugListener() const { return mDebugListener; }

    // The controller's recorder (none: only logged): this builder's pass timings go to it.
    void SetPerformanceRecorder(Performance::IMeasureRecorder* inRecorder);
    Performance::IMeasureRecorder* GetPerformanceRecorder() const
    {
        return mPerformanceRecorder;
    }
    // What the parameter controllers made from now on ask about MIDI learn and selection.
    void SetGuiParamContext(IGuiParamContext* inContext) { mContext = inContext; }
    // The controller's macro and hardware mappings, which the parameter selectors and the macro
    // content panel show; without them those elements are not built.
    void SetMappingManager(ParamMappingMgr* inManager) { mMappingManager = inManager; }
    ParamMappingMgr* GetMappingManager() const { return mMappingManager; }
    // The main GUI's root. A part slot's builder builds under its own adapter inside it.
    void SetMainRoot(JuceTalveskLib::DeclarativeUI::SmartComponent* inRoot) { mMainRoot = inRoot; }
    JuceTalveskLib::DeclarativeUI::SmartComponent* GetMainRoot() const { return mMainRoot; }

private:
    void DetachDebugListener();

    std::unique_ptr<DebugToolWindow> mDebugWindow;
    IDebugListener* mDebugListener = nullptr;
    // The components the listener was added to: some may be gone since.
    std::vector<juce::Component::SafePointer<juce::Component>> mListenedComponents;
    IParamManager& mParams;
    IGuiParamContext* mContext;
    JuceTalveskLib::DeclarativeUI::BaseView* mBaseView = nullptr;
    Performance::IMeasureRecorder* mPerformanceRecorder = nullptr;
    JuceTalveskLib::DeclarativeUI::SmartComponent* mMainRoot = nullptr;
    ParamMappingMgr* mMappingManager = nullptr;
};
} // namespace Talvesk::WrapperLib

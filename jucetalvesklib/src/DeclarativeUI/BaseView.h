#pragma once
// The component the editor window shows: the host of the root view. It knows the UI builder
// (through IViewBuilder) to show its error and re-select images on a display-scale change, and
// carries the developer's live reload: "xml_files.txt" pairs of edited description files and
// their installed copies, and a timer that rebuilds the GUI 200 ms after a reload was asked.
#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <set>
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class ViewComp;
class BaseView;

// What the base view needs of the UI builder that built its GUI.
class IViewBuilder
{
public:
    virtual ~IViewBuilder() = default;
    // The last build error; empty after a good build.
    virtual std::string GetLastError() const = 0;
    virtual void SelectImagesForResolution() = 0;
    virtual bool IsDebugToolWindowOpen() const { return false; }
    virtual juce::Rectangle<int> GetDebugToolWindowBounds() const { return {}; }
    // Detaches the window as debug listener and closes it.
    virtual void CloseDebugToolWindow() {}
    virtual void OpenDebugToolWindow(juce::Rectangle<int> /*inBounds*/) {}
    // The product's reinstall web address; empty when none is known.
    virtual std::string GetReinstallUrl() const { return {}; }
    // The builder points back at the view that shows its GUI.
    virtual void SetBaseView(BaseView* /*inView*/) {}
};

class BaseView : public SmartComponent
{
public:
    using FilePairs = std::map<std::string, std::set<std::string>>;

    static constexpr int kRebuildDelayMs = 200;

    BaseView(IViewBuilder* inBuilder, ViewComp* inRootView, bool inGuiLoaded);
    ~BaseView() override;

    // Reads "<resources>/tmp/xml_files.txt": "source;destination" lines (the text after the
    // first ";" is the destination). The constructor reads it from the current resources folder.
    void LoadXmlFileList(const std::string& inResourcesFolder);
    // Copies every source over each of its destinations, each replaced whole; a destination
    // outside the resources folder is refused. Errors are logged and the next pair goes on.
    void CopyXmlFiles();
    const FilePairs& GetXmlFilePairs() const { return mXmlFiles; }

    // The developer reload: copy the files, warn the root view, rebuild in 200 ms.
    void StartDeveloperReload();
    void StartRebuildTimer(int inDelayMs = kRebuildDelayMs);
    bool IsRebuildPending() const { return mRebuildHelper.isTimerRunning(); }
    // The wait of the pending rebuild; 0 when none is pending.
    int GetRebuildDelayMs() const { return mRebuildHelper.getTimerInterval(); }

    virtual void DisplayScaleChanged();
    virtual bool ShouldRenderOpenGL() { return true; }
    // The real rebuild is the editor view's; true when the GUI was rebuilt.
    virtual bool Rebuild() { return false; }

    void paint(juce::Graphics& ioGraphics) override;
    void DrawOverChildren(juce::Graphics& ioGraphics) override;
    // The overlay of a failed build, over the whole view. While the root view renders through
    // OpenGL it draws this over itself (this view's own painting does not reach the screen).
    void DrawLoadingError(juce::Graphics& ioGraphics);
    // Whether the software paint runs: not once the root view has drawn an OpenGL frame.
    bool ShouldPaintSoftware() const;

    IViewBuilder* GetBuilder() const { return mBuilder; }
    void SetBuilder(IViewBuilder* inBuilder);
    ViewComp* GetRootView() const { return mRootView; }
    void SetRootView(ViewComp* inRootView) { mRootView = inRootView; }
    bool IsGuiLoaded() const { return mGuiLoaded; }
    void SetGuiLoaded(bool inLoaded);

private:
    class RebuildHelper : public juce::Timer
    {
    public:
        void timerCallback() override;
        BaseView* mTarget = nullptr;
    };
    void RunRebuild();

    FilePairs mXmlFiles;
    std::string mResourcesFolder;
    ViewComp* mRootView = nullptr;
    IViewBuilder* mBuilder = nullptr;
    bool mGuiLoaded = false;
    RebuildHelper mRebuildHelper;
};
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI

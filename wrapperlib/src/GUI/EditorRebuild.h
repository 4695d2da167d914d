#pragma once
// The developer rebuild of the editor's GUI (the base view's Rebuild): every slot is marked
// busy building its GUI for the duration, and the mark is cleared on every way out, a throw
// included (the base view's rebuild timer catches and logs it).
namespace Talvesk::WrapperLib
{
class IEditorRebuildHost
{
public:
    virtual ~IEditorRebuildHost() = default;
    // Controller and preset manager exist.
    virtual bool CanRebuild() const = 0;
    virtual bool IsAnySlotBusy() const = 0;
    virtual void SetAllSlotsBusy(bool inBusy) = 0;
    // Tells the preset browser controller to drop its view; throws std::runtime_error when
    // that controller does not exist yet.
    virtual void DropBrowserView() = 0;
    // Forgets the root, deletes the GUI and builds it again; the build's result.
    virtual bool RebuildGui() = 0;
    // The hardware controller's SysEx browser is built again (when there is one).
    virtual void RefreshHardwareBrowser() {}
    // The builder's new root becomes the view's root: resize to it, set up its render context.
    virtual void AdoptNewRoot() = 0;
};

bool RebuildEditor(IEditorRebuildHost& ioHost);
} // namespace Talvesk::WrapperLib

/*
 * Runs the editor rebuild in a fixed order while a scoped object keeps the slots marked busy.
 */
#include "wrapperlib/src/GUI/EditorRebuild.h"

namespace Talvesk::WrapperLib
{
namespace
{
// Clears the mark it set, whichever way the rebuild ends.
class ScopedBusyMark
{
public:
    explicit ScopedBusyMark(IEditorRebuildHost& ioHost) : mHost(ioHost)
    {
        // When a slot is already busy, the mark belongs to someone else: mOwned stays false and
        // the destructor leaves it set.
        if (!mHost.IsAnySlotBusy())
        {
            mHost.SetAllSlotsBusy(true);
            mOwned = true;
        }
    }
    ~ScopedBusyMark()
    {
        if (mOwned)
            mHost.SetAllSlotsBusy(false);
    }
    ScopedBusyMark(const ScopedBusyMark&) = delete;
    ScopedBusyMark& operator=(const ScopedBusyMark&) = delete;

private:
    IEditorRebuildHost& mHost;
    bool mOwned = false;
};
} // namespace

bool RebuildEditor(IEditorRebuildHost& ioHost)
{
    if (!ioHost.CanRebuild())
        return false;
    const ScopedBusyMark mark(ioHost);
    ioHost.DropBrowserView();
    const bool built = ioHost.RebuildGui();
    // A failed build does not skip these two steps; its result is only returned afterwards.
    ioHost.RefreshHardwareBrowser();
    ioHost.AdoptNewRoot();
    return built;
}
} // namespace Talvesk::WrapperLib

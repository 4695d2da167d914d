/*
 * Adapts the generic UIBuilder to one slot: parameter names become global ids through the table of
 * the slot's instrument, and each binding gets a controller made over the shared parameter
 * manager. The debug tool window belongs to the builder, and its controller serves as a mouse
 * listener on the built components. Opening, replacing and closing all pass through
 * SetDebugListener, which detaches the old listener before it forgets it. The parameter dump walks
 * the same instrument table, host parameters first and internal ones after.
 */
#include "wrapperlib/src/GUI/ZudadUIBuilder.h"

#include "jucetalvesklib/src/Registration/LibraryCreators.h"

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/timing/ScopedTimer.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "wrapperlib/src/GUI/DebugToolWindow.h"
#include "wrapperlib/src/GUI/ParameterDump.h"
#include "wrapperlib/src/GUI/ZudadGuiParamController.h"
#include "wrapperlib/src/GUI/widgets/UndoSystemDisplay.h"
#include "wrapperlib/src/Macros/ParamSelector.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamFunctions.h"

namespace Talvesk::WrapperLib
{
namespace UI = JuceTalveskLib::DeclarativeUI;

// The manager is kept by reference and the context by raw pointer: neither is owned, so both have
// to outlive the builder or, for the context, be replaced.
ZudadUIBuilder::ZudadUIBuilder(IParamManager& inParams,
                               JuceTalveskLib::IMidiAssignmentManager& inMidi,
                               UI::SmartComponent* inRootComponent, int32_t inSlotIndex,
                               IGuiParamContext* inContext)
    : UIBuilder(inParams.GetPresetManager(), inMidi, inRootComponent, inSlotIndex),
      mParams(inParams),
      mContext(inContext)
{
    // The editor's widgets and actions, once per process, before its first build. A refusal
    // logged why; this says once what it leaves out.
    static const bool sAccepted = []
    {
        const bool library = UI::RegisterLibraryCreators();
        // Runs even when the library's creators were refused, but ParamSelector::Register is
        // skipped when RegisterWrapperWidgets returns false.
        const bool wrapper = RegisterWrapperWidgets() && ParamSelector::Register();
        if (!library || !wrapper)
            TLOG("gui", eLogError,
                 "Editor widgets not all registered: those elements build nothing");
        // The static keeps the first outcome, so later builders neither register nor log again.
        return library && wrapper;
    }();
    (void)sAccepted;
}

ZudadUIBuilder::~ZudadUIBuilder()
{
    // The built components outlive the builder's own members: no listener stays on them.
    CloseDebugToolWindow();
    // Still needed after the close: closing drops the window's own controller, while a listener
    // set from outside stays attached until here.
    DetachDebugListener();
}

void ZudadUIBuilder::SetPerformanceRecorder(Performance::IMeasureRecorder* inRecorder)
{
    // The lambda below captures the raw pointer, so the recorder must stay alive until it is
    // replaced or cleared with null.
    mPerformanceRecorder = inRecorder;
    if (inRecorder == nullptr)
    {
        // An empty listener replaces the one that captured the previous recorder.
        SetTimingListener({});
        return;
    }
    SetTimingListener(
        [inRecorder](const std::string& inName, const std::string& inUnit, int64_t inValue)
        { inRecorder->ReportMeasure(inName, inUnit, static_cast<double>(inValue)); });
}

void ZudadUIBuilder::SetBaseView(UI::BaseView* inView)
{
    // Kept as well as passed on, because a listener set later receives it from SetDebugListener.
    mBaseView = inView;
    if (mDebugListener != nullptr)
        mDebugListener->SetBaseView(inView);
}

juce::Rectangle<int> ZudadUIBuilder::GetDebugToolWindowBounds() const
{
    // The empty rectangle for "no window" is what OpenDebugToolWindow(bounds) reads as "keep the
    // default place".
    return mDebugWindow != nullptr ? mDebugWindow->getBounds() : juce::Rectangle<int>();
}

void ZudadUIBuilder::CloseDebugToolWindow()
{
    if (mDebugWindow == nullptr)
        return;
    // The controller is reached through the window, so it is detached while the window still
    // exists. Another listener set in the meantime is left alone.
    if (mDebugListener == &mDebugWindow->GetController())
        SetDebugListener(nullptr);
    mDebugWindow.reset();
}

void ZudadUIBuilder::OpenDebugToolWindow(juce::Rectangle<int> inBounds)
{
    // Does nothing to a window that is already open, which is then merely moved to inBounds.
    OpenDebugToolWindow(false);
    if (mDebugWindow != nullptr && !inBounds.isEmpty())
        mDebugWindow->setBounds(inBounds);
}

void ZudadUIBuilder::OpenDebugToolWindow(bool inFlag)
{
    if (mDebugWindow != nullptr)
        return;
    // The callback holds this builder by raw pointer; that works because the builder owns the
    // window and destroys it in its own destructor.
    mDebugWindow = std::make_unique<DebugToolWindow>(GetPresetManager(), inFlag,
                                                     [this] { CloseDebugToolWindow(); });
    mDebugWindow->setBounds(100, 100, 500, 680);
    mDebugWindow->setAlwaysOnTop(true);
    mDebugWindow->setVisible(true);
    SetDebugListener(&mDebugWindow->GetController());
}

void ZudadUIBuilder::DetachDebugListener()
{
    // A SafePointer turns null when its component is deleted, so the removal touches just the
    // survivors.
    if (mDebugListener != nullptr)
        for (auto& component : mListenedComponents)
            if (component != nullptr)
                component->removeMouseListener(mDebugListener);
    mListenedComponents.clear();
}

void ZudadUIBuilder::SetDebugListener(IDebugListener* inListener)
{
    if (inListener == mDebugListener)
        return;
    // Must come before the assignment: detaching reads the old listener from mDebugListener.
    DetachDebugListener();
    mDebugListener = inListener;
    if (mDebugListener == nullptr)
        return;
    mDebugListener->SetBaseView(mBaseView);
    for (const auto& [name, component] : GetShared().mComponents)
        if (component != nullptr)
        {
            // With false, events of nested children are not forwarded. The children in mComponents
            // are hooked themselves, so true would report one click several times.
            component->addMouseListener(mDebugListener, false);
            mListenedComponents.emplace_back(component);
        }
}

int32_t ZudadUIBuilder::GetParamId(const std::string& inComponentName,
                                   const std::string& inParamText, bool& ioInternal)
{
    const auto slot = static_cast<uint32_t>(GetSlotIndex());
    const uint32_t instrument = mParams.GetInstrumentOfSlot(slot);
    const auto [localId, found] = GetParamIdFromNameForInstrument(instrument, inParamText);
    const bool strict = (GetFlags() & kFlagStrictParams) != 0;
    if (found)
    {
        // The slot is folded into the id: local id 5 in slot 2 gives 2000005.
        const uint32_t id = GlobalParamId(slot, localId);
        if (strict)
            ioInternal = (id & kInternalParamBit) != 0;
        // An internal id has bit 31 set and so turns negative here; CreateController casts it back
        // to the same bits.
        return static_cast<int32_t>(id);
    }
    // ioInternal still holds the caller's value at this point, and it chooses the word "Internal"
    // or "Vst" in the message.
    if (strict)
        throw CException(std::string(ioInternal ? "Internal" : "Vst") + " Parameter (name:" +
                             inParamText + ",idx:-1) not defined for component " + inComponentName,
                         kParamIdSource, kParamIdSourceLine);
    return UIBuilder::GetParamId(inComponentName, inParamText, ioInternal);
}

UI::IParameterController* ZudadUIBuilder::CreateController(int32_t inParamId,
                                                           UI::SmartComponent* inComponent,
                                                           UI::IViewControlled* inView)
{
    // Null for a view that is not an IGuiParamView; the controller is made all the same.
    auto* view = dynamic_cast<IGuiParamView*>(inView);
    const auto id = static_cast<uint32_t>(inParamId);
    auto* controller = new ZudadGuiParamController(mParams, inParamId, inComponent, view,
                                                   mParams.GetDescriptor(id), mContext);
    // Every binding follows changes made elsewhere (host, presets, other widgets).
    controller->SetObserver(inView);
    // A raw pointer handed to the caller: the builder neither keeps nor deletes it.
    return controller;
}

void ZudadUIBuilder::RebindController(UI::IParameterController* ioController, int32_t inParamId)
{
    // A released controller (-1) goes with its slot; a controller keeps the parameter it was
    // made for, so a widget that changes its parameter is given a new one by its binding.
    if (ioController == nullptr || inParamId == -1)
        return;
    // Nothing is rebound here. A differing id is logged, a matching one passes silently, and a
    // controller of another type is ignored.
    auto* controller = dynamic_cast<ZudadGuiParamController*>(ioController);
    if (controller != nullptr && controller->GetParamId() != inParamId)
        TLOG("gui", eLogWarning,
             "parameter controller of " << controller->GetParamId() << " kept, not rebound to "
                                        << inParamId);
}

bool ZudadUIBuilder::DumpParameters(bool inIncludeMidiCcHelpers)
{
    return DumpParameters(inIncludeMidiCcHelpers, GetParamDumpPath());
}

bool ZudadUIBuilder::DumpParameters(bool inIncludeMidiCcHelpers, const std::string& inPath)
{
    const auto slot = static_cast<uint32_t>(GetSlotIndex());
    std::vector<ParamDumpRecord> visible;
    std::vector<ParamDumpRecord> internal;
    // An instrument without a table leaves both lists empty, and the dump is still written from
    // them.
    if (const InstrumentParamDesc* table = FindInstrumentParamDesc(mParams.GetInstrumentOfSlot(slot)))
    {
        const auto record = [&](const ParameterDescriptor& inDescriptor, uint32_t inLocalId) {
            ParamDumpRecord r;
            r.mName = inDescriptor.mName;
            // Bit 31 is removed for the record, so host parameter 3 and internal parameter 3 both
            // carry id 3 and differ by their list. The value below is read with the bit in place.
            r.mId = static_cast<int32_t>(inLocalId & ~kInternalParamBit);
            r.mValue = mParams.GetParamFloatValue(GlobalParamId(slot, inLocalId));
            r.mItems = inDescriptor.GetItemList().mNames;
            return r;
        };
        const auto& hostDescriptors = table->GetVstParamDescriptors();
        // The position in the table is the local id.
        for (size_t i = 0; i < hostDescriptors.size(); ++i)
            visible.push_back(record(hostDescriptors[i], static_cast<uint32_t>(i)));
        const auto& internalDescriptors = table->GetInternalParamDescriptors();
        for (size_t i = 0; i < internalDescriptors.size(); ++i)
            internal.push_back(
                record(internalDescriptors[i], static_cast<uint32_t>(i) | kInternalParamBit));
    }
    // Qualified, because the plain name would find the member overloads instead of the free
    // function.
    return WrapperLib::DumpParameters(
        inPath, CollectParamDump(visible, internal, inIncludeMidiCcHelpers));
}
} // namespace Talvesk::WrapperLib

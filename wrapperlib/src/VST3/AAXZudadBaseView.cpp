#include "wrapperlib/src/VST3/AAXZudadBaseView.h"

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "wrapperlib/src/VST3/ControllerMessageThread.h"

namespace Talvesk::WrapperLib
{
AAXZudadBaseView::AAXZudadBaseView(Steinberg::Vst::EditController* inController,
                                   IEditorContentFactory& inFactory, juce::Component* inRoot,
                                   Steinberg::ViewRect* inRect)
    : ZudadBaseView(inController, inFactory, inRect)
{
    ListenTo(inRoot);
}

AAXZudadBaseView::~AAXZudadBaseView()
{
    // The root outlives the view (the controller keeps it for the next opening). The host may
    // release the view on its own thread: the root's listener list is the message thread's.
    ControllerMessageThread::CallOnMessageThread([this] { ListenTo(nullptr); });
}

void AAXZudadBaseView::StopMessageThreadCalls()
{
    ListenTo(nullptr);
    ZudadBaseView::StopMessageThreadCalls();
}

void AAXZudadBaseView::ListenTo(juce::Component* inRoot)
{
    if (mRoot != nullptr)
        mRoot->removeMouseListener(this);
    mRoot = inRoot;
    if (mRoot != nullptr)
        mRoot->addMouseListener(this, true);
}

void AAXZudadBaseView::Report(const juce::MouseEvent& inEvent, MouseEventKind inKind)
{
    if (mAAXHost == nullptr)
        return;
    auto* control =
        dynamic_cast<JuceTalveskLib::DeclarativeUI::IViewControlled*>(inEvent.eventComponent);
    if (control == nullptr || control->GetParamCount() == 0)
        return;
    const int32_t paramId = control->GetParamIdFromIdx(int32_t{0});
    if (paramId < 0)
        return;
    mAAXHost->HandleParameterMouseEvent(paramId, inKind);
}
} // namespace Talvesk::WrapperLib

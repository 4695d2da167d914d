#pragma once
// The editor view inside the AAX plug-in: the plain view, which also reports mouse presses,
// releases and drags on parameter-bound controls to the AAX host (its automation touch), once
// that host has set itself in the notifier base.
#include "wrapperlib/src/VST3/IAAXHost.h"
#include "wrapperlib/src/VST3/ZudadBaseView.h"

namespace Talvesk::WrapperLib
{
class AAXZudadBaseView : public ZudadBaseView, public AAXHostNotifier, public juce::MouseListener
{
public:
    enum MouseEventKind : int32_t
    {
        kMouseDown = 0,
        kMouseUp = 1,
        kMouseDrag = 2
    };

    // inRoot (may be null): the root whose nested children's mouse events are reported.
    AAXZudadBaseView(Steinberg::Vst::EditController* inController, IEditorContentFactory& inFactory,
                     juce::Component* inRoot, Steinberg::ViewRect* inRect = nullptr);
    ~AAXZudadBaseView() override;

    void mouseDown(const juce::MouseEvent& inEvent) override { Report(inEvent, kMouseDown); }
    void mouseUp(const juce::MouseEvent& inEvent) override { Report(inEvent, kMouseUp); }
    void mouseDrag(const juce::MouseEvent& inEvent) override { Report(inEvent, kMouseDrag); }

    // A rebuilt GUI's new root takes the old one's place.
    void ListenTo(juce::Component* inRoot);

    // The host is told of the event's control's first parameter, when it has one.
    void Report(const juce::MouseEvent& inEvent, MouseEventKind inKind);

protected:
    void StopMessageThreadCalls() override;

private:
    juce::Component::SafePointer<juce::Component> mRoot;
};
} // namespace Talvesk::WrapperLib

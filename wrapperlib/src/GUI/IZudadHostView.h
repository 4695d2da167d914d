#pragma once
// The editor's base view as the root component sees it: the view it resizes, the size mode the
// builder runs in, and the actions of the root's slots. The editor glue implements it on the
// view that shows the root.
#include <juce_gui_basics/juce_gui_basics.h>

namespace Talvesk::WrapperLib
{
class StandaloneHostNotifier;

class IZudadHostView
{
public:
    virtual ~IZudadHostView() = default;
    // The component the root resizes.
    virtual juce::Component& GetViewComponent() = 0;
    // Set while the root resizes the view, so the view asks the host frame to follow.
    virtual void SetResizingHost(bool inResizing) = 0;
    // The builder's optimise-size mode (NKS-aware hosts).
    virtual bool IsOptimiseSizeMode() const = 0;
    // The view refreshes itself for a new display scale.
    virtual void RefreshForDisplayScale() = 0;
    virtual void OpenAboutBox() = 0;
    // Null when the view has no notifier.
    virtual StandaloneHostNotifier* GetStandaloneNotifier() = 0;
    // Reloads the mappings of the current slot.
    virtual void Automap() = 0;
    // Gives the view the key press Ctrl+F (the browser's search field).
    virtual void FocusSearchBar() = 0;
    virtual void Zoom(bool inIn) = 0;
};
} // namespace Talvesk::WrapperLib

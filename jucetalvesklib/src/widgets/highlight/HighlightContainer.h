#pragma once
// Wraps one control and shows whether it carries a sound-design tip: a highlighted range
// ("highlighted-region", two floats, (-1, -1) for none) shown while tips are on or the tips
// button is hovered, with an edit button in edit mode. It registers with the editor's overlay,
// which leaves it uncovered while it has a region, and leaves the overlay's list (and the
// desktop's mouse listeners) when it goes.
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalTypes.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
class SShared;
}
class HighlightOverlay;

class HighlightContainer : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    enum Role : size_t
    {
        kOn = 0,
        kEdit = 1,
        kHover = 2,
        kRegion = 3,
    };
    struct Names
    {
        std::string mComp;
        std::string mLabel;
    };
    // The defaults: the container's name without " bg", and that followed by " Text".
    static Names DefaultNames(const std::string& inContainer);

    // inParamIds: "highlight-on", "highlight-edit", "highlight-hover", "highlighted-region".
    // Throws CException when one is missing.
    HighlightContainer(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                       const std::vector<int32_t>& inParamIds);
    ~HighlightContainer() override;

    // Registers with the shared "Highlight Overlay" (or "SD Tips Overlay"). Throws CException.
    void AttachToOverlay(DeclarativeUI::SShared& ioShared);
    // -1 keeps the default (6, 6, 24, 34); placed only while the container has a size.
    void SetEditButtonBounds(int inX, int inY, int inW, int inH);
    void PlaceEditButton();
    void SetHoverOnly(bool inOn) { mHoverOnly = inOn; }

    bool HasRegion() const;
    bool IsHighlightActive() const;
    void UpdateViewFromModel(int32_t inParamId) override;
    virtual void SetHovered(bool inHovered);
    bool IsContainerHovered() const { return mHovered; }
    bool IsDesktopListener() const { return mListening; }
    bool GetHasHighlight() const { return mHasHighlight; }
    void resized() override;

    using DeclarativeUI::IViewControlled::CreateSignal;
    using DeclarativeUI::IViewControlled::CreateSlot;
    using DeclarativeUI::SmartComponent::CreateSignal;
    using DeclarativeUI::SmartComponent::CreateSlot;

    Button& GetEditButton() { return mEditButton; }
    HighlightOverlay* GetOverlay() const { return mOverlay; }
    void ForgetOverlay() { mOverlay = nullptr; }

private:
    float RoleValue(Role inRole) const;
    void UpdateEditButton();
    void UpdateHasHighlight();

    Button mEditButton;
    int mEditX = -1;
    int mEditY = -1;
    int mEditW = -1;
    int mEditH = -1;
    bool mHoverOnly = false;
    bool mHovered = false;
    bool mHasHighlight = false;
    bool mListening = false;
    HighlightOverlay* mOverlay = nullptr;
    DeclarativeUI::Signal<void(int)> mHasHighlightChanged;
};
} // namespace Talvesk::JuceTalveskLib

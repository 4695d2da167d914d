#pragma once
// The base of every popup, in-editor window and overlay. It lives hidden inside the part of the
// editor it covers; while shown, a transparent panel of its own spans the whole parent (so that
// a click beside the popup can close it, optionally darkened), the popup stands above its
// siblings with the keyboard focus (given back on hiding), placed against a reference container
// or centred, and Escape can close it.
#include <cstdint>
#include <memory>
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/ReferencePositionHandler.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
// The panel behind a shown popup; it paints the darkening colour over the parent.
class TransparentPanel : public DeclarativeUI::SmartComponent
{
public:
    explicit TransparentPanel(const std::string& inName) : SmartComponent(inName) {}
    void SetOverlayColour(juce::Colour inColour);
    juce::Colour GetOverlayColour() const { return mOverlay; }
    void DrawOverChildren(juce::Graphics& ioGraphics) override;

private:
    juce::Colour mOverlay{0x00FFFFFFu};
};

class ATopLevelComponent : public DeclarativeUI::SmartComponent,
                           public DeclarativeUI::ISmartComponentListener,
                           public ReferencePositionHandler
{
public:
    using Node = rapidxml::xml_node<char>;
    enum Flags : uint8_t
    {
        kCloseOnClick = 1,
        kCloseOnEscape = 2,
        kDarkenParent = 8,
        kCenterOnOpening = 16,
        kCaptureAllKeys = 32,
    };
    static constexpr const char* kPanelSuffix = "_TransparentPanel";
    static constexpr juce::uint32 kDefaultDarkening = 0x80000000u;

    ATopLevelComponent(const std::string& inName, uint8_t inFlags);
    ~ATopLevelComponent() override;

    // "toplevel": centred on opening unless its attributes say otherwise.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    bool keyPressed(const juce::KeyPress& inKey) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;
    void LayoutChildren() override;
    void Show() override;
    void Hide() override;
    // Reads the top-level attributes of the element (then of its predefined style). Throws
    // CException on a malformed boolean.
    virtual void InitTopLevelFromXML(const Node* inNode, DeclarativeUI::SShared& ioShared);

    void onSmartComponentClicked(DeclarativeUI::SmartComponent& inComponent,
                                 const juce::MouseEvent& inEvent) override;
    void OnResized(DeclarativeUI::SmartComponent& inComponent) override;
    void OnDeleted(DeclarativeUI::SmartComponent& inComponent) override;

    bool CreateSignal(const std::string& inName) override;
    bool CreateSlot(const std::string& inName) override;

    // Places the component against its current container, else centres it when asked.
    void UpdatePosition();
    // Selects the named container and places the component there until the next Hide.
    void SelectReferenceContainer(const std::string& inName);

    uint8_t GetFlags() const { return mFlags; }
    bool HasFlag(Flags inFlag) const { return (mFlags & inFlag) != 0; }
    juce::Colour GetDarkeningColour() const { return mDarkening; }
    bool IsOverlayDisabled() const { return mOverlayDisabled; }
    TransparentPanel& GetPanel() { return mPanel; }
    const ReferencePosition& GetDeclaredPosition() const { return mDeclaredPosition; }
    DeclarativeUI::SmartComponent* GetSmartParent() const { return mParent; }
    DeclarativeUI::SmartComponent* GetPreviousFocus() const { return mPreviousFocus; }

protected:
    // The base's key handling: Escape closes when asked, capture-all-keys swallows the rest.
    bool HandleTopLevelKey(const juce::KeyPress& inKey);

private:
    void ForgetPreviousFocus();

    std::unique_ptr<DeclarativeUI::Signal<void()>> mOpenFinished;
    TransparentPanel mPanel;
    DeclarativeUI::SmartComponent* mParent = nullptr;
    DeclarativeUI::SmartComponent* mPreviousFocus = nullptr;
    uint8_t mFlags = 0;
    juce::Colour mDarkening{kDefaultDarkening};
    bool mOverlayDisabled = false;
    ReferencePosition mDeclaredPosition;
};

bool RegisterTopLevelWidgets();
} // namespace Talvesk::JuceTalveskLib::Widgets

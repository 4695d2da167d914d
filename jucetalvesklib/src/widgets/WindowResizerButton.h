#pragma once
// Toggle buttons that grow the editor window by a fixed step when switched on and shrink it by
// the same step when switched off (to unfold an extra panel, say). The controlled one keeps its
// state in a parameter, so the unfolded size comes back with presets and state. A button that
// is on adds its step again after every resolution change.
#include <memory>
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/widgets/WindowResizer.h"
#include "jucetalvesklib/src/widgets/buttons/ButtonControlled.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
class WindowResizerButton : public Button,
                            public DeclarativeUI::ISmartComponentListener,
                            public IWindowResizer
{
public:
    WindowResizerButton(const std::string& inName, bool inToggle);
    ~WindowResizerButton() override;

    // "windowresizerbutton"; reads "width-resize", "height-resize" and "is-icon".
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;
    void OnToggleStateChanged(DeclarativeUI::SmartComponent& inComponent) override;
    void timerCallback() override;
    void ApplyInitialResize() override;
    bool IsResizerOn() const override { return GetToggleState(); }
};

class WindowResizerButtonControlled : public ButtonControlled,
                                      public DeclarativeUI::ISmartComponentListener,
                                      public IWindowResizer
{
public:
    WindowResizerButtonControlled(const std::string& inName, bool inToggle,
                                  DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                  int32_t inParamId);
    ~WindowResizerButtonControlled() override;

    // "windowresizerbuttoncontrolled": the parameter and toggle attributes of a controlled
    // button, and the steps.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;
    void OnToggleStateChanged(DeclarativeUI::SmartComponent& inComponent) override;
    void timerCallback() override;
    void ApplyInitialResize() override;
    bool IsResizerOn() const override { return GetToggleState(); }
};

bool RegisterWindowResizerButtons();
} // namespace Talvesk::JuceTalveskLib::Widgets

#pragma once
// Hands the mouse events of a mask component on to the components under it: right-button
// events to one set of targets, left-button events to another. The event goes on unchanged,
// positions relative to the mask. Targets are watched, so a deleted one is dropped.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"

namespace Talvesk::JuceTalveskLib
{
enum MouseDispatchButton : int32_t
{
    kMouseDispatchRight = 0,
    kMouseDispatchLeft = 1,
};

struct MouseDispatchTarget
{
    DeclarativeUI::SmartComponent* mComponent = nullptr;
    int32_t mButton = kMouseDispatchLeft;
};

class MouseDispatcher : public DeclarativeUI::ISmartComponentListener
{
public:
    using Node = rapidxml::xml_node<char>;
    using SmartComponent = DeclarativeUI::SmartComponent;

    // Errors throw CException.
    static std::unique_ptr<MouseDispatcher> Create(const Node& inNode, const std::string& inTitle,
                                                   DeclarativeUI::SShared& ioShared);
    static void GetDispatcherTargets(const Node& inNode, DeclarativeUI::SShared& ioShared,
                                     MouseDispatcher& ioDispatcher);
    // Enters "mouse_dispatcher" in the builder's action factory.
    static bool Register();

    MouseDispatcher(const std::string& inTitle, SmartComponent* inMask);
    ~MouseDispatcher() override;

    void AddTarget(SmartComponent* inComponent, int32_t inButton);

    void onSmartComponentClicked(SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;
    void OnMouseUp(SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;
    void OnMouseDrag(SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;
    void OnDeleted(SmartComponent& inComponent) override;

    SmartComponent* GetMask() const { return mMask; }
    const std::vector<MouseDispatchTarget>& GetTargets() const { return mTargets; }

private:
    // The targets of the event's buttons: right-button ones first, each kind in list order.
    std::vector<SmartComponent*> Selected(const juce::MouseEvent& inEvent) const;

    SmartComponent* mMask = nullptr;
    std::vector<MouseDispatchTarget> mTargets;
};
} // namespace Talvesk::JuceTalveskLib

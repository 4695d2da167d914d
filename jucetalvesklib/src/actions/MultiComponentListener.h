#pragma once
// Watches the visibility of an ordered list of components and, whenever one of them changes
// its showing state, emits "sendfirstvisible" with the position of the first visible one.
#include <memory>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Signals.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Slots.h"

namespace Talvesk::JuceTalveskLib
{
class MultiComponentListener : public DeclarativeUI::ISmartComponentListener,
                               public DeclarativeUI::Signals,
                               public DeclarativeUI::Slots
{
public:
    using Node = rapidxml::xml_node<char>;
    using SmartComponent = DeclarativeUI::SmartComponent;

    // Errors throw CException.
    static std::unique_ptr<MultiComponentListener> Create(const Node& inNode,
                                                          const std::string& inTitle,
                                                          DeclarativeUI::SShared& ioShared);
    // Enters "multicomponentlistener" in the builder's action factory.
    static bool Register();

    explicit MultiComponentListener(const std::string& inTitle);
    ~MultiComponentListener() override;

    void AddComponent(SmartComponent* inComponent);

    void OnShowingChanged(SmartComponent& inComponent, bool inShowing) override;
    void OnDeleted(SmartComponent& inComponent) override;

    const std::vector<SmartComponent*>& GetComponents() const { return mComponents; }

private:
    std::vector<SmartComponent*> mComponents;
    DeclarativeUI::Signal<void(int)> mSendFirstVisible;
};
} // namespace Talvesk::JuceTalveskLib

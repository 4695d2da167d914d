#pragma once
// Named layouts that place components at fractions of their parent's size and show or hide
// them. A plain positioner applies a layout on "UseLayout"; the controlled form follows a
// discrete parameter (value i applies layout i). Item components are watched, so a deleted one
// is skipped instead of reached.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Slots.h"

namespace Talvesk::JuceTalveskLib
{
struct PositionnerItem
{
    std::string mComponentName;
    DeclarativeUI::SmartComponent* mComponent = nullptr;
    float mXRatio = 0.0f;
    float mYRatio = 0.0f;
    bool mVisible = true;
};

struct PositionnerLayout
{
    std::string mName;
    std::vector<PositionnerItem> mItems;
};

class Positionner : public DeclarativeUI::ISmartComponentListener, public DeclarativeUI::Slots
{
public:
    using Node = rapidxml::xml_node<char>;
    using SmartComponent = DeclarativeUI::SmartComponent;

    // A Positionner, or a PositionnerControlled when the node carries "param". Errors throw
    // CException.
    static std::unique_ptr<Positionner> Create(const Node& inNode, const std::string& inTitle,
                                               DeclarativeUI::SShared& ioShared);
    // Enters "positionner" in the builder's action factory.
    static bool Register();

    Positionner(const std::string& inTitle, std::vector<PositionnerLayout> inLayouts,
                std::vector<std::string> inLayoutOrder, SmartComponent* inReference);
    ~Positionner() override;

    // An index outside the layout order does nothing.
    void ApplyLayout(int32_t inIndex);

    void OnDeleted(SmartComponent& inComponent) override;
    bool CreateSlot(const std::string& inName) override;

    SmartComponent* GetReference() const { return mReference; }
    const std::vector<PositionnerLayout>& GetLayouts() const { return mLayouts; }
    const std::vector<std::string>& GetLayoutOrder() const { return mLayoutOrder; }

private:
    std::vector<PositionnerLayout> mLayouts;
    std::vector<std::string> mLayoutOrder;
    SmartComponent* mReference = nullptr;
};

class PositionnerControlled : public Positionner, public DeclarativeUI::IViewControlled
{
public:
    PositionnerControlled(const std::string& inTitle,
                          DeclarativeUI::IParameterControllerGenerator* inGenerator,
                          int32_t inParamId, std::vector<PositionnerLayout> inLayouts,
                          std::vector<std::string> inLayoutOrder, SmartComponent* inReference);

    void OnResized(SmartComponent& inComponent) override;
    void onAllGUILoaded() override;
    void UpdateViewFromModel(int32_t inParamId) override;
    // The parameter chooses the layout: no "UseLayout".
    using DeclarativeUI::IViewControlled::CreateSlot;
    bool CreateSlot(const std::string& inName) override;

private:
    void ApplyCurrent();
    int32_t mParamId = -1;
};
} // namespace Talvesk::JuceTalveskLib

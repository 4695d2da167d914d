#pragma once
// The popup that opens under a modulation source and lists, one row per destination, where the
// source is routed: the destination's name, a control for the route's amount and, when the
// layout has one, a switch. Destination groups are reported while the popup shows. How routes
// are stored is left to the matrix and slot variants.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/actions/ModulationMatrixParamController.h"
#include "jucetalvesklib/src/actions/ModulationSlotsParamController.h"
#include "jucetalvesklib/src/widgets/modulation/DestinationGroups.h"
#include "jucetalvesklib/src/widgets/modulation/ModulationEditor.h"

namespace Talvesk::JuceTalveskLib
{
class SourceEditorBase;
namespace Widgets
{
class ZoomableComponent;
} // namespace Widgets
namespace DeclarativeUI
{
struct WidgetRequest;
} // namespace DeclarativeUI

struct DestRoute
{
    int32_t mAmountId = -1;
    int32_t mActivationId = -1;
    int32_t mDest = 0;
    std::string mName;
    // The route's sidechain: its source choice and its amount; -1 for none.
    int32_t mSidechainSourceId = -1;
    int32_t mSidechainAmountId = -1;
};

struct DestinationEditorAttributes
{
    int32_t mOffsetXFromSource = 0;
    std::vector<std::string> mDestNames;
    std::string mSourceEditorName;
};

class DestinationEditorBase : public IModulationEditor,
                              public DeclarativeUI::ISmartComponentListener,
                              public DestinationEditorAttributes
{
public:
    struct Row
    {
        DeclarativeUI::SmartComponent* mContainer = nullptr;
        DeclarativeUI::SmartComponent* mText = nullptr;
        DeclarativeUI::SmartComponent* mAmount = nullptr;
        DeclarativeUI::SmartComponent* mSwitch = nullptr;
        DeclarativeUI::SmartComponent* mSidechainSource = nullptr;
        DeclarativeUI::SmartComponent* mSidechainAmount = nullptr;
        DeclarativeUI::SmartComponent* mSidechainBorder = nullptr;
    };

    // Throws CException when some but not all destination names are given.
    DestinationEditorBase(const ModulationEditorAttributes& inCounts, DestinationEditorAttributes inAttributes,
                          DestinationGroups inGroups, const std::string& inName, IClock& inClock);
    static DestinationEditorAttributes ReadAttributes(const Node& inNode, DeclarativeUI::SShared& ioShared);

    // Finds the rows; throws CException for a row without text or amount, or for a count of
    // destination names other than "nb-dest".
    void UpdateAfterChildrenLoading() override;
    // Links the source editor named by "source-editor-name", when it is one.
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;
    void ShowForOwner() override;
    void setVisible(bool inVisible) override;
    void OnMouseEnter(DeclarativeUI::SmartComponent& inComponent, const juce::MouseEvent&) override;
    void OnMouseExit(DeclarativeUI::SmartComponent& inComponent, const juce::MouseEvent&) override;
    // A row's sidechain source control changed by a double click or a drag.
    void OnDoubleClick(DeclarativeUI::SmartComponent& inComponent, const juce::MouseEvent&) override;
    void OnMouseDrag(DeclarativeUI::SmartComponent& inComponent, const juce::MouseEvent&) override;

    virtual std::vector<DestRoute> GetRoutes(uint32_t inSource) = 0;
    virtual int32_t GetSourceActivationParamId(uint32_t) { return -1; }

    const std::vector<Row>& GetRows() const { return mRows; }
    const std::vector<DestRoute>& GetDisplayedRoutes() const { return mDisplayed; }
    const DestinationGroups& GetGroups() const { return mGroups; }

private:
    void HoverAmount(DeclarativeUI::SmartComponent& inComponent, int inFlag);
    // Shows the sidechain amount while a sidechain source is chosen, in that source's colour.
    void UpdateSidechainDisplay(const Row& inRow);
    void SidechainSourceChanged(DeclarativeUI::SmartComponent& inComponent);

    DestinationGroups mGroups;
    SourceEditorBase* mSourceEditor = nullptr;
    std::vector<Row> mRows;
    DeclarativeUI::SmartComponent* mGlobalSwitch = nullptr;
    std::vector<Widgets::ZoomableComponent*> mZoomables;
    std::vector<DestRoute> mDisplayed;
    DeclarativeUI::Signal<void(int, int)> mAmountIsHovered;
    DeclarativeUI::Signal<void(int, int)> mDestIsEdited;
    DeclarativeUI::Signal<void(int, int)> mGroupIsEdited;
    DeclarativeUI::Signal<void(int, int)> mDestSwitchModId;
};

class DestinationEditorWithMatrix : public DestinationEditorBase, public ModulationMatrixParamController
{
public:
    static std::unique_ptr<DestinationEditorWithMatrix> Create(const Node& inNode, const std::string& inName,
                                                               DeclarativeUI::SShared& ioShared,
                                                               IClock& inClock = IClock::System());
    static std::unique_ptr<DeclarativeUI::SmartComponent> CreateWidget(DeclarativeUI::WidgetRequest& ioRequest);
    DestinationEditorWithMatrix(const ModulationEditorAttributes& inCounts, DestinationEditorAttributes inAttributes,
                                DestinationGroups inGroups, const std::string& inName,
                                DeclarativeUI::ParamRoleDescription&& inParams, IClock& inClock);

    std::vector<DestRoute> GetRoutes(uint32_t inSource) override;
    int32_t GetSourceActivationParamId(uint32_t inSource) override;
    // "allow-hiding-dests": one flag per destination and the slot "HideDest".
    void AllowHidingDests();

private:
    std::optional<float> Read(int32_t inId);
    std::vector<uint8_t> mHiddenDests;
};

class DestinationEditorWithSlots : public DestinationEditorBase, public ModulationSlotsParamController
{
public:
    static std::unique_ptr<DestinationEditorWithSlots> Create(const Node& inNode, const std::string& inName,
                                                              DeclarativeUI::SShared& ioShared,
                                                              IClock& inClock = IClock::System());
    static std::unique_ptr<DeclarativeUI::SmartComponent> CreateWidget(DeclarativeUI::WidgetRequest& ioRequest);
    DestinationEditorWithSlots(const ModulationEditorAttributes& inCounts, DestinationEditorAttributes inAttributes,
                               DestinationGroups inGroups, const std::string& inName,
                               DeclarativeUI::ParamRoleDescription&& inParams, IClock& inClock);

    std::vector<DestRoute> GetRoutes(uint32_t inSource) override;
    int32_t GetSourceActivationParamId(uint32_t inSource) override { return SourceActivationId(inSource); }
    void UpdateViewFromModel(int32_t) override {}
};

bool RegisterDestinationEditorWidgets();
} // namespace Talvesk::JuceTalveskLib

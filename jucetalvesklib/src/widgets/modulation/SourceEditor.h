#pragma once
// The popup that opens over a modulation destination and shows, as a grid of amount knobs, every
// source routed to it. The layout is centred under the owner and flips above it at the parent's
// bottom; a last row that is not full is centred. How routes are stored is left to the two
// variants: a matrix of cells per (source, destination) and per-destination slots.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlledWithParamList.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/actions/ModulationSlotsParamController.h"
#include "jucetalvesklib/src/widgets/modulation/ModulationEditor.h"

namespace Talvesk::JuceTalveskLib
{
class ModulationDragDest;
class SidechainDropZone;
namespace DeclarativeUI
{
struct WidgetRequest;
} // namespace DeclarativeUI

// The grid of a source editor for N cells, given in pixels (already zoomed).
struct SourceEditorLayout
{
    struct Input
    {
        int32_t mCells = 0;         // N
        int32_t mPerRow = 4;        // P, at least 1
        int32_t mKnob = 60;         // K
        int32_t mSidechainKnob = 30; // SK
        int32_t mSpace = 0;         // S
        int32_t mMargin = 10;       // M
        int32_t mBgMargin = 15;     // B
        // Rows holding a route with a side-chain (each gets a strip of SK under it).
        std::vector<bool> mRowHasSidechain;
        // While a source is dragged: every row offers a strip (above each row, and counted in
        // the height).
        bool mStripAboveEveryRow = false;
        bool mStripUnderEveryRow = false;
        juce::Rectangle<int> mOwner;
        int32_t mParentWidth = 0;
        int32_t mParentHeight = 0;
    };
    static SourceEditorLayout Compute(const Input& inInput);

    int32_t mColumns = 0;
    int32_t mRows = 0;
    // Popup bounds in the parent; the background inside the popup.
    juce::Rectangle<int> mPopup;
    juce::Rectangle<int> mBackground;
    // Cell i's top-left inside the background.
    std::vector<juce::Point<int>> mCells;
};

struct SourceEditorAttributes
{
    int32_t mKnobSize = 60;
    int32_t mSidechainKnobSize = 30;
    int32_t mSpaceBetweenKnobs = 0;
    int32_t mMaxKnobPerRow = 4;
    int32_t mBgMargin = 15;
    int32_t mMargin = 10;
    std::vector<juce::Colour> mSrcColors;
    std::vector<std::string> mSrcTooltips;
    std::vector<uint8_t> mSrcDisplayed;
    std::vector<bool> mSrcBipolar;
    juce::Colour mSidechainZoneColour{0xff2b2b2bu};
};

struct SourceRoute
{
    struct Sidechain
    {
        uint8_t mSource = 0;
        int32_t mAmountId = -1;
        std::optional<int32_t> mActivationId;
    };
    uint8_t mSource = 0;
    int32_t mAmountId = -1;
    std::optional<int32_t> mActivationId;
    std::optional<Sidechain> mSidechain;
};

class SourceEditorBase : public IModulationEditor,
                         public SourceEditorAttributes,
                         public DeclarativeUI::ISmartComponentListener,
                         public juce::DragAndDropTarget
{
public:
    struct DisplayedRoute
    {
        SourceRoute mRoute;
        juce::Colour mColour;
        juce::Colour mSidechainColour;
    };

    // Reads the popup's attributes; throws CException for colours, tooltips or bipolar indices
    // that do not fit the sources, and for "max-knob-per-row" 0 (no column to lay out).
    static SourceEditorAttributes ReadAttributes(const Node& inNode, DeclarativeUI::SShared& ioShared,
                                                 uint32_t inNbSrc);

    SourceEditorBase(const ModulationEditorAttributes& inCounts, SourceEditorAttributes inAttributes,
                     const std::string& inName, IClock& inClock);
    ~SourceEditorBase() override;

    void UpdateAfterChildrenLoading() override;
    void ShowForOwner() override;
    void Hide() override;
    void setVisible(bool inVisible) override;
    void OnMouseEnter(DeclarativeUI::SmartComponent& inComponent, const juce::MouseEvent&) override;
    void OnMouseExit(DeclarativeUI::SmartComponent& inComponent, const juce::MouseEvent&) override;
    void OnGroupMouseEnter(const juce::MouseEvent& inEvent) override;
    void OnGroupMouseExit(const juce::MouseEvent& inEvent) override;

    // The route queries and edits of a layout.
    virtual std::vector<SourceRoute> GetRoutes(uint32_t inDest) = 0;
    virtual bool IsRouteActivated(uint8_t, uint32_t) { return true; }
    virtual bool IsSourceUnused(uint8_t inSource) const;
    virtual std::string GetSourceTooltip(uint8_t inSource) const;
    virtual bool IsSidechainActivated(uint8_t, uint32_t) { return true; }
    virtual std::optional<int32_t> CreateRoute(uint8_t inSource, uint32_t inDest) = 0;
    // A second source modulating the route's amount; the id is what RemoveSidechain takes.
    virtual std::optional<int32_t> CreateSidechain(uint8_t inSource, uint32_t inDest, uint8_t inSidechain) = 0;
    virtual void RemoveRoute(int32_t inAmountId) = 0;
    virtual void RemoveSidechain(int32_t inId) = 0;
    // Removes a side-chain that no longer does anything.
    virtual void CleanUpSidechain(uint8_t inSource, uint32_t inDest) = 0;

    void RefreshRoutes();
    // Side-chain features need a side-chain knob and a drop zone for every amount knob.
    bool IsSidechainSetComplete() const
    {
        return mSidechainKnobs.size() == mAmountKnobs.size() && mDropZones.size() == mAmountKnobs.size();
    }
    // The drop ends the drag: every knob in full colour, no drop zone.
    void ResetKnobColours();
    void CleanUpSidechains();

    // A dragged source over the popup itself.
    bool isInterestedInDragSource(const SourceDetails& inDetails) override;
    void itemDragExit(const SourceDetails& inDetails) override;
    void itemDropped(const SourceDetails& inDetails) override;
    void RegisterDestination(uint32_t inDest, ModulationDragDest& ioDest);
    // The destination editor shows a route of its source on every destination of an index.
    void ShowRouteOnDestinations(uint32_t inDest, uint8_t inSource, int32_t inAmountId);
    void ClearRouteOnDestinations(uint32_t inDest);
    const std::vector<DisplayedRoute>& GetDisplayedRoutes() const { return mDisplayed; }
    const std::vector<DeclarativeUI::SmartComponent*>& GetAmountKnobs() const { return mAmountKnobs; }
    const std::vector<DeclarativeUI::SmartComponent*>& GetSidechainKnobs() const { return mSidechainKnobs; }
    const std::vector<SidechainDropZone*>& GetDropZones() const { return mDropZones; }
    const SourceEditorLayout& GetLastLayout() const { return mLayout; }

    // Drag state, driven by the destinations.
    std::optional<int32_t> mEditedAmountId;
    // The side-chain made while a drag hovers a drop zone.
    std::optional<int32_t> mCreatedSidechainId;
    bool mDragInProgress = false;
    bool mDragInsidePopup = false;
    bool mSuppressed = false;
    uint8_t mZoneColourSource = 0;

protected:
    void TimerFired(size_t inTimer) override;

private:
    struct Metrics
    {
        int32_t mKnob = 0;
        int32_t mSidechainKnob = 0;
    };
    void PlaceCell(size_t inIndex, juce::Point<int> inAt, const Metrics& inMetrics);
    void PlaceDropZone(const DisplayedRoute& inRoute, SidechainDropZone& ioZone, juce::Point<int> inAt,
                       const Metrics& inMetrics);
    // While the drag is inside the popup the routes keep their cells, so that the drop zones
    // stay under the pointer.
    void ShowStableLayout(size_t inRoutes, const Metrics& inMetrics);
    void ColourKnob(bool inFull, juce::Colour inColour, DeclarativeUI::SmartComponent& ioKnob);
    void EmitSourceHighlights();
    void ClearRouteOnDestination();
    void ShowRouteOnDestination(const DisplayedRoute& inRoute);

    DeclarativeUI::SmartComponent* mBackground = nullptr;
    // The background's border and corners as loaded, given again to each layout.
    float mBackgroundBorder = 0.0f;
    float mBackgroundCorner = 0.0f;
    std::vector<DeclarativeUI::SmartComponent*> mAmountKnobs;
    std::vector<DeclarativeUI::SmartComponent*> mSidechainKnobs;
    std::vector<SidechainDropZone*> mDropZones;
    std::vector<DeclarativeUI::SmartComponent*> mPlaceholders;
    std::vector<DisplayedRoute> mDisplayed;
    std::map<uint32_t, std::vector<ModulationDragDest*>> mDestinations;
    std::optional<size_t> mHoveredKnob;
    uint8_t mHoveredSource = 0;
    std::optional<uint8_t> mHoveredSidechainSource;
    SourceEditorLayout mLayout;

    DeclarativeUI::Signal<void(int, int)> mSrcIsEdited;
    DeclarativeUI::Signal<void(int, int)> mSrcAssigned;
    DeclarativeUI::Signal<void(int)> mOneAmountIsHovered;
    DeclarativeUI::Signal<void(int, int)> mEditedModAmountId;
    DeclarativeUI::Signal<void(int, int)> mEditedModAmountDestId;
    DeclarativeUI::Signal<void(int)> mEditedModAmountSrc;
};

// Routes in blocks of one parameter per (source, destination) cell.
class SourceEditorWithMatrix : public SourceEditorBase, public DeclarativeUI::IViewControlledWithParamList
{
public:
    enum Role : size_t
    {
        kFirstAmount = 0,
        kFirstActivated,
        kFirstSidechain,
        kFirstSidechainAmount,
        kFirstSidechainActivated,
        kCurrentSrc,
        kCurrentDest,
        kGetter,
        kRoleCount
    };
    static constexpr float kCreatedAmount = 0.625f;

    static std::unique_ptr<SourceEditorWithMatrix> Create(const Node& inNode, const std::string& inName,
                                                          DeclarativeUI::SShared& ioShared,
                                                          IClock& inClock = IClock::System());
    static std::unique_ptr<DeclarativeUI::SmartComponent> CreateWidget(DeclarativeUI::WidgetRequest& ioRequest);

    SourceEditorWithMatrix(const ModulationEditorAttributes& inCounts, SourceEditorAttributes inAttributes,
                           const std::string& inName, DeclarativeUI::ParamRoleDescription&& inParams, IClock& inClock);

    // -1 for an undeclared block and (logged) for a cell outside the matrix.
    int32_t CellId(int32_t inFirst, uint32_t inSource, uint32_t inDest) const;
    std::vector<SourceRoute> GetRoutes(uint32_t inDest) override;
    bool IsRouteActivated(uint8_t inSource, uint32_t inDest) override;
    bool IsSidechainActivated(uint8_t inSource, uint32_t inDest) override;
    std::optional<int32_t> CreateRoute(uint8_t inSource, uint32_t inDest) override;
    std::optional<int32_t> CreateSidechain(uint8_t inSource, uint32_t inDest, uint8_t inSidechain) override;
    void RemoveRoute(int32_t inAmountId) override;
    void RemoveSidechain(int32_t inId) override;
    void CleanUpSidechain(uint8_t inSource, uint32_t inDest) override;
    void UpdateViewFromModel(int32_t inParamId) override;

private:
    // -1 cells are not read: an absent value.
    std::optional<float> Read(int32_t inId);
    int32_t ReadDiscrete(int32_t inId);
    void Write(int32_t inId, float inValue);
};

// Routes in per-destination slots of an amount and a source choice.
class SourceEditorWithSlots : public SourceEditorBase, public ModulationSlotsParamController
{
public:
    static std::unique_ptr<SourceEditorWithSlots> Create(const Node& inNode, const std::string& inName,
                                                         DeclarativeUI::SShared& ioShared,
                                                         IClock& inClock = IClock::System());
    static std::unique_ptr<DeclarativeUI::SmartComponent> CreateWidget(DeclarativeUI::WidgetRequest& ioRequest);

    SourceEditorWithSlots(const ModulationEditorAttributes& inCounts, SourceEditorAttributes inAttributes,
                          const std::string& inName, DeclarativeUI::ParamRoleDescription&& inParams, IClock& inClock);

    std::vector<SourceRoute> GetRoutes(uint32_t inDest) override;
    std::optional<int32_t> CreateRoute(uint8_t inSource, uint32_t inDest) override;
    // Slots hold no side-chains: none is made, so there is none to remove or clean up.
    std::optional<int32_t> CreateSidechain(uint8_t, uint32_t, uint8_t) override { return std::nullopt; }
    void RemoveRoute(int32_t inAmountId) override;
    void RemoveSidechain(int32_t) override {}
    void CleanUpSidechain(uint8_t, uint32_t) override {}
    void UpdateViewFromModel(int32_t) override {}

private:
    std::optional<float> Read(int32_t inId);
    int32_t ReadDiscrete(int32_t inId);
    void Write(int32_t inId, float inValue);
};

bool RegisterSourceEditorWidgets();
} // namespace Talvesk::JuceTalveskLib

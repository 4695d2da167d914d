#pragma once
// A row of on/off cells whose states are the bits of one parameter's plain value, and the grid
// container that draws guide lines through the cell centres of its rows and a cross under the
// pointer. Message thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
class SShared;
struct WidgetRequest;
} // namespace DeclarativeUI

class MatrixLine : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    using Node = rapidxml::xml_node<char>;
    static constexpr int32_t kMaxColumns = 24;

    // Throws CException for an image that does not resolve and for a single column.
    static std::unique_ptr<MatrixLine> Create(const Node& inNode, const std::string& inName,
                                              DeclarativeUI::SShared& ioShared);
    static std::unique_ptr<DeclarativeUI::SmartComponent> CreateWidget(DeclarativeUI::WidgetRequest& ioRequest);

    MatrixLine(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
               int32_t inParamId, int32_t inColumns, uint32_t inMask, bool inMouseToParent);

    void mouseEnter(const juce::MouseEvent& inEvent) override;
    void mouseExit(const juce::MouseEvent& inEvent) override;
    void mouseDown(const juce::MouseEvent& inEvent) override;
    void UpdateAfterChildrenLoading() override;
    void Draw(juce::Graphics& ioGraphics) override;
    void LayoutChildren() override;
    bool IsHovered() const override;
    void UpdateViewFromModel(int32_t inParamId) override;

    // The bits read from the parameter's plain value; 0 without a controller.
    uint32_t GetBits() const;
    // The column a click at x toggles, or -1 when none does.
    int32_t ColumnAt(int32_t inX) const;
    int32_t GetColumnCount() const { return mColumns; }
    uint32_t GetMask() const { return mMask; }
    float GetColumnStep() const { return mColumnStep; }
    int32_t GetCellSize() const { return mCellSize; }
    int32_t GetHalfCell() const { return mHalfCell; }
    // The x of cell i.
    int32_t CellX(int32_t inColumn) const { return static_cast<int32_t>(mColumnStep * static_cast<float>(inColumn)); }

private:
    int32_t mParamId = -1;
    int32_t mColumns = kMaxColumns;
    uint32_t mMask = 0;
    bool mMouseToParent = true;
    int32_t mCellSize = 0;
    int32_t mHalfCell = 0;
    float mColumnStep = 0.0f;
};

class MatrixHighlight : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    using Node = rapidxml::xml_node<char>;
    static std::unique_ptr<MatrixHighlight> Create(const Node& inNode, const std::string& inName,
                                                   DeclarativeUI::SShared& ioShared);
    static std::unique_ptr<DeclarativeUI::SmartComponent> CreateWidget(DeclarativeUI::WidgetRequest& ioRequest);

    MatrixHighlight(const std::string& inName, int32_t inColumns, juce::Colour inGrid, juce::Colour inHighlight);

    void mouseEnter(const juce::MouseEvent& inEvent) override;
    void mouseExit(const juce::MouseEvent& inEvent) override;
    void UpdateAfterChildrenLoading() override;
    void Draw(juce::Graphics& ioGraphics) override;
    void LayoutChildren() override;
    void OnMouseEnter(DeclarativeUI::SmartComponent&, const juce::MouseEvent&) override;
    void OnMouseExit(DeclarativeUI::SmartComponent&, const juce::MouseEvent&) override;
    void OnMouseMove(DeclarativeUI::SmartComponent& inLine, const juce::MouseEvent& inEvent) override;

    const std::vector<int32_t>& GetColumnCentres() const { return mColumnCentres; }
    const std::vector<int32_t>& GetRowTops() const { return mRowTops; }
    int32_t GetHighlightedColumn() const { return mHighlightedColumn; }
    int32_t GetHighlightedRowTop() const { return mHighlightedRowTop; }
    bool IsHighlightHovered() const { return mHovered; }

private:
    int32_t mColumns = 0;
    int32_t mRows = 0;
    juce::Colour mGridColour;
    juce::Colour mHighlightColour;
    bool mHovered = false;
    float mColumnStep = 0.0f;
    int32_t mCellSize = 0;
    int32_t mHalfCell = 0;
    int32_t mOffsetX = 0;
    std::vector<int32_t> mColumnCentres;
    std::vector<int32_t> mRowTops;
    int32_t mHighlightedColumn = -1;
    int32_t mHighlightedRowTop = 0;
};

bool RegisterMatrixLineWidgets();
} // namespace Talvesk::JuceTalveskLib

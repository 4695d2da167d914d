/*
 * Shows one parameter as a row of clickable on/off cells and draws a guide grid for a stack of
 * such rows. LayoutChildren derives the distance between cells, and Draw and ColumnAt both rely on
 * it, so painting and clicks need a layout first. The row keeps no copy of the bits: mouseDown
 * flips one in the parameter and Draw reads them back. A row adds its parent as listener when the
 * parent can be one, which is how the grid learns where the pointer is. The grid takes its
 * geometry from its first child, so rows are expected to share one size.
 */
#include "jucetalvesklib/src/widgets/modulation/MatrixLine.h"

#include <cmath>
#include <cstdlib>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "constants/XYPadVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"
#include "jucetalvesklib/src/widgets/sliders/SliderCreationSteps.h"

namespace Talvesk::JuceTalveskLib
{
namespace UI = DeclarativeUI;

namespace
{
// Each string serves twice: as the XML attribute that names an image, and as the role under which
// SetImage stores it and GetImage fetches it in Draw.
const std::string kImageOn(XYPadVocabulary::kImgOnAttributeName);
const std::string kImageOff(XYPadVocabulary::kImgOffAttributeName);

// Copies by length because a rapidxml value need not end in a zero, while strtol and strtoul below
// do need one. A missing attribute gives an empty string, which both parse as 0.
std::string Text(const rapidxml::xml_attribute<char>* inAttribute)
{
    return inAttribute == nullptr ? std::string() : std::string(inAttribute->value(), inAttribute->value_size());
}
} // namespace

// ---- matrix line -----------------------------------------------------------------------------

std::unique_ptr<MatrixLine> MatrixLine::Create(const Node& inNode, const std::string& inName, UI::SShared& ioShared)
{
    UI::ParametersAttributes params = UI::GetParametersAttributes(
        &inNode, inName, ioShared, XYPadVocabulary::kParamAttributeName);
    const Node* style = ioShared.GetStyleNode(&inNode);
    const DrawableXml::Reader read(&inNode, style, ioShared);
    std::string onPath, offPath;
    // One prefix names both images: "cell" gives "cellOn.png" and "cellOff.png". The two specific
    // attributes read afterwards replace either path separately, so the prefix has to be handled
    // first.
    if (const std::string prefix =
            read.Text(XYPadVocabulary::kImgPathAttributeName).value_or(std::string());
        !prefix.empty())
    {
        onPath = prefix + "On.png";
        offPath = prefix + "Off.png";
    }
    if (std::string path = read.Text(kImageOn).value_or(std::string()); !path.empty())
        onPath = std::move(path);
    if (std::string path = read.Text(kImageOff).value_or(std::string()); !path.empty())
        offPath = std::move(path);

    // Without the attribute the row has 24 columns. Text that is not a number parses as 0, which
    // passes the check below and ends as a row without usable cells.
    int32_t columns = kMaxColumns;
    if (const auto* attribute =
            inNode.first_attribute(XYPadVocabulary::kNbColumnAttributeName.data(),
                                   XYPadVocabulary::kNbColumnAttributeName.size());
        attribute != nullptr)
        columns = static_cast<int32_t>(std::strtol(Text(attribute).c_str(), nullptr, 10));
    // One column has no step between columns: every position would divide by zero.
    if (columns == 1)
        throw CException("matrixline " + inName + ": nb-column must be 0 or at least 2, not 1",
                         "Talvesk::JuceTalveskLib::MatrixLine::Create", __LINE__);
    const std::string maskText = Text(read.Find(XYPadVocabulary::kMaskAttributeName));
    // Base 0 lets the prefix choose the notation: "0x0F" is 15, "15" is 15 and "017" is 15 too.
    // Empty or unreadable text gives 0, as does a literal 0, and all of them log the warning.
    auto mask = static_cast<uint32_t>(std::strtoul(maskText.c_str(), nullptr, 0));
    if (mask == 0)
        TLOG("description", eLogWarning, "unknown mask :" << maskText);
    // Drops mask bits that have no column: with 4 columns, 0xFF becomes 0x0F. A count outside 1 to
    // 24 clears the mask, so nothing is drawn or clickable. The range test also keeps the shift
    // below the width of the integer, where it would be undefined.
    mask = columns >= 1 && columns <= kMaxColumns ? mask & ((1u << columns) - 1u) : 0u;
    bool mouseToParent = true;
    if (const auto* attribute = read.Find(XYPadVocabulary::kMouseToParentAttributeName))
        mouseToParent = xml_tools::GetBoolAttribute(attribute, inNode.name());

    // A row edits a single parameter, so only the first id of a list is used.
    const int32_t id = params.mIds.empty() ? params.mId : params.mIds.front();
    // A generator given with the parameter attributes takes precedence over the shared one.
    UI::IParameterControllerGenerator* generator =
        params.mGenerator != nullptr ? params.mGenerator : ioShared.mControllerGenerator;
    auto line = std::make_unique<MatrixLine>(inName, generator, id, columns, mask, mouseToParent);
    // An empty path is allowed and leaves that state without an image, which Draw skips; a path
    // that was given but does not load is an error.
    for (const auto& [role, path] : {std::pair{kImageOn, onPath}, std::pair{kImageOff, offPath}})
        if (!path.empty() && !line->SetImage(role, path))
            throw CException("Can't find image " + path + " for matrixline " + inName,
                             "Talvesk::JuceTalveskLib::MatrixLine::Create", __LINE__);
    UI::InitViewControlledAttributes(&inNode, ioShared, params, *line, false);
    RegisterParamTooltip(*line, *line, ioShared.mParamTooltipManager, params);
    return line;
}

std::unique_ptr<UI::SmartComponent> MatrixLine::CreateWidget(UI::WidgetRequest& ioRequest)
{
    return Create(ioRequest.mNode, ioRequest.mTitle, ioRequest.mBuilder.GetShared());
}

// Stores the column count and mask as given. Create is where they are checked against each other,
// so code that constructs a row directly must pass a matching pair.
MatrixLine::MatrixLine(const std::string& inName, UI::IParameterControllerGenerator* inGenerator, int32_t inParamId,
                       int32_t inColumns, uint32_t inMask, bool inMouseToParent)
    : SmartComponent(inName), IViewControlled(inGenerator, inParamId, this), mParamId(inParamId),
      mColumns(inColumns), mMask(inMask), mMouseToParent(inMouseToParent)
{
}

uint32_t MatrixLine::GetBits() const
{
    const UI::IParameterController* controller = FindParamController(mParamId);
    if (controller == nullptr)
        return 0;
    // The bits are those of the plain value (value 5: cells 0 and 2); the normalised value would
    // only ever reach bit 0.
    const float plain = controller->GetValueMapping().ToValue(controller->GetNormalizedValue());
    // Drops any fraction. Zero, negative and NaN values fail the comparison and give 0, which
    // matters because casting a negative float to an unsigned integer is undefined.
    return plain > 0.0f ? static_cast<uint32_t>(plain) : 0u;
}

int32_t MatrixLine::ColumnAt(int32_t inX) const
{
    // Written as a negated test so that NaN is refused as well. The step is 0 before the first
    // layout and negative when the row is narrower than one cell; neither can be divided by.
    if (!(mColumnStep > 0.0f))
        return -1;
    // Adding a quarter cell makes a column start reacting slightly left of its image. With cells
    // of 20 and a step of 40, cell 1 is drawn from x 40, yet x 35 already gives (5 + 35) / 40 = 1,
    // and x 75 gives column 2.
    const float position = static_cast<float>(mCellSize / 4 + inX) / mColumnStep;
    // Has to precede the cast, which rounds towards zero and would turn -0.5 into column 0.
    if (position < 0.0f)
        return -1;
    const auto column = static_cast<int32_t>(position);
    // Only columns that exist: a far click must not wrap onto the low bits.
    if (column >= mColumns || column >= kMaxColumns || (mMask & (1u << column)) == 0)
        return -1;
    return column;
}

void MatrixLine::LayoutChildren()
{
    mCellSize = getHeight();
    mHalfCell = getHeight() / 2;
    // Spreads the left edges so that the first cell starts at 0 and the last ends at the right
    // border: 10 columns in a row 200 wide and 20 high give (200 - 20) / 9 = 20. The step stays a
    // float, so rounding does not add up from cell to cell.
    mColumnStep = mColumns > 1 ? static_cast<float>(getWidth() - 2 * mHalfCell) / static_cast<float>(mColumns - 1)
                               : 0.0f;
    repaint();
}

void MatrixLine::Draw(juce::Graphics& ioGraphics)
{
    SmartComponent::Draw(ioGraphics);
    const uint32_t bits = GetBits();
    const juce::Image on = GetImage(kImageOn);
    const juce::Image off = GetImage(kImageOff);
    for (int32_t i = 0; i < mColumns && i < kMaxColumns; ++i)
    {
        // A masked-off column leaves a gap; its neighbours keep their positions.
        if ((mMask & (1u << i)) == 0)
            continue;
        const int32_t x = CellX(i);
        // Trims a cell that would cross the right border. At height 21 the half cell is 10, so 10
        // columns in a width of 200 still step by 20; the last cell starts at 180 and is cut from
        // 21 to 20.
        const int32_t width = x + mCellSize > getWidth() ? getWidth() - x : mCellSize;
        const juce::Image& image = (bits & (1u << i)) != 0 ? on : off;
        if (image.isValid())
            ioGraphics.drawImage(image, x, 0, width, mCellSize, 0, 0, image.getWidth(), image.getHeight());
    }
}

void MatrixLine::mouseDown(const juce::MouseEvent& inEvent)
{
    // A disabled row that ignores the mouse swallows the click here, before the base class sees
    // it.
    if (!isEnabled() && !GetReactToMouseWhenDisabled())
        return;
    const int32_t column = ColumnAt(inEvent.getPosition().getX());
    UI::IParameterController* controller = FindParamController(mParamId);
    if (column >= 0 && controller != nullptr)
    {
        // XOR flips only the clicked bit and keeps the others, even those the mask hides: value 5
        // with a click on column 1 becomes 7, and a second click brings back 5.
        const uint32_t bits = GetBits() ^ (1u << column);
        // The controller takes normalised values, so this reverses the mapping used in GetBits.
        // The conversion to float is exact for values of up to 24 bits, which matches kMaxColumns.
        const float normalized = controller->GetValueMapping().ToNormalized(static_cast<float>(bits));
        controller->SetValueFromGui(normalized, true);
    }
    SmartComponent::mouseDown(inEvent);
}

void MatrixLine::mouseEnter(const juce::MouseEvent& inEvent)
{
    if (mMouseToParent)
        SmartComponent::mouseEnter(inEvent);
}

void MatrixLine::mouseExit(const juce::MouseEvent& inEvent)
{
    if (mMouseToParent)
        SmartComponent::mouseExit(inEvent);
}

// Needs the row to be in its parent already. A parent that is not a listener, or no parent, fails
// the cast and is skipped. The same flag gates mouseEnter and mouseExit.
void MatrixLine::UpdateAfterChildrenLoading()
{
    if (!mMouseToParent)
        return;
    if (auto* listener = dynamic_cast<UI::ISmartComponentListener*>(getParentComponent()))
        AddListener(listener);
}

bool MatrixLine::IsHovered() const
{
    return isMouseOver();
}

void MatrixLine::UpdateViewFromModel(int32_t)
{
    // Repainting is enough, since Draw reads the bits from the controller again.
    repaint();
}

// ---- matrix highlight ------------------------------------------------------------------------

std::unique_ptr<MatrixHighlight> MatrixHighlight::Create(const Node& inNode, const std::string& inName,
                                                         UI::SShared& ioShared)
{
    int32_t columns = 0;
    if (const auto* attribute =
            inNode.first_attribute(XYPadVocabulary::kColumnsAttributeName.data(),
                                   XYPadVocabulary::kColumnsAttributeName.size());
        attribute != nullptr)
        columns = static_cast<int32_t>(std::strtol(Text(attribute).c_str(), nullptr, 10));
    const auto colour = [&](std::string_view inName_)
    {
        const auto* attribute = inNode.first_attribute(inName_.data(), inName_.size());
        // A colour left out becomes fully transparent, so its lines are drawn but do not show.
        return attribute == nullptr ? juce::Colour(0u) : AColour::GetColourFromAttribute(attribute, ioShared);
    };
    // The column count is raised to at least 0 because the constructor sizes a vector with it, and
    // a negative number cast to size_t would be enormous.
    return std::make_unique<MatrixHighlight>(
        inName, std::max(columns, 0), colour(XYPadVocabulary::kMatrixHighlightColorAttributeName),
        colour(XYPadVocabulary::kHlColorAttributeName));
}

std::unique_ptr<UI::SmartComponent> MatrixHighlight::CreateWidget(UI::WidgetRequest& ioRequest)
{
    return Create(ioRequest.mNode, ioRequest.mTitle, ioRequest.mBuilder.GetShared());
}

MatrixHighlight::MatrixHighlight(const std::string& inName, int32_t inColumns, juce::Colour inGrid,
                                 juce::Colour inHighlight)
    : SmartComponent(inName), ISmartComponentListener(inName), mColumns(inColumns), mGridColour(inGrid),
      mHighlightColour(inHighlight), mColumnCentres(static_cast<size_t>(inColumns), 0)
{
}

void MatrixHighlight::UpdateAfterChildrenLoading()
{
    mRows = static_cast<int32_t>(GetChildCount());
    // The row list must have its size before LayoutChildren runs, because that method only fills
    // existing entries.
    mRowTops.assign(static_cast<size_t>(mRows), 0);
    LayoutChildren();
}

// Takes the step, cell size and left offset from the first row and only the top from each child.
// Without children the earlier geometry stays in place.
void MatrixHighlight::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    SmartComponent* first = GetChildAt(0);
    if (first == nullptr)
        return;
    mOffsetX = first->getX();
    mCellSize = first->getHeight();
    mHalfCell = first->getHeight() / 2;
    mColumnStep = mColumns > 1 ? static_cast<float>(first->getWidth() - mCellSize) / static_cast<float>(mColumns - 1)
                               : 0.0f;
    for (size_t j = 0; j < mRowTops.size(); ++j)
        if (SmartComponent* child = GetChildAt(j))
            mRowTops[j] = child->getY();
    for (size_t i = 0; i < mColumnCentres.size(); ++i)
        mColumnCentres[i] =
            mCellSize / 2 + static_cast<int32_t>(static_cast<float>(i) * mColumnStep) + mOffsetX;
}

void MatrixHighlight::Draw(juce::Graphics& ioGraphics)
{
    SmartComponent::Draw(ioGraphics);
    if (mColumns <= 0 || mRowTops.empty())
        return;
    const float thickness = static_cast<float>(getHeight()) * 0.005f;
    // Vertical lines end at the centre of the last row instead of running to the bottom edge. This
    // takes the last child to be the lowest row.
    const float bottom = static_cast<float>(mRowTops.back() + mHalfCell);
    const auto vertical = [&](int32_t inX, float inThickness) {
        ioGraphics.drawLine(static_cast<float>(inX), 0.0f, static_cast<float>(inX), bottom, inThickness);
    };
    const auto horizontal = [&](int32_t inY, float inThickness) {
        ioGraphics.drawLine(0.0f, static_cast<float>(inY), static_cast<float>(getWidth()), static_cast<float>(inY),
                            inThickness);
    };
    ioGraphics.setColour(mGridColour);
    for (int32_t centre : mColumnCentres)
        vertical(centre, thickness);
    for (int32_t top : mRowTops)
        horizontal(top + mCellSize / 2, thickness);
    // Without hover the cross is still drawn, but in a colour with zero alpha.
    ioGraphics.setColour(mHovered ? mHighlightColour : juce::Colour(0x00FFFFFFu));
    // The column is -1 when the pointer is near no centre; then only the horizontal half of the
    // cross is drawn.
    if (mHighlightedColumn >= 0 && static_cast<size_t>(mHighlightedColumn) < mColumnCentres.size())
        vertical(mColumnCentres[static_cast<size_t>(mHighlightedColumn)], 2.0f * thickness);
    horizontal(mHighlightedRowTop + mCellSize / 2, 2.0f * thickness);
}

void MatrixHighlight::mouseEnter(const juce::MouseEvent& inEvent)
{
    mHovered = true;
    repaint();
    SmartComponent::mouseEnter(inEvent);
}

void MatrixHighlight::mouseExit(const juce::MouseEvent& inEvent)
{
    mHovered = false;
    repaint();
    SmartComponent::mouseExit(inEvent);
}

void MatrixHighlight::OnMouseEnter(UI::SmartComponent&, const juce::MouseEvent&)
{
    mHovered = true;
}

void MatrixHighlight::OnMouseExit(UI::SmartComponent&, const juce::MouseEvent&)
{
    mHovered = false;
}

void MatrixHighlight::OnMouseMove(UI::SmartComponent& inLine, const juce::MouseEvent& inEvent)
{
    const int32_t rowTop = inLine.getY();
    // A column reacts up to half a step either side of its centre. With a step of 20 the reach is
    // 10, so a point midway between two centres fits both, and the loop keeps the lower column.
    const float reach = static_cast<float>(std::lround(mColumnStep)) * 0.5f;
    const int32_t x = inEvent.getPosition().getX();
    int32_t column = -1;
    for (size_t i = 0; i < mColumnCentres.size(); ++i)
        if (std::abs(static_cast<float>(x - mColumnCentres[i])) <= reach)
        {
            column = static_cast<int32_t>(i);
            break;
        }
    // Moves arrive far more often than the cell changes, so the grid repaints only when the cross
    // has to move.
    if (column != mHighlightedColumn || rowTop != mHighlightedRowTop)
    {
        mHighlightedColumn = column;
        mHighlightedRowTop = rowTop;
        repaint();
    }
    // The event is relative to the row that sent it; the base class gets it in this component's
    // coordinates.
    SmartComponent::mouseMove(inEvent.getEventRelativeTo(this));
}

bool RegisterMatrixLineWidgets()
{
    // Both widgets go into one batch, so the caller gets a single result for the pair.
    UI::RegistrationBatch batch;
    batch.Widget({"matrixline", {}, 0, &MatrixLine::CreateWidget});
    batch.Widget({"matrixhighlight", {}, 0, &MatrixHighlight::CreateWidget});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib

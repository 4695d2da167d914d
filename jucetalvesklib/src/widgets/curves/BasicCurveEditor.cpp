/*
 * Turns mouse edits and resizes into an ordered row of point components, from which a line path
 * and a fill path are built for drawing. Edits go through ConstrainPoint, which clamps a point
 * against its neighbours, then RebuildPath, which derives both paths from the point centres; Draw
 * just renders those cached paths. Any code that changes mPoints must therefore rebuild before the
 * next paint. UpdateAfterChildrenLoading has to run first, because it records the reference height
 * and point size to which later sizes are scaled.
 */
#include "jucetalvesklib/src/widgets/curves/BasicCurveEditor.h"

#include <algorithm>
#include <vector>
#include <utility>

#include "constants/EnvelopeMixerVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/WidgetImages.h"
#include "jucetalvesklib/src/widgets/curves/GlowingPath.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
BasicCurveEditor::BasicCurveEditor(const std::string& inName, const SBasicCurveAttributes& inAttributes)
    : SmartComponent(inName), mAttributes(inAttributes)
{
}

BasicCurveEditor::~BasicCurveEditor()
{
    DeleteAllPoints();
}

SBasicCurveAttributes BasicCurveEditor::ReadAttributes(const rapidxml::xml_node<char>& inNode)
{
    // The value is passed with its explicit size because rapidxml can be told not to
    // zero-terminate values. The name goes in without a length, so it must be zero-terminated.
    const auto integer = [&inNode](const char* inName, int32_t inDefault)
    {
        const auto* attribute = inNode.first_attribute(inName);
        return attribute != nullptr ? LeadingDecimal(std::string_view(attribute->value(), attribute->value_size()))
                                    : inDefault;
    };
    SBasicCurveAttributes record;
    record.mFirstXFixed =
        integer(EnvelopeMixerVocabulary::kFirstxaxisfixedAttributeName.data(), 0) == 1;
    record.mLastXFixed =
        integer(EnvelopeMixerVocabulary::kLastxaxisfixedAttributeName.data(), 0) == 1;
    record.mGapSize = integer(EnvelopeMixerVocabulary::kGapSizeAttributeName.data(), 0);
    return record;
}

std::unique_ptr<UI::SmartComponent> BasicCurveEditor::Create(UI::WidgetRequest& ioRequest)
{
    return std::make_unique<BasicCurveEditor>(ioRequest.mTitle, ReadAttributes(ioRequest.mNode));
}

// Scale of the current height against the one recorded after loading, for example 100 / 200 = 0.5.
// It is 1 while no positive reference is known, which avoids a division by zero.
float BasicCurveEditor::HeightRatio() const
{
    return mReferenceHeight > 0 ? static_cast<float>(getHeight()) / static_cast<float>(mReferenceHeight) : 1.0f;
}

int BasicCurveEditor::PositionOf(const DraggablePoint& inPoint) const
{
    for (size_t i = 0; i < mPoints.size(); ++i)
        if (mPoints[i].get() == &inPoint)
            return static_cast<int>(i);
    return -1;
}

juce::Point<int> BasicCurveEditor::CentreOf(int inIndex) const
{
    const DraggablePoint& point = GetPoint(inIndex);
    return {point.getX() + point.getWidth() / 2, point.getY() + point.getHeight() / 2};
}

// The point's size follows the editor's height: a base size of 50 with a reference of 200 and a
// height of 100 gives 25. The caller must run UpdateConstraints or RebuildPath afterwards, as the
// paths are not touched here.
int BasicCurveEditor::AddPoint(float inX, float inY)
{
    const int reference = std::max(mReferenceHeight, 1);
    const int size = mPointBaseSize * getHeight() / reference;
    auto point = std::make_unique<DraggablePoint>(getName().toStdString() + std::to_string(mPoints.size()),
                                                  this, static_cast<int>(mPoints.size()), juce::Point<int>());
    point->setSize(size, size);
    point->SetCentre(inX, inY);
    for (const char* role : {"bg-image", "bg-image-hover"})
        if (const std::string path = GetImagePath(role); !path.empty())
            point->SetImage(role, path);
    addAndMakeVisible(point.get());
    const int x = static_cast<int>(inX);
    size_t position = 0;
    // Using <= puts a new point to the right of existing points with the same x, so mPoints stays
    // sorted.
    while (position < mPoints.size() && CentreOf(static_cast<int>(position)).x <= x)
        ++position;
    mPoints.insert(mPoints.begin() + static_cast<std::ptrdiff_t>(position), std::move(point));
    return static_cast<int>(position);
}

// The first and last points cannot be removed, and indices out of range are ignored in the same
// test.
void BasicCurveEditor::RemovePoint(int inIndex)
{
    if (inIndex <= 0 || inIndex >= GetPointCount() - 1)
        return;
    mPoints.erase(mPoints.begin() + inIndex);
    // The grabbed index would otherwise refer to whichever point moved into this slot.
    if (mGrabbed == inIndex)
        mGrabbed = -1;
    RebuildPath();
}

void BasicCurveEditor::DeleteAllPoints()
{
    while (!mPoints.empty())
        mPoints.pop_back();
    mGrabbed = -1;
}

void BasicCurveEditor::ResetPoints()
{
    DeleteAllPoints();
    AddPoint(0.0f, 1.0f);
    AddPoint(1.0f, 0.0f);
    UpdateConstraints();
}

// Allowed x runs from the left neighbour's centre to the right one's: between neighbours at 40 and
// 90, a request for 120 ends at 90. A fixed end gets an empty range, so it stays on its edge.
void BasicCurveEditor::ConstrainPoint(int inIndex, juce::Point<int> inCentre)
{
    const int count = GetPointCount();
    if (inIndex < 0 || inIndex >= count)
        return;
    const int width = getWidth();
    int low = 0;
    int high = width;
    if (inIndex == 0)
    {
        low = 0;
        high = mAttributes.mFirstXFixed ? 0 : (count > 1 ? CentreOf(1).x : width);
    }
    else if (inIndex == count - 1)
    {
        low = mAttributes.mLastXFixed ? width : CentreOf(inIndex - 1).x;
        high = width;
    }
    else
    {
        low = CentreOf(inIndex - 1).x;
        high = CentreOf(inIndex + 1).x;
    }
    // Written as max then min because low may exceed high, for which std::clamp is undefined; high
    // wins in that case.
    int x = std::max(inCentre.x, low);
    x = std::min(x, high);
    const int y = std::clamp(inCentre.y, 0, std::max(getHeight(), 0));
    GetPoint(inIndex).SetCentre(static_cast<float>(x), static_cast<float>(y));
}

void BasicCurveEditor::UpdateConstraints()
{
    // Going left to right means each point is checked against a left neighbour that is already
    // constrained.
    for (int i = 0; i < GetPointCount(); ++i)
        ConstrainPoint(i, CentreOf(i));
    RebuildPath();
}

void BasicCurveEditor::OnPointDragged(DraggablePoint& ioPoint, int, juce::Point<int> inPosition,
                                      const juce::MouseEvent&)
{
    const int index = PositionOf(ioPoint);
    if (index < 0)
        return;
    ConstrainPoint(index, inPosition);
    RebuildPath();
}

void BasicCurveEditor::OnPointPressed(DraggablePoint& ioPoint, int, juce::Point<int>,
                                      const juce::MouseEvent& inEvent)
{
    const int index = PositionOf(ioPoint);
    if (!inEvent.mods.isRightButtonDown() || index < 0)
        return;
    // RemovePoint may destroy ioPoint, so nothing after this call may use the reference.
    RemovePoint(index);
    RebuildPath();
}

void BasicCurveEditor::AddAndGrabPoint(const juce::MouseEvent& inEvent)
{
    if (!inEvent.mods.isLeftButtonDown() || GetPointCount() >= mMaxPoints)
        return;
    mGrabbed = AddPoint(inEvent.position.x, inEvent.position.y);
    // JUCE keeps sending the drag to the component that was pressed, which is the editor. The new
    // point is therefore handed the press here and the later moves by mouseDrag.
    GetPoint(mGrabbed).mouseDown(inEvent);
    UpdateConstraints();
}

void BasicCurveEditor::mouseDown(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseDown(inEvent);
    AddAndGrabPoint(inEvent);
}

void BasicCurveEditor::mouseDrag(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseDrag(inEvent);
    // The range check covers points deleted since the press.
    if (mGrabbed >= 0 && mGrabbed < GetPointCount())
        GetPoint(mGrabbed).mouseDrag(inEvent);
}

void BasicCurveEditor::mouseUp(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseUp(inEvent);
    mGrabbed = -1;
}

void BasicCurveEditor::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    mReferenceHeight = getHeight();
    mPreviousBounds = getBounds();
    const juce::Image image = GetImage("bg-image");
    mPointBaseSize = image.isValid() ? image.getWidth() : kDefaultPointSize;
    // Must come last: AddPoint reads the reference height and the base size set above.
    ResetPoints();
}

void BasicCurveEditor::LayoutChildren()
{
    if (mPoints.empty())
        return;
    int size = static_cast<int>(HeightRatio() * static_cast<float>(mPointBaseSize));
    // An even size makes half of it exact, so converting between centre and corner does not drift;
    // 25 becomes 26.
    size += size % 2;
    const float previousWidth = static_cast<float>(std::max(mPreviousBounds.getWidth(), 1));
    const float previousHeight = static_cast<float>(std::max(mPreviousBounds.getHeight(), 1));
    for (auto& point : mPoints)
    {
        const float x = static_cast<float>(point->getX() + point->getWidth() / 2);
        const float y = static_cast<float>(point->getY() + point->getWidth() / 2);
        point->setSize(size, size);
        // Centres keep their share of the old bounds: x 50 in a width of 200 moves to 100 in a
        // width of 400. mPreviousBounds may be updated only after the whole loop.
        point->SetCentre(x / previousWidth * static_cast<float>(getWidth()),
                         y / previousHeight * static_cast<float>(getHeight()));
    }
    mPreviousBounds = getBounds();
    UpdateConstraints();
}

void BasicCurveEditor::RebuildPath()
{
    std::vector<juce::Point<float>> centres;
    for (int i = 0; i < GetPointCount(); ++i)
        centres.push_back(CentreOf(i).toFloat());
    if (centres.empty())
        return;
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    const int reference = std::max(mReferenceHeight, 1);
    // The gap scales with the height too: 10 at half the reference height becomes 5. Below one
    // pixel the line is drawn unbroken.
    const int gap = static_cast<int>(static_cast<float>(mAttributes.mGapSize * getHeight()) /
                                     static_cast<float>(reference));
    if (gap >= 1)
    {
        std::vector<std::pair<juce::Point<float>, juce::Point<float>>> pieces;
        for (size_t i = 0; i + 1 < centres.size(); ++i)
        {
            const juce::Point<float> delta = centres[i + 1] - centres[i];
            const float length = delta.getDistanceFromOrigin();
            // Coinciding points have no direction, and dividing by their length would fail.
            if (length == 0.0f)
                continue;
            const juce::Point<float> d = delta * (static_cast<float>(gap) / length);
            const auto truncate = [](juce::Point<float> inPoint)
            { return juce::Point<float>(static_cast<float>(static_cast<int>(inPoint.x)),
                                        static_cast<float>(static_cast<int>(inPoint.y))); };
            // Each end is pulled in by the gap along the segment: from (0,0) to (100,0) with a gap
            // of 10, the piece runs from 10 to 90.
            pieces.emplace_back(truncate(centres[i] + d), truncate(centres[i + 1] - d));
        }
        // Pieces are collected before the old path is cleared, so when none is left the previous
        // paths stay in place.
        if (pieces.empty())
            return;
        mLinePath.clear();
        for (const auto& [from, to] : pieces)
        {
            mLinePath.startNewSubPath(from);
            mLinePath.lineTo(to);
        }
    }
    else
    {
        mLinePath.clear();
        mLinePath.startNewSubPath(centres.front());
        for (size_t i = 1; i < centres.size(); ++i)
            mLinePath.lineTo(centres[i]);
    }
    // The fill ignores the gaps. It starts at the bottom left, extends the first and last levels
    // flat to the side edges, and ends at the bottom right.
    mFillPath.clear();
    mFillPath.startNewSubPath(0.0f, height);
    mFillPath.lineTo(0.0f, centres.front().y);
    for (const juce::Point<float>& centre : centres)
        mFillPath.lineTo(centre);
    mFillPath.lineTo(width, centres.back().y);
    mFillPath.lineTo(width, height);
    RepaintPaintingBounds();
}

void BasicCurveEditor::Draw(juce::Graphics& ioGraphics)
{
    const float s = HeightRatio();
    const juce::Colour colour = std::as_const(*this).GetForeground().GetColour();
    DrawGlowingPath(ioGraphics, mLinePath, 3.0f * s, 30.0f * s, colour);
    const auto topAlpha = static_cast<juce::uint8>(std::min(juce::roundToInt(colour.getAlpha() * 0.5f), 255));
    // Fades from transparent at the bottom to half the colour's alpha at the top, so 200 gives
    // 100.
    ioGraphics.setGradientFill(juce::ColourGradient(colour.withAlpha(static_cast<juce::uint8>(0)), 0.0f,
                                                    static_cast<float>(getHeight()), colour.withAlpha(topAlpha),
                                                    0.0f, 0.0f, false));
    ioGraphics.fillPath(mFillPath);
}

bool RegisterBasicCurveEditorWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"basiccurveeditor", {}, 0, &BasicCurveEditor::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets

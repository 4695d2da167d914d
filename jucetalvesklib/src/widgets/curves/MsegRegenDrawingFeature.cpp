/*
 * Extends an envelope editor with random regeneration of its levels, a tool that paints shapes
 * into grid columns, and a right-button band that removes the points it covers. Painting and band
 * selection work on mCentres, a cache of point centres in pixels whose index must equal the point
 * index; the listener callbacks and rebuilds keep it in step. InitEditorFromXML finds which
 * parameters drive regeneration and the tool, and UpdateViewFromModel then intercepts them.
 * Regeneration has two stages: switching it on captures start and target levels, and the amount
 * then morphs between them.
 */
#include "jucetalvesklib/src/widgets/curves/MsegRegenDrawingFeature.h"

#include <algorithm>
#include <cmath>

#include "basictools/log/CLog.h"
#include "basictools/math/mapping/CurveInterpolate.h"
#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/BaseLookAndFeel.h"
#include "jucetalvesklib/src/widgets/curves/EditorCreation.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
template <typename Editor>
MsegRegenDrawingFeature<Editor>::MsegRegenDrawingFeature(const std::string& inName,
                                                         UI::IParameterControllerGenerator* inGenerator,
                                                         const std::vector<int32_t>& inParamIds)
    : Editor(inName, inGenerator, inParamIds)
{
}

template <typename Editor> MsegRegenDrawingFeature<Editor>::~MsegRegenDrawingFeature()
{
    // The listener list belongs to the base, which is destroyed after this part, so the pointer is
    // taken out while it still refers to a whole object.
    this->RemoveEnvelopeListener(this);
}

template <typename Editor>
std::unique_ptr<UI::SmartComponent> MsegRegenDrawingFeature<Editor>::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    const UI::ParametersAttributes params =
        UI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    auto editor =
        std::make_unique<MsegRegenDrawingFeature<Editor>>(ioRequest.mTitle, params.mGenerator, ElementParamIds(params));
    editor->SetUndoSystem(BuilderUndoSystem(ioRequest.mBuilder));
    editor->InitEditorFromXML(editor->GetRoleNames(params.mTitles), &ioRequest.mNode, shared);
    return editor;
}

template <typename Editor>
void MsegRegenDrawingFeature<Editor>::InitEditorFromXML(const std::vector<std::string>& inParamNames,
                                                        const Node* inNode, UI::SShared& ioShared)
{
    Editor::InitEditorFromXML(inParamNames, inNode, ioShared);
    for (size_t p = 0; p < inParamNames.size(); ++p)
    {
        // The place of a name in the list becomes the role's parameter position. The switch and
        // the tool need an exact name, while the amount may have text around it; if several names
        // match, the last one wins.
        const std::string& name = inParamNames[p];
        if (name == "Regen On")
            mSwitchRole = static_cast<int>(p);
        if (name.find("Regen Amount") != std::string::npos)
            mAmountRole = static_cast<int>(p);
        if (name == "Drawing Tool")
            mToolRole = static_cast<int>(p);
    }
    mCursorColour = GetColourAttribute("cursor-color", inNode, ioShared.GetStyleNode(inNode), juce::Colour(0xffffffff),
                                       ioShared);
    // A second initialisation must not list the editor twice: each added point would then be
    // inserted into mCentres twice and shift the indices after it.
    if (std::find(this->mListeners.begin(), this->mListeners.end(), this) == this->mListeners.end())
        this->AddEnvelopeListener(this);
}

// ---- point-centre cache --------------------------------------------------------------------

template <typename Editor> juce::Point<int> MsegRegenDrawingFeature<Editor>::CentreOf(int inIndex) const
{
    const DraggablePoint* point = this->GetPointChild(inIndex);
    if (point == nullptr)
        return {-1, -1};
    // Half the width is used on both axes, and OnEnvelopePointMoved computes the same centre; the
    // two formulas must stay equal.
    return {point->getX() + point->getWidth() / 2, point->getY() + point->getWidth() / 2};
}

template <typename Editor> void MsegRegenDrawingFeature<Editor>::RebuildCentres()
{
    mCentres.clear();
    for (int i = 0; i < this->GetActivePoints(); ++i)
        mCentres.push_back(CentreOf(i));
}

template <typename Editor> void MsegRegenDrawingFeature<Editor>::RebuildPoints(bool inWrite)
{
    Editor::RebuildPoints(inWrite);
    // The children were made again without telling the listeners.
    RebuildCentres();
}

template <typename Editor> void MsegRegenDrawingFeature<Editor>::OnEnvelopePointAdded(int inIndex)
{
    // Centres behind the new point move up by one, as the point indices do: with three centres, an
    // insertion at 1 turns the old 1 and 2 into 2 and 3. An index at or past the end appends.
    const auto at = static_cast<size_t>(std::max(inIndex, 0));
    if (at >= mCentres.size())
        mCentres.push_back(CentreOf(inIndex));
    else
        mCentres.insert(mCentres.begin() + static_cast<std::ptrdiff_t>(at), CentreOf(inIndex));
}

template <typename Editor> bool MsegRegenDrawingFeature<Editor>::AcceptPointRemoval(int inIndex)
{
    // An index without a cached centre is refused and leaves the cache as it was.
    if (inIndex < 0 || static_cast<size_t>(inIndex) >= mCentres.size())
        return false;
    mCentres.erase(mCentres.begin() + inIndex);
    return true;
}

template <typename Editor>
void MsegRegenDrawingFeature<Editor>::OnEnvelopePointMoved(DraggablePoint* inPoint, int inIndex)
{
    if (inPoint == nullptr || inIndex < 0 || static_cast<size_t>(inIndex) >= mCentres.size())
        return;
    mCentres[static_cast<size_t>(inIndex)] = {inPoint->getX() + inPoint->getWidth() / 2,
                                              inPoint->getY() + inPoint->getWidth() / 2};
}

// ---- cursors -------------------------------------------------------------------------------

template <typename Editor> void MsegRegenDrawingFeature<Editor>::BuildCursors()
{
    // The glyphs come from the icon font of the look and feel; with another kind of look and feel
    // the default font is used.
    auto* iconSource = dynamic_cast<BaseLookAndFeel*>(&this->getLookAndFeel());
    const juce::Font font = (iconSource != nullptr ? iconSource->GetIconFont() : juce::Font()).withPointHeight(30.0f);
    const auto make = [&](juce::juce_wchar inGlyph)
    {
        juce::Image image(juce::Image::ARGB, kCursorSize, kCursorSize, true);
        juce::Graphics g(image);
        g.setColour(mCursorColour);
        g.setFont(font);
        g.drawSingleLineText(juce::String::charToString(inGlyph), 0, kCursorSize);
        return image;
    };
    mDrawingImage = make(kDrawingGlyph);
    mBandImage = make(kBandGlyph);
    // The hot spot is the bottom left pixel of the image, so the glyph stands above and to the
    // right of the place being edited.
    mDrawingCursor = juce::MouseCursor(mDrawingImage, 0, kCursorSize - 1, 1.0f);
    mBandCursor = juce::MouseCursor(mBandImage, 0, kCursorSize - 1, 1.0f);
}

template <typename Editor> void MsegRegenDrawingFeature<Editor>::UseModeCursor()
{
    if (mDrawingMode != 0)
        this->setMouseCursor(mDrawingCursor);
    else
        this->setMouseCursor(juce::MouseCursor::CrosshairCursor);
}

template <typename Editor> void MsegRegenDrawingFeature<Editor>::UpdateAfterChildrenLoading()
{
    // The base goes first, because the centres are read from the point children.
    Editor::UpdateAfterChildrenLoading();
    RebuildCentres();
    BuildCursors();
}

// ---- regeneration --------------------------------------------------------------------------

template <typename Editor> int32_t MsegRegenDrawingFeature<Editor>::RoleId(int inRole) const
{
    return inRole >= 0 ? this->GetParamIdFromIdx(inRole) : -1;
}

template <typename Editor> float MsegRegenDrawingFeature<Editor>::RoleValue(int inRole) const
{
    const UI::IParameterController* controller = this->ControllerAt(inRole);
    return controller != nullptr ? controller->GetValue() : 0.0f;
}

// Records the present levels and draws a random offset for each point. With linked ends the last
// point gets no draw of its own and aims at the first point's level. Targets may lie outside 0 to
// 1, since ApplyAmount clamps after interpolating.
template <typename Editor> void MsegRegenDrawingFeature<Editor>::CaptureTargets()
{
    const int n = this->GetActivePoints();
    mStart.assign(static_cast<size_t>(n), 0.0f);
    mTarget.assign(static_cast<size_t>(n), 0.0f);
    for (int i = 0; i < n; ++i)
    {
        const auto u = static_cast<size_t>(i);
        mStart[u] = this->mPointY[u];
        if (this->mLinkFirstLast && i == n - 1 && n > 1)
            mTarget[u] = mStart[0];
        else
            mTarget[u] = mStart[u] + mOffset(mRandom);
    }
}

template <typename Editor> void MsegRegenDrawingFeature<Editor>::WritePointParameters(int inIndex)
{
    const auto u = static_cast<size_t>(inIndex);
    const auto write = [this](int inPosition, float inValue)
    {
        if (UI::IParameterController* controller = this->ControllerAt(inPosition))
            controller->SetValueFromGui(inValue, false);
    };
    write(this->XPosition(inIndex), this->mPointX[u]);
    write(this->YPosition(inIndex), this->mPointY[u]);
    // The edited point has a second pair of parameters showing its coordinates, which must be
    // written too or they would keep the old level.
    if (inIndex == this->mEditedPoint)
    {
        write(this->GetRoles().mEditedX, this->mPointX[u]);
        write(this->GetRoles().mEditedY, this->mPointY[u]);
    }
}

// Interpolates from the captured levels, not the present ones, so amount 0 brings the captured
// shape back and repeated moves do not add up. From 0.9 towards a target of 1.2, amount 0.25 gives
// 0.975, while 0.5 gives 1.05, clamped to 1.
template <typename Editor> void MsegRegenDrawingFeature<Editor>::ApplyAmount(float inAmount)
{
    // The shape may have lost points since the capture: only the captured ones morph.
    const int n = std::min(this->GetActivePoints(), static_cast<int>(mStart.size()));
    for (int i = 0; i < n; ++i)
    {
        const auto u = static_cast<size_t>(i);
        // Point 0 was set earlier in this loop, so the linked last point copies its new level.
        if (this->mLinkFirstLast && i == this->GetActivePoints() - 1 && i > 0)
            this->mPointY[u] = this->mPointY[0];
        else
            this->mPointY[u] = std::clamp(mStart[u] + (mTarget[u] - mStart[u]) * inAmount, 0.0f, 1.0f);
        WritePointParameters(i);
    }
    // Children are placed after the levels are final, and the segments after the points.
    for (int i = 0; i < this->GetActivePoints(); ++i)
        this->UpdatePointPosition(i);
    this->UpdateSegmentsFrom(0);
}

template <typename Editor> void MsegRegenDrawingFeature<Editor>::UpdateViewFromModel(int32_t inParamId)
{
    // An unbound role has id -1, so without the first test an update for id -1 would be taken for
    // that role. While the editor is hidden, the switch and the amount go to the base like other
    // parameters.
    if (inParamId != -1 && inParamId == RoleId(mSwitchRole) && this->isVisible())
    {
        const bool on = RoleValue(mSwitchRole) > 0.5f;
        // Captures on the change from off to on; a repeated "on" keeps the targets already drawn.
        if (on && !mRegenOn)
            CaptureTargets();
        mRegenOn = on;
        return;
    }
    if (inParamId != -1 && inParamId == RoleId(mAmountRole) && mRegenOn && this->isVisible())
    {
        const float amount = RoleValue(mAmountRole);
        if (amount != mLastAmount)
            ApplyAmount(amount);
        mLastAmount = amount;
        return;
    }
    if (inParamId != -1 && inParamId == RoleId(mToolRole))
    {
        const UI::IParameterController* tool = this->ControllerAt(mToolRole);
        mDrawingMode = tool != nullptr ? tool->GetCurrentItemIndex() : 0;
        UseModeCursor();
        return;
    }
    Editor::UpdateViewFromModel(inParamId);
}

// ---- mouse ---------------------------------------------------------------------------------

template <typename Editor> void MsegRegenDrawingFeature<Editor>::mouseDown(const juce::MouseEvent& inEvent)
{
    // The band starts with no width at the press. mouseUp tells a band from a plain click by that
    // width, so a left press also has to clear it.
    mBand = {juce::roundToInt(inEvent.mouseDownPosition.x), 0, 0, this->getHeight()};
    if (inEvent.mods.isRightButtonDown())
    {
        this->setMouseCursor(mBandCursor);
        return;
    }
    Editor::mouseDown(inEvent);
    if (mDrawingMode != 0)
        DrawAt(inEvent.getPosition());
}

template <typename Editor> void MsegRegenDrawingFeature<Editor>::mouseDrag(const juce::MouseEvent& inEvent)
{
    if (inEvent.mods.isRightButtonDown())
    {
        const int down = juce::roundToInt(inEvent.mouseDownPosition.x);
        // The left edge is the smaller x, so the band can be pulled either way: pressed at 100 and
        // dragged to 60, it starts at 60 and is 40 wide.
        mBand = {std::min(down, inEvent.getPosition().x), 0,
                 std::abs(juce::roundToInt(inEvent.position.x - inEvent.mouseDownPosition.x)), this->getHeight()};
        this->repaint();
        return;
    }
    // While the drawing tool is on, the base does not see the drag, so it cannot move a point at
    // the same time.
    if (mDrawingMode != 0)
        DrawAt(inEvent.getPosition());
    else
        Editor::mouseDrag(inEvent);
}

template <typename Editor> void MsegRegenDrawingFeature<Editor>::mouseUp(const juce::MouseEvent& inEvent)
{
    if (mBand.getWidth() > 0)
    {
        std::vector<int> inside;
        for (size_t i = 0; i < mCentres.size(); ++i)
            if (mCentres[i].x >= mBand.getX() && mCentres[i].x <= mBand.getRight())
                inside.push_back(static_cast<int>(i));
        std::sort(inside.begin(), inside.end());
        // Removes from the highest index down, because each removal shifts the points behind it:
        // for 2, 3 and 5 the order is 5, 3, 2. Point 0 is kept even when the band covers it.
        for (auto it = inside.rbegin(); it != inside.rend(); ++it)
            if (*it > 0)
                this->RemovePoint(*it, true);
        mBand = {};
        this->RepaintPaintingBounds();
    }
    else
        Editor::mouseUp(inEvent);
    // Forgets the column, so the next stroke prepares its points again even if it begins in the
    // same one.
    mLastColumn = -1;
    UseModeCursor();
}

template <typename Editor> void MsegRegenDrawingFeature<Editor>::DrawOverChildren(juce::Graphics& ioGraphics)
{
    Editor::DrawOverChildren(ioGraphics);
    if (mBand.getWidth() < 1)
        return;
    ioGraphics.setColour(mCursorColour.withAlpha(kBandAlpha));
    ioGraphics.fillRect(mBand);
}

// ---- drawing tool --------------------------------------------------------------------------

template <typename Editor> void MsegRegenDrawingFeature<Editor>::DrawAt(juce::Point<int> inPosition)
{
    const int w = this->getWidth();
    const int h = this->getHeight();
    const int g = this->GetGridSize();
    // Without a grid there are no columns to paint.
    if (g < 1 || w < 1)
        return;
    const float fw = static_cast<float>(w);
    const float fg = static_cast<float>(g);
    // Finds the column under the pointer: with a width of 400 and 8 columns, x = 130 gives 2.6, so
    // column 2, from 100 to 150. The clamp puts a pointer outside the editor into the first or
    // last column.
    const int c = std::clamp(static_cast<int>(std::floor(static_cast<float>(inPosition.x) / fw * fg)), 0, g - 1);
    const int left = static_cast<int>(static_cast<float>(c) / fg * fw);
    const int right = static_cast<int>(static_cast<float>(c + 1) / fg * fw);
    // The tolerance scales with the interface. It counts points sitting almost on a column edge as
    // part of the column.
    const float t = this->GetScaleFactor() * 4.0f;
    const float lo = static_cast<float>(left) - t;
    const float hi = static_cast<float>(right) + t;
    const auto collect = [&]
    {
        mColumnPoints.clear();
        for (size_t i = 0; i < mCentres.size(); ++i)
        {
            const auto x = static_cast<float>(mCentres[i].x);
            if (x >= lo && x <= hi)
                mColumnPoints.push_back(static_cast<int>(i));
        }
    };
    // Runs once on entering a column and brings it to four points where it can: one outer and one
    // inner at each edge. Further drags in the same column just move the inner two.
    if (c != mLastColumn)
    {
        mLastColumn = c;
        float levelLeft = static_cast<float>(h);
        float levelRight = static_cast<float>(h);
        // Reads the curve's height at both edges from the segments that cross into and out of the
        // column. This must come before points are inserted, since they change the shape; without
        // a crossing segment the level stays at the bottom.
        for (size_t i = 0; i + 1 < mCentres.size(); ++i)
        {
            const juce::Point<float> a = mCentres[i].toFloat();
            const juce::Point<float> b = mCentres[i + 1].toFloat();
            const auto* segment = this->GetSegmentChild(static_cast<int>(i));
            const float bend = segment != nullptr ? segment->GetBend() : 0.0f;
            if (a.x < lo && b.x >= lo)
                levelLeft = MappingTools::CurveInterpolate(a.x, a.y, b.x, b.y, static_cast<float>(left), bend);
            if (a.x <= hi && b.x > hi)
                levelRight = MappingTools::CurveInterpolate(a.x, a.y, b.x, b.y, static_cast<float>(right), bend);
        }
        collect();
        const int room = this->GetSettings().mMaxPoints - this->GetActivePoints();
        // Limited by the room left under the maximum. With more than four points the number is
        // negative and nothing is inserted.
        const int missing = std::min(4 - static_cast<int>(mColumnPoints.size()), room);
        for (int k = 0; k < missing; ++k)
            if (this->InsertPoint(left, 0, 0.5f, 0.5f, true) < 0)
                break;
        // The insertions shifted the indices, so the list is taken again.
        collect();
        // Too many: drop the point before the last until four remain.
        while (mColumnPoints.size() > 4)
        {
            // An unchanged count means the removal did not happen; stopping here prevents an
            // endless loop.
            const int before = this->GetActivePoints();
            this->RemovePoint(mColumnPoints[mColumnPoints.size() - 2], true);
            if (this->GetActivePoints() == before)
                break;
            collect();
        }
        // The outer points take the heights read above, which keeps the neighbouring curve joined
        // to the column. In the first column the left one goes to the bottom, and in the last
        // column the right one stays where it is.
        if (!mColumnPoints.empty())
            this->MovePoint(left, c == 0 ? h : static_cast<int>(levelLeft), mColumnPoints.front(), true, false);
        if (mColumnPoints.size() > 1 && c != g - 1)
            this->MovePoint(right, static_cast<int>(levelRight), mColumnPoints.back(), true, false);
    }
    if (mColumnPoints.size() < 4)
        return;
    // Pixel y grows downwards, so h is the bottom. Mode 1 draws a flat step at the pointer, mode 2
    // a ramp from the bottom left up to the pointer's height, and mode 3 a ramp from that height
    // down to the bottom right.
    int yLeft = h;
    int yRight = h;
    if (mDrawingMode == 1)
        yLeft = yRight = inPosition.y;
    else if (mDrawingMode == 2)
        yRight = inPosition.y;
    else if (mDrawingMode == 3)
        yLeft = inPosition.y;
    this->MovePoint(left, yLeft, mColumnPoints[1], true, false);
    this->MovePoint(right, yRight, mColumnPoints[2], true, false);
}

// The member templates are defined in this source file, so each editor base that is used elsewhere
// has to be instantiated here, or its members would not link.
template class MsegRegenDrawingFeature<BasicMultiPointEnvelopEditor>;
template class MsegRegenDrawingFeature<LoopableMultipointEnvelopEditor>;

bool RegisterMsegRegenWidgets()
{
    UI::RegistrationBatch batch;
    batch.Widget({"mseg-regen-multipoint-editor",
                  {},
                  0,
                  &MsegRegenDrawingFeature<BasicMultiPointEnvelopEditor>::Create});
    batch.Widget({"mseg-regen-loopable-editor",
                  {},
                  0,
                  &MsegRegenDrawingFeature<LoopableMultipointEnvelopEditor>::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets

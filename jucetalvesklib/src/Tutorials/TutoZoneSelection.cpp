/*
 * Lets the user draw, move, resize, number and delete rectangles over a scrolling viewport, and
 * renders them in two layers. A press is tested against the zones in list order and either starts
 * a drag on the first zone hit or records the start of a new zone, which comes into being on
 * release. Zones are kept in content coordinates, while mouse points are in component coordinates,
 * so the hit test, creation and the OpenGL pass convert with the viewport's scroll offset. The
 * selection is an index into the zone list, so replacing the list or erasing from it resets that
 * index.
 */
#include "jucetalvesklib/src/Tutorials/TutoZoneSelection.h"

#include <algorithm>
#include <cmath>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "constants/TutorialVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "jucetalvesklib/src/widgets/ModalUi.h"
#include "jucetalvesklib/src/widgets/ZoomableComponent.h"
#include "jucetalvesklib/src/widgets/opengl/GLRoutines.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
constexpr const char* kSource = "jucetalvesklib/src/Tutorials/TutoZoneSelection";

// Lower bounds included, upper bounds excluded.
bool InRange(int32_t inValue, int32_t inLow, int32_t inHigh)
{
    // With the upper bound left out, neighbouring ranges share no pixel: for 0 to 5, the value 4
    // is inside and 5 is not.
    return inValue >= inLow && inValue < inHigh;
}

juce::MouseCursor CursorFor(int32_t inMode)
{
    switch (inMode)
    {
    case TutoZoneSelection::kDragMove:
        return juce::MouseCursor::DraggingHandCursor;
    case TutoZoneSelection::kDragRight:
        return juce::MouseCursor::RightEdgeResizeCursor;
    case TutoZoneSelection::kDragBottom:
        return juce::MouseCursor::BottomEdgeResizeCursor;
    case TutoZoneSelection::kDragTop:
        return juce::MouseCursor::TopEdgeResizeCursor;
    case TutoZoneSelection::kDragLeft:
        return juce::MouseCursor::LeftEdgeResizeCursor;
    default:
        return juce::MouseCursor::NormalCursor;
    }
}

int32_t Round(float inValue)
{
    // lround takes halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    return static_cast<int32_t>(std::lround(inValue));
}
} // namespace

// AttachViewport connects to the slot registered here, so it has to exist before a viewport is
// attached.
TutoZoneSelection::TutoZoneSelection(const std::string& inName)
    : SmartComponent(inName), ISmartComponentListener(inName)
{
    // The scroll offset is read at each frame: the slot has nothing to do.
    RegisterSlot<void(int)>(std::string(TutorialVocabulary::kViewportScrolledSlot), [](int) {});
}

TutoZoneSelection::~TutoZoneSelection() = default;

// The viewport attribute is optional: without it the overlay works with a scroll offset of 0. A
// name that matches no component throws, while a component of another type is only logged and
// leaves the overlay without a viewport.
std::unique_ptr<DeclarativeUI::SmartComponent>
TutoZoneSelection::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    auto overlay = std::make_unique<TutoZoneSelection>(ioRequest.mTitle);
    const auto* style = shared.GetStyleNode(&ioRequest.mNode);
    // Constants are expanded before the lookup, so the attribute may name the viewport through a
    // constant.
    const std::string viewport = shared.ExpandConstants(XMLUtils::GetAttributeOr(
        std::string(TutorialVocabulary::kViewportAttribute), &ioRequest.mNode, style, ""));
    if (viewport.empty())
        return overlay;
    const auto found = shared.mComponents.find(viewport);
    if (found == shared.mComponents.end() || found->second == nullptr)
        throw CException(ioRequest.mTitle + ": viewport comp " + viewport + " not found.", kSource,
                         __LINE__);
    if (auto* zoomable = dynamic_cast<Widgets::ZoomableComponent*>(found->second))
        overlay->AttachViewport(*zoomable);
    else
        TLOG("common", eLogWarning,
             "The main viewport of this plugin is not a zoomable component.");
    return overlay;
}

// The viewport is stored as a plain pointer that the overlay does not own, so it must stay alive
// as long as the overlay uses it. It is stored after the connection succeeded, so a throw leaves
// the previous pointer unchanged.
void TutoZoneSelection::AttachViewport(Widgets::ZoomableComponent& ioViewport)
{
    DeclarativeUI::SignalConnector connector(ioViewport, *this);
    if (!connector.Connect(std::string(TutorialVocabulary::kIsScrollingSignal),
                           std::string(TutorialVocabulary::kViewportScrolledSlot)))
        throw CException(getName().toStdString() +
                             ": can't connect to signal IsScrolling of zoomable " +
                             ioViewport.getName().toStdString(),
                         kSource, __LINE__);
    mViewport = &ioViewport;
}

// Takes over the new list without asking for a redraw; the caller does that through Redraw.
void TutoZoneSelection::SetZones(std::vector<Tutorials::TutoZone> inZones)
{
    mZones = std::move(inZones);
    // The index and the drag belonged to the old list; kept, they would let the next mouse
    // movement change an unrelated zone.
    mSelected = -1;
    mDragMode = kDragNone;
}

void TutoZoneSelection::Redraw()
{
    // The zones reach the screen with the next OpenGL frame; the numbers with the repaint.
    TriggerOpenGLRepaint();
    repaint();
}

const Tutorials::TutoZone* TutoZoneSelection::GetSelectedZone() const
{
    // The upper bound is checked as well because GetZones hands out the list itself, and a caller
    // can shorten it without touching mSelected.
    return mSelected >= 0 && static_cast<size_t>(mSelected) < mZones.size()
               ? &mZones[static_cast<size_t>(mSelected)]
               : nullptr;
}

int32_t TutoZoneSelection::GetScrollOffset()
{
    if (mViewport == nullptr || mViewport->GetViewport().getViewedComponent() == nullptr)
        return 0;
    return mViewport->GetViewport().getViewPositionY();
}

// Zones are in content coordinates and the point in component coordinates, so the scroll offset is
// taken off the zone's y. Example: a 200 by 50 zone at (100, 100) with no scroll has its body at x
// 100 to 299, y 105 to 144, and its right band at x 295 to 304, y 100 to 149. The body is tested
// first, so (297, 120) moves the zone, while (302, 120) resizes it.
int32_t TutoZoneSelection::HitArea(const juce::Rectangle<int>& inZone, juce::Point<int> inPoint,
                                   int32_t inScroll, bool inPressOrder)
{
    const int32_t x = inZone.getX();
    const int32_t y = inZone.getY() - inScroll;
    const int32_t w = inZone.getWidth();
    const int32_t h = inZone.getHeight();
    const int32_t px = inPoint.x;
    const int32_t py = inPoint.y;
    // The 10 is twice kEdgeBand, one band at the top and one at the bottom, and has to change with
    // it. A zone of height 10 or less gets an empty body and can be resized but not moved.
    const bool body =
        InRange(px, x, x + w) && InRange(py, y + kEdgeBand, y + kEdgeBand + std::max(0, h - 10));
    const bool right = InRange(px, x + w - kEdgeBand, x + w + kEdgeBand) && InRange(py, y, y + h);
    const bool bottom = InRange(px, x, x + w) && InRange(py, y + h - kEdgeBand, y + h + kEdgeBand);
    const bool top = InRange(px, x, x + w) && InRange(py, y - kEdgeBand, y + kEdgeBand);
    const bool left = InRange(px, x - kEdgeBand, x + kEdgeBand) && InRange(py, y, y + h);
    if (body)
        return kDragMove;
    if (right)
        return kDragRight;
    if (bottom)
        return kDragBottom;
    // The order matters where both bands overlap: at (102, 102) on a zone at (100, 100), a press
    // takes the top edge, while the cursor test below takes the left one.
    if (inPressOrder)
        return top ? kDragTop : left ? kDragLeft : kDragNone;
    return left ? kDragLeft : top ? kDragTop : kDragNone;
}

void TutoZoneSelection::mouseMove(const juce::MouseEvent& inEvent)
{
    const int32_t scroll = GetScrollOffset();
    const juce::Point<int> at = inEvent.getPosition();
    // The first zone in the list wins where zones overlap, as in mouseDown, so the cursor belongs
    // to the zone a left press would take.
    for (const Tutorials::TutoZone& zone : mZones)
        if (const int32_t area = HitArea(zone.mScaledRect, at, scroll, false); area != kDragNone)
        {
            setMouseCursor(CursorFor(area));
            return;
        }
    setMouseCursor(juce::MouseCursor::NormalCursor);
}

// Records the press without adding a zone; mouseUp adds it if the pointer has moved by then. The
// point is kept as pressed, with no scroll offset applied.
void TutoZoneSelection::StartCreating(juce::Point<int> inPress)
{
    mCreationStart = inPress;
    mCreating = true;
}

// A right press goes to the zone menu. A left press selects the first zone hit and remembers which
// part was caught for mouseDrag. A press that returns from neither branch starts a new zone.
void TutoZoneSelection::mouseDown(const juce::MouseEvent& inEvent)
{
    const juce::Point<int> at = inEvent.getPosition();
    const int32_t scroll = GetScrollOffset();
    if (inEvent.mods.isRightButtonDown())
    {
        ShowZoneMenu(0, at);
        return;
    }
    if (inEvent.mods.isLeftButtonDown())
        for (size_t i = 0; i < mZones.size(); ++i)
            if (const int32_t area = HitArea(mZones[i].mScaledRect, at, scroll, true);
                area != kDragNone)
            {
                mDragMode = area;
                setMouseCursor(CursorFor(area));
                mSelected = static_cast<std::ptrdiff_t>(i);
                repaint();
                return;
            }
    StartCreating(at);
}

// Opens the menu for the first zone from inFrom on whose body lies under the press. Where zones
// overlap, the answer 0 leads to the next one below, so hidden zones can be reached one after the
// other. When none is left, the press counts as the start of a new zone.
void TutoZoneSelection::ShowZoneMenu(size_t inFrom, juce::Point<int> inPress)
{
    const int32_t scroll = GetScrollOffset();
    for (size_t i = inFrom; i < mZones.size(); ++i)
    {
        // Edge hits open no menu; the body alone does.
        if (HitArea(mZones[i].mScaledRect, inPress, scroll, true) != kDragMove)
            continue;
        MenuModel numbers;
        numbers.AddItem(kMenuNoNumber, "None");
        // The ids run on from kMenuFirstNumber: number 1 has id 3 and number 9 has id 11.
        // ApplyMenuChoice reverses this.
        for (int32_t n = 1; n <= 9; ++n)
            numbers.AddItem(kMenuFirstNumber + n - 1, std::to_string(n));
        MenuModel menu;
        menu.AddItem(kMenuDelete, "Delete");
        menu.AddSubMenu("Zone ID", numbers);
        // The list may change while the menu is open: the zone is looked up again by address.
        const Tutorials::TutoZone* asked = &mZones[i];
        ModalUi::ShowMenu(menu, *this,
                          [this, i, asked, inPress](int32_t inChoice)
                          {
                              if (i >= mZones.size() || &mZones[i] != asked)
                                  return;
                              if (inChoice == 0)
                                  ShowZoneMenu(i + 1, inPress);
                              else
                                  ApplyMenuChoice(i, inChoice);
                          });
        return;
    }
    StartCreating(inPress);
}

// inZone must be a valid index; the menu callback checks that before calling.
void TutoZoneSelection::ApplyMenuChoice(size_t inZone, int32_t inChoice)
{
    if (inChoice == kMenuDelete)
    {
        mZones.erase(mZones.begin() + static_cast<std::ptrdiff_t>(inZone));
        // Erasing shifts the zones behind the deleted one, so a kept index could point at a
        // different zone.
        mSelected = -1;
        Redraw();
    }
    else if (inChoice == kMenuNoNumber)
        mZones[inZone].mId.clear();
    else if (inChoice > kMenuNoNumber && inChoice < kMenuFirstNumber + 9)
        mZones[inZone].mId = std::to_string(inChoice - 2);
    repaint();
}

// Applies the difference to the previous drag event. With total offsets of 10 and then 14 pixels,
// the zone moves by 10 and then by 4.
void TutoZoneSelection::mouseDrag(const juce::MouseEvent& inEvent)
{
    if (!inEvent.mods.isLeftButtonDown() || mDragMode == kDragNone)
        return;
    // Dropping const is allowed because the pointer refers to an element of the member list, which
    // is not const itself.
    Tutorials::TutoZone* zone = const_cast<Tutorials::TutoZone*>(GetSelectedZone());
    if (zone == nullptr)
        return;
    // The total offset since the press is rounded, not the single step, so rounding errors do not
    // add up over a long drag.
    const juce::Point<int> d = (inEvent.position - inEvent.mouseDownPosition).roundToInt();
    juce::Rectangle<int>& r = zone->mScaledRect;
    const int32_t stepX = d.x - mLastDrag.x;
    const int32_t stepY = d.y - mLastDrag.y;
    switch (mDragMode)
    {
    case kDragMove:
        r.setPosition(r.getX() + stepX, r.getY() + stepY);
        break;
    case kDragRight:
        r.setWidth(r.getWidth() + stepX);
        break;
    case kDragBottom:
        r.setHeight(r.getHeight() + stepY);
        break;
    case kDragTop:
    {
        // This is the old height minus the step, so the bottom edge stays put: height 50 with a
        // step of 10 gives height 40 and a top 10 lower. A result below 1 becomes 0.
        const int32_t height = mLastDrag.y + r.getHeight() - d.y;
        r = {r.getX(), r.getY() + stepY, r.getWidth(), height < 1 ? 0 : height};
        break;
    }
    case kDragLeft:
    {
        // The same calculation for the left edge: the x position takes the step and the width
        // gives it up, which keeps the right edge in place.
        const int32_t width = mLastDrag.x + r.getWidth() - d.x;
        r = {r.getX() + stepX, r.getY(), width < 1 ? 0 : width, r.getHeight()};
        break;
    }
    default:
        break;
    }
    Redraw();
    // Must come after the step was applied, as the next event measures its step from here.
    mLastDrag = d;
}

void TutoZoneSelection::mouseUp(const juce::MouseEvent& inEvent)
{
    // JUCE still reports the released button in the modifiers of a mouse-up event, so this lets
    // the release of the left button through.
    if (!inEvent.mods.isLeftButtonDown())
        return;
    const juce::Point<int> at = inEvent.getPosition();
    // A click without movement creates nothing, and the release that ends a move or resize is kept
    // out by the drag mode.
    if (mCreating && mDragMode == kDragNone && at != mCreationStart)
    {
        const int32_t scroll = GetScrollOffset();
        // Adding the scroll offset gives content coordinates: a press at y 20 with the content
        // scrolled by 100 lies at y 120.
        const juce::Point<int> a(mCreationStart.x, mCreationStart.y + scroll);
        const juce::Point<int> b(at.x, at.y + scroll);
        // Minimum and absolute difference allow a drag in any direction, also up and to the left.
        const juce::Rectangle<int> drawn(std::min(a.x, b.x), std::min(a.y, b.y),
                                         std::abs(a.x - b.x), std::abs(a.y - b.y));
        const float zoom = GetZoom();
        Tutorials::TutoZone zone;
        // Guards the divisions against a zoom of zero.
        if (zoom > 0.0f)
            zone.mRect = {Round(static_cast<float>(drawn.getX()) / zoom),
                          Round(static_cast<float>(drawn.getY()) / zoom),
                          Round(static_cast<float>(drawn.getWidth()) / zoom),
                          Round(static_cast<float>(drawn.getHeight()) / zoom)};
        // Derived from the rounded unscaled values so that both rectangles agree, which can shift
        // an edge by a pixel: at zoom 1.5, a drawn x of 100 is stored as 67 and scaled back to
        // 101.
        zone.mScaledRect = {Round(static_cast<float>(zone.mRect.getX()) * zoom),
                            Round(static_cast<float>(zone.mRect.getY()) * zoom),
                            Round(static_cast<float>(zone.mRect.getWidth()) * zoom),
                            Round(static_cast<float>(zone.mRect.getHeight()) * zoom)};
        mZones.push_back(std::move(zone));
        mCreating = false;
    }
    mDragMode = kDragNone;
    // Offsets count from the press, so the next drag has to start from zero; a leftover value
    // would make the zone jump.
    mLastDrag = {};
    setMouseCursor(juce::MouseCursor::NormalCursor);
    Redraw();
}

// The overlay does not scroll itself. It hands the wheel to the viewport's content, or to its
// parent without one, with the event position converted to the receiver's coordinates.
void TutoZoneSelection::mouseWheelMove(const juce::MouseEvent& inEvent,
                                       const juce::MouseWheelDetails& inWheel)
{
    juce::Component* target = nullptr;
    if (mViewport != nullptr)
        target = mViewport->GetViewport().getViewedComponent();
    if (target == nullptr)
        target = getParentComponent();
    if (target != nullptr)
        target->mouseWheelMove(inEvent.getEventRelativeTo(target), inWheel);
}

juce::RectangleList<int> TutoZoneSelection::GetDarkenedArea()
{
    const int32_t scroll = GetScrollOffset();
    juce::RectangleList<int> area;
    if (mViewport != nullptr)
        area.add(mViewport->GetViewport().getViewArea());
    else if (getWidth() >= 1 && getHeight() >= 1)
        area.add(getBounds());
    // The view area and the zones are both in content coordinates here, so they can be subtracted
    // directly. The shift below then brings the result to the screen: with a scroll of 100, a zone
    // at y 150 leaves its gap at y 50.
    for (const Tutorials::TutoZone& zone : mZones)
        area.subtract(zone.mScaledRect);
    area.offsetAll(0, -scroll);
    return area;
}

void TutoZoneSelection::RenderOpenGL()
{
    using namespace juce::gl;
    // The zones are the message thread's: read only while the frame holds its lock.
    if (!juce::MessageManager::existsAndIsLockedByCurrentThread())
        return;
    if (RenderContext* context = GetRenderContext())
        context->ApplyViewport();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom is the height and top is 0, so coordinates are component pixels with y growing
    // downwards, as in JUCE.
    glOrtho(0.0, getWidth(), getHeight(), 0.0, -1.0, 1.0);
    // The rectangles of a RectangleList do not overlap, so no pixel gets the translucent colour
    // twice.
    for (const juce::Rectangle<int>& rect : GetDarkenedArea())
        Widgets::FillRectangleGL(rect.toFloat(), juce::Colour(kDarkColour));
    const auto scroll = static_cast<float>(GetScrollOffset());
    Widgets::SetGLColour(juce::Colour(kZoneColour));
    glLineWidth(3.0f);
    glBegin(GL_LINES);
    for (const Tutorials::TutoZone& zone : mZones)
    {
        const juce::Rectangle<float> r = zone.mScaledRect.toFloat().translated(0.0f, -scroll);
        // Corners run clockwise from the top left. GL_LINES takes vertices in pairs, so the four
        // segments below send eight vertices and name every corner twice.
        const float corners[4][2] = {{r.getX(), r.getY()},
                                     {r.getRight(), r.getY()},
                                     {r.getRight(), r.getBottom()},
                                     {r.getX(), r.getBottom()}};
        // Top, bottom, left and right.
        const int segments[4][2] = {{0, 1}, {3, 2}, {0, 3}, {1, 2}};
        for (const auto& segment : segments)
            for (const int corner : segment)
                glVertex2f(corners[corner][0], corners[corner][1]);
    }
    glEnd();
    // The line width is state of the GL context and would otherwise carry over to whatever draws
    // next.
    glLineWidth(1.0f);
}

void TutoZoneSelection::Draw(juce::Graphics& ioGraphics)
{
    SmartComponent::Draw(ioGraphics);
    const float zoom = GetZoom();
    // The square grows with the zoom: 40 at zoom 1.5 gives 60 pixels, which is also the point
    // height of the number.
    const float side = kLabelSide * zoom;
    for (const Tutorials::TutoZone& zone : mZones)
    {
        if (zone.mId.empty())
            continue;
        const juce::Rectangle<float> square(static_cast<float>(zone.mScaledRect.getX()),
                                            static_cast<float>(zone.mScaledRect.getY()), side,
                                            side);
        ioGraphics.setColour(juce::Colour(kZoneColour));
        ioGraphics.fillRect(square);
        ioGraphics.setColour(juce::Colours::black);
        ioGraphics.setFont(GetTextDrawable().GetBaseFont().withPointHeight(side));
        ioGraphics.drawText(zone.mId, square, juce::Justification::centred, false);
    }
}
} // namespace Talvesk::JuceTalveskLib

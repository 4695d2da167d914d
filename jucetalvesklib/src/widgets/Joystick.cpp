/*
 * Holds two parameter-bound controls: a pad that shows an X and a Y value as one frame of an
 * image, and an editor for a path of draggable points. The pad remembers its values at the press,
 * writes new ones from the total drag distance and picks its frame again in UpdateViewFromModel.
 * The path editor first sorts its parameters into a table of roles; its mouse handlers write to
 * parameters by role, and UpdateViewFromModel uses the same table in reverse to move, show or
 * select points. Values are normalized to 0..1 with Y pointing up, while the screen's Y points
 * down, so the code flips Y wherever it crosses between the two.
 */
#include "jucetalvesklib/src/widgets/Joystick.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/AdsrEnvelopeVocabulary.h"
#include "constants/EnvelopeEditorVocabulary.h"
#include "constants/KeyboardSliderVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributeRows.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/widgets/WidgetImages.h"
#include "jucetalvesklib/src/widgets/sliders/LeadingReal.h"
#include "jucetalvesklib/src/widgets/sliders/SliderCreationSteps.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
Joystick::Joystick(const std::string& inName, const SJoystickAttribute& inAttributes,
                   UI::IParameterControllerGenerator* inGenerator,
                   const std::vector<int32_t>& inIds)
    : SmartComponent(inName), IViewControlled(inGenerator, inIds, this),
      mFrameCount(inAttributes.mFrameCount), mIds(inIds), mRotate(inAttributes.mRotate)
{
    // The first id is X and the second Y; the rest of the class indexes mIds[0] and mIds[1]
    // without checking again.
    if (mIds.size() < 2)
        THROW_EXCEPTION("Joystick " << inName << " needs an X and a Y parameter");
    SetClickOnPress(true);
    mMappingX = GetParamController(mIds[0]).GetValueMapping();
    mMappingY = GetParamController(mIds[1]).GetValueMapping();
    // A mapping given in the description replaces those of both parameters, so the two axes then
    // show the same range.
    if (inAttributes.mMapping)
    {
        mMappingX = *inAttributes.mMapping;
        mMappingY = *inAttributes.mMapping;
    }
    // -1 means that no precision was given and the mappings keep their own.
    if (inAttributes.mPrecision != -1)
        for (MappingTools::ValueMapping* mapping : {&mMappingX, &mMappingY})
        {
            mapping->SetPrecision(inAttributes.mPrecision);
            mapping->SetFinePrecision(1);
        }
    mPressX = ValueOf(0);
    mPressY = ValueOf(1);
    UpdateViewFromModel(-1);
}

// The joystick's attributes. The frame count is read with the image, whose file name may give
// it; the rotation is read once the joystick exists.
struct JoystickRowList
{
    static const UI::AttributeRows<Joystick>& Get()
    {
        using J = Joystick;
        using namespace KeyboardSliderVocabulary;
        static const UI::AttributeRows<J> rows = {
            UI::TableRow(kJoystickImageNbAttributeName, &J::mFrameCount, 0),
            UI::Row(kRotateAttributeName, &J::mRotate, false),
        };
        return rows;
    }
};

// The image, its frame count and the mapping's precision, which the joystick is made with.
SJoystickAttribute Joystick::GetJoystickAttribute(const Node* inNode, UI::SShared& ioShared)
{
    using namespace KeyboardSliderVocabulary;
    SJoystickAttribute record;
    const DrawableXml::Reader read(inNode, ioShared.GetStyleNode(inNode), ioShared);
    if (const auto image = read.Text(kJoystickImageAttributeName))
    {
        record.mImagePath = *image;
        // A count found in the file name wins. Only when there is none does the attribute become
        // required, and its absence then throws.
        std::optional<int32_t> count = FrameCountFromFileName(record.mImagePath);
        if (!count)
        {
            const auto frames = read.Raw(kJoystickImageNbAttributeName);
            if (!frames)
                THROW_EXCEPTION("Attribute (" << kJoystickImageNbAttributeName << ") required not defined");
            count = LeadingDecimal(*frames);
        }
        record.mFrameCount = *count;
    }
    record.mMapping = ReadElementMapping(read.Raw(kJoystickMappingAttributeName),
                                         read.Raw(kJoystickMappingMinAttributeName),
                                         read.Raw(kJoystickMappingMaxAttributeName));
    if (const auto precision = read.Raw(kJoystickMappingPrecisionAttributeName))
        record.mPrecision = LeadingDecimal(*precision);
    return record;
}

std::unique_ptr<UI::SmartComponent> Joystick::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    UI::ParametersAttributes params =
        UI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    const SJoystickAttribute record = GetJoystickAttribute(&ioRequest.mNode, shared);
    auto joystick =
        std::make_unique<Joystick>(ioRequest.mTitle, record, params.mGenerator, params.mIds);
    UI::ApplyRows(JoystickRowList::Get(), UI::RowSource(&ioRequest.mNode, shared), *joystick);
    // The frame shown depends on the rotation.
    joystick->UpdateViewFromModel(-1);
    if (!record.mImagePath.empty())
    {
        if (!joystick->SetAndLoadImage("image", record.mImagePath))
            THROW_EXCEPTION("Can't find image " << record.mImagePath << " for joystick "
                                                << ioRequest.mTitle);
        // Needs the image loaded and the frame index up to date, so it comes after both.
        joystick->SizeFromImage();
    }
    FinishParamBinding(ioRequest, *joystick, *joystick, params);
    return joystick;
}

// An axis without a controller reads as 0.5, which puts the stick in the middle.
float Joystick::ValueOf(size_t inAxis) const
{
    const UI::IParameterController* controller = FindParamController(mIds[inAxis]);
    return controller != nullptr ? controller->GetNormalizedValue() : 0.5f;
}

bool Joystick::IsIgnoringMouse() const
{
    return !isEnabled() && !GetReactToMouseWhenDisabled();
}

bool Joystick::IsAssigning()
{
    return FindParamController(-1) != nullptr && GetMidiAssignable(-1).IsAssigning();
}

int32_t Joystick::ComputeFrameIndex(float inX, float inY) const
{
    // The frames form a square grid of n by n, with n the rounded-down root of the count, and are
    // numbered from 1 row by row. With 100 frames n is 10: x 0.25 gives column 2, y 0.75 is
    // flipped to 0.25 and gives row 2, so the frame is 2 + 10 * 2 + 1 = 23. The clamp matters at x
    // = 1, which would otherwise give column 10.
    const int32_t n = static_cast<int32_t>(std::sqrt(static_cast<double>(std::max(mFrameCount, 0))));
    if (n <= 0)
        return 1;
    const auto cell = [n](double inValue)
    { return std::clamp(static_cast<int32_t>(n * inValue), 0, n - 1); };
    if (!mRotate)
        return cell(inX) + n * cell(1.0 - static_cast<double>(inY)) + 1;
    // Turns the value square by about 45 degrees around its centre and shrinks it by about 0.707,
    // so that it stands on a corner inside the frame grid. The values (1, 1) land at about (1,
    // 0.5), the middle of the right edge, and (0, 1) at about (0.5, 1), the middle of the last
    // row.
    const double a = -0.785379;
    const double k = 0.70710677;
    const double dx = static_cast<double>(inX) - 0.5;
    const double dy = static_cast<double>(inY) - 0.5;
    const double x = 0.5 + k * (std::cos(a) * dx - std::sin(a) * dy);
    const double y = 0.5 + k * (std::sin(a) * dx + std::cos(a) * dy);
    return cell(x) + n * cell(y) + 1;
}

void Joystick::TransformDragOffset(float& ioDx, float& ioDy) const
{
    if (!mRotate)
    {
        // Moving the mouse up lowers the screen coordinate but has to raise the value.
        ioDy = -ioDy;
        return;
    }
    // The inverse of the turn in ComputeFrameIndex: 45 degrees the other way and larger by the
    // root of 2. Dragging 100 pixels to the right gives about 100 on both axes, which moves the
    // values towards (1, 1), the right corner of the diamond. The two constants must change
    // together with those above.
    const float a = 0.785379f;
    const float k = 1.4142135f;
    // Both results need both original offsets, so these are copied before the first one is
    // overwritten.
    const float dx = ioDx;
    const float dy = ioDy;
    ioDx = k * (std::cos(a) * dx - std::sin(a) * dy);
    ioDy = k * (std::sin(a) * dx + std::cos(a) * dy);
}

void Joystick::mouseDown(const juce::MouseEvent& inEvent)
{
    if (IsIgnoringMouse())
        return;
    // A press that finds a gesture still open (a release lost to a modal window) ends it first,
    // so that every Begin has its End.
    if (mEditOpen)
        for (int32_t id : mIds)
            if (UI::IParameterController* controller = FindParamController(id))
                controller->EndGesture();
    for (int32_t id : mIds)
        if (UI::IParameterController* controller = FindParamController(id))
            controller->BeginGesture();
    mEditOpen = true;
    // Shift picks the Y parameter for learning.
    if (UI::IParameterController* clicked = FindParamController(mIds[inEvent.mods.isShiftDown() ? 1 : 0]))
        clicked->SelectForAssignment(inEvent.mods.isRightButtonDown(), false);
    // While a parameter is being assigned the press does not start a drag. The gesture opened
    // above stays open until mouseUp closes it.
    if (IsAssigning())
        return;
    // The drag adds its whole distance to these values instead of stepping from the last event, so
    // rounding does not build up and returning to the start restores them.
    mPressX = ValueOf(0);
    mPressY = ValueOf(1);
    SmartComponent::mouseDown(inEvent);
}

void Joystick::mouseDrag(const juce::MouseEvent& inEvent)
{
    // Without an open edit the press was ignored, for example because the component was disabled
    // then, and the stored press values belong to an earlier drag.
    if (IsIgnoringMouse() || !mEditOpen || IsAssigning())
        return;
    const bool fine = inEvent.mods.isRightButtonDown() || inEvent.mods.isCtrlDown();
    const float range = fine ? kFineRange : kCoarseRange;
    float dx = static_cast<float>(std::lround(inEvent.getDistanceFromDragStartX()));
    float dy = static_cast<float>(std::lround(inEvent.getDistanceFromDragStartY()));
    TransformDragOffset(dx, dy);
    // A press at 0.4 followed by an offset of half the range gives 0.9; an offset of 0.9 of the
    // range would give 1.3 and is held at 1.
    const float x = std::clamp(mPressX + dx / range, 0.0f, 1.0f);
    const float y = std::clamp(mPressY + dy / range, 0.0f, 1.0f);
    if (FindParamController(mIds[0]) != nullptr)
        SetParamValue(mIds[0], x, true);
    if (FindParamController(mIds[1]) != nullptr)
        SetParamValue(mIds[1], y, true);
    TLOG("gui_event", eLogNotice,
         "Joystick::MouseDrag mGuiOldValueNormalizedX=" << mPressX << " - mParamFloatValue=" << x
                                                        << TLOG_VALUE(range) << TLOG_VALUE(dx));
    SmartComponent::mouseDrag(inEvent);
}

void Joystick::mouseUp(const juce::MouseEvent& inEvent)
{
    // A component disabled during the drag still closes what its press opened.
    if (mEditOpen)
    {
        for (int32_t id : mIds)
            if (UI::IParameterController* controller = FindParamController(id))
                controller->EndGesture();
        mEditOpen = false;
    }
    if (IsIgnoringMouse())
        return;
    SmartComponent::mouseUp(inEvent);
}

void Joystick::mouseDoubleClick(const juce::MouseEvent& inEvent)
{
    if (IsAssigning())
        return;
    UI::IParameterController* x = FindParamController(mIds[0]);
    UI::IParameterController* y = FindParamController(mIds[1]);
    // Both axes must be resettable, otherwise neither moves; the stick is not reset by halves.
    if (x == nullptr || y == nullptr || !x->IsResetable() || !y->IsResetable())
        return;
    // With Ctrl the current values are written again in place of the centre.
    if (inEvent.mods.isCtrlDown())
    {
        SetParamValue(mIds[0], x->GetNormalizedValue(), false);
        SetParamValue(mIds[1], y->GetNormalizedValue(), false);
        return;
    }
    SetParamValue(mIds[0], 0.5f, true);
    SetParamValue(mIds[1], 0.5f, true);
}

void Joystick::UpdateViewFromModel(int32_t)
{
    const int32_t index = ComputeFrameIndex(ValueOf(0), ValueOf(1));
    // Values that move within one grid cell keep the same frame, so they cost no repaint. The id
    // is ignored because the frame depends on both axes.
    if (index != mFrameIndex && index > 0)
    {
        mFrameIndex = index;
        repaint();
    }
}

juce::Image Joystick::GetCurrentFrame() const
{
    return StripFrame(GetImage("image"), mFrameCount, mFrameIndex);
}

void Joystick::SizeFromImage()
{
    const juce::Image frame = GetCurrentFrame();
    if (!frame.isValid())
        return;
    // Each dimension already set is kept and only a missing one comes from the frame: a width of
    // 50 with a 100 by 100 frame gives 50 by 100.
    setSize(getWidth() > 0 ? getWidth() : frame.getWidth(),
            getHeight() > 0 ? getHeight() : frame.getHeight());
}

void Joystick::Draw(juce::Graphics& ioGraphics)
{
    if (mFrameCount == 0)
        return;
    const juce::Image frame = GetCurrentFrame();
    if (!frame.isValid())
        return;
    const juce::Rectangle<float> bounds = getLocalBounds().toFloat();
    // The frame is scaled to the bounds. The silhouettes below use the same rectangle so that they
    // cover it exactly, and the hover colour goes on last, above the one for learning.
    ioGraphics.drawImage(frame, bounds);
    if (FindParamController(-1) != nullptr)
    {
        const UI::MidiAssignable& learn = GetMidiAssignable(-1);
        if (learn.PaintMidiLearnOverlay(ioGraphics))
            DrawSilhouette(ioGraphics, frame, bounds, juce::Colour(learn.GetMidiLearnOverlayColour()));
    }
    if (const juce::Colour hover = ActiveHoverColour(*this); hover.getAlpha() != 0)
        DrawSilhouette(ioGraphics, frame, bounds, hover);
}

std::string Joystick::GetValueText(int32_t inAxis)
{
    // An axis other than 0 or 1 gives "0" without touching a parameter.
    if (inAxis != 0 && inAxis != 1)
        return "0";
    const MappingTools::ValueMapping& mapping = inAxis == 0 ? mMappingX : mMappingY;
    return MappingTools::FormatParamValue(
        mapping.ToValue(ValueOf(static_cast<size_t>(inAxis))), mapping.GetPrecision());
}

void Joystick::GetParamDisplayInfos(std::vector<UI::ParamDisplayInfo>& outInfos)
{
    outInfos.clear();
    // Both axes share one entry under the X parameter's id, with three decimals whatever the
    // mapping's precision. Text such as "X:0.500, Y:0.250" takes 16 characters; snprintf cuts
    // longer text at 29 and still ends it with a zero.
    char text[30];
    std::snprintf(text, sizeof(text), "X:%.3f, Y:%.3f",
                  static_cast<double>(mMappingX.ToValue(ValueOf(0))),
                  static_cast<double>(mMappingY.ToValue(ValueOf(1))));
    UI::ParamDisplayInfo info;
    info.mParamId = mIds[0];
    info.mTitle = GetTooltipName();
    info.mValueText = text;
    outInfos.push_back(std::move(info));
}

void Joystick::SetFrameCount(int32_t inCount)
{
    if (inCount == mFrameCount)
        return;
    mFrameCount = inCount;
    repaint();
}

void Joystick::SetRotate(bool inRotate)
{
    if (inRotate == mRotate)
        return;
    mRotate = inRotate;
    repaint();
}

const UI::AttributesTable& Joystick::GetAttributes() const
{
    // Built on the first call and shared by all joysticks afterwards, so nothing in it may depend
    // on the values of one instance.
    static const UI::AttributesTable table = [this]
    {
        UI::AttributesTable t("joystick", SmartComponent::GetAttributes());
        UI::AddRows(JoystickRowList::Get(), t);
        return t;
    }();
    return table;
}

namespace
{
// Indexed by the numeric value of Role, so the order must follow that enumeration. The texts are
// searched for inside parameter names, case included; "Rate Synced" is not part of "Rate
// UnSynced", which keeps those two apart.
const char* const kPathRoleNames[JoystickPath::kRoleCount] = {
    "First Point X",           "First Point Y",       "First Point Rate Synced",
    "First Point Rate UnSynced", "Last Active Point Index", "Feedback Next Point",
    "Feedback Position In Segment", "Edited Point",  "Edited X",
    "Edited Y",                "Edited Rate Synced",  "Edited Rate UnSynced"};

// Layout of the role table: four blocks with one entry per point (X, Y, synced rate, unsynced
// rate), then eight single entries, for which the point is ignored. With 8 points, X of point 3 is
// entry 3, Y of point 3 is entry 11 and the last active index is entry 32, in a table of 40.
size_t RoleEntry(JoystickPath::Role inRole, int inPoints, int inPoint)
{
    const auto n = static_cast<size_t>(inPoints);
    if (inRole <= JoystickPath::kRateUnSynced)
        return static_cast<size_t>(inRole) * n + static_cast<size_t>(inPoint);
    return 4 * n + (static_cast<size_t>(inRole) - JoystickPath::kLastActive);
}
} // namespace

std::vector<int32_t> JoystickPath::BuildRoleTable(const std::vector<std::string>& inNames,
                                                  const std::vector<int32_t>& inIds, int inPoints)
{
    const int n = std::max(inPoints, 0);
    // -1 marks a role that no parameter fills; the helpers below treat it as absent.
    std::vector<int32_t> table(4 * static_cast<size_t>(n) + 8, -1);
    for (size_t p = 0; p < inIds.size() && p < inNames.size(); ++p)
        for (size_t role = 0; role < kRoleCount; ++role)
        {
            if (inNames[p].find(kPathRoleNames[role]) == std::string::npos)
                continue;
            const auto r = static_cast<Role>(role);
            if (r <= kRateUnSynced)
                for (int i = 0; i < n; ++i)
                    table[RoleEntry(r, n, i)] = inIds[p] + i;
            else
                table[RoleEntry(r, n, 0)] = inIds[p];
            // A parameter fills one role at most, the first whose text its name contains.
            break;
        }
    // The positions and the two feedback values are mandatory. Rates, last active index and the
    // edited values may be missing and then stay at -1.
    for (int i = 0; i < n; ++i)
        if (table[RoleEntry(kX, n, i)] == -1 || table[RoleEntry(kY, n, i)] == -1)
            THROW_EXCEPTION("JoystickPath mandatory X or Y param missing");
    if (table[RoleEntry(kFeedbackNext, n, 0)] == -1 || table[RoleEntry(kFeedbackPosition, n, 0)] == -1)
        THROW_EXCEPTION("JoystickPath mandatory feedback param missing");
    return table;
}

JoystickPath::JoystickPath(const std::string& inName, UI::IParameterControllerGenerator* inGenerator,
                           const std::vector<int32_t>& inIds, int inPoints, int inMinPoints)
    : SmartComponent(inName), IViewControlled(inGenerator, inIds, this), mPointCount(inPoints),
      mMinPoints(inMinPoints), mRandom(static_cast<uint32_t>(std::time(nullptr)))
{
    // IndexValue divides by the count less one, and GenerateRandomPath takes a remainder by it, so
    // a single point would divide by zero.
    if (mPointCount < 2)
        THROW_EXCEPTION("JoystickPath " << inName << ": nb-points must be at least 2, got " << mPointCount);
    std::vector<std::string> names;
    // A slot without a controller still adds an empty name, because BuildRoleTable pairs names and
    // ids by position.
    for (const UI::ParamSlot& slot : GetParamSlots())
        names.push_back(slot.mController != nullptr ? slot.mController->GetName() : std::string());
    mRoles = BuildRoleTable(names, inIds, mPointCount);
    // Only the first parameter of each per-point block is named; the others are bound here.
    std::vector<int32_t> unbound;
    for (int32_t id : mRoles)
        if (id != -1 && std::find(inIds.begin(), inIds.end(), id) == inIds.end() &&
            std::find(unbound.begin(), unbound.end(), id) == unbound.end())
            unbound.push_back(id);
    if (!unbound.empty())
        Init(unbound);
    mPointStyle.mColour = juce::Colour(0xffd3d3d3);
    mPointStyle.mBorderThickness = 1.0f;
    for (int i = 0; i < mPointCount; ++i)
    {
        auto point = std::make_unique<DraggablePoint>(std::to_string(i), this, i, juce::Point<int>(40, 40));
        point->setSize(80, 80);
        point->setInterceptsMouseClicks(true, true);
        point->SetCircled(i == 0);
        // The points start hidden and are shown when the last active index arrives. The component
        // tree does not own them here; mPoints does.
        addChildComponent(point.get());
        mPoints.push_back(std::move(point));
    }
    RegisterSlot<void()>("ResetPath", UI::SlotFunction<void()>([this] { ResetPath(); }));
    RegisterSlot<void()>("GenerateRandomPath", UI::SlotFunction<void()>([this] { GenerateRandomPath(); }));
}

JoystickPath::~JoystickPath() = default;

std::unique_ptr<UI::SmartComponent> JoystickPath::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    const DrawableXml::Reader read(&ioRequest.mNode, shared.GetStyleNode(&ioRequest.mNode), shared);
    // Counts and indices are read up to their first non-digit.
    const auto integer = [&](std::string_view inName, int inDefault)
    {
        const std::optional<std::string> text = read.Raw(inName);
        return text ? LeadingDecimal(*text) : inDefault;
    };
    UI::ParametersAttributes params =
        UI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    // Without a point count the default of 0 makes the constructor throw, so that attribute is in
    // effect required; the minimum falls back to 1.
    auto path = std::make_unique<JoystickPath>(ioRequest.mTitle, params.mGenerator, params.mIds,
                                               integer(EnvelopeEditorVocabulary::kNbPointsAttributeName, 0),
                                               integer(EnvelopeEditorVocabulary::kMinPointsAttributeName, 1));
    DraggablePoint::GetDraggablePointAttribute(*path, &ioRequest.mNode, shared);
    if (read.Has(AdsrEnvelopeVocabulary::kPtImgIndexAttributeName))
    {
        const int index = integer(AdsrEnvelopeVocabulary::kPtImgIndexAttributeName, -1);
        // An index outside the points is ignored, and no point gets an image.
        if (index >= 0 && index < path->GetPointCount())
        {
            DraggablePoint& point = path->GetPoint(static_cast<size_t>(index));
            point.SetDisplayImage(true);
            if (const auto image = read.Text(AdsrEnvelopeVocabulary::kPtImgAttributeName))
                point.SetImage("bg-image", *image);
        }
    }
    if (const auto colour = read.Colour(EnvelopeEditorVocabulary::kSegmentColorAttributeName))
        path->mSegmentColour = *colour;
    return path;
}

int32_t JoystickPath::RoleId(Role inRole, int inPoint) const
{
    if (inPoint < 0 || inPoint >= mPointCount)
        return -1;
    return mRoles[RoleEntry(inRole, mPointCount, inPoint)];
}

UI::IParameterController* JoystickPath::Controller(int32_t inId) const
{
    // -1 stands for a missing role here, yet FindParamController accepts -1 as a request of its
    // own, as Joystick::IsAssigning shows. Passed on, it could reach an unrelated parameter.
    return inId == -1 ? nullptr : FindParamController(inId);
}

float JoystickPath::Value(int32_t inId) const
{
    const UI::IParameterController* controller = Controller(inId);
    return controller != nullptr ? controller->GetValue() : 0.0f;
}

int JoystickPath::Discrete(int32_t inId) const
{
    const UI::IParameterController* controller = Controller(inId);
    return controller != nullptr ? controller->GetCurrentItemIndex() : 0;
}

void JoystickPath::Write(int32_t inId, float inValue, bool inNotify)
{
    if (UI::IParameterController* controller = Controller(inId))
        controller->SetValueFromGui(inValue, inNotify);
}

float JoystickPath::IndexValue(int inIndex) const
{
    // Point indices are stored as normalized values: with 8 points, index 7 is 1.0 and index 3
    // about 0.43. Discrete goes the other way through the controller's item index.
    return static_cast<float>(inIndex) / static_cast<float>(mPointCount - 1);
}

int32_t JoystickPath::NextDraw()
{
    return std::uniform_int_distribution<int32_t>(0, kRandomMax)(mRandom);
}

void JoystickPath::ClampToUnitSquare(float& ioX, float& ioY) const
{
    const auto clamp = [](float inValue)
    { return !(inValue >= 0.0f) ? 0.0f : std::min(inValue, 1.0f); };
    ioX = clamp(ioX);
    ioY = clamp(ioY);
}

int JoystickPath::GetPointSize() const
{
    return static_cast<int>(80.0f * mZoom);
}

void JoystickPath::PlacePoint(size_t inIndex, float inX, float inY)
{
    if (inIndex >= mPoints.size())
        return;
    // Centres stay half a point away from the edges so that a point is never cut off. With a width
    // of 480 and a point size of 80, x 0 lies at 40, 0.5 at 240 and 1 at 440.
    const float s = static_cast<float>(GetPointSize());
    mPoints[inIndex]->SetCentre(s / 2.0f + inX * (static_cast<float>(getWidth()) - s),
                                s / 2.0f + inY * (static_cast<float>(getHeight()) - s));
}

// The reverse of PlacePoint with Y flipped: at a height of 480 and a point size of 80, a centre at
// 140 gives 1 - 100 / 400 = 0.75. The minimum of 1 avoids dividing by zero when the component is
// no larger than a point. Results can leave 0..1, so callers clamp them.
juce::Point<float> JoystickPath::ToValues(juce::Point<int> inCentre) const
{
    const float s = static_cast<float>(GetPointSize());
    const float w = std::max(static_cast<float>(getWidth()) - s, 1.0f);
    const float h = std::max(static_cast<float>(getHeight()) - s, 1.0f);
    return {(static_cast<float>(inCentre.x) - s / 2.0f) / w, 1.0f - (static_cast<float>(inCentre.y) - s / 2.0f) / h};
}

void JoystickPath::UpdateViewFromModel(int32_t inParamId)
{
    const auto it = std::find(mRoles.begin(), mRoles.end(), inParamId);
    // -1 has to be excluded first, because the search would find it at the entry of any unfilled
    // role.
    if (inParamId != -1 && it != mRoles.end())
    {
        const auto entry = static_cast<size_t>(it - mRoles.begin());
        const auto n = static_cast<size_t>(mPointCount);
        const int32_t edited = RoleId(kEditedPoint);
        // The parameter holds the index of the last visible point, not their number, so a minimum
        // of 3 points means at least index 2.
        if (entry == RoleEntry(kLastActive, mPointCount, 0))
        {
            // An index past the points names none: the last point is the most.
            mLastActive = std::clamp(std::max(mMinPoints - 1, Discrete(inParamId)), 0, mPointCount - 1);
            for (int i = 0; i < mPointCount; ++i)
                mPoints[static_cast<size_t>(i)]->setVisible(i <= mLastActive);
            // The selection follows: with one point left it goes to point 0, and with more it
            // leaves point 0 for point 1.
            if (edited != -1)
            {
                if (mLastActive == 0)
                    Write(edited, 0.0f, true);
                else if (mEditedPoint == 0)
                    Write(edited, IndexValue(1), true);
            }
        }
        else if (entry == RoleEntry(kEditedPoint, mPointCount, 0))
        {
            const int v = Discrete(inParamId);
            // An index beyond the visible points is corrected by writing the nearest allowed one;
            // the selection itself is not changed in that case.
            if (mLastActive != 0 && v > mLastActive)
                Write(inParamId, IndexValue(mLastActive), true);
            else if (mLastActive == 0 && v != 0)
                Write(inParamId, 0.0f, true);
            else if (v != mEditedPoint && v >= 0 && v < mPointCount)
            {
                mPoints[static_cast<size_t>(mEditedPoint)]->SetCircled(false);
                mPoints[static_cast<size_t>(v)]->SetCircled(true);
                mEditedPoint = v;
                // The edited values mirror the selected point, so controls bound to them show
                // whichever point is chosen. They are copied with notification off, unlike a
                // change made by the user.
                const Role proxies[] = {kEditedX, kEditedY, kEditedRateSynced, kEditedRateUnSynced};
                const Role sources[] = {kX, kY, kRateSynced, kRateUnSynced};
                for (size_t k = 0; k < 4; ++k)
                    if (RoleId(proxies[k]) != -1)
                        Write(RoleId(proxies[k]), Value(RoleId(sources[k], v)), false);
            }
        }
        else if (entry >= RoleEntry(kEditedX, mPointCount, 0))
        {
            const Role sources[] = {kX, kY, kRateSynced, kRateUnSynced};
            // The opposite direction: a change of an edited value goes to the selected point's own
            // parameter. With 8 points the edited X is entry 36, so entry 37 gives 1 and writes
            // the point's Y.
            const size_t k = entry - RoleEntry(kEditedX, mPointCount, 0);
            Write(RoleId(sources[k], mEditedPoint), Value(inParamId), true);
        }
        else if (entry == RoleEntry(kFeedbackNext, mPointCount, 0))
            mFeedbackNext = Discrete(inParamId);
        else if (entry == RoleEntry(kFeedbackPosition, mPointCount, 0))
            mFeedbackPosition = Value(inParamId);
        else if (entry < 2 * n)
        {
            // The remainder is the point and the block tells the axis: with 8 points, entry 11 is
            // Y of point 3. Both coordinates are read again because placing the point needs the
            // pair.
            const int i = static_cast<int>(entry % n);
            float x = Value(RoleId(kX, i));
            float y = 1.0f - Value(RoleId(kY, i));
            ClampToUnitSquare(x, y);
            PlacePoint(static_cast<size_t>(i), x, y);
            const Role proxy = entry < n ? kEditedX : kEditedY;
            if (i == mEditedPoint && RoleId(proxy) != -1)
                Write(RoleId(proxy), Value(inParamId), false);
        }
        else if (entry < 4 * n)
        {
            const int i = static_cast<int>(entry % n);
            const Role proxy = entry < 3 * n ? kEditedRateSynced : kEditedRateUnSynced;
            if (i == mEditedPoint && RoleId(proxy) != -1)
                Write(RoleId(proxy), Value(inParamId), false);
        }
    }
    // Runs for ids without a role too, so a call with -1 still redraws.
    repaint(GetPaintingBounds() - getPosition());
}

void JoystickPath::LayoutChildren()
{
    // The zoom comes first because the point size is derived from it, and PlacePoint uses that
    // size for its margins.
    mZoom = GetScaleFactor();
    const int s = GetPointSize();
    for (size_t i = 0; i < mPoints.size(); ++i)
    {
        mPoints[i]->setSize(s, s);
        PlacePoint(i, Value(RoleId(kX, static_cast<int>(i))), 1.0f - Value(RoleId(kY, static_cast<int>(i))));
    }
    repaint();
}

void JoystickPath::RemoveLastPoint()
{
    // Stops at 0, so the first point always remains; the callers check the configured minimum
    // beforehand. The new last point becomes the selected one.
    mLastActive = std::max(mLastActive - 1, 0);
    const float v = IndexValue(mLastActive);
    Write(RoleId(kLastActive), v, true);
    if (RoleId(kEditedPoint) != -1)
        Write(RoleId(kEditedPoint), v, true);
}

void JoystickPath::mouseDown(const juce::MouseEvent& inEvent)
{
    if (inEvent.mods.isRightButtonDown())
    {
        // With a minimum of 2 points the last index may not fall below 1, so at index 1 the right
        // click does nothing.
        if (mLastActive > mMinPoints - 1)
            RemoveLastPoint();
        return;
    }
    if (!inEvent.mods.isLeftButtonDown() || mLastActive >= mPointCount - 1)
        return;
    const juce::Point<float> at = ToValues(inEvent.getPosition());
    // Raised before any write, because UpdateViewFromModel pulls a selection beyond mLastActive
    // back. The selection is written ahead of the last active index for a similar reason: if point
    // 0 were still selected, that update would choose point 1.
    ++mLastActive;
    const int k = mLastActive;
    if (RoleId(kEditedPoint) != -1)
        Write(RoleId(kEditedPoint), IndexValue(k), true);
    Write(RoleId(kLastActive), IndexValue(k), true);
    float x = at.x;
    float y = at.y;
    ClampToUnitSquare(x, y);
    Write(RoleId(kX, k), x, true);
    Write(RoleId(kY, k), y, true);
}

void JoystickPath::OnPointPressed(DraggablePoint&, int inIndex, juce::Point<int>, const juce::MouseEvent& inEvent)
{
    if (inEvent.mods.isRightButtonDown())
    {
        // A right click on any point removes the last one of the path, not the one under the
        // mouse.
        if (mLastActive > mMinPoints - 1)
            RemoveLastPoint();
        return;
    }
    if (inEvent.mods.isLeftButtonDown() && RoleId(kEditedPoint) != -1)
        Write(RoleId(kEditedPoint), IndexValue(inIndex), true);
}

void JoystickPath::OnPointDragged(DraggablePoint&, int inIndex, juce::Point<int> inPosition,
                                  const juce::MouseEvent& inEvent)
{
    if (inIndex < 0 || inIndex >= mPointCount)
        return;
    const juce::Point<float> at = ToValues(inPosition);
    float x = at.x;
    float y = at.y;
    const float firstX = Value(RoleId(kX));
    const float firstY = Value(RoleId(kY));
    // A point dropped close to the first one on both axes takes its exact position, so the path
    // can be closed; Shift turns this off. The first point itself does not snap, as it would never
    // get away from its own place.
    if (inIndex != 0 && !inEvent.mods.isShiftDown() && std::abs(x - firstX) < kSnapDistance &&
        std::abs(y - firstY) < kSnapDistance)
    {
        x = firstX;
        y = firstY;
    }
    else
        ClampToUnitSquare(x, y);
    Write(RoleId(kX, inIndex), x, true);
    Write(RoleId(kY, inIndex), y, true);
}

void JoystickPath::OnPointDoubleClicked(DraggablePoint&, int inIndex, const juce::MouseEvent&)
{
    // Only the first point has a reset position, the centre.
    if (inIndex != 0)
        return;
    Write(RoleId(kX), 0.5f, true);
    Write(RoleId(kY), 0.5f, true);
}

void JoystickPath::ResetPath()
{
    // Shortens the path to its minimum and gives the rates their defaults; positions are left
    // alone.
    Write(RoleId(kLastActive), IndexValue(std::max(mMinPoints - 1, 0)), true);
    for (const Role role : {kRateUnSynced, kRateSynced})
    {
        const UI::IParameterController* first = Controller(RoleId(role));
        if (first == nullptr)
            continue;
        // The default of the first point's rate is used for all points, hidden ones included, so a
        // point added later starts from it too.
        const float value = first->GetDefaultValue();
        for (int i = 0; i < mPointCount; ++i)
            Write(RoleId(role, i), value, false);
    }
}

void JoystickPath::GenerateRandomPath()
{
    // Gives a last index from 1 to the highest: with 8 points the remainder by 7 is 0 to 6, plus
    // 1. The path thus has at least one segment, and point 0 keeps its position.
    const int k = NextDraw() % (mPointCount - 1) + 1;
    Write(RoleId(kLastActive), IndexValue(k), true);
    const auto scaled = [this] { return static_cast<float>(NextDraw()) / static_cast<float>(kRandomMax); };
    for (int i = 1; i <= k; ++i)
    {
        Write(RoleId(kX, i), scaled(), true);
        Write(RoleId(kY, i), scaled(), true);
        // One draw serves both rates, so the synced and unsynced values of a point match.
        const float rate = scaled();
        Write(RoleId(kRateSynced, i), rate, true);
        Write(RoleId(kRateUnSynced, i), rate, true);
    }
}

void JoystickPath::Draw(juce::Graphics& ioGraphics)
{
    SmartComponent::Draw(ioGraphics);
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    ioGraphics.setColour(juce::Colour(0xffd3d3d3).withAlpha(static_cast<juce::uint8>(89)));
    ioGraphics.drawLine(w / 2.0f, 0.0f, w / 2.0f, h, 4.0f * mZoom);
    ioGraphics.drawLine(0.0f, h / 2.0f, w, h / 2.0f, 4.0f * mZoom);
    const auto centre = [this](int inIndex)
    {
        const DraggablePoint& point = *mPoints[static_cast<size_t>(inIndex)];
        // Points are square, so the width serves for both halves.
        return juce::Point<float>(static_cast<float>(point.getX()) + static_cast<float>(point.getWidth()) / 2.0f,
                                  static_cast<float>(point.getY()) + static_cast<float>(point.getWidth()) / 2.0f);
    };
    ioGraphics.setColour(mSegmentColour);
    for (int j = 0; j < mLastActive && j + 1 < mPointCount; ++j)
        ioGraphics.drawLine(juce::Line<float>(centre(j), centre(j + 1)), 4.0f * mZoom);
    const int next = mFeedbackNext;
    // The feedback value names the point being approached, so 0 has no segment leading to it.
    // Point 1 at position 0 is the very start of the path, where no dot is shown.
    if (next <= 0 || next >= mPointCount || (next == 1 && mFeedbackPosition == 0.0f))
        return;
    // Blends the two ends of the segment: at position 0.25 the dot lies a quarter of the way from
    // the previous point to the next.
    const juce::Point<float> dot = centre(next - 1) * (1.0f - mFeedbackPosition) + centre(next) * mFeedbackPosition;
    const float d = 25.0f * mZoom;
    ioGraphics.fillEllipse(dot.x - d / 2.0f, dot.y - d / 2.0f, d, d);
}

bool RegisterJoystickWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"joystick", {}, 0, &Joystick::Create});
    return batch.Accepted();
}

bool RegisterJoystickPathWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"joystick-path", {}, 0, &JoystickPath::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets

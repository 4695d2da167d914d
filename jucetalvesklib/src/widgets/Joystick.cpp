#include "jucetalvesklib/src/widgets/Joystick.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/WidgetImages.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
std::string Attr(const rapidxml::xml_attribute<char>* inAttribute)
{
    return std::string(inAttribute->value(), inAttribute->value_size());
}
} // namespace

Joystick::Joystick(const std::string& inName, const SJoystickAttribute& inAttributes,
                   UI::IParameterControllerGenerator* inGenerator,
                   const std::vector<int32_t>& inIds)
    : SmartComponent(inName), IViewControlled(inGenerator, inIds, this),
      mFrameCount(inAttributes.mFrameCount), mIds(inIds), mRotate(inAttributes.mRotate)
{
    if (mIds.size() < 2)
        THROW_EXCEPTION("Joystick " << inName << " needs an X and a Y parameter");
    SetClickOnPress(true);
    mMappingX = GetParamController(mIds[0]).GetValueMapping();
    mMappingY = GetParamController(mIds[1]).GetValueMapping();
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

SJoystickAttribute Joystick::GetJoystickAttribute(const Node* inNode, UI::SShared& ioShared)
{
    SJoystickAttribute record;
    const Node* style = ioShared.GetStyleNode(inNode);
    if (const auto* image = XMLUtils::FindAttribute("image", inNode, style))
    {
        record.mImagePath = ioShared.ExpandConstants(Attr(image));
        std::optional<int32_t> count = FrameCountFromFileName(record.mImagePath);
        if (!count)
        {
            const auto* frames = XMLUtils::FindAttribute("image-nb", inNode, style);
            if (frames == nullptr)
                THROW_EXCEPTION("Attribute (" << "image-nb" << ") required not defined");
            count = LeadingDecimal(Attr(frames));
        }
        record.mFrameCount = *count;
    }
    if (const auto* precision = XMLUtils::FindAttribute("mapping-precision", inNode, style))
        record.mPrecision = LeadingDecimal(Attr(precision));
    if (const auto* rotate = XMLUtils::FindAttribute("rotate", inNode, style))
        record.mRotate = xml_tools::GetBoolAttribute(rotate, inNode->name());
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
    if (!record.mImagePath.empty())
    {
        if (!joystick->SetAndLoadImage("image", record.mImagePath))
            THROW_EXCEPTION("Can't find image " << record.mImagePath << " for joystick "
                                                << ioRequest.mTitle);
        joystick->SizeFromImage();
    }
    return joystick;
}

float Joystick::ValueOf(size_t inAxis) const
{
    const UI::IParameterController* controller = FindParamController(mIds[inAxis]);
    return controller != nullptr ? controller->GetNormalizedValue() : 0.5f;
}

bool Joystick::IsIgnoringMouse() const
{
    return !isEnabled() && !GetReactToMouseWhenDisabled();
}

int32_t Joystick::ComputeFrameIndex(float inX, float inY) const
{
    const int32_t n = static_cast<int32_t>(std::sqrt(static_cast<double>(std::max(mFrameCount, 0))));
    if (n <= 0)
        return 1;
    const auto cell = [n](double inValue)
    { return std::clamp(static_cast<int32_t>(n * inValue), 0, n - 1); };
    if (!mRotate)
        return cell(inX) + n * cell(1.0 - static_cast<double>(inY)) + 1;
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
        ioDy = -ioDy;
        return;
    }
    const float a = 0.785379f;
    const float k = 1.4142135f;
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
    mPressX = ValueOf(0);
    mPressY = ValueOf(1);
    SmartComponent::mouseDown(inEvent);
}

void Joystick::mouseDrag(const juce::MouseEvent& inEvent)
{
    if (IsIgnoringMouse() || !mEditOpen)
        return;
    const bool fine = inEvent.mods.isRightButtonDown() || inEvent.mods.isCtrlDown();
    const float range = fine ? kFineRange : kCoarseRange;
    float dx = static_cast<float>(std::lround(inEvent.getDistanceFromDragStartX()));
    float dy = static_cast<float>(std::lround(inEvent.getDistanceFromDragStartY()));
    TransformDragOffset(dx, dy);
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
    UI::IParameterController* x = FindParamController(mIds[0]);
    UI::IParameterController* y = FindParamController(mIds[1]);
    if (x == nullptr || y == nullptr || !x->IsResetable() || !y->IsResetable())
        return;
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
    ioGraphics.drawImage(frame, getLocalBounds().toFloat());
}

std::string Joystick::GetValueText(int32_t inAxis)
{
    if (inAxis != 0 && inAxis != 1)
        return "0";
    const MappingTools::ValueMapping& mapping = inAxis == 0 ? mMappingX : mMappingY;
    return MappingTools::FormatParamValue(
        mapping.ToValue(ValueOf(static_cast<size_t>(inAxis))), mapping.GetPrecision());
}

void Joystick::GetParamDisplayInfos(std::vector<UI::ParamDisplayInfo>& outInfos)
{
    outInfos.clear();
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
    static const UI::AttributesTable table = [this]
    {
        UI::AttributesTable t("joystick", SmartComponent::GetAttributes());
        t.AddAccessorAttribute("image-nb", &Joystick::GetFrameCount, &Joystick::SetFrameCount, 0);
        t.AddAccessorAttribute("rotate", &Joystick::GetRotate, &Joystick::SetRotate, false);
        return t;
    }();
    return table;
}
} // namespace Talvesk::JuceTalveskLib::Widgets

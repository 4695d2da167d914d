/*
 * Shows a row of pictures, one per column, each standing higher the larger its parameter's value,
 * and edits them with the mouse. UpdateAfterChildrenLoading builds the sliders and records the
 * reference width; until then mLoaded keeps layout, updates and edits idle. Positions are worked
 * out at the reference size, and a transform scales them to the present width. Edit writes the
 * parameter of the chosen column, and UpdateViewFromModel moves its picture. When the numbers of
 * parameters and sliders differ, the widget is inert: pictures rest at the middle and the mouse
 * does nothing.
 */
#include "jucetalvesklib/src/widgets/editors/OrvelleWaveDrawer.h"

#include <algorithm>
#include <cmath>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/WidgetImages.h"
#include "jucetalvesklib/src/widgets/editors/EditorParams.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
// A negative slider count becomes 0 before the cast, which would otherwise wrap it to a huge size.
OrvelleWaveDrawer::OrvelleWaveDrawer(const std::string& inName, UI::IParameterControllerGenerator* inGenerator,
                                     const std::vector<int32_t>& inIds, const std::string& inImage, int inSliders)
    : SmartComponent(inName), IViewControlled(inGenerator, inIds, this), mImage(inImage),
      mSliderCount(std::max(inSliders, 0)), mInert(inIds.size() != static_cast<size_t>(std::max(inSliders, 0)))
{
}

std::unique_ptr<UI::SmartComponent> OrvelleWaveDrawer::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    UI::ParametersAttributes params =
        UI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    const auto* image = ioRequest.mNode.first_attribute("image");
    if (image == nullptr)
        THROW_EXCEPTION("Attribute (" << "image" << ") required not defined");
    const auto* sliders = ioRequest.mNode.first_attribute("nb-sliders");
    if (sliders == nullptr)
        THROW_EXCEPTION("Attribute (" << "nb-sliders" << ") required not defined");
    return std::make_unique<OrvelleWaveDrawer>(
        ioRequest.mTitle, params.mGenerator, params.mIds, std::string(image->value(), image->value_size()),
        LeadingDecimal(std::string_view(sliders->value(), sliders->value_size())));
}

void OrvelleWaveDrawer::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // The width at this moment counts as scale 1, and mBaseX is laid out in it.
    mReferenceWidth = getWidth();
    const std::string name = getName().toStdString();
    for (int i = 0; i < mSliderCount; ++i)
    {
        // Slider names and image indexes count from 1, while columns count from 0.
        auto slider = std::make_unique<UI::SmartComponent>(name + "Slider" + std::to_string(i + 1));
        const std::string path = mImage + "[" + std::to_string(i + 1) + "]";
        if (!slider->SetImage("bg-image", path))
            THROW_EXCEPTION("Can't find image " << path << " for orvelle-wavedrawer " << name);
        const juce::Image picture = slider->GetImage("bg-image");
        // The picture sets the size only when the slider has none yet.
        if (picture.isValid() && slider->getWidth() == 0 && slider->getHeight() == 0)
            slider->setSize(picture.getWidth(), picture.getHeight());
        // Clicks must fall through to this component, which picks the column itself.
        slider->setInterceptsMouseClicks(false, false);
        UI::SmartComponent* raw = slider.get();
        addAndMakeVisible(raw);
        // Ownership passes on here; mSliders keeps only the bare pointer, to move the slider
        // later.
        AddChild(slider.release());
        mSliders.push_back(raw);
        // Columns share 98% of the width: at 500 pixels with 10 sliders the step is 49, so column
        // 3 starts at 147. Reposition reads this entry, so it must be added first.
        mBaseX.push_back(juce::roundToInt(static_cast<float>(mReferenceWidth) * 0.98f * static_cast<float>(i) /
                                          static_cast<float>(mSliderCount)));
        Reposition(static_cast<size_t>(i));
    }
    mLoaded = true;
}

float OrvelleWaveDrawer::ScaleToReference() const
{
    // Falls back to 1 while either width is zero, because Reposition and ColumnAt divide by the
    // result.
    return mReferenceWidth > 0 && getWidth() > 0 ? static_cast<float>(getWidth()) / static_cast<float>(mReferenceWidth)
                                                 : 1.0f;
}

void OrvelleWaveDrawer::Reposition(size_t inColumn)
{
    if (inColumn >= mSliders.size())
        return;
    const float v = mInert ? 0.5f : ValueAt(*this, inColumn, 0.5f);
    const float e = 1.0f - v;
    UI::SmartComponent* slider = mSliders[inColumn];
    // Columns lean: a lower picture sits up to 1.5% further right. A base of 300 gives 300 at
    // value 1 and 304 at value 0.
    const int x = static_cast<int>((e * 0.015f + 1.0f) * static_cast<float>(mBaseX[inColumn]));
    const float unscaledHeight = static_cast<float>(getHeight()) / ScaleToReference();
    // At value 1 the picture touches the top, at 0 the bottom. With an unscaled height of 200 and
    // a picture of 40, 0.25 gives 160 x 0.75 = 120.
    const int y = static_cast<int>((unscaledHeight - static_cast<float>(slider->getHeight())) * e);
    slider->setTopLeftPosition(x, y);
}

void OrvelleWaveDrawer::LayoutChildren()
{
    if (!mLoaded)
        return;
    const float scale = ScaleToReference();
    for (size_t i = 0; i < mSliders.size(); ++i)
    {
        // The transform scales the position along with the picture, which is why Reposition works
        // in unscaled coordinates.
        mSliders[i]->setTransform(juce::AffineTransform::scale(scale));
        Reposition(i);
    }
}

void OrvelleWaveDrawer::UpdateViewFromModel(int32_t inParamId)
{
    if (mInert || !mLoaded)
        return;
    const auto& slots = GetParamSlots();
    // An id may stand in several columns, so the search goes on after a match; -1 refreshes them
    // all.
    for (size_t i = 0; i < slots.size() && i < mSliders.size(); ++i)
        if (slots[i].mParamId == inParamId || inParamId == -1)
            Reposition(i);
}

int OrvelleWaveDrawer::ColumnAt(float inX, float inY) const
{
    if (mBaseX.empty())
        return 0;
    const float height = static_cast<float>(std::max(getHeight(), 1));
    const float x = inX / ScaleToReference();
    int best = 0;
    float bestDistance = 0.0f;
    for (size_t k = 0; k < mBaseX.size(); ++k)
    {
        // Repeats the lean from Reposition, with the pointer's height in place of the value, so
        // that the nearest column is judged at the level of the mouse.
        const int column = static_cast<int>((inY / height * 0.015f + 1.0f) * static_cast<float>(mBaseX[k]));
        const float distance = std::abs(static_cast<float>(column) - x);
        // The strict comparison gives a tie to the lower column.
        if (k == 0 || distance < bestDistance)
        {
            best = static_cast<int>(k);
            bestDistance = distance;
        }
    }
    return std::clamp(best, 0, std::max(mSliderCount - 1, 0));
}

void OrvelleWaveDrawer::Edit(const juce::MouseEvent& inEvent, bool inPress)
{
    if (mInert || !mLoaded)
        return;
    const float height = static_cast<float>(std::max(getHeight(), 1));
    const float value = 1.0f - std::clamp(inEvent.position.y / height, 0.0f, 1.0f);
    const bool ctrl = inEvent.mods.isCtrlDown();
    int column = 0;
    // With Ctrl held, the first column picked stays locked, so sideways movement cannot spill into
    // its neighbours. An event without Ctrl drops the lock and picks by position again.
    if (mLockedColumn < 0 || mLockedColumn >= mSliderCount)
    {
        column = ColumnAt(inEvent.position.x, inEvent.position.y);
        mLockedColumn = ctrl ? column : -1;
    }
    else if (ctrl)
        column = mLockedColumn;
    else
    {
        mLockedColumn = -1;
        column = ColumnAt(inEvent.position.x, inEvent.position.y);
    }
    // A drag may cross any column, so gestures open on all parameters before the first write;
    // mouseUp closes the same set.
    if (inPress)
        for (size_t i = 0; i < GetParamCount(); ++i)
            BeginGestureAt(*this, i);
    WriteAt(*this, static_cast<size_t>(column), value, true);
}

void OrvelleWaveDrawer::mouseDown(const juce::MouseEvent& inEvent)
{
    Edit(inEvent, true);
}

void OrvelleWaveDrawer::mouseDrag(const juce::MouseEvent& inEvent)
{
    Edit(inEvent, false);
}

void OrvelleWaveDrawer::mouseUp(const juce::MouseEvent&)
{
    if (mInert || !mLoaded)
        return;
    for (size_t i = 0; i < GetParamCount(); ++i)
        EndGestureAt(*this, i);
}

void OrvelleWaveDrawer::mouseDoubleClick(const juce::MouseEvent& inEvent)
{
    if (mInert || !mLoaded)
        return;
    const auto reset = [this](size_t inColumn)
    {
        if (UI::IParameterController* controller = ControllerAt(*this, inColumn))
            controller->SetValueFromGui(controller->GetDefaultValue(), true);
    };
    // Shift resets every column, a plain double click just the nearest one.
    if (inEvent.mods.isShiftDown())
        for (size_t i = 0; i < GetParamCount(); ++i)
            reset(i);
    else
        reset(static_cast<size_t>(ColumnAt(inEvent.position.x, inEvent.position.y)));
}

bool RegisterOrvelleWaveDrawerWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"orvelle-wavedrawer", {}, 0, &OrvelleWaveDrawer::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets

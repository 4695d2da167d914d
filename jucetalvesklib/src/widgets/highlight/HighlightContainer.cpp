#include "jucetalvesklib/src/widgets/highlight/HighlightContainer.h"

#include <cstring>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/widgets/highlight/HighlightOverlay.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
constexpr const char* kSource = "jucetalvesklib/src/widgets/HighlightContainer";
constexpr int kDefaultX = 6;
constexpr int kDefaultY = 6;
constexpr int kDefaultW = 24;
constexpr int kDefaultH = 34;
} // namespace

HighlightContainer::Names HighlightContainer::DefaultNames(const std::string& inContainer)
{
    std::string comp = inContainer;
    for (size_t at = comp.find(" bg"); at != std::string::npos; at = comp.find(" bg"))
        comp.erase(at, 3);
    return {comp, comp + " Text"};
}

HighlightContainer::HighlightContainer(const std::string& inName,
                                       DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                       const std::vector<int32_t>& inParamIds)
    : SmartComponent(inName), IViewControlled(inGenerator, inParamIds, this), mEditButton(inName + " Edit", true)
{
    if (inParamIds.size() < 4 ||
        std::any_of(inParamIds.begin(), inParamIds.begin() + 4, [](int32_t inId) { return inId < 0; }))
        throw CException(inName + ": Missing required parameter .", kSource, __LINE__);
    RegisterSignal<void(int)>("HasHighlight", &mHasHighlightChanged);
    addChildComponent(mEditButton);
}

HighlightContainer::~HighlightContainer()
{
    if (mOverlay != nullptr)
        mOverlay->Unregister(*this);
    if (mListening)
        juce::Desktop::getInstance().removeGlobalMouseListener(this);
}

void HighlightContainer::AttachToOverlay(DeclarativeUI::SShared& ioShared)
{
    DeclarativeUI::SmartComponent* found = nullptr;
    for (const char* name : {HighlightOverlay::kName, "SD Tips Overlay"})
        if (const auto at = ioShared.mComponents.find(name); at != ioShared.mComponents.end() && at->second != nullptr)
        {
            found = at->second;
            break;
        }
    if (found == nullptr)
        throw CException(std::string("highlightcontainer: can't find component \"") + HighlightOverlay::kName + "\"",
                         kSource, __LINE__);
    auto* overlay = dynamic_cast<HighlightOverlay*>(found);
    if (overlay == nullptr)
        throw CException(std::string("highlightcontainer: component \"") + HighlightOverlay::kName +
                             "\" doesn't have the right type.",
                         kSource, __LINE__);
    if (mOverlay != nullptr && mOverlay != overlay)
        mOverlay->Unregister(*this);
    mOverlay = overlay;
    overlay->Register(*this);
}

void HighlightContainer::SetEditButtonBounds(int inX, int inY, int inW, int inH)
{
    mEditX = inX;
    mEditY = inY;
    mEditW = inW;
    mEditH = inH;
    PlaceEditButton();
}

void HighlightContainer::PlaceEditButton()
{
    if (getWidth() < 1 || getHeight() < 1)
        return;
    mEditButton.setBounds(mEditX == -1 ? kDefaultX : mEditX, mEditY == -1 ? kDefaultY : mEditY,
                          mEditW == -1 ? kDefaultW : mEditW, mEditH == -1 ? kDefaultH : mEditH);
}

void HighlightContainer::resized()
{
    SmartComponent::resized();
    PlaceEditButton();
}

float HighlightContainer::RoleValue(Role inRole) const
{
    const int32_t id = GetParamIdFromIdx(static_cast<size_t>(inRole));
    const DeclarativeUI::IParameterController* controller = FindParamController(id);
    return controller != nullptr ? controller->GetNormalizedValue() : 0.0f;
}

bool HighlightContainer::HasRegion() const
{
    const DeclarativeUI::IParameterController* controller =
        FindParamController(GetParamIdFromIdx(static_cast<size_t>(kRegion)));
    if (controller == nullptr)
        return false;
    const DeclarativeUI::ParamDataBlock block = controller->GetData();
    // Two little-endian floats; anything shorter holds no region.
    if (block.first == nullptr || block.second < 2 * sizeof(float))
        return false;
    float start = 0.0f;
    float end = 0.0f;
    std::memcpy(&start, block.first, sizeof(float));
    std::memcpy(&end, block.first + sizeof(float), sizeof(float));
    return start != -1.0f || end != -1.0f;
}

bool HighlightContainer::IsHighlightActive() const
{
    const bool hover = RoleValue(kHover) > 0.5f;
    if (mHoverOnly && RoleValue(kEdit) <= 0.5f)
        return hover;
    return RoleValue(kOn) > 0.5f || hover;
}

void HighlightContainer::UpdateEditButton()
{
    mEditButton.setVisible(IsHighlightActive() && RoleValue(kEdit) > 0.5f && (HasRegion() || mHovered));
    repaint();
}

void HighlightContainer::UpdateHasHighlight()
{
    const bool has =
        ((IsHighlightActive() && RoleValue(kEdit) > 0.5f) || RoleValue(kHover) != 0.0f) && HasRegion();
    if (has == mHasHighlight)
        return;
    mHasHighlight = has;
    mHasHighlightChanged(has ? 1 : 0);
}

void HighlightContainer::UpdateViewFromModel(int32_t inParamId)
{
    const int32_t index = GetParamIdxFromId(inParamId);
    if (index == static_cast<int32_t>(kOn) || index == static_cast<int32_t>(kHover) ||
        index == static_cast<int32_t>(kEdit))
        mHovered = false;
    if (index == static_cast<int32_t>(kRegion))
        mEditButton.SetToggleState(HasRegion());
    if (index >= 0 || inParamId == -1)
    {
        UpdateEditButton();
        UpdateHasHighlight();
    }
}

void HighlightContainer::SetHovered(bool inHovered)
{
    if (inHovered == mHovered)
        return;
    mHovered = inHovered;
    // While hovered the container follows the mouse everywhere, to see it leave.
    if (mHovered && !mListening)
    {
        juce::Desktop::getInstance().addGlobalMouseListener(this);
        mListening = true;
    }
    else if (!mHovered && mListening)
    {
        juce::Desktop::getInstance().removeGlobalMouseListener(this);
        mListening = false;
    }
    UpdateEditButton();
}
} // namespace Talvesk::JuceTalveskLib

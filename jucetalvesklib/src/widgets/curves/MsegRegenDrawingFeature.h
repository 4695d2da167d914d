#pragma once
// Three tools over a multipoint envelope editor: regeneration (random target levels, and a
// morph of every level between the captured shape and the targets as an amount parameter
// moves), a drawing tool (a flat step or a ramp painted into each grid column the mouse
// crosses) and band deletion (a right-drag marks a vertical band; releasing deletes the points
// inside, never the first). The targets come from a generator of the widget's own with a fixed
// seed, so the same switching gives the same shapes in every run.
//
// Instantiated over BasicMultiPointEnvelopEditor and LoopableMultipointEnvelopEditor.
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/curves/BasicMultiPointEnvelopEditor.h"
#include "jucetalvesklib/src/widgets/curves/LoopableMultipointEnvelopEditor.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
template <typename Editor>
class MsegRegenDrawingFeature : public Editor, public IMultiPointEnvelopeEditor::EnvelopeListener
{
public:
    using Node = typename Editor::Node;
    static constexpr uint32_t kSeed = 5489u;
    static constexpr int kCursorSize = 30;
    static constexpr juce::juce_wchar kDrawingGlyph = 0xE9FE;
    static constexpr juce::juce_wchar kBandGlyph = 0xE9F1;
    static constexpr juce::uint8 kBandAlpha = 38;

    MsegRegenDrawingFeature(const std::string& inName, UI::IParameterControllerGenerator* inGenerator,
                            const std::vector<int32_t>& inParamIds);
    ~MsegRegenDrawingFeature() override;

    // The widget factory's creator of the element of this instance. Throws CException.
    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);

    void InitEditorFromXML(const std::vector<std::string>& inParamNames, const Node* inNode,
                           UI::SShared& ioShared) override;
    void RebuildPoints(bool inWrite) override;
    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(int32_t inParamId) override;
    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;
    void DrawOverChildren(juce::Graphics& ioGraphics) override;

    // EnvelopeListener: the point-centre cache follows the editor.
    void OnEnvelopePointAdded(int inIndex) override;
    bool AcceptPointRemoval(int inIndex) override;
    void OnEnvelopePointMoved(DraggablePoint* inPoint, int inIndex) override;

    // One step of the drawing tool at a position in the editor.
    void DrawAt(juce::Point<int> inPosition);

    int GetSwitchRole() const { return mSwitchRole; }
    int GetAmountRole() const { return mAmountRole; }
    int GetToolRole() const { return mToolRole; }
    bool IsRegenerating() const { return mRegenOn; }
    float GetLastAmount() const { return mLastAmount; }
    const std::vector<float>& GetStartLevels() const { return mStart; }
    const std::vector<float>& GetTargetLevels() const { return mTarget; }
    int GetDrawingMode() const { return mDrawingMode; }
    const std::vector<juce::Point<int>>& GetCentres() const { return mCentres; }
    juce::Rectangle<int> GetBand() const { return mBand; }
    juce::Colour GetCursorColour() const { return mCursorColour; }
    const juce::Image& GetDrawingCursorImage() const { return mDrawingImage; }
    const juce::Image& GetBandCursorImage() const { return mBandImage; }

private:
    juce::Point<int> CentreOf(int inIndex) const;
    void RebuildCentres();
    void BuildCursors();
    void UseModeCursor();
    float RoleValue(int inRole) const;
    int32_t RoleId(int inRole) const;
    void CaptureTargets();
    void ApplyAmount(float inAmount);
    // Writes a point's X and level to its parameters without notification.
    void WritePointParameters(int inIndex);

    int mSwitchRole = -1;
    int mAmountRole = -1;
    int mToolRole = -1;
    bool mRegenOn = false;
    float mLastAmount = 0.0f;
    std::vector<float> mStart;
    std::vector<float> mTarget;
    std::mt19937 mRandom{kSeed};
    std::uniform_real_distribution<float> mOffset{-1.0f, 1.0f};
    int mDrawingMode = 0;
    std::vector<juce::Point<int>> mCentres;
    int mLastColumn = -1;
    std::vector<int> mColumnPoints;
    juce::Rectangle<int> mBand;
    juce::Image mDrawingImage;
    juce::Image mBandImage;
    juce::MouseCursor mDrawingCursor;
    juce::MouseCursor mBandCursor;
    juce::Colour mCursorColour{0xffffffff};
};

extern template class MsegRegenDrawingFeature<BasicMultiPointEnvelopEditor>;
extern template class MsegRegenDrawingFeature<LoopableMultipointEnvelopEditor>;

bool RegisterMsegRegenWidgets();
} // namespace Talvesk::JuceTalveskLib::Widgets

#pragma once
// A viewport that tells its listeners of every change of the visible area and scrolls on the
// wheel only by what it can use, passing the rest of the movement to its parent.
#include <optional>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

namespace Talvesk::JuceTalveskLib::Widgets
{
class TalveskViewport : public juce::Viewport
{
public:
    class IListener
    {
    public:
        virtual ~IListener() = default;
        virtual void OnVisibleAreaChanged(juce::Rectangle<int> inNewVisibleArea) = 0;
    };

    static constexpr int kWheelStepFactor = 14;

    explicit TalveskViewport(const juce::String& inName = {});
    ~TalveskViewport() override;

    // A second addition of the same listener changes nothing.
    void AddListener(IListener* inListener);
    void RemoveListener(IListener* inListener);
    size_t GetListenerCount() const { return mListeners.size(); }

    // The toolkit keeps the "scroll without a scroll bar" flags and the step sizes to itself:
    // these record them beside passing them on.
    void SetScrollBarsShown(bool inShowVertical, bool inShowHorizontal, bool inAllowVerticalWithoutBar = false,
                            bool inAllowHorizontalWithoutBar = false);
    void SetSingleStepSizes(int inStepX, int inStepY);
    bool CanScrollVertically();
    bool CanScrollHorizontally();

    // Scrolls by the wheel and clears in ioWheel what it used; true when the view moved.
    bool UseMouseWheel(const juce::MouseEvent& inEvent, juce::MouseWheelDetails& ioWheel);
    // One axis' wheel delta in pixels: 0 stays 0, else at least one pixel either way.
    static int WheelPixels(float inDelta, int inSingleStep);

    void mouseWheelMove(const juce::MouseEvent& inEvent, const juce::MouseWheelDetails& inWheel) override;
    void visibleAreaChanged(const juce::Rectangle<int>& inNewVisibleArea) override;
    void resized() override;

    // Per axis, the part of its side a scroll bar occupies (start and size, each optional):
    // fixed headers keep their bar off the header. Unset parts keep the toolkit's layout.
    struct Band
    {
        std::optional<int> mStart;
        std::optional<int> mSize;
    };
    void SetScrollBarBand(bool inVertical, Band inBand);
    const Band& GetScrollBarBand(bool inVertical) const { return inVertical ? mVerticalBand : mHorizontalBand; }

private:
    // Moves the bars into their bands after the toolkit has laid them out.
    void ApplyScrollBarBands();
    // The toolkit lays a bar out again whenever the content changes: the band follows.
    struct BarFollower : juce::ComponentListener
    {
        explicit BarFollower(TalveskViewport& inOwner) : mOwner(inOwner) {}
        void componentMovedOrResized(juce::Component&, bool, bool) override { mOwner.ApplyScrollBarBands(); }
        void componentVisibilityChanged(juce::Component&) override { mOwner.ApplyScrollBarBands(); }
        TalveskViewport& mOwner;
    };
    BarFollower mBarFollower{*this};
    bool mApplyingBands = false;

    std::vector<IListener*> mListeners;
    bool mAllowVerticalWithoutBar = false;
    bool mAllowHorizontalWithoutBar = false;
    int mSingleStepX = 16;
    int mSingleStepY = 16;
    Band mVerticalBand;
    Band mHorizontalBand;
};
} // namespace Talvesk::JuceTalveskLib::Widgets

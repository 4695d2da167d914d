#pragma once
// Counts the repaints a component asks for: a cached image that the toolkit tells of every
// repaint of a visible component. It paints the component directly (no caching), so pictures
// stay right while it is attached.
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <vector>

namespace Talvesk::Test
{
class RepaintCounter : public juce::CachedComponentImage
{
public:
    // Attaches a counter to the component, which owns it from then on.
    static RepaintCounter& AttachTo(juce::Component& ioComponent)
    {
        auto* counter = new RepaintCounter(ioComponent);
        ioComponent.setCachedComponentImage(counter);
        return *counter;
    }

    void paint(juce::Graphics& ioGraphics) override
    {
        ++mPaints;
        mOwner.paint(ioGraphics);
        for (int i = 0; i < mOwner.getNumChildComponents(); ++i)
        {
            juce::Component* child = mOwner.getChildComponent(i);
            if (!child->isVisible())
                continue;
            juce::Graphics::ScopedSaveState state(ioGraphics);
            ioGraphics.setOrigin(child->getPosition());
            if (ioGraphics.reduceClipRegion(child->getLocalBounds()))
                child->paintEntireComponent(ioGraphics, false);
        }
        mOwner.paintOverChildren(ioGraphics);
    }
    bool invalidateAll() override
    {
        ++mRepaints;
        mAreas.push_back(mOwner.getLocalBounds());
        return true;
    }
    bool invalidate(const juce::Rectangle<int>& inArea) override
    {
        ++mRepaints;
        mAreas.push_back(inArea);
        return true;
    }
    void releaseResources() override {}

    int64_t GetRepaints() const { return mRepaints; }
    int64_t GetPaints() const { return mPaints; }
    // The areas asked for, in order (the whole component for a full repaint).
    const std::vector<juce::Rectangle<int>>& GetAreas() const { return mAreas; }
    void Reset()
    {
        mRepaints = 0;
        mPaints = 0;
        mAreas.clear();
    }

private:
    explicit RepaintCounter(juce::Component& inOwner) : mOwner(inOwner) {}
    juce::Component& mOwner;
    int64_t mRepaints = 0;
    int64_t mPaints = 0;
    std::vector<juce::Rectangle<int>> mAreas;
};
} // namespace Talvesk::Test

#pragma once
// One graphic effect attached to a component: painted in one of three layers around the
// component's own drawing (0 before it, 1 after it under the children, 2 over the children),
// optionally through a cached image that is dropped when the component moves or resizes. The
// effect follows the outline of the component's composite drawable.
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string_view>

#include "constants/PluginMainConstants.h"
#include "jucetalvesklib/src/graphics/Effects/ShadowEffect.h"

namespace Talvesk::JuceTalveskLib
{
class ADrawable;

class IComponentFX : public juce::ComponentListener
{
public:
    // Listens to inTarget until destroyed; inTarget must outlive the effect.
    IComponentFX(juce::Component& inTarget, int32_t inLayer);
    ~IComponentFX() override;
    IComponentFX(const IComponentFX&) = delete;
    IComponentFX& operator=(const IComponentFX&) = delete;

    void componentMovedOrResized(juce::Component& inComponent, bool inWasMoved,
                                 bool inWasResized) override;

    // The area the effect paints, in the target's parent coordinates.
    virtual juce::Rectangle<int> GetEffectBounds() const = 0;
    virtual std::string_view GetTypeName() const = 0;
    virtual void DrawEffect(juce::Graphics& ioGraphics, juce::Rectangle<int> inArea) = 0;
    // Copies the type's own settings (shadows, approximation) into inOther.
    virtual void CopyToImpl(IComponentFX& inOther) const = 0;

    // Paints the effect over inArea (the target's painting area, in its own coordinates).
    void Paint(juce::Graphics& ioGraphics, juce::Rectangle<int> inArea);

    juce::Component& GetTarget() const { return mTarget; }
    int32_t GetLayer() const { return mLayer; }
    void SetLayer(int32_t inLayer) { mLayer = inLayer; }
    bool IsEnabled() const { return mEnabled; }
    // Turning the effect on drops the cache.
    void SetEnabled(bool inOn);
    bool GetUseCache() const { return mUseCache; }
    void SetUseCache(bool inOn);
    void DropCache() { mCache = juce::Image(); }
    bool HasCache() const { return mCache.isValid(); }

protected:
    // The target's composite drawable, when it has one.
    ADrawable* GetTargetDrawable() const;
    float GetZoom() const;

private:
    juce::Component& mTarget;
    int32_t mLayer;
    bool mEnabled = true;
    bool mUseCache = true;
    juce::Image mCache;
};

class ComponentDropShadow : public IComponentFX
{
public:
    static inline const std::string_view& kTypeName = PluginMainConstants::kDropShadowFx;
    explicit ComponentDropShadow(juce::Component& inTarget) : IComponentFX(inTarget, 0) {}

    juce::Rectangle<int> GetEffectBounds() const override;
    std::string_view GetTypeName() const override { return kTypeName; }
    void DrawEffect(juce::Graphics& ioGraphics, juce::Rectangle<int> inArea) override;
    void CopyToImpl(IComponentFX& inOther) const override;

    ShadowEffect mShadow;
    bool mAllowApproximation = true;
};

class ComponentInnerShadow : public IComponentFX
{
public:
    static inline const std::string_view& kTypeName = PluginMainConstants::kInnerShadowFx;
    explicit ComponentInnerShadow(juce::Component& inTarget);

    juce::Rectangle<int> GetEffectBounds() const override;
    std::string_view GetTypeName() const override { return kTypeName; }
    void DrawEffect(juce::Graphics& ioGraphics, juce::Rectangle<int> inArea) override;
    void CopyToImpl(IComponentFX& inOther) const override;

    ShadowEffect mShadow;
    bool mAllowApproximation = true;
};

class ComponentDualInnerShadow : public IComponentFX
{
public:
    static inline const std::string_view& kTypeName = PluginMainConstants::kDualInnerShadowFx;
    explicit ComponentDualInnerShadow(juce::Component& inTarget);

    juce::Rectangle<int> GetEffectBounds() const override;
    std::string_view GetTypeName() const override { return kTypeName; }
    void DrawEffect(juce::Graphics& ioGraphics, juce::Rectangle<int> inArea) override;
    void CopyToImpl(IComponentFX& inOther) const override;

    ShadowEffect mBorderShadow;
    ShadowEffect mInnerShadow;
    bool mAllowApproximation = true;
};
} // namespace Talvesk::JuceTalveskLib

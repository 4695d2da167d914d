#pragma once
// The state rules of the partial selector: a row of N items whose look follows a parameter list
// (position 0 the last-active item as a discrete index k meaning item k - 1, 0 for none;
// positions 1..N the per-item selected flags; then the optional groups B and C of N each).
// The static rules run without a GUI; the component ("partialselector") is a list of items
// whose look (an image or a colour per state) follows them, with blinking and a state signal
// that the items' copy badges follow.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <juce_events/juce_events.h>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/widgets/SCList.h"

namespace Talvesk::JuceTalveskLib
{
class ComponentFlasher;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
class PartialSelector : public SCList, public DeclarativeUI::IViewControlled, public juce::Timer
{
public:
    // Published with each item's update ("PartialSelect_ItemStatus"): disabled items show 0.
    enum Status : int32_t
    {
        kStatusDefault = 0,
        kStatusSelected = 1,
        kStatusHovered = 2,
        kStatusActive = 3
    };
    // Which colour and image suffix an item takes.
    enum class Look
    {
        Default,
        Hovered,
        Selected,
        Active,
        Disabled
    };
    struct ItemState
    {
        Look mLook = Look::Default;
        int32_t mStatus = kStatusDefault;
    };
    struct ItemInputs
    {
        bool mActive = false;
        bool mSelected = false;
        // Group B and group C values of the item (0 when the list has no such group).
        float mGroupB = 0.f;
        float mGroupC = 0.f;
        // Some item has a group C value of exactly 1.
        bool mAnyGroupC = false;
        bool mHovered = false;
    };
    static ItemState ComputeItemState(const ItemInputs& inInputs);

    // The value at inPosition of the parameter list, 0 when the list is shorter.
    static float ValueAt(const std::vector<float>& inValues, size_t inPosition);
    // Inputs of item inItem of inCount items from the list's normalised values; the last-active
    // slot is given as its discrete index.
    static ItemInputs InputsOf(const std::vector<float>& inValues, int32_t inLastActiveDiscrete, uint32_t inCount,
                               uint32_t inItem, bool inHovered);
    // True when some item's group C value is exactly 1.0.
    static bool AnyGroupC(const std::vector<float>& inValues, uint32_t inCount);
    // The normalised value that makes item inIndex the last active one on a discrete parameter of
    // inSteps steps: (inIndex + 1) / (inSteps - 1), 0 for a single step.
    static float LastActiveValue(int32_t inIndex, int32_t inSteps);

    // Folder "/" item number (1-based) suffix ".png".
    static std::string ImagePath(const std::string& inFolder, uint32_t inItem, const std::string& inSuffix);

    struct Suffixes
    {
        std::string mDefault;
        std::string mSelected;
        std::string mDisabled;
        std::string mActive;
        const std::string& For(Look inLook) const;
        // Image mode: the default suffix is required (CException otherwise); each other state
        // falls back to it when not given.
        static Suffixes Resolve(const std::optional<std::string>& inDefault,
                                const std::optional<std::string>& inSelected,
                                const std::optional<std::string>& inDisabled,
                                const std::optional<std::string>& inActive);
    };

    // Blink counters of the first items; the timer's period is chosen by the request that starts it.
    class Blinker
    {
    public:
        static constexpr uint32_t kMaxItems = 12;
        static constexpr int32_t kBlinkMs = 800;
        static constexpr int32_t kBlinkPeriodMs = 200;
        static constexpr int32_t kBlinkActiveMs = 900;
        static constexpr int32_t kBlinkActivePeriodMs = 300;

        enum class Show
        {
            // The counter ran out: the item takes its normal look.
            Normal,
            Active,
            Disabled
        };

        explicit Blinker(uint32_t inItemCount) : mItemCount(inItemCount) {}

        // Blinks item inIndex; ignored outside the first 12 items or the items that exist.
        void Blink(int32_t inIndex);
        // Blinks the item whose number is the last-active discrete index.
        void BlinkActive(int32_t inLastActiveDiscrete);
        // One timer tick: what each existing item among the first 12 shows. Stops the timer when
        // no counter was positive.
        std::vector<Show> Tick();

        bool IsRunning() const { return mPeriodMs != 0; }
        int32_t GetPeriodMs() const { return mPeriodMs; }
        int32_t GetCounter(uint32_t inIndex) const { return inIndex < kMaxItems ? mCounters[inIndex] : 0; }

    private:
        void Start(int32_t inPeriodMs);
        uint32_t Limit() const { return mItemCount < kMaxItems ? mItemCount : kMaxItems; }

        uint32_t mItemCount;
        int32_t mPeriodMs = 0;
        std::array<int32_t, kMaxItems> mCounters{};
    };

    struct Colours
    {
        juce::Colour mDefault{0u};
        juce::Colour mHover{0u};
        juce::Colour mSelected{0u};
        juce::Colour mActive{0u};
    };

    // inParamIds: the last-active parameter, then N selected flags, then the optional groups.
    PartialSelector(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                    const std::vector<int32_t>& inParamIds, uint32_t inItemCount);
    ~PartialSelector() override;

    // "partialselector". Throws CException (image mode without a default suffix).
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;
    void UpdateViewFromModel(int32_t inParamId) override;
    void OnMouseEnter(DeclarativeUI::SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;
    void OnMouseExit(DeclarativeUI::SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;
    void timerCallback() override;

    // Item inIndex takes the look of its state and publishes it.
    void UpdateItem(int32_t inIndex);
    // Makes item inIndex the last active one and writes the selection into the parameters.
    void SetLastActive(int32_t inIndex);
    void BlinkItem(int32_t inIndex);
    void BlinkActiveItem();

    uint32_t GetItemCount() const { return mCount; }
    const Blinker& GetBlinker() const { return mBlinker; }
    bool IsImageMode() const { return mImageMode; }
    ComponentFlasher* GetFlasher() const { return mFlasher.get(); }

private:
    float ValueOfPosition(size_t inPosition) const;
    int32_t LastActiveDiscrete() const;
    std::vector<float> Values() const;
    void ApplyLook(uint32_t inItem, Look inLook, int32_t inStatus);

    std::vector<int32_t> mParamIds;
    uint32_t mCount;
    bool mImageMode = false;
    bool mUsesAlphas = false;
    bool mFlashPartial = false;
    bool mAnyGroupC = false;
    std::string mImageFolder;
    Suffixes mSuffixes;
    Colours mColours;
    std::vector<juce::Colour> mCapturedForeground;
    std::vector<juce::Colour> mCapturedBackground;
    Blinker mBlinker;
    std::unique_ptr<ComponentFlasher> mFlasher;
    std::unique_ptr<DeclarativeUI::Signal<void(int, int)>> mItemStatus;
    std::unique_ptr<DeclarativeUI::Signal<void(int)>> mLastActiveSignal;
};

bool RegisterPartialSelectorWidget();
} // namespace Talvesk::JuceTalveskLib::Widgets

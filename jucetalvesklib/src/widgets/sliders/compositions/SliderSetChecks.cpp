// Compile-time checks of the lists of SliderFeatureSets.h: the number of sets and views, the
// words, and which instances combine which operations. Nothing here runs.
#include <array>
#include <cstdint>
#include <string_view>

#include "jucetalvesklib/src/widgets/sliders/compositions/ComposedSliders.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
struct SetRow
{
    std::string_view mWord;
    uint32_t mHooks; // every hook some feature of the set defines
};

template <class... Features> constexpr uint32_t HooksOf()
{
    return (Features::kSliderHooks | ...);
}

#define KV_SET_ROW(inContext, inTag, inConstant, inWord, ...)                                      \
    SetRow{inWord, HooksOf<__VA_ARGS__>()},
constexpr std::array kSetRows{KV_SLIDER_TYPED_SETS(KV_SET_ROW, ~)
                                  KV_SLIDER_UNTYPED_SETS(KV_SET_ROW, ~)};
#undef KV_SET_ROW

// Whether the view has a mouse hook of its own (not only the slider base's).
template <class View> constexpr bool ViewHandlesMouse()
{
    using BaseHook = bool (ISlider::*)(int32_t, const juce::MouseEvent&, int32_t&);
    return !std::is_same_v<decltype(&View::HandleMouseEvent), BaseHook>;
}

struct ViewRow
{
    std::string_view mName;
    bool mHandlesMouse;
};
#define KV_VIEW_ROW(inContext, inView, inName) ViewRow{inName, ViewHandlesMouse<inView>()},
constexpr std::array kViewRows{KV_SLIDER_VIEWS(KV_VIEW_ROW, ~)};
#undef KV_VIEW_ROW

constexpr bool WordsAreDistinct()
{
    for (size_t i = 0; i < kSetRows.size(); ++i)
        for (size_t j = i + 1; j < kSetRows.size(); ++j)
            if (kSetRows[i].mWord == kSetRows[j].mWord)
                return false;
    return true;
}

constexpr size_t EmptyWords()
{
    size_t count = 0;
    for (const SetRow& row : kSetRows)
        count += row.mWord.empty() ? 1 : 0;
    return count;
}

constexpr bool ViewNamesAreDistinct()
{
    for (size_t i = 0; i < kViewRows.size(); ++i)
        for (size_t j = i + 1; j < kViewRows.size(); ++j)
            if (kViewRows[i].mName == kViewRows[j].mName)
                return false;
    return true;
}

static_assert(kSetRows.size() == 46, "46 feature sets");
static_assert(WordsAreDistinct(), "every set has its own word");
static_assert(EmptyWords() == 1 && kSetRows.back().mWord.empty(),
              "45 typed words and the empty one of the untyped set");
static_assert(ViewNamesAreDistinct());

// The instances of the first group of compositions: the sets every view takes, and the sets
// only some views take in that group.
constexpr std::array<std::string_view, 13> kGroupOneAllViews{
    "fader",           "double",        "",
    "modulation",      "feedback",      "faderfeedback",
    "ghost",           "ghostfader",    "magnetic",
    "doublemagnetic",  "magneticfader", "magneticmodulation",
    "magneticmodfader"};
// The views of the partial sets are the first views of the lookup order.
constexpr std::array<std::string_view, 9> kLookupOrder{
    "slider",      "softbar",    "softknob",        "softimageknob",   "slidingknob",
    "imageslider", "textslider", "imagetextslider", "curveslopeslider"};
struct PartialRow
{
    std::string_view mWord;
    size_t mFirstViews;
};
constexpr std::array<PartialRow, 8> kGroupOnePartial{{{"hiddenandvarying", 8},
                                                      {"magnetichiddenandvarying", 7},
                                                      {"mapped_sensitivity", 6},
                                                      {"doubleandmod", 5},
                                                      {"modfader", 4},
                                                      {"doublemodfader", 3},
                                                      {"constrained", 2},
                                                      {"customreset", 1}}};

constexpr size_t LookupIndex(std::string_view inView)
{
    for (size_t i = 0; i < kLookupOrder.size(); ++i)
        if (kLookupOrder[i] == inView)
            return i;
    return kLookupOrder.size();
}

constexpr const SetRow& RowOf(std::string_view inWord)
{
    for (const SetRow& row : kSetRows)
        if (row.mWord == inWord)
            return row;
    return kSetRows.front();
}

struct Participation
{
    size_t mInstances = 0;
    size_t mWheel = 0;
    size_t mSensitivity = 0;
    size_t mDraggedValue = 0;
    size_t mMouseBaseOnly = 0;
};

constexpr void Count(Participation& ioCount, const SetRow& inSet, const ViewRow& inView)
{
    ++ioCount.mInstances;
    ioCount.mWheel += (inSet.mHooks & kHookHandleMouseWheel) != 0 ? 1 : 0;
    ioCount.mSensitivity += (inSet.mHooks & kHookGetDragSensitivity) != 0 ? 1 : 0;
    ioCount.mDraggedValue += (inSet.mHooks & kHookComputeDraggedValue) != 0 ? 1 : 0;
    ioCount.mMouseBaseOnly +=
        (inSet.mHooks & kHookHandleMouseEvent) == 0 && !inView.mHandlesMouse ? 1 : 0;
}

constexpr Participation GroupOne()
{
    Participation count;
    for (const std::string_view word : kGroupOneAllViews)
        for (const ViewRow& view : kViewRows)
            Count(count, RowOf(word), view);
    for (const PartialRow& row : kGroupOnePartial)
        for (const ViewRow& view : kViewRows)
            if (LookupIndex(view.mName) < row.mFirstViews)
                Count(count, RowOf(row.mWord), view);
    return count;
}

static_assert(kViewRows.size() == 9, "nine views");
// The first group's 153 instances: 52 take the wheel, 99 the drag sensitivity, 84 a dragged
// value; 18 keep the base's mouse handling alone.
static_assert(GroupOne().mInstances == 153);
static_assert(GroupOne().mWheel == 52);
static_assert(GroupOne().mSensitivity == 99);
static_assert(GroupOne().mDraggedValue == 84);
static_assert(GroupOne().mMouseBaseOnly == 18);
} // namespace
} // namespace Talvesk::JuceTalveskLib

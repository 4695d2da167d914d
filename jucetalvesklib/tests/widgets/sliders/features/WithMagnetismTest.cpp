#include "jucetalvesklib/src/widgets/sliders/features/WithMagnetism.h"

#include <cmath>

#include "jucetalvesklib/tests/widgets/sliders/features/FeatureTestRig.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
namespace
{
using Magnetic = TestBar<WithMagnetism>;

const std::string kTwoMagnets = "<s param='5' {}><magnet-values norm-values='0.25,0.5,'/></s>";

std::string With(const std::string& inTemplate, const std::string& inAttributes)
{
    std::string element = inTemplate;
    element.replace(element.find("{}"), 2, inAttributes);
    return element;
}

TEST_F(FeatureTest, MagnetZonesFromMagnetValues)
{
    struct Case
    {
        std::string mElement;
        std::vector<MagnetZone> mZones;
    };
    const Case cases[] = {
        {With(kTwoMagnets, ""),
         {{0.0f, 0.25f, 0.0f, 0.25f, false, ""},
          {0.25f, 0.35f, 0.25f, 0.25f, true, ""},
          {0.35f, 0.6f, 0.25f, 0.5f, false, ""},
          {0.6f, 0.7f, 0.5f, 0.5f, true, ""},
          {0.7f, 1.2f, 0.5f, 1.0f, false, ""}}},
        {With(kTwoMagnets, "normalize-drag='1'"),
         {{0.0f, 0.25f / 1.2f, 0.0f, 0.25f, false, ""},
          {0.25f / 1.2f, 0.35f / 1.2f, 0.25f, 0.25f, true, ""},
          {0.35f / 1.2f, 0.6f / 1.2f, 0.25f, 0.5f, false, ""},
          {0.6f / 1.2f, 0.7f / 1.2f, 0.5f, 0.5f, true, ""},
          {0.7f / 1.2f, 1.0f, 0.5f, 1.0f, false, ""}}},
        {"<s param='5'><magnet-values norm-values='0,1,0.5,0.5' dead-zone-size='0.2'/></s>",
         {{0.0f, 0.5f, 0.0f, 0.5f, false, ""},
          {0.5f, 0.7f, 0.5f, 0.5f, true, ""},
          {0.7f, 1.2f, 0.5f, 1.0f, false, ""}}},
        // A travel ending at 0 is left unscaled instead of divided by 0.
        {"<s param='5' normalize-drag='1'><zone val='0.5' from='0' to='0'/></s>",
         {{0.0f, 0.0f, 0.5f, 0.5f, false, ""}}},
        {"<s param='5'><zone val-to='0.4' size='0.5'/><zone val='0.7' size='0.1'/></s>",
         {{0.0f, 0.5f, 0.0f, 0.4f, false, ""}, {0.5f, 0.6f, 0.7f, 0.7f, false, ""}}},
    };
    for (const Case& c : cases)
    {
        auto slider = Make<Magnetic>(c.mElement);
        ASSERT_EQ(slider->mZones.size(), c.mZones.size()) << c.mElement;
        for (size_t i = 0; i < c.mZones.size(); ++i)
        {
            const MagnetZone& z = slider->mZones[i];
            const MagnetZone& e = c.mZones[i];
            EXPECT_NEAR(z.mFrom, e.mFrom, 1e-5f) << c.mElement << " zone " << i;
            EXPECT_NEAR(z.mTo, e.mTo, 1e-5f) << c.mElement << " zone " << i;
            EXPECT_NEAR(z.mValueFrom, e.mValueFrom, 1e-5f) << c.mElement << " zone " << i;
            EXPECT_NEAR(z.mValueTo, e.mValueTo, 1e-5f) << c.mElement << " zone " << i;
            EXPECT_EQ(z.mSkipAtDragStart, e.mSkipAtDragStart) << c.mElement << " zone " << i;
        }
    }
}

TEST_F(FeatureTest, MagnetConstructionErrors)
{
    struct Case
    {
        std::string mElement;
        std::string mError;
    };
    const Case cases[] = {
        {"<s param='5'><zone val='0.5' size='0.1'/><magnet-values norm-values='0.5'/></s>",
         "(fader1) WithMagnetism: <zone> and <magnet-values> are exclusive."},
        {"<s param='5'/>", "(fader1) WithMagnetism: need at least one <zone>."},
        {"<s param='5'><zone val='0.5'/></s>",
         "(fader1) WithMagnetism: zones with val or mapped-val must have a size or from/to "
         "attributes"},
        {"<s param='5'><zone val-from='0.1' val-to='0.5' from='0.2' to='0.2'/></s>",
         "(fader1) WithMagnetism: punctual zone can't have a val-from and a val-to"},
        {"<s param='5'><zone val='0.5' from='0.4' to='0.2'/></s>",
         "(fader1) WithMagnetism: zone attribute 'to' must be greater than attribute 'from'."},
        {"<s param='5'><zone val-to='0.5' skip-at-drag-start='1'/></s>",
         "(fader1) WithMagnetism: skip-at-drag-start is only for zones with a single 'val'."},
        {"<s param='5'><magnet-values/></s>",
         "(fader1) magnet-values: needs either norm-values or mapped-values attribute."},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(StartsWith(CreationError<Magnetic>(c.mElement), c.mError)) << c.mElement;
}

TEST_F(FeatureTest, MagnetDragMapping)
{
    struct Case
    {
        bool mPressed;
        float mBase;
        float mDelta;
        float mValue;
    };
    const Case cases[] = {
        {false, 0.0f, 0.1f, 0.1f},
        // On the magnet at 0.25 (travel 0.25 to 0.35) a drag starts from its middle.
        {false, 0.25f, 0.04f, 0.25f},
        {false, 0.25f, 0.06f, 0.26f},
        {false, 0.25f, -0.06f, 0.24f},
        // Skipping at drag start: the first movement leaves the magnet.
        {true, 0.25f, 0.01f, 0.26f},
        {true, 0.25f, -0.01f, 0.24f},
        // From the middle of the magnet at 0.5 (travel 0.65) to 0.85, in the last zone.
        {false, 0.5f, 0.2f, 0.65f},
    };
    for (const Case& c : cases)
    {
        mGenerator.mSetup = [&c](SliderParam& ioParam) { ioParam.mValue = c.mBase; };
        auto slider = Make<Magnetic>(With(kTwoMagnets, ""));
        if (c.mPressed)
        {
            int32_t id = -1;
            const juce::Point<float> at(10.0f, 50.0f);
            slider->WithMagnetism::HandleMouseEvent(kSliderMouseDown, Event(*slider, at, at, kLeft),
                                                    id);
        }
        const DraggedValue v = slider->WithMagnetism::ComputeDraggedValue(c.mBase, c.mDelta, -1);
        EXPECT_NEAR(v.mValue, c.mValue, 1e-5f) << c.mBase << " " << c.mDelta << " " << c.mPressed;
        EXPECT_FLOAT_EQ(slider->WithMagnetism::ComputeDraggedValue(c.mBase, c.mDelta, 6).mValue,
                        -1.0f);
    }

    // Wrapping: past the end of the travel (1.2) the drag continues from the first zone.
    mGenerator.mSetup = [](SliderParam& ioParam) { ioParam.mValue = 0.9f; };
    auto wrapping = Make<Magnetic>(With(kTwoMagnets, "value-wrap='1'"));
    EXPECT_NEAR(wrapping->WithMagnetism::ComputeDraggedValue(0.9f, 0.2f, -1).mValue, 0.1f, 1e-5f);
}

TEST_F(FeatureTest, MagnetWheelJumps)
{
    struct Case
    {
        float mPosition;
        float mDelta;
        bool mConsumed;
        float mAfter;
    };
    const Case cases[] = {
        {0.25f, 1.0f, false, 0.25f},
        {1.0f, 1.0f, true, 1.0f},
        {0.4f, 1.0f, false, 0.4f},
        {0.25f, 0.0f, false, 0.25f},
    };
    for (const Case& c : cases)
    {
        mGenerator.mSetup = [&c](SliderParam& ioParam) { ioParam.mValue = c.mPosition; };
        auto slider = Make<Magnetic>(With(kTwoMagnets, ""));
        int32_t id = -1;
        const juce::Point<float> at(10.0f, 50.0f);
        EXPECT_EQ(slider->WithMagnetism::HandleMouseWheel(Event(*slider, at, at), Wheel(c.mDelta), id),
                  c.mConsumed)
            << c.mPosition << " " << c.mDelta;
        EXPECT_NEAR(mGenerator.Param(mGenerator.mMade.size() - 1).mValue, c.mAfter, 1e-5f);
    }
    // Two magnets next to each other: the wheel steps from one to the other.
    mGenerator.mSetup = [](SliderParam& ioParam) { ioParam.mValue = 0.2f; };
    auto stepped = Make<Magnetic>("<s param='5'><zone val='0.2' size='0.1'/>"
                                  "<zone val='0.6' size='0.1'/></s>");
    int32_t id = -1;
    const juce::Point<float> at(10.0f, 50.0f);
    EXPECT_TRUE(stepped->WithMagnetism::HandleMouseWheel(Event(*stepped, at, at), Wheel(1.0f), id));
    EXPECT_NEAR(mGenerator.Param(mGenerator.mMade.size() - 1).mValue, 0.6f, 1e-5f);
}

TEST_F(FeatureTest, MagnetZoneTexts)
{
    struct Case
    {
        float mPosition;
        std::string mText;
    };
    const Case cases[] = {{0.25f, "25.0 %"}, {0.1f, "10.0 %"}};
    for (const Case& c : cases)
    {
        mGenerator.mSetup = [&c](SliderParam& ioParam) { ioParam.mValue = c.mPosition; };
        auto slider = Make<Magnetic>("<s param='5'><zone val-to='1' size='1' "
                                     "tooltip='{nval*100:1} %'/></s>");
        EXPECT_FALSE(slider->mSliderTooltip);
        std::vector<UI::ParamDisplayInfo> infos;
        slider->GetParamDisplayInfos(infos);
        ASSERT_EQ(infos.size(), 1u) << c.mPosition;
        EXPECT_EQ(infos[0].mValueText, c.mText);
    }
    // A bad expression drops the record.
    auto bad = Make<Magnetic>("<s param='5'><zone val-to='1' size='1' tooltip='{nval $ 2}'/></s>");
    std::vector<UI::ParamDisplayInfo> infos;
    EXPECT_NO_THROW(bad->GetParamDisplayInfos(infos));
    EXPECT_TRUE(infos.empty());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SliderTest

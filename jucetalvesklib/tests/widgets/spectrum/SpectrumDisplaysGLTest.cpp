// The spectrum views drawn in a real context (Mesa on the virtual X server): a test sine's
// spectrum peaks at its column, the lo-fi marker sits at its Nyquist column, and one render of
// each view goes into a PNG sheet under the build tree ("pictures/spectrum-displays.png") for a
// developer to look at.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "jucetalvesklib/src/widgets/spectrum/EQSpectrum.h"
#include "jucetalvesklib/src/widgets/spectrum/LoFiFilterScreen.h"
#include "jucetalvesklib/src/widgets/spectrum/Spectrum.h"
#include "testsupport/src/streams/FakeFeedbackStreams.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/GLFixture.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using ::Talvesk::Test::GLFixture;
using FakeStreams = ::Talvesk::Test::FakeFeedbackStreams;

constexpr int kCellWidth = 400;
constexpr int kCellHeight = 150;
constexpr float kRate = 48000.0f;
// A sine on bin 86 of a 4096-point window at 48 kHz.
constexpr double kSine = 86.0 * 48000.0 / 4096.0;
// The same colour as spectrum-color in the attributes of the first view; IsFill recognises the
// fill by it.
const juce::Colour kFill(0xFF30E060);
const juce::Colour kBackground(0xFF101820);

class SpectrumDisplaysGLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mGL.IsReady());
        mGL.Window().addAndMakeVisible(mRoot);
        mRoot.setBounds(0, 0, kCellWidth, 3 * kCellHeight);
        mContext.SetComponent(&mRoot);
        mContext.SetRootComponent(&mRoot);
        mContext.SetOpenGLContext(&mGL.Context());
        mRoot.SetRenderContext(&mContext);
        // Runs as each controller is made, so a stream's bytes must be in mData by then: AddStream
        // has to come before the view that binds the parameter.
        mGenerator.mOnCreate = [this](::Talvesk::Test::FakeParameterController& ioController)
        {
            const auto found = mData.find(ioController.mParamId);
            if (found != mData.end())
            {
                ioController.mDataSize = 8;
                ioController.mData = found->second;
            }
            if (ioController.mParamId == 23) // "freq": 0 .. 48 kHz
                ioController.mMapping = MappingTools::ValueMapping(0.0f, 48000.0f, 1, 1.0f);
            if (ioController.mParamId >= 10 && ioController.mParamId < 20)
                ioController.mMapping = MappingTools::ValueMapping(20.0f, 20000.0f, 1, 1.0f);
        };
    }
    // mGenerator is declared after mRoot and so destroyed before it. Clearing the children here
    // lets the views go while the generator they were built on still exists.
    void TearDown() override { mRoot.ClearChildren(); }

    // A stream of the fake registry fed with a sine, bound to parameter inId.
    void AddStream(int32_t inId, double inFrequency, double inAmplitude)
    {
        const auto handle = mStreams.Add(kRate, 1 << 16);
        mData[inId] = FakeStreams::Data(handle);
        // Eight windows of 4096 samples, 32768 in all, fit into the ring of 65536.
        mStreams.Push(handle, FakeStreams::Sine(inFrequency, kRate, 4096 * 8, inAmplitude));
    }
    // Puts the view into its row and hands ownership to mRoot; the reference stays good until
    // TearDown. The bounds are set first so that the layout finds a size. rapidxml parses in place
    // and needs writable text ending in a zero that outlives the document, hence the added
    // character and the string declared before it.
    template <class View> View& Place(std::unique_ptr<View> inView, int inRow, const std::string& inAttributes)
    {
        View& view = *inView;
        mRoot.addAndMakeVisible(inView.get());
        view.setBounds(0, inRow * kCellHeight, kCellWidth, kCellHeight);
        mRoot.AddChild(inView.release());
        std::string text = "<spectrum " + inAttributes + "/>";
        text.push_back('\0');
        rapidxml::xml_document<char> document;
        document.parse<0>(text.data());
        UI::SShared shared;
        view.ReadAttributes(*document.first_node(), shared, view.GetStreamCount());
        view.SetupRenderContext();
        view.LayoutChildren();
        view.UpdateAfterChildrenLoading();
        return view;
    }
    bool Render()
    {
        using namespace juce::gl;
        return mGL.RunOnGLThread([this] {
            glClearColor(kBackground.getFloatRed(), kBackground.getFloatGreen(), kBackground.getFloatBlue(), 1.0f);
            // glClear respects the scissor box, so a scissor test left on by an earlier draw could
            // leave part of the frame uncleared.
            glDisable(GL_SCISSOR_TEST);
            glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            mContext.PushViewport(mRoot.getLocalBounds());
            mContext.ApplyViewport();
            mRoot.RenderOpenGLTree({0, 0});
            mContext.PopViewport();
            // Reading pixels needs the context to be current, so this stays inside the call on the
            // GL thread.
            mFrame = GLFixture::ReadPixels(mRoot.getLocalBounds());
        });
    }
    // Each channel may be off by up to 29 steps of 255, so slightly blended pixels count, while
    // the dark background, with green at 24 against 224, does not.
    bool IsFill(int inX, int inY) const
    {
        const juce::Colour c = mFrame.getPixelAt(inX, inY);
        return std::abs(c.getGreen() - kFill.getGreen()) < 30 && std::abs(c.getRed() - kFill.getRed()) < 30 &&
               std::abs(c.getBlue() - kFill.getBlue()) < 30;
    }
    // Filled pixels of a column of a row's cell.
    int FillHeight(int inRow, int inX) const
    {
        int count = 0;
        for (int y = inRow * kCellHeight; y < (inRow + 1) * kCellHeight; ++y)
            count += IsFill(inX, y) ? 1 : 0;
        return count;
    }

    FakeStreams mStreams;
    std::map<int32_t, std::vector<uint8_t>> mData;
    // Render clears the stencil buffer along with the colour, so the pixel format asks for one of
    // 8 bits.
    GLFixture mGL{kCellWidth, 3 * kCellHeight, [] {
                      juce::OpenGLPixelFormat format;
                      format.stencilBufferBits = 8;
                      return format;
                  }()};
    RenderContext mContext;
    UI::SmartComponent mRoot{"root"};
    ::Talvesk::Test::FakeControllerGenerator mGenerator;
    juce::Image mFrame;
};

TEST_F(SpectrumDisplaysGLTest, ASinePeaksAtItsColumnAndTheSheetIsWritten)
{
    const std::string common = "window-size-samples=\"4096\" min-db=\"-120\" max-db=\"6\" "
                               "display-mode=\"plain-curve\" spectrum-color=\"FF30E060\" "
                               "grid-color=\"FF404850\" min-frequency=\"20\"";
    AddStream(1, kSine, 1.0);
    // Amplitude labels and vertical lines are turned off because they could cover fill that
    // FillHeight counts.
    Spectrum& spectrum = Place(std::make_unique<Spectrum>("spectrum", &mGenerator, std::vector<int32_t>{1}, 4.0f), 0,
                               common + " display-amplitude-labels=\"0\" display-vertical-lines=\"0\"");
    ASSERT_TRUE(spectrum.HasReader(0));
    ASSERT_TRUE(spectrum.PullStreams());

    AddStream(2, 300.0, 0.5);
    EQSpectrum& eq = Place(std::make_unique<EQSpectrum>("eq", &mGenerator, std::vector<int32_t>{2},
                                                        EQSpectrum::kSimpleHpLp, std::vector<int32_t>{}, -1,
                                                        std::vector<int32_t>{10, 11}),
                           1, common + " spectrum-color=\"FF6080F0\" filter-color=\"FFFFFFFF\"");
    // Ids 10 and 11 map linearly onto 20 to 20000 Hz: 0.01 gives 20 + 0.01 * 19980 = 219.8 Hz and
    // 0.3 gives 6014 Hz, which sets the two filters well apart.
    for (auto* made : mGenerator.mMade)
        made->mValue = made->mParamId == 10 ? 0.01f : made->mParamId == 11 ? 0.3f : made->mValue;
    eq.PullStreams();

    AddStream(21, 2000.0, 0.8);
    AddStream(22, 2000.0, 0.3);
    LoFiFilterScreen& lofi = Place(std::make_unique<LoFiFilterScreen>(
                                       "lofi", &mGenerator, std::array<int32_t, 2>{21, 22},
                                       std::array<int32_t, LoFiFilterScreen::kRoleCount>{23, 24, 25, 26, 27, 28, 29}),
                                   2, common + " spectrum-color-1=\"FF30E060\" spectrum-color-2=\"FFE06030\"");
    // mMade also holds the controllers of the two earlier views, so ids below 23 are passed over.
    // Parameters 26 and 28 are the switches of the two filters and are turned on; 23 is "freq",
    // where 0.5 means 24 kHz. Each value is announced through UpdateViewFromModel after it is set.
    for (auto* made : mGenerator.mMade)
        if (made->mParamId >= 23)
        {
            made->mValue = made->mParamId == 23 ? 0.5f : made->mParamId == 26 || made->mParamId == 28 ? 1.0f : 0.5f;
            lofi.UpdateViewFromModel(made->mParamId);
        }
    lofi.PullStreams();
    lofi.TimerTick(); // shows the marker once the grid exists (the view is not showing: no pull)

    ASSERT_TRUE(Render());
    ::Talvesk::Test::WritePicture(mFrame, "spectrum-displays.png");

    // The filled spectrum is highest at the sine's column.
    int best = 0;
    // On a tie the leftmost column wins, as a column has to be strictly higher to replace it.
    for (int x = 0; x < kCellWidth; ++x)
        if (FillHeight(0, x) > FillHeight(0, best))
            best = x;
    const float expected = spectrum.FrequencyToPosition(float(kSine));
    EXPECT_NEAR(float(best), expected, 2.5f) << "peak column";
    // Full scale reads about 0 dB: the fill reaches 120/126 of the height.
    EXPECT_NEAR(float(FillHeight(0, best)), 120.0f / 126.0f * float(kCellHeight), 4.0f);
    // The peak is about 120 / 126 * 150 = 143 rows high, so this column near the low end of the
    // axis must stay below about 47.
    EXPECT_LT(FillHeight(0, 5), FillHeight(0, best) / 3) << "far from the sine the fill is low";

    // The high-pass handle, neither hovered nor selected: rings of radius 14 and 8 (2 px wide)
    // around its centre, nothing between them. Straight above it nothing else is white.
    const juce::Point<float> handle = eq.GetBandHandle(0);
    // The handle's y counts up from the bottom of its cell, while image rows count down. The
    // second cell ends at row 300, so a handle at height 50 would sit on image row 250.
    const int hx = static_cast<int>(std::lround(handle.x));
    const int hy = kCellHeight + kCellHeight - static_cast<int>(std::lround(handle.y));
    const auto white = [&](int inDy)
    {
        const juce::Colour c = mFrame.getPixelAt(hx, hy - inDy);
        return c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() > 200;
    };
    EXPECT_TRUE(white(14)) << "outer ring";
    EXPECT_TRUE(white(8)) << "inner ring";
    EXPECT_FALSE(white(11)) << "between the rings";
    EXPECT_FALSE(white(17)) << "outside";

    // The lo-fi marker: "freq" at 24 kHz puts it at 12 kHz.
    EXPECT_FLOAT_EQ(lofi.GetNyquist(), 12000.0f);
    // The cell starts at x = 0, so a position in the view is an image column as well. The probe
    // sits 10 rows below the top of the third cell, where the bare background has a brightness of
    // 32 / 255 = 0.13, far from 0.9.
    const int marker = static_cast<int>(std::lround(lofi.FrequencyToPosition(12000.0f)));
    const juce::Colour atMarker = mFrame.getPixelAt(marker, 2 * kCellHeight + 10);
    EXPECT_GT(atMarker.getBrightness(), 0.9f) << "marker column " << marker;
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets

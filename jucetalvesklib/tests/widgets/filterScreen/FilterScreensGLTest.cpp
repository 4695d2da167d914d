// The filter, shape and equaliser screens drawn in a real context (Mesa on the virtual X
// server): every OpenGL screen draws its curve in its colour without an OpenGL error, and one
// render of each goes into a PNG sheet under the build tree ("pictures/filter-screens.png") for
// a developer to look at.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "jucetalvesklib/src/widgets/eq/DeprecatedParamEQ.h"
#include "jucetalvesklib/src/widgets/filterScreen/FilterScreens.h"
#include "jucetalvesklib/src/widgets/filterScreen/MultiBandEQ.h"
#include "jucetalvesklib/src/widgets/filterScreen/ShapeScreens.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/GLFixture.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using ::Talvesk::Test::GLFixture;

// Screens get their parameters from a fixture list, are placed left to right and top to bottom in
// a grid under one root component, then drawn in a single OpenGL frame that is read back as an
// image. Per-cell checks count curve-coloured pixels in that image, so a cell's index links a
// screen, its label and its pixels. Displays painted in software are added to a copy of the image
// in the next free cells, and the copy is written as the sheet.
constexpr int kCellWidth = 300;
constexpr int kCellHeight = 150;
// Four columns by four rows of 300 x 150 give a 1200 x 600 frame. Sixteen cells is the limit: a
// screen placed at cell 16 would start at y = 600, below the frame.
constexpr int kColumns = 4;
constexpr int kRows = 4;
const juce::Colour kCurve(0xFF30E060);
const juce::Colour kBackground(0xFF101820);

// One parameter of a screen: its role, its value, its items and its mapping.
struct Param
{
    // Goes out as the parameter's title; the role names a screen knows come separately, through
    // Roles().
    std::string mRole;
    float mValue = 0.0f;
    // With 0, the fake controller gets no item list.
    int mItems = 0;
    float mMin = 0.0f;
    float mMax = 1.0f;
};

// Parameters reach a screen in two steps: Roles() appends them to mParams and hands out ids, then
// the generator's callback looks an id up in mParams when a controller is created. A Param
// therefore has to be registered before anything creates its controller.
class FilterScreensGLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The shaders of the product's resources folder (blur passes, curve programs).
        mPreviousResources = Resources::GetInstance()->GetResourcesFolder();
        // Set ahead of the readiness assertion: TearDown still runs after a fatal failure in
        // SetUp, and restores the earlier folder either way.
        Resources::GetInstance()->SetResourcesFolder((::Talvesk::Test::SourceDir() / "kelvane/resources").string() + "/");
        ASSERT_TRUE(mGL.IsReady());
        mGL.Window().addAndMakeVisible(mRoot);
        mRoot.setBounds(0, 0, kColumns * kCellWidth, kRows * kCellHeight);
        mContext.SetComponent(&mRoot);
        mContext.SetRootComponent(&mRoot);
        mContext.SetOpenGLContext(&mGL.Context());
        mRoot.SetRenderContext(&mContext);
        mGenerator.mOnCreate = [this](::Talvesk::Test::FakeParameterController& ioController)
        {
            // Ids start at 1, so id 1 reads mParams[0]. An id that did not come from Roles() makes
            // at() throw rather than read a wrong entry.
            const Param& param = mParams.at(static_cast<size_t>(ioController.mParamId - 1));
            ioController.mValue = param.mValue;
            for (int i = 0; i < param.mItems; ++i)
                ioController.mItems.push_back("i" + std::to_string(i));
            ioController.mMapping = MappingTools::ValueMapping(param.mMin, param.mMax, 1, 1.0f);
        };
    }
    void TearDown() override
    {
        // The screens were built with a pointer to mGenerator, which is declared after mRoot and
        // so destroyed before it. Clearing here lets them go while the generator still exists.
        mRoot.ClearChildren();
        Resources::GetInstance()->SetResourcesFolder(mPreviousResources);
    }

    // The roles and ids of a screen's parameters, ids continuing the ones made so far.
    UI::ParamRoleDescription Roles(const std::vector<std::string>& inRoleNames, const std::vector<Param>& inParams)
    {
        UI::ParamRoleDescription roles;
        roles.mRoleNames = inRoleNames;
        for (const Param& param : inParams)
        {
            mParams.push_back(param);
            // The size is taken after the push, which makes the first id 1. Ids run on across
            // screens: the first screen of the sheet gets 1 to 3, the second 4 to 6.
            roles.mIds.push_back(static_cast<int32_t>(mParams.size()));
            roles.mTitles.push_back(param.mRole);
        }
        roles.mGenerator = &mGenerator;
        return roles;
    }
    template <class Screen> Screen& Place(std::unique_ptr<Screen> inScreen, const std::string& inLabel)
    {
        Screen& screen = *inScreen;
        // Read before the label is pushed, so the first screen gets cell 0. Cell 5, for example,
        // lands at column 1, row 1, which is x = 300, y = 150.
        const int cell = static_cast<int>(mLabels.size());
        mLabels.push_back(inLabel);
        screen.GetForeground().SetColour(kCurve);
        screen.GetBackground().SetColour(kBackground);
        mRoot.addAndMakeVisible(inScreen.get());
        screen.setBounds((cell % kColumns) * kCellWidth, (cell / kColumns) * kCellHeight, kCellWidth, kCellHeight);
        // Ownership passes to mRoot here; the reference taken at the top stays usable because the
        // object itself does not move.
        mRoot.AddChild(inScreen.release());
        // Comes after the screen has joined mRoot, which has held the render context since SetUp,
        // and after its bounds are set, so that the layout below works on the cell's size.
        screen.SetupRenderContext();
        screen.LayoutChildren();
        screen.UpdateAfterChildrenLoading();
        return screen;
    }
    // For screens whose constructor takes a label and a role description first; further
    // constructor arguments are forwarded. The others are built by hand in the test and go
    // straight to Place().
    template <class Screen, class... Args>
    Screen& AddFilter(const std::string& inLabel, const std::vector<Param>& inParams, Args&&... inArgs)
    {
        auto screen = std::make_unique<Screen>(
            inLabel, Roles(IFilterScreen::WithBaseRoles(Screen::OwnRoles()), inParams), std::forward<Args>(inArgs)...);
        rapidxml::xml_document<char> document;
        // Has to be a writable array: rapidxml parses in place, writing terminators into the text,
        // and its nodes point into it. Both must live until the screen has read the node.
        char text[] = "<filterscreen draw-glow=\"1\" draw-shadows=\"1\" adaptative-y-axis=\"1\"/>";
        document.parse<0>(text);
        UI::SShared shared;
        screen->InitFilterScreenFromXML(*document.first_node(), shared);
        Screen& placed = Place(std::move(screen), inLabel);
        // An id of -1 marks a role with no parameter behind it, so there is no value to bring into
        // the view.
        for (const int32_t id : placed.mIds)
            if (id != -1)
                placed.UpdateViewFromModel(id);
        return placed;
    }
    bool RenderFrame()
    {
        using namespace juce::gl;
        return mGL.RunOnGLThread([this] {
            glClearColor(kBackground.getFloatRed(), kBackground.getFloatGreen(), kBackground.getFloatBlue(), 1.0f);
            // glClear is limited by the scissor box, so a scissor test left enabled would leave
            // old pixels outside it.
            glDisable(GL_SCISSOR_TEST);
            glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            mContext.PushViewport(mRoot.getLocalBounds());
            mContext.ApplyViewport();
            mRoot.RenderOpenGLTree({0, 0});
            mContext.PopViewport();
            // Read in the same call on the GL thread, right after drawing, so the pixels belong to
            // this frame.
            mFrame = GLFixture::ReadPixels(mRoot.getLocalBounds());
        });
    }
    // Pixels of a cell close to the curve colour.
    int CurvePixels(int inCell) const
    {
        int count = 0;
        const int x0 = (inCell % kColumns) * kCellWidth;
        const int y0 = (inCell / kColumns) * kCellHeight;
        for (int y = y0; y < y0 + kCellHeight; ++y)
            for (int x = x0; x < x0 + kCellWidth; ++x)
            {
                // The curve colour is red 48, green 224, blue 96, so green counts from 201 to 247.
                // The background's green is 24, far outside that range, and blended edge pixels
                // count only when they are nearly full colour.
                const juce::Colour c = mFrame.getPixelAt(x, y);
                if (std::abs(c.getGreen() - kCurve.getGreen()) < 24 && std::abs(c.getRed() - kCurve.getRed()) < 24 &&
                    std::abs(c.getBlue() - kCurve.getBlue()) < 24)
                    ++count;
            }
        return count;
    }

    // Static because mGL's initialiser calls it while the fixture is still being constructed.
    static juce::OpenGLPixelFormat WithStencil()
    {
        juce::OpenGLPixelFormat format;
        format.stencilBufferBits = 8;
        return format;
    }

    // Declared first so that it is destroyed last, after the render context and the root component
    // that refer to it.
    GLFixture mGL{kColumns * kCellWidth, kRows * kCellHeight, WithStencil()};
    RenderContext mContext;
    UI::SmartComponent mRoot{"root"};
    ::Talvesk::Test::FakeControllerGenerator mGenerator;
    std::vector<Param> mParams;
    std::vector<std::string> mLabels;
    juce::Image mFrame;
    std::string mPreviousResources;
};

TEST_F(FilterScreensGLTest, EveryScreenDrawsItsCurveIntoTheSheet)
{
    ::Talvesk::Test::LogCapture log("gui warning\n");
    // The fields are role, value, items, minimum and maximum. Resonance leaves out the last three
    // and gets no items and a range of 0 to 1.
    const Param cutoff{"Cutoff", 0.05f, 0, 20.0f, 20000.0f};
    const Param resonance{"Resonance", 0.6f};
    // A type value is set to the middle of its slot: 9.5 / 17 is about 0.559, half a step from
    // either neighbour, so rounding cannot tip it into another type.
    AddFilter<MultiModeBiquadScreen>("multimode eBP24", {cutoff, resonance, {"Type", 9.5f / 17.0f, 17}}, false, false);
    AddFilter<MultiModeBiquadScreen>("multimode eAllPass24", {cutoff, resonance, {"Type", 15.5f / 17.0f, 17}}, false, false);
    AddFilter<CombFilterScreen>("comb", {cutoff, {"Freq", 0.2f, 0, 20.0f, 2000.0f}, {"Gain", 0.8f}}, false);
    AddFilter<FormantFilterScreen>("formant", {cutoff, {"FreqShift", 1.0f}, {"Q", 1.0f}, {"Vowel", 0.3f}});
    AddFilter<PhaserFilterScreen>("phaser", {cutoff, {"Order", 0.4f, 4}});
    AddFilter<TovanFilterScreen>("tovan", {cutoff, resonance, {"Mode", 0.1f}});
    AddFilter<VarekFilterScreen>("varek", {cutoff, resonance, {"Type", 0.9f, 2}});
    AddFilter<SurgeonFilterScreen>("surgeon", {cutoff, {"Mode", 0.6f, 4}, {"Width", 1.0f}});
    AddFilter<ClusterFilterScreen>("cluster", {cutoff, resonance, {"Mode", 0.5f, 7}, {"Spread", 0.7f}, {"NbFilters", 0.9f, 5}});

    std::vector<Param> lfoParams{{"Shape", 0.3f}, {"Symmetry", 0.4f}, {"PhaseFeedback", 0.3f}};
    UI::ParamRoleDescription lfoRoles = Roles({}, lfoParams);
    auto lfo = std::make_unique<LfoShapeScreen>("lfo", &mGenerator, lfoRoles.mIds, lfoRoles.mTitles);
    LfoShapeScreen& lfoScreen = Place(std::move(lfo), "lfo");
    for (const int32_t id : lfoRoles.mIds)
        lfoScreen.UpdateViewFromModel(id);
    for (const bool gate : {false, true})
    {
        const std::vector<Param> params{{"env-type", gate ? 0.5f : 0.4f, gate ? 5 : 9}, {"env-param", 0.5f}};
        auto roles = Roles(EnvelopeShapeScreen::WithRoles({}), params);
        // One entry per item of env-type, in plain order: 5 for the gate, 9 for the grain. The two
        // counts have to change together.
        std::vector<int32_t> order(gate ? 5u : 9u);
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<int32_t>(i);
        auto& placed = Place(std::make_unique<EnvelopeShapeScreen>(gate ? "gate" : "grain", std::move(roles), gate,
                                                                   std::move(order)),
                             gate ? "trance gate" : "grain");
        // The envelope screens draw in their background colour.
        placed.GetBackground().SetColour(kCurve);
        for (const int32_t id : placed.mIds)
            if (id != -1)
                placed.UpdateViewFromModel(id);
    }
    ASSERT_TRUE(RenderFrame());
    // Nine filters, the LFO and two envelopes make 12, so the OpenGL screens fill cells 0 to 11.
    // The software displays push no label and take the two cells that follow.
    const int glCells = static_cast<int>(mLabels.size());
    for (int cell = 0; cell < glCells; ++cell)
        EXPECT_GT(CurvePixels(cell), 100) << mLabels[static_cast<size_t>(cell)];
    for (const std::string& line : log.Lines())
        EXPECT_EQ(line.find("[OpenGL Error]"), std::string::npos) << line;
    // The fill stays under the curve: above the band-pass skirt the first screen shows no fill.
    EXPECT_LT(mFrame.getPixelAt(90, 40).getGreen(), 70);
    // Both points lie in cell 0. The check above would also pass on an empty cell, whose green is
    // 24; this one shows that a fill was drawn lower down.
    EXPECT_GT(mFrame.getPixelAt(150, 120).getGreen(), mFrame.getPixelAt(90, 40).getGreen());

    // The window shows the colours alone: the sheet keeps them opaque, whatever alpha the
    // blending left in the frame buffer.
    juce::Image sheet = mFrame.createCopy();
    {
        // The inner block ends the pixel access before a Graphics object draws on the same image.
        juce::Image::BitmapData pixels(sheet, juce::Image::BitmapData::readWrite);
        for (int y = 0; y < sheet.getHeight(); ++y)
            for (int x = 0; x < sheet.getWidth(); ++x)
                pixels.setPixelColour(x, y, pixels.getPixelColour(x, y).withAlpha(static_cast<juce::uint8>(255)));
    }
    // The software-drawn displays go into the sheet beside them.
    {
        juce::Graphics g(sheet);
        std::vector<Param> eqParams{{"Freq", 0.3f}, {"Gain", 0.75f}, {"Freq", 0.7f}, {"Gain", 0.3f}, {"Q", 0.2f}};
        auto first = Roles({}, {eqParams[0], eqParams[1]});
        auto second = Roles({}, {eqParams[2], eqParams[3], eqParams[4]});
        // The equaliser itself gets role names but no ids: the parameters belong to its bands,
        // each built with its own id list.
        UI::ParamRoleDescription none;
        none.mRoleNames = MultiBandEQ::Roles();
        none.mGenerator = &mGenerator;
        MultiBandEQ eq("multiband", std::move(none));
        eq.GetForeground().SetColour(kCurve);
        eq.GetBackground().SetColour(kBackground);
        eq.AddBand(std::make_unique<Band>(0, &eq, 0, &mGenerator, first.mIds, first.mTitles, true, true, true));
        eq.AddBand(std::make_unique<Band>(2, &eq, 1, &mGenerator, second.mIds, second.mTitles, true, true, true));
        eq.setSize(kCellWidth, kCellHeight);
        for (size_t band = 0; band < 2; ++band)
            for (const int32_t id : (band == 0 ? first : second).mIds)
                eq.GetBand(band).UpdateViewFromModel(id);
        eq.LayoutChildren();
        const int cell = glCells;
        // Cell 12 is column 0, row 3, so the snapshot goes to x = 0, y = 450.
        g.drawImageAt(eq.createComponentSnapshot(eq.getLocalBounds()), (cell % kColumns) * kCellWidth,
                      (cell / kColumns) * kCellHeight);

        std::vector<Param> bandsParams{{"f1", 0.1f}, {"g1", 0.7f}, {"o1", 1.0f}, {"f2", 0.3f}, {"g2", 0.8f},
                                       {"q2", 0.5f}, {"o2", 1.0f}, {"f3", 0.55f}, {"g3", 0.3f}, {"q3", 0.4f},
                                       {"o3", 1.0f}, {"f4", 0.8f}, {"g4", 0.6f}, {"o4", 1.0f}};
        auto ids = Roles({}, bandsParams).mIds;
        ParamEQAttribute attribute;
        attribute.mColour = kCurve.getARGB();
        DeprecatedParamEQ old("param-eq", attribute, &mGenerator, ids);
        old.GetForeground().SetColour(kCurve);
        old.setSize(kCellWidth, kCellHeight);
        old.UpdateAfterChildrenLoading();
        old.LayoutChildren();
        const int next = glCells + 1;
        // This display is given a foreground colour only, so its cell is painted first and any
        // transparent part of the snapshot shows the sheet's background colour.
        g.setColour(kBackground);
        g.fillRect((next % kColumns) * kCellWidth, (next / kColumns) * kCellHeight, kCellWidth, kCellHeight);
        g.drawImageAt(old.createComponentSnapshot(old.getLocalBounds()), (next % kColumns) * kCellWidth,
                      (next / kColumns) * kCellHeight);
    }
    const juce::File file = juce::File::getCurrentWorkingDirectory().getChildFile("pictures/filter-screens.png");
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    // A JUCE FileOutputStream appends to an existing file, so a PNG left by an earlier run would
    // stay at the front and hide the new one.
    file.deleteFile();
    juce::FileOutputStream stream(file);
    ASSERT_TRUE(stream.openedOk());
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(sheet, stream));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets

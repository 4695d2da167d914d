// Pictures of the bundle's editor for review: the whole editor and each section the root
// includes, at every size of the description, written under the build tree's "editor-shots"
// folder and probed: not blank, painted in the root's colours, text drawn.
#include "kelvane/tests/ControllerTestRig.h"
#include "kelvane/tests/ui/BundleEditor.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/widgets/WidgetHarness.h"
#include "wrapperlib/src/GUI/SlotUIBuilders.h"
#include "wrapperlib/src/GUI/ZudadViewComp.h"

#include <pluginterfaces/gui/iplugview.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace Talvesk::Kelvane
{
namespace
{
std::string ReadText(const std::filesystem::path& inPath)
{
    std::ifstream file(inPath);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::optional<double> NumberAttribute(const std::string& inElement, const std::string& inName)
{
    const std::regex attribute("\\s" + inName + "=\"(-?[0-9]+(\\.[0-9]+)?)\"");
    std::smatch match;
    if (!std::regex_search(inElement, match, attribute))
        return std::nullopt;
    return std::stod(match[1]);
}

// A section the root includes and its box in reference units, as its own file's components
// element states it.
struct SectionBox
{
    std::string mStem;
    juce::Rectangle<double> mBox;
};
std::vector<SectionBox> SectionBoxes(const std::string& inResources, const std::string& inRootText,
                                     std::vector<std::string>& outProblems)
{
    std::vector<SectionBox> boxes;
    const std::regex include(
        "<xmlfile_component[^>]*filename=\"gui_xml/gui-([a-z0-9_-]+)-generated\\.xml\"");
    for (auto it = std::sregex_iterator(inRootText.begin(), inRootText.end(), include);
         it != std::sregex_iterator(); ++it)
    {
        const std::string stem = (*it)[1];
        const std::string text =
            ReadText(inResources + "gui_xml/gui-" + stem + "-generated.xml");
        std::smatch components;
        if (!std::regex_search(text, components, std::regex("<components(\\s[^>]*)?>")))
        {
            outProblems.push_back(stem + ": no components element");
            continue;
        }
        const std::string element = components[1];
        const auto x = NumberAttribute(element, "x");
        const auto y = NumberAttribute(element, "y");
        const auto w = NumberAttribute(element, "w");
        const auto h = NumberAttribute(element, "h");
        if (!x || !y || !w || !h)
        {
            // A section's pop-ups lie above the grid, in boxes of their own.
            if (!stem.ends_with("-popups"))
                outProblems.push_back(stem + ": no numeric box on its components element");
            continue;
        }
        boxes.push_back({stem, {*x, *y, *w, *h}});
    }
    return boxes;
}

// The root's colour constants (ARGB).
std::set<juce::uint32> RootColours(const std::string& inRootText)
{
    std::set<juce::uint32> colours;
    const std::regex colour("<color\\s[^>]*value=\"#?([0-9A-Fa-f]{6,8})\"");
    for (auto it = std::sregex_iterator(inRootText.begin(), inRootText.end(), colour);
         it != std::sregex_iterator(); ++it)
    {
        const std::string hex = (*it)[1];
        auto value = static_cast<juce::uint32>(std::stoul(hex, nullptr, 16));
        if (hex.size() == 6)
            value |= 0xFF000000u;
        colours.insert(value);
    }
    return colours;
}

double Luminance(juce::Colour inColour)
{
    return 0.299 * inColour.getRed() + 0.587 * inColour.getGreen() + 0.114 * inColour.getBlue();
}

struct ShotProbe
{
    double mLuminanceDeviation = 0.0;
    juce::uint32 mDominant = 0;
    double mDominantShare = 0.0;
    // The most edges (steps of more than a quarter of the range between neighbours) in any
    // window of the text's size.
    int mMostEdgesInWindow = 0;
};
ShotProbe Probe(const juce::Image& inShot, int inWindowW, int inWindowH)
{
    ShotProbe probe;
    const int w = inShot.getWidth();
    const int h = inShot.getHeight();
    if (w <= 1 || h <= 1)
        return probe;
    std::map<juce::uint32, int> counts;
    std::vector<double> lum(static_cast<size_t>(w * h));
    double sum = 0.0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const juce::Colour c = inShot.getPixelAt(x, y);
            ++counts[c.getARGB()];
            lum[static_cast<size_t>(y * w + x)] = Luminance(c);
            sum += Luminance(c);
        }
    const double mean = sum / static_cast<double>(w * h);
    double squares = 0.0;
    for (double l : lum)
        squares += (l - mean) * (l - mean);
    probe.mLuminanceDeviation = std::sqrt(squares / static_cast<double>(w * h));
    for (const auto& [argb, count] : counts)
        if (count > probe.mDominantShare)
        {
            probe.mDominant = argb;
            probe.mDominantShare = count;
        }
    probe.mDominantShare /= static_cast<double>(w * h);
    // Edge counts summed over windows through an integral image.
    std::vector<int> integral(static_cast<size_t>((w + 1) * (h + 1)), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const bool edge = x + 1 < w && std::abs(lum[static_cast<size_t>(y * w + x + 1)] -
                                                    lum[static_cast<size_t>(y * w + x)]) > 64.0;
            integral[static_cast<size_t>((y + 1) * (w + 1) + x + 1)] =
                (edge ? 1 : 0) + integral[static_cast<size_t>(y * (w + 1) + x + 1)] +
                integral[static_cast<size_t>((y + 1) * (w + 1) + x)] -
                integral[static_cast<size_t>(y * (w + 1) + x)];
        }
    const int ww = std::min(inWindowW, w);
    const int wh = std::min(inWindowH, h);
    for (int y = 0; y + wh <= h; y += std::max(1, wh / 4))
        for (int x = 0; x + ww <= w; x += std::max(1, ww / 4))
        {
            auto at = [&](int inX, int inY) { return integral[static_cast<size_t>(inY * (w + 1) + inX)]; };
            const int edges = at(x + ww, y + wh) - at(x, y + wh) - at(x + ww, y) + at(x, y);
            probe.mMostEdgesInWindow = std::max(probe.mMostEdgesInWindow, edges);
        }
    return probe;
}

// Words of caption text step sharply many times a line; a filled box twice.
constexpr int kTextEdges = 120;

std::filesystem::path ShotsFolder()
{
    return std::filesystem::path(BuildPaths::kBuildDir) / "editor-shots";
}

// The probes on a picture and its file, with what the failure messages name.
void CheckShot(const juce::Image& inShot, const std::string& inName, double inScale,
               const std::set<juce::uint32>& inColours)
{
    SCOPED_TRACE(inName);
    const std::filesystem::path file = ShotsFolder() / (inName + ".png");
    EXPECT_TRUE(Test::WritePng(inShot, file.string())) << file;
    // A line of caption text at the reference size: 120 x 24 units.
    const ShotProbe probe = Probe(inShot, static_cast<int>(120 * inScale),
                                  static_cast<int>(24 * inScale));
    EXPECT_GT(probe.mLuminanceDeviation, 4.0) << "blank: " << file;
    EXPECT_EQ(inColours.count(probe.mDominant), 1u)
        << "dominant colour " << juce::String::toHexString(static_cast<int>(probe.mDominant))
        << " (" << probe.mDominantShare << " of the picture) is none of the root's colours: " << file;
    // Texts scale with the editor: a line holds as many letters, their strokes in fewer rows.
    EXPECT_GE(probe.mMostEdgesInWindow, static_cast<int>(kTextEdges * inScale)) << "no text: " << file;
}

TEST(EditorShotsTest, EachSectionAtEachSizeIsPaintedInTheRootsColoursWithText)
{
    ControllerTestRig rig;
    auto controller = rig.MakeInitializedController();
    std::vector<std::string> boxes;
    Steinberg::IPlugView* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenBuiltEditor(*controller, boxes, view));
    WrapperLib::ZudadViewComp* root = controller->GetRootViewComp();
    WrapperLib::ZudadUIBuilder& builder = *controller->GetSlotUIBuilders()->mBuilders[0];
    ASSERT_EQ(builder.GetLastError(), "");

    const std::string resources = rig.ResourcesFolder();
    const std::string rootText = ReadText(resources + "kelvane_vst3_gui.xml");
    std::vector<std::string> problems;
    const std::vector<SectionBox> sections = SectionBoxes(resources, rootText, problems);
    EXPECT_EQ(problems, std::vector<std::string>{});
    const std::set<juce::uint32> colours = RootColours(rootText);
    ASSERT_FALSE(colours.empty()) << "the root declares no colour";

    const std::vector<JuceTalveskLib::DeclarativeUI::Resolution> sizes =
        builder.GetShared().mResolutions;
    ASSERT_FALSE(sizes.empty());
    const double referenceWidth = sizes.back().mWidth;
    std::filesystem::create_directories(ShotsFolder());
    for (const auto& size : sizes)
    {
        SCOPED_TRACE(size.mName);
        builder.SetResolution(size.mName);
        ASSERT_EQ(root->getWidth(), size.mWidth);
        ASSERT_EQ(root->getHeight(), size.mHeight);
        const double scale = size.mWidth / referenceWidth;
        // A caption's text scales with its box: the style's 11 units, in the shipped font.
        auto* caption = root->GetChild("Oscillators KelvaneVCO_Freq1 Caption", true);
        ASSERT_NE(caption, nullptr);
        const JuceTalveskLib::TextDrawable& text = caption->GetCurrentDrawable().GetTextDrawable();
        EXPECT_NEAR(text.GetFontSize(), 11.0 * scale, 1e-4);
        EXPECT_EQ(text.GetBaseFont().getTypefaceName(), "Inter");
        const juce::Image editor = root->createComponentSnapshot(root->getLocalBounds(), true, 1.0f);
        const std::string tag = juce::String(size.mName).replace("%", "pc").toStdString();
        CheckShot(editor, "editor-" + tag, scale, colours);
        for (const SectionBox& section : sections)
        {
            // A section of pop-ups only holds nothing in the grid; its panels are shot below.
            if (section.mBox.isEmpty())
                continue;
            const juce::Rectangle<int> box =
                (section.mBox * scale).toNearestInt().getIntersection(root->getLocalBounds());
            ASSERT_FALSE(box.isEmpty()) << section.mStem << " lies outside the editor";
            CheckShot(editor.getClippedImage(box).createCopy(), section.mStem + "-" + tag, scale,
                      colours);
        }
    }
    EXPECT_EQ(boxes, std::vector<std::string>{});

    // The preset browser's panel, opened as its entry opens it, once the description has it.
    if (auto* panel = root->GetChild("Browser Panel", true))
    {
        builder.SetResolution(sizes.back().mName);
        panel->setVisible(true);
        panel->toFront(false);
        const juce::Rectangle<int> area = root->getLocalArea(panel, panel->getLocalBounds());
        const juce::Image shot = root->createComponentSnapshot(area, true, 1.0f);
        CheckShot(shot, "browser-panel", 1.0, colours);
        auto* list = dynamic_cast<JuceTalveskLib::DeclarativeUI::SmartComponent*>(
            panel->GetChild("PRL Body", true));
        EXPECT_NE(list, nullptr) << "the browser panel has no result list";
        panel->setVisible(false);
    }
    else
        std::cout << "[ NOTE     ] the editor has no preset browser panel yet\n";
    view->release();
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
}

// The probes tell a painted picture from a blank one, a foreign colour and a textless one.
TEST(EditorShotsTest, TheProbesSeeBlanknessColourAndText)
{
    juce::Image plain(juce::Image::ARGB, 200, 60, true);
    {
        juce::Graphics g(plain);
        g.fillAll(juce::Colour(0xFF1E2228u));
    }
    const ShotProbe blank = Probe(plain, 120, 24);
    EXPECT_LT(blank.mLuminanceDeviation, 0.01);
    EXPECT_EQ(blank.mDominant, 0xFF1E2228u);
    EXPECT_DOUBLE_EQ(blank.mDominantShare, 1.0);
    EXPECT_EQ(blank.mMostEdgesInWindow, 0);

    juce::Image text = plain.createCopy();
    {
        juce::Graphics g(text);
        g.setColour(juce::Colours::white);
        g.setFont(18.0f);
        g.drawText("Cutoff Resonance", 4, 10, 190, 30, juce::Justification::centredLeft);
    }
    const ShotProbe written = Probe(text, 120, 24);
    EXPECT_GT(written.mLuminanceDeviation, 4.0);
    EXPECT_EQ(written.mDominant, 0xFF1E2228u);
    EXPECT_GE(written.mMostEdgesInWindow, kTextEdges);

    // A filled box has two edges a line, far from a word's.
    juce::Image box = plain.createCopy();
    {
        juce::Graphics g(box);
        g.setColour(juce::Colours::white);
        g.fillRect(60, 10, 60, 24);
    }
    EXPECT_LT(Probe(box, 120, 24).mMostEdgesInWindow, kTextEdges);

    EXPECT_EQ(RootColours(R"(<color name="A" value="FF1E2228"/><color name="B" value="#2F6FB0"/>)"),
              (std::set<juce::uint32>{0xFF1E2228u, 0xFF2F6FB0u}));
}
} // namespace
} // namespace Talvesk::Kelvane

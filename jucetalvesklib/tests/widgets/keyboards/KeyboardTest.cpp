/*
 * Checks how a folder of key pictures becomes a playable keyboard: first the reading of note,
 * state and position from the file names, then the widget built on that scan. Most tests write
 * small pictures into a temporary resources folder, construct a Keyboard, which scans the folder
 * at once, and then run InitAsynchronouslyAtTheEnd before asking for any key. Mouse events sent to
 * one key come out as parameter writes recorded by the generator, and the tests compare those
 * writes in order. The resources folder and the image manager's size are shared through
 * singletons, so the code that changes them keeps the previous value to put back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/graphics/TalveskImageManager.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/keyboards/Keyboard.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/NotifyingControllerGenerator.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
namespace fs = std::filesystem;
namespace UI = DeclarativeUI;
// Id of the lowest note's parameter; the notes above follow one by one. With a first note of 60,
// note 62 writes to 402.
constexpr int32_t kFirstParam = 400;

// A folder of key pictures as tall as the keyboard: white keys 40 wide, black keys 24 wide and
// opaque over their top 60 pixels.
class KeyFolder
{
public:
    explicit KeyFolder(const std::string& inName = "kbd") : mName(inName)
    {
        // The name may hold a slash, as in "kbd/150p", so parent folders are created too.
        fs::create_directories(Folder());
        mPrevious = Resources::GetInstance()->GetResourcesFolder();
        // Keyboard settings name their folder relative to this one, so it must be set before a
        // Keyboard is constructed.
        Resources::GetInstance()->SetResourcesFolder(mDir.Path().string());
    }
    // The destructor body runs before the members are destroyed, so a non-empty previous folder is
    // set again while mDir still exists.
    ~KeyFolder()
    {
        if (!mPrevious.empty())
            Resources::GetInstance()->SetResourcesFolder(mPrevious);
    }
    fs::path Folder() const { return mDir.Path() / mName; }
    // The image starts fully transparent and only its top inOpaqueHeight rows are painted, which
    // is how a black key gets a see-through lower part. A failed write ends this helper alone; the
    // calling test goes on with a recorded failure.
    void Picture(const std::string& inFile, int inWidth, int inHeight, int inOpaqueHeight) const
    {
        juce::Image image(juce::Image::ARGB, inWidth, inHeight, true);
        image.clear({0, 0, inWidth, inOpaqueHeight}, juce::Colours::white);
        ASSERT_TRUE(::Talvesk::Test::WritePng(image, Folder() / inFile)) << inFile;
    }
    void Text(const std::string& inFile) const { mDir.WriteFile(mName + "/" + inFile, "x"); }
    // Both states of a key at x.
    void Key(int inNote, int inX, int inGap = 0) const
    {
        // Black keys are told by their place in the octave: 61 % 12 is 1, so C sharp is black,
        // while 60 % 12 is 0 and C is white.
        const bool black = inNote % 12 == 1 || inNote % 12 == 3 || inNote % 12 == 6 ||
                           inNote % 12 == 8 || inNote % 12 == 10;
        // The second position in the name is always x + 40 plus the gap, even for a black key that
        // is 24 wide. Key(61, 38) writes key_up_61_bounds_38_78.png and its "down" twin.
        for (const char* state : {"up", "down"})
            Picture(std::string("key_") + state + "_" + std::to_string(inNote) + "_bounds_" +
                        std::to_string(inX) + "_" + std::to_string(inX + 40 + inGap) + ".png",
                    black ? 24 : 40, 100, black ? 60 : 100);
    }

    ::Talvesk::Test::TempDir mDir{"kv-keyboard"};
    std::string mName;
    std::string mPrevious;
};

TEST(KeyBitmapScanTest, FileNameGrammar)
{
    struct Case
    {
        std::vector<std::string> mFiles;
        int32_t mKeys;
        // Empty when the scan must succeed, otherwise the start of the expected message.
        std::string mError;
    };
    // The count in the messages is of notes, not files: the up and down pictures of 60 make one
    // key. A note inside the range does not make up for a missing one, so 61 alone fails when two
    // keys are asked for.
    const std::vector<Case> cases = {
        {{"key_up_60_bounds_100_140.png", "key_down_60_bounds_98_140.png", "readme.txt"}, 1, ""},
        {{"key_up_60_bounds_100.png"}, 1, ""},
        {{"key_up_60_bounds_100_140_side.png"},
         1,
         "Keyboard bitmap name not well formed : key_up_MIDI_bounds_POSXSTART_POSXEND_top "},
        {{"key_mid_60_bounds_100_140.png"},
         1,
         "Keyboard bitmap name not well formed : key_up_MIDI_bounds_POSXSTART_POSXEND "},
        {{"pad_up_60_bounds_100_140.png"},
         1,
         "Keyboard bitmap name not well formed : key_up_MIDI_bounds_POSXSTART_POSXEND "},
        // Out of range: skipped before its state is looked at.
        {{"key_up_60_bounds_0_40.png", "key_mid_70_bounds_100_140.png"}, 1, ""},
        {{"key_up_60_bounds_0_40.png", "key_up_62_bounds_40_80.png"},
         2,
         "Nb keys in xml (2) is different of nb resources files (1)"},
        {{"key_up_61_bounds_0_40.png"},
         2,
         "Nb keys in xml (2) is different of nb resources files (1)"},
        {{"key_up_6x_bounds_0_40.png"}, 1, "Keyboard bitmap name has no decimal number"},
    };
    for (const Case& c : cases)
    {
        ::Talvesk::Test::TempDir dir("kv-keyscan");
        // A directory named like a key picture must not count as a key. The case with only note 61
        // proves it: were this entry taken as note 60, two keys would be found and the expected
        // error would not appear.
        fs::create_directories(dir.Path() / "key_up_60_bounds_5_6");
        for (const std::string& file : c.mFiles)
            dir.WriteFile(file, "x");
        const std::string error =
            ActionTest::ErrorOf([&] { ScanKeyBitmaps(dir.Path(), "kbd", 60, c.mKeys, 1.0f); });
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test and the scan may add details after the expected text.
        if (c.mError.empty())
            EXPECT_EQ(error, "no error") << c.mFiles[0];
        else
            EXPECT_EQ(error.rfind(c.mError, 0), 0u) << c.mFiles[0] << ": " << error;
    }

    // The x of a picture is scaled; a bottom part marks the keyboard.
    ::Talvesk::Test::TempDir dir("kv-keyscan");
    dir.WriteFile("key_up_60_bounds_100_140_bottom.png", "x");
    dir.WriteFile("key_down_60_bounds_98_140_top.png", "x");
    // A scale of 0.5 turns the start positions 100 and 98 into 50 and 49. One bottom picture is
    // enough to set the flag for the whole scan.
    const KeyBitmapScan scan = ScanKeyBitmaps(dir.Path(), "kbd", 60, 1, 0.5f);
    EXPECT_TRUE(scan.mHasBottomParts);
    EXPECT_EQ(scan.mKeys.at(60).mReleasedX, 50);
    EXPECT_EQ(scan.mKeys.at(60).mPressedX, 49);
    // Stored paths begin with the folder name passed as second argument, not with the directory
    // that was read.
    EXPECT_EQ(scan.mKeys.at(60).mReleasedBottom, "kbd/key_up_60_bounds_100_140_bottom.png");
    EXPECT_EQ(scan.mKeys.at(60).mPressedTop, "kbd/key_down_60_bounds_98_140_top.png");
}

class KeyboardTest : public ::testing::Test
{
protected:
    // The key pictures must already be in the folder, since the constructor scans it. Bounds are
    // set before the keys are initialised, and tests look keys up only after that last step.
    std::unique_ptr<Keyboard> Make(int32_t inKeys, bool inAdjust = false, int32_t inMinimal = 0)
    {
        Keyboard::Settings settings;
        settings.mFolder = "kbd";
        settings.mFirstParamId = kFirstParam;
        settings.mFirstNote = 60;
        settings.mKeyCount = inKeys;
        settings.mAdjustSpacing = inAdjust;
        settings.mMinimalSpacing = inMinimal;
        auto keyboard = std::make_unique<Keyboard>("kb", settings, &mGenerator);
        keyboard->setBounds(0, 0, 200, 100);
        keyboard->setVisible(true);
        keyboard->InitAsynchronouslyAtTheEnd();
        return keyboard;
    }
    // Returns every value written since the log was last cleared, as "id=velocity". Rounding
    // matters: a velocity stored as n / 127 in a float may multiply back to just under n, and a
    // plain cast would then lose one.
    std::vector<std::string> Writes() const
    {
        std::vector<std::string> writes;
        for (const auto& call : mGenerator.mCalls)
            if (call.mWhat == "value")
                writes.push_back(
                    std::to_string(call.mParamId) + "=" +
                    std::to_string(static_cast<int>(std::lround(call.mValue * 127.0f))));
        return writes;
    }

    KeyFolder mFolder;
    ::Talvesk::Test::NotifyingControllerGenerator mGenerator;
};

TEST_F(KeyboardTest, KeysPlayByHeightAndGlide)
{
    mFolder.Key(60, 10);
    mFolder.Key(61, 38);
    mFolder.Key(62, 50);
    auto keyboard = Make(3);
    ASSERT_NE(keyboard->GetTopKey(61), nullptr);
    // Positions are taken from the lowest key's.
    EXPECT_EQ(keyboard->GetTopKey(60)->getBounds(), juce::Rectangle<int>(0, 0, 40, 100));
    // The lowest key's picture starts at 10, so C sharp's 38 becomes 38 - 10 = 28.
    EXPECT_EQ(keyboard->GetTopKey(61)->getBounds(), juce::Rectangle<int>(28, 0, 24, 100));
    // Stacking from back to front: highest note to lowest.
    EXPECT_GT(keyboard->getIndexOfChildComponent(keyboard->GetTopKey(60)),
              keyboard->getIndexOfChildComponent(keyboard->GetTopKey(62)));

    ::Talvesk::Test::MouseSynth c(*keyboard->GetTopKey(60));
    // A press at the very top sends 1 rather than 0, because 0 is what a release writes.
    c.Down({5.0f, 0.0f});
    c.Up({5.0f, 0.0f});
    // Halfway down a black key is full velocity.
    ::Talvesk::Test::MouseSynth cSharp(*keyboard->GetTopKey(61));
    cSharp.Down({5.0f, 50.0f});
    cSharp.Up({5.0f, 50.0f});
    EXPECT_EQ(Writes(), (std::vector<std::string>{"400=1", "400=0", "401=127", "401=0"}));
    // The pressed parameter lights the key.
    mGenerator.Set(kFirstParam, 0.5f);
    EXPECT_TRUE(keyboard->GetTopKey(60)->GetToggleState());
    mGenerator.Set(kFirstParam, 0.0f);
    // Writes returns the whole log, so the earlier notes are dropped before the glide is compared
    // exactly.
    mGenerator.mCalls.clear();

    // A drag from C onto D (right of the black key) releases C before pressing D; the release
    // silences D.
    c.Down({5.0f, 90.0f});
    // Positions stay relative to C, where the press began. C sits at 0, so x 65 lies in D (40 to
    // 80) and beyond C sharp (28 to 52). Height 90 of 100 gives 0.9 * 127, cut to 114.
    c.Drag({65.0f, 90.0f});
    c.Up({65.0f, 90.0f});
    EXPECT_EQ(Writes(), (std::vector<std::string>{"400=114", "400=0", "402=114", "402=0"}));
}

TEST_F(KeyboardTest, WithBottomPartsAGlideNeedsTheDragMargin)
{
    // C and C sharp side by side, each with a top and a bottom part.
    for (const auto& [note, x] : {std::pair{60, 0}, std::pair{61, 40}})
        for (const char* state : {"up", "down"})
            for (const char* part : {"top", "bottom"})
                mFolder.Picture(std::string("key_") + state + "_" + std::to_string(note) +
                                    "_bounds_" + std::to_string(x) + "_" + std::to_string(x + 40) +
                                    "_" + part + ".png",
                                40, 100, 100);
    auto keyboard = Make(2);
    ASSERT_TRUE(keyboard->GetScan().mHasBottomParts);
    ASSERT_NE(keyboard->GetBottomKey(61), nullptr);
    EXPECT_EQ(keyboard->GetBottomKey(61)->getName().toStdString(), "kb_61_Bottom");

    // Pressed at x 35: with a margin of 10 the pointer must pass x 45 before C sharp sounds.
    ::Talvesk::Test::MouseSynth c(*keyboard->GetTopKey(60));
    c.Down({35.0f, 50.0f});
    // x 45 is already over C sharp, which starts at 40, but it equals 35 + 10 and does not exceed
    // it, so C keeps sounding.
    c.Drag({45.0f, 50.0f});
    EXPECT_EQ(Writes(), (std::vector<std::string>{"400=63"}));
    c.Drag({46.0f, 50.0f});
    EXPECT_EQ(Writes(), (std::vector<std::string>{"400=63", "400=0", "401=63"}));
    // The release silences the note the drag reached, and the press is forgotten.
    c.Up({46.0f, 50.0f});
    EXPECT_EQ(Writes().back(), "401=0");
    mGenerator.mCalls.clear();
    ::Talvesk::Test::LogCapture log;
    // Note 60 is where the press began. With no press held any more, the call must write nothing
    // and log its message exactly once.
    keyboard->NoteOffMouse(60);
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(log.Matching("Midi Note sent not enabled on Keyboard").size(), 1u);
}

TEST_F(KeyboardTest, TransparencyPutsTheKeyLeftOfTheCentreInFront)
{
    for (int note = 60; note <= 63; ++note)
        mFolder.Key(note, (note - 60) * 20);
    struct Case
    {
        bool mTransparency;
        std::vector<int32_t> mBackToFront;
    };
    // With transparency on, 61 moves to the end of the list, which is the front, and the other
    // keys keep their order.
    const Case cases[] = {
        {false, {63, 62, 61, 60}},
        {true, {63, 62, 60, 61}},
    };
    for (const Case& c : cases)
    {
        Keyboard::Settings settings;
        settings.mFolder = "kbd";
        settings.mFirstParamId = kFirstParam;
        settings.mFirstNote = 60;
        settings.mKeyCount = 4;
        settings.mTransparency = c.mTransparency;
        Keyboard keyboard("kb", settings, &mGenerator);
        keyboard.setBounds(0, 0, 200, 100);
        keyboard.InitAsynchronouslyAtTheEnd();
        std::vector<int32_t> order;
        // JUCE lists children from back to front, so the last note collected is the one drawn on
        // top.
        for (juce::Component* child : keyboard.getChildren())
            if (auto* key = dynamic_cast<KeyboardKey*>(child))
                order.push_back(key->GetNote());
        EXPECT_EQ(order, c.mBackToFront) << c.mTransparency;
    }
}

TEST_F(KeyboardTest, AdjustSpacingEqualisesTheWhiteGaps)
{
    // White keys C, D, E with gaps of 5 and 10 pixels.
    mFolder.Key(60, 0);
    mFolder.Key(61, 30);
    mFolder.Key(62, 45);
    mFolder.Key(63, 80);
    mFolder.Key(64, 95);
    struct Case
    {
        bool mAdjust;
        int32_t mMinimal;
        std::vector<int32_t> mWidths;
    };
    // C covers 0 to 40, D 45 to 85 and E 95 to 135; black keys play no part in the gaps. With the
    // left edges fixed, a gap of 5 widens D to 95 - 5 - 45 = 45. A gap of 20 narrows C to 25 and D
    // to 30. E has no white key to its right and keeps 40.
    const std::vector<Case> cases = {
        {false, 0, {40, 40, 40}},
        // Every gap becomes the smallest one.
        {true, 0, {40, 45, 40}},
        // A minimal spacing larger than every gap sets them all.
        {true, 20, {25, 30, 40}},
    };
    for (const Case& c : cases)
    {
        auto keyboard = Make(5, c.mAdjust, c.mMinimal);
        std::vector<int32_t> widths;
        for (int32_t note : {60, 62, 64})
            widths.push_back(keyboard->GetReleasedBounds(note).getWidth());
        EXPECT_EQ(widths, c.mWidths) << c.mMinimal;
        // The key component itself must take the adjusted width, not just the bounds the keyboard
        // reports.
        EXPECT_EQ(keyboard->GetTopKey(62)->getWidth(), c.mWidths[1]);
    }
}

TEST_F(KeyboardTest, KeyboardWithoutKeysIsRefused)
{
    mFolder.Key(60, 0);
    Keyboard::Settings settings;
    settings.mFolder = "kbd";
    settings.mFirstNote = 60;
    settings.mKeyCount = 0;
    EXPECT_EQ(ActionTest::ErrorOf([&] { Keyboard("kb", settings, &mGenerator); }),
              "kb: nb-keys must be at least 1");
    // The count is made valid again first, so that the missing folder is the only possible cause
    // of the second error.
    settings.mKeyCount = 1;
    settings.mFolder = "nowhere";
    EXPECT_EQ(ActionTest::ErrorOf([&] { Keyboard("kb", settings, &mGenerator); }),
              "kb: key bitmap folder not found: nowhere");
}
TEST(KeyboardBuildTest, FromTheDescription)
{
    struct Case
    {
        std::string mAttributes;
        std::string mError;
    };
    // Pictures exist for notes 60 and 61 only, which is why asking for three keys fails. The first
    // case also shows that drag-margin accepts an expression; its result is not checked here.
    const std::vector<Case> cases = {
        {"img-path=\"kbd\" midi-first=\"60\" nb-keys=\"2\" param=\"Key\" "
         "drag-margin=\"4 + 6\" adjust-spacing=\"1\"",
         ""},
        {"midi-first=\"60\" nb-keys=\"2\"", ": Attribute (img-path) required not defined"},
        {"img-path=\"kbd\" midi-first=\"60\"", ": Attribute (nb-keys) required not defined"},
        {"img-path=\"kbd\" nb-keys=\"2\"", ": Attribute (midi-first) required not defined"},
        {"img-path=\"kbd\" midi-first=\"60\" nb-keys=\"3\"",
         "Nb keys in xml (3) is different of nb resources files (2)"},
        {"img-path=\"kbd\" midi-first=\"60\" nb-keys=\"0\"", "kb: nb-keys must be at least 1"},
    };
    for (const Case& c : cases)
    {
        UI::UIBuilderRig rig;
        RegisterWidgets();
        // Gives the name "Key" used in the description an id, so that the keys can be bound from
        // 400 on.
        rig.mGenerator.mParams[kFirstParam] = {"Key", {}, 0, 0.0f};
        for (const auto& [note, x] : {std::pair{60, 0}, std::pair{61, 28}})
            for (const char* state : {"up", "down"})
            {
                // Both notes get the same opaque 40 pixel picture, as this test looks at binding
                // and names, not at shapes. The file names end in 0, below the start position of
                // 28, and the scan still accepts them.
                juce::Image image(juce::Image::ARGB, 40, 100, true);
                image.clear(image.getBounds(), juce::Colours::white);
                std::filesystem::create_directories(rig.mDir.Path() / "kbd");
                ASSERT_TRUE(::Talvesk::Test::WritePng(
                    image, rig.mDir.Path() / "kbd" /
                               (std::string("key_") + state + "_" + std::to_string(note) +
                                "_bounds_" + std::to_string(x) + "_0.png")));
            }
        const bool built = rig.BuildText(UI::Description(UI::Components(
            "<keyboard title=\"kb\" x=\"0\" y=\"0\" w=\"80\" h=\"100\" " + c.mAttributes + "/>")));
        EXPECT_EQ(built, c.mError.empty()) << c.mAttributes;
        if (!c.mError.empty())
        {
            EXPECT_NE(rig.mBuilder->GetLastError().find(c.mError), std::string::npos)
                << rig.mBuilder->GetLastError();
            // A refused description leaves no keyboard to look up.
            continue;
        }
        auto* keyboard = dynamic_cast<Keyboard*>(rig.Find("kb"));
        ASSERT_NE(keyboard, nullptr);
        // The keys exist once the build has ended, bound from the first parameter on.
        ASSERT_NE(keyboard->GetTopKey(61), nullptr);
        EXPECT_EQ(keyboard->GetTopKey(61)->GetParamIdFromIdx(0), kFirstParam + 1);
        EXPECT_EQ(keyboard->GetTopKey(60)->getName().toStdString(), "kb_60");
    }
}

TEST(KeyboardFolderTest, TheSizePlaceholderNamesTheCurrentPictureSize)
{
    TalveskImageManager& images = *TalveskImageManager::GetInstance();
    const std::string previous = images.GetCurrentSize();
    // The size must be current before a Keyboard is constructed, because the constructor already
    // needs it to find the folder.
    images.SetSize("150p");
    KeyFolder folder("kbd/150p");
    folder.Key(60, 10);
    ::Talvesk::Test::NotifyingControllerGenerator generator;
    Keyboard::Settings settings;
    settings.mFolder = "kbd/__SIZE__";
    settings.mFirstNote = 60;
    settings.mKeyCount = 1;
    const std::string root = folder.mDir.Path().string() + "/";
    struct Case
    {
        bool mOnly200p;
        std::string mReleased;
    };
    // Resolved paths, or the placeholder kept for the image manager to resolve at each load.
    const Case cases[] = {
        {true, root + "kbd/150p/key_up_60_bounds_10_50.png"},
        {false, root + "kbd/__SIZE__/key_up_60_bounds_10_50.png"},
    };
    for (const Case& c : cases)
    {
        settings.mOnly200pImages = c.mOnly200p;
        // The scan is complete after construction, so the paths can be read without initialising
        // the keys.
        Keyboard keyboard("kb", settings, &generator);
        ASSERT_EQ(keyboard.GetScan().mKeys.count(60), 1u);
        EXPECT_EQ(keyboard.GetScan().mKeys.at(60).mReleasedTop, c.mReleased);
    }
    // Another size has no folder of its own.
    images.SetSize("100p");
    // The last case left mOnly200pImages false, so the placeholder is resolved to find the folder
    // even when the stored paths keep it. The message names the resolved folder.
    EXPECT_EQ(ActionTest::ErrorOf([&] { Keyboard("kb", settings, &generator); }),
              "kb: key bitmap folder not found: kbd/100p");
    images.SetSize(previous);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets

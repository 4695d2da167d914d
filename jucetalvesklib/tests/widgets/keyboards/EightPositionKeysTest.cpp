/*
 * Tests the keyboard widget whose keys switch pictures with their own and their neighbours'
 * presses, from the folder scan up to a keyboard built from a description. The first tests need no
 * widget: they scan folders of small files, or drive the press state directly. The fixture tests
 * draw real PNGs into a temporary resources folder, build a keyboard on it, send mouse events to
 * single keys and read back picture positions and the parameter values the generator recorded. The
 * resources folder and the image manager's current size are process-wide, so tests that change
 * them hold on to the earlier value to put it back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/graphics/TalveskImageManager.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/keyboards/EightPositionKeys.h"
#include "jucetalvesklib/src/widgets/keyboards/EightPositionsKeyboard.h"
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

// Picture numbers in file names start at 1 and array indexes at 0, so pos_3 lands in slot 2.
// Numbers without a file leave an empty path instead of failing the scan.
TEST(EightPositionKeysTest, FoldersOfPositionPictures)
{
    ::Talvesk::Test::TempDir dir("kv-eightpos");
    dir.WriteFile("info.txt", "");
    dir.WriteFile("key_60/upper_pos_1_x_0.png", "x");
    dir.WriteFile("key_60/upper_pos_2_x_0.png", "x");
    dir.WriteFile("key_60/lower_pos_1_x_0.png", "x");
    // A name with neither upper nor lower in front counts as an upper picture. The number after x
    // is the horizontal start, read back below as mX[2] == 12.
    dir.WriteFile("key_61/pos_3_x_12.png", "x");
    const auto keys = ScanEightPositionFolders(dir.Path(), 60, 2);
    ASSERT_EQ(keys.size(), 2u);
    const KeyPositionPictures& c = keys.at(60);
    EXPECT_FALSE(c.mUpper[0].empty());
    EXPECT_FALSE(c.mUpper[1].empty());
    EXPECT_TRUE(c.mUpper[2].empty());
    EXPECT_FALSE(c.mLower[0].empty());
    EXPECT_TRUE(c.mLower[1].empty());
    EXPECT_EQ(keys.at(61).mX[2], 12);
    EXPECT_FALSE(keys.at(61).mUpper[2].empty());
}

TEST(EightPositionKeysTest, ScanFailures)
{
    // mKeys is the number of keys asked for from note 60. mError is the expected start of the
    // message, and "no error" stands for a scan that throws nothing.
    struct Case
    {
        std::vector<std::string> mFiles;
        int32_t mKeys;
        std::string mError;
    };
    const std::vector<Case> cases = {
        {{"key_60/pos_1_x_0.png", "notes_61/pos_1_x_0.png", "zz_62/x"}, 1, "no error"},
        // The "not a key" folder ends the scan: later keys are never read.
        {{"key_60/pos_1_x_0.png", "notes_61/pos_1_x_0.png", "zkey_62/pos_1_x_0.png"},
         2,
         "Nb keys in xml (2) is different of nb resources files (1)"},
        {{"key_60/side_1_x_0.png"},
         1,
         "EightPositionsKeyboard bitmap name not well formed : "
         "key_up_MIDI_bounds_POSXSTART_POSXEND "},
        {{"key_60/pos_9_x_0.png"},
         1,
         "EightPositionsKeyboard bitmap name not well formed : "
         "key_up_MIDI_bounds_POSXSTART_POSXEND "},
        {{"key/pos_1_x_0.png"}, 1, "EightPositionsKeyboard key folder without note"},
    };
    for (const Case& c : cases)
    {
        ::Talvesk::Test::LogCapture log("gui error\n");
        ::Talvesk::Test::TempDir dir("kv-eightpos");
        for (const std::string& file : c.mFiles)
            dir.WriteFile(file, "x");
        // A new directory for each case keeps one case's folders out of the next case's key count.
        const std::string error =
            ActionTest::ErrorOf([&] { ScanEightPositionFolders(dir.Path(), 60, c.mKeys); });
        // rfind with position 0 can only match at the start, so this is a prefix test; text after
        // the expected part is accepted.
        EXPECT_EQ(error.rfind(c.mError, 0), 0u) << c.mFiles[0] << ": " << error;
        // The cases with several files are the ones holding notes_61, so only they must log the
        // skipped folder, and exactly once.
        if (c.mFiles.size() > 1)
        {
            EXPECT_EQ(
                log.Matching("Folder found in EightPositionsKeyboard path is not a key : notes_61")
                    .size(),
                1u);
        }
    }
}

// A position is a sum: 1 for the key itself, 2 for the black key just below it and 4 for the white
// key below it. A press therefore changes the key and the next white key above, never a key
// underneath. The black key ignores the white one: C sharp shows 1 while C is still held.
TEST(EightPositionKeysTest, PressedNeighboursUncoverTheirSides)
{
    std::map<int32_t, KeyPositionPictures> keys;
    // Empty picture sets are enough, because the state works from which notes exist and not from
    // their files.
    for (int32_t note = 60; note <= 65; ++note)
        keys[note] = {};
    EightPositionState state(keys);
    struct Step
    {
        int32_t mNote;
        bool mPressed;
        std::vector<std::pair<int32_t, int32_t>> mPositions;
    };
    // The steps share one state, so order matters: releasing C in the third step leaves D at 2
    // only because C sharp is still down from the second.
    const std::vector<Step> steps = {
        // C pressed: C shows index 1 and D, the next white key, index 4.
        {60, true, {{60, 1}, {62, 4}}},
        // C sharp as well: D shows 4 + 2.
        {61, true, {{61, 1}, {62, 6}}},
        {60, false, {{60, 0}, {62, 2}}},
        {61, false, {{62, 0}}},
        // E to F: no black key between them.
        {64, true, {{64, 1}, {65, 4}}},
        // The last key has no key above it: nothing else changes.
        {65, true, {{65, 5}}},
    };
    for (const Step& step : steps)
    {
        state.SetPressed(step.mNote, step.mPressed);
        for (const auto& [note, position] : step.mPositions)
            EXPECT_EQ(state.Position(note), position)
                << step.mNote << " " << step.mPressed << " note " << note;
    }
    // All three flags together give 1 + 2 + 4 = 7, the last of the eight positions.
    EXPECT_EQ(KeyPositionIndex(true, true, true), 7);
}
// Supplies a three-key picture folder, C, C sharp and D on notes 60 to 62, and a generator that
// records writes. Keyboards take the generator by pointer; as locals of a test body they are gone
// before the fixture's members are.
class EightPositionsKeyboardTest : public ::testing::Test
{
protected:
    EightPositionsKeyboardTest()
    {
        mDir.WriteFile("kbd8/info.txt", "");
        // C and D: 30 x 60 uppers, lowers opaque below the black key only; C sharp 20 x 40.
        for (int n = 1; n <= 8; ++n)
        {
            Picture("kbd8/key_60/upper_pos_" + std::to_string(n) + "_x_0.png", 30, 60);
            Picture("kbd8/key_60/lower_pos_" + std::to_string(n) + "_x_0.png", 30, 60, 40);
            // The black key has no upper and lower pair, so it ends up with an upper part only and
            // GetLowerKey(61) is null.
            Picture("kbd8/key_61/pos_" + std::to_string(n) + "_x_20.png", 20, 40);
            Picture("kbd8/key_62/upper_pos_" + std::to_string(n) + "_x_30.png", 30, 60);
            Picture("kbd8/key_62/lower_pos_" + std::to_string(n) + "_x_30.png", 30, 60, 40);
        }
        // The old folder must be read before it is replaced, as the destructor needs it.
        mPrevious = Resources::GetInstance()->GetResourcesFolder();
        Resources::GetInstance()->SetResourcesFolder(mDir.Path().string());
    }
    // The body runs before the members are destroyed, so the resources folder stops pointing at
    // mDir while that directory still exists. An empty earlier folder is not put back.
    ~EightPositionsKeyboardTest() override
    {
        if (!mPrevious.empty())
            Resources::GetInstance()->SetResourcesFolder(mPrevious);
    }
    // Writes a PNG that is clear above row inOpaqueFrom and white from there down. With height 60
    // and inOpaqueFrom 40, rows 40 to 59 are opaque. The ASSERT inside leaves only this helper, so
    // a failed write marks the test as failed but does not stop the caller.
    void Picture(const std::string& inPath, int inWidth, int inHeight, int inOpaqueFrom = 0)
    {
        juce::Image image(juce::Image::ARGB, inWidth, inHeight, true);
        image.clear({0, inOpaqueFrom, inWidth, inHeight - inOpaqueFrom}, juce::Colours::white);
        fs::create_directories((mDir.Path() / inPath).parent_path());
        ASSERT_TRUE(::Talvesk::Test::WritePng(image, mDir.Path() / inPath));
    }
    // Parameter ids run in step with notes: 700 belongs to note 60, so note 61 writes 701 and note
    // 62 writes 702.
    EightPositionsKeyboard::Settings Settings(int32_t inKeys) const
    {
        EightPositionsKeyboard::Settings settings;
        settings.mFolder = "kbd8";
        settings.mFirstParamId = 700;
        settings.mFirstNote = 60;
        settings.mKeyCount = inKeys;
        return settings;
    }

    ::Talvesk::Test::TempDir mDir{"kv-kbd8"};
    ::Talvesk::Test::NotifyingControllerGenerator mGenerator;
    std::string mPrevious;
};

TEST_F(EightPositionsKeyboardTest, PressesSwitchTheNeighboursPictures)
{
    EightPositionsKeyboard keyboard("kb", Settings(3), &mGenerator);
    keyboard.setBounds(0, 0, 120, 120);
    keyboard.InitAsynchronouslyAtTheEnd();
    // D starts at x 30 and is 30 wide, which gives 60. C sharp overlaps both white keys and adds
    // nothing.
    EXPECT_EQ(keyboard.GetTotalWidth(), 60);
    ASSERT_NE(keyboard.GetLowerKey(60), nullptr);
    EXPECT_EQ(keyboard.GetLowerKey(61), nullptr);
    EXPECT_EQ(keyboard.GetUpperKey(62)->getName().toStdString(), "kb_62_Upper");
    EXPECT_EQ(keyboard.GetLowerKey(62)->getName().toStdString(), "kb_62_Lower");

    EXPECT_EQ(keyboard.GetUpperKey(60)->getBounds(), juce::Rectangle<int>(0, 0, 30, 60));
    EXPECT_EQ(keyboard.GetUpperKey(61)->getBounds(), juce::Rectangle<int>(20, 0, 20, 40));
    ::Talvesk::Test::MouseSynth c(*keyboard.GetUpperKey(60));
    // Mouse points are relative to the key they are sent to, not to the keyboard.
    c.Down({5.0f, 0.0f});
    // The press height sets the velocity, and the very top would come out as 0. It is raised to 1,
    // so a press stays distinct from a release, which writes 0.
    EXPECT_FLOAT_EQ(mGenerator.Value(700), 1.0f / 127.0f);
    EXPECT_EQ(keyboard.GetUpperKey(60)->GetPosition(), 1);
    EXPECT_EQ(keyboard.GetUpperKey(62)->GetPosition(), 4);
    // Both halves of a white key follow the same position, so the lower part must switch along
    // with the upper one.
    EXPECT_EQ(keyboard.GetLowerKey(62)->GetPosition(), 4);
    ::Talvesk::Test::MouseSynth cSharp(*keyboard.GetUpperKey(61));
    cSharp.Down({5.0f, 40.0f});
    // The point is at the full height of the 40 pixel black key, which gives 127 of 127.
    EXPECT_FLOAT_EQ(mGenerator.Value(701), 1.0f);
    EXPECT_EQ(keyboard.GetUpperKey(62)->GetPosition(), 6);
    c.Up({5.0f, 0.0f});
    cSharp.Up({5.0f, 40.0f});
    EXPECT_FLOAT_EQ(mGenerator.Value(700), 0.0f);
    EXPECT_EQ(keyboard.GetUpperKey(62)->GetPosition(), 0);

    // A key takes a point where its picture is opaque; every test is logged.
    ::Talvesk::Test::LogCapture log("gui_event notice\n");
    struct Hit
    {
        EightPositionsKeyboardKey* mKey;
        juce::Point<int> mAt;
        bool mTaken;
    };
    const Hit hits[] = {
        {keyboard.GetLowerKey(60), {5, 5}, false},
        {keyboard.GetLowerKey(60), {5, 50}, true},
        {keyboard.GetUpperKey(61), {5, 5}, true},
        {keyboard.GetUpperKey(61), {5, 45}, false},
    };
    // hitTest is called directly, without a press. The lower part of C is asked twice and logs
    // twice, although it refuses the first point, whose row 5 is clear.
    for (const Hit& hit : hits)
        EXPECT_EQ(hit.mKey->hitTest(hit.mAt.x, hit.mAt.y), hit.mTaken)
            << hit.mKey->getName() << " " << hit.mAt.toString();
    EXPECT_EQ(log.Matching("Down  on component kb_60_Lower").size(), 2u);
}

// Drawn at twice the pictures' size: C (0..30), C sharp (20..40, 40 high, in front), D (30..60).
TEST_F(EightPositionsKeyboardTest, DraggingGlidesFromKeyToKey)
{
    EightPositionsKeyboard keyboard("kb", Settings(3), &mGenerator);
    keyboard.setBounds(0, 0, 120, 120);
    keyboard.setVisible(true);
    keyboard.InitAsynchronouslyAtTheEnd();
    // Returns the value writes since the last call as "id=velocity" in order, then empties the
    // record, so each check sees only its own gestures. Values are stored as velocity / 127;
    // rounding after the multiplication recovers the whole number.
    const auto writes = [this]
    {
        std::vector<std::string> out;
        for (const auto& call : mGenerator.mCalls)
            if (call.mWhat == "value")
                out.push_back(std::to_string(call.mParamId) + "=" +
                              std::to_string(static_cast<int>(std::lround(call.mValue * 127.0f))));
        mGenerator.mCalls.clear();
        return out;
    };

    // Sideways from C onto D: C released, D at the height on D; the release silences D.
    ::Talvesk::Test::MouseSynth c(*keyboard.GetUpperKey(60));
    c.Down({5.0f, 50.0f});
    // The drag still goes to C, where the press began. C starts at x 0, so 45 falls on D, which
    // covers 30 to 60.
    c.Drag({45.0f, 50.0f});
    c.Up({45.0f, 50.0f});
    // Height 50 of 60 gives 127 * 50 / 60 = 105.8, cut to 105. The old note is released before the
    // new one is pressed.
    EXPECT_EQ(writes(), (std::vector<std::string>{"700=105", "700=0", "702=105", "702=0"}));

    // Straight up from D into the black key and down again: the height alone changes the note,
    // and moving inside the black key changes nothing.
    ::Talvesk::Test::MouseSynth d(*keyboard.GetUpperKey(62));
    d.Down({8.0f, 50.0f});
    // D starts at x 30, so 8 means 38 on the keyboard, inside C sharp's 20 to 40. Height 20 is
    // above the black key's lower edge at 40, and 127 * 20 / 40 = 63.5 is cut to 63.
    d.Drag({8.0f, 20.0f});
    EXPECT_EQ(writes(), (std::vector<std::string>{"702=105", "702=0", "701=63"}));
    d.Drag({8.0f, 30.0f});
    // Height 30 would give velocity 95 on the black key, so an empty list shows that velocity is
    // fixed when a note is entered.
    EXPECT_TRUE(writes().empty());
    d.Drag({8.0f, 50.0f});
    d.Up({8.0f, 50.0f});
    EXPECT_EQ(writes(), (std::vector<std::string>{"701=0", "702=105", "702=0"}));
    // The press's entry went with the release: another release finds no note.
    ::Talvesk::Test::LogCapture log;
    keyboard.NoteOffMouse(62);
    EXPECT_TRUE(writes().empty());
    EXPECT_EQ(log.Matching("Midi Note sent not enabled on EightPositionsKeyboard").size(), 1u);
    EXPECT_EQ(log.Matching("[LOG] ## key = -1").size(), 1u);
    // Note 90 is outside the keyboard's 60 to 62, so the press writes no parameter and is only
    // logged.
    keyboard.NoteOnMouse(90, 64, 90);
    EXPECT_TRUE(writes().empty());
    EXPECT_EQ(log.Matching("[LOG] ## inKeyNum = 90").size(), 1u);
}

// All of these errors come from the constructor, before any bounds are set or the later
// initialisation has run.
TEST_F(EightPositionsKeyboardTest, FolderAndKeyCountAreChecked)
{
    EXPECT_EQ(ActionTest::ErrorOf([&] { EightPositionsKeyboard("kb", Settings(0), &mGenerator); }),
              "kb: nb-keys must be at least 1");
    // The folder holds keys 60 to 62, so asking for a fourth is refused instead of giving a
    // shorter keyboard.
    EXPECT_EQ(ActionTest::ErrorOf([&] { EightPositionsKeyboard("kb", Settings(4), &mGenerator); }),
              "Nb keys in xml (4) is different of nb resources files (3)");
    auto settings = Settings(3);
    settings.mFolder = "missing";
    EXPECT_EQ(ActionTest::ErrorOf([&] { EightPositionsKeyboard("kb", settings, &mGenerator); }),
              "kb: key folder not found: missing");
}
TEST_F(EightPositionsKeyboardTest, PartsAreStackedFromBothEndsTowardsTheCentre)
{
    struct Case
    {
        bool mTransparency;
        std::vector<std::string> mBackToFront;
    };
    // Added one by one behind the others (with transparency the lower half in front), then
    // the pass over the parts puts the black key in front of its neighbours' upper parts and
    // the lower parts in front of everything, whatever the first order.
    const Case cases[] = {
        {false, {"kb_62_Upper", "kb_60_Upper", "kb_61_Upper", "kb_60_Lower", "kb_62_Lower"}},
        {true, {"kb_62_Upper", "kb_60_Upper", "kb_61_Upper", "kb_60_Lower", "kb_62_Lower"}},
    };
    for (const Case& c : cases)
    {
        auto settings = Settings(3);
        settings.mTransparency = c.mTransparency;
        EightPositionsKeyboard keyboard("kb", settings, &mGenerator);
        keyboard.setBounds(0, 0, 120, 120);
        keyboard.InitAsynchronouslyAtTheEnd();
        const juce::Component* container = keyboard.GetUpperKey(60)->getParentComponent();
        ASSERT_NE(container, nullptr);
        std::vector<std::string> order;
        // JUCE keeps children from back to front, so the last name is the part drawn on top. Three
        // keys give five names because C sharp has no lower part.
        for (const juce::Component* child : container->getChildren())
            order.push_back(child->getName().toStdString());
        EXPECT_EQ(order, c.mBackToFront) << c.mTransparency;
    }
}

TEST_F(EightPositionsKeyboardTest, PositionPathsFollowThePictureSize)
{
    TalveskImageManager& images = *TalveskImageManager::GetInstance();
    // The size belongs to the shared image manager, so it is kept here and set again at the end of
    // the test.
    const std::string previous = images.GetCurrentSize();
    for (const char* size : {"150p", "100p"})
        for (int n = 1; n <= 2; ++n)
        {
            Picture(std::string("sized/") + size + "/key_60/pos_" + std::to_string(n) + "_x_0.png",
                    30, 60);
            mDir.WriteFile(std::string("sized/") + size + "/info.txt", "");
        }
    // The size must be chosen before the keyboard is built, since the constructor already looks
    // for the folder of the current size.
    images.SetSize("150p");
    auto settings = Settings(1);
    settings.mFolder = "sized/__SIZE__";
    EightPositionsKeyboard keyboard("kb", settings, &mGenerator);
    keyboard.setBounds(0, 0, 60, 120);
    keyboard.InitAsynchronouslyAtTheEnd();
    EightPositionsKeyboardKey& key = *keyboard.GetUpperKey(60);
    const std::string root = mDir.Path().string() + "/sized/";
    // The index counts from 0, so position 1 is the file numbered 2.
    EXPECT_EQ(key.GetKeyPositionImagePath(1), root + "150p/key_60/pos_2_x_0.png");
    ASSERT_NE(key.Picture(), nullptr);
    // The stored path keeps the placeholder: another size reads its own folder.
    images.SetSize("100p");
    EXPECT_EQ(key.GetKeyPositionImagePath(1), root + "100p/key_60/pos_2_x_0.png");

    ::Talvesk::Test::LogCapture log("internal error\n");
    // Only two pictures exist, so index 2 is one past the end. The answer is an empty path and a
    // log entry, not an exception.
    EXPECT_EQ(key.GetKeyPositionImagePath(2), "");
    EXPECT_EQ(log.Matching("[EightPositionsKeyboard] Trying to access an element at an invalid "
                           "position, mPositionPaths size : 2 , position : 2")
                  .size(),
              1u);
    // A folder that no size provides.
    images.SetSize("300p");
    // The message names the folder with the size filled in, not the placeholder.
    EXPECT_EQ(ActionTest::ErrorOf([&] { EightPositionsKeyboard("kb", settings, &mGenerator); }),
              "kb: key folder not found: sized/300p");
    images.SetSize(previous);
}

// Builds the widget from XML text. An empty mError marks a case that must build; otherwise the
// text must appear somewhere in the builder's last error.
TEST(EightPositionsKeyboardBuildTest, FromTheDescription)
{
    struct Case
    {
        std::string mAttributes;
        std::string mError;
    };
    // In the last case the scan starts at note 61, so key_60 does not count and one folder is left
    // for two keys.
    const std::vector<Case> cases = {
        {"img-path=\"kbd8\" midi-first=\"60\" nb-keys=\"2\" param=\"Key\" "
         "transparency=\"1\" black-key-height=\"30\"",
         ""},
        {"midi-first=\"60\" nb-keys=\"2\"", ": Attribute (img-path) required not defined"},
        {"img-path=\"kbd8\" nb-keys=\"2\"", "Attribute (midi-first) required not defined"},
        {"img-path=\"kbd8\" midi-first=\"61\" nb-keys=\"2\"",
         "Nb keys in xml (2) is different of nb resources files (1)"},
    };
    for (const Case& c : cases)
    {
        UI::UIBuilderRig rig;
        RegisterWidgets();
        // The description refers to the parameter by the name Key. Its id, 700, goes to the first
        // note, which is why note 61 is expected on 701.
        rig.mGenerator.mParams[700] = {"Key", {}, 0, 0.0f};
        rig.Write("kbd8/info.txt", "");
        for (const char* file : {"kbd8/key_60/pos_1_x_0.png", "kbd8/key_61/pos_1_x_20.png"})
        {
            juce::Image image(juce::Image::ARGB, 30, 60, true);
            image.clear(image.getBounds(), juce::Colours::white);
            fs::create_directories((rig.mDir.Path() / file).parent_path());
            ASSERT_TRUE(::Talvesk::Test::WritePng(image, rig.mDir.Path() / file));
        }
        const bool built = rig.BuildText(UI::Description(UI::Components(
            "<eight-positions-keyboard title=\"kb\" x=\"0\" y=\"0\" w=\"100\" h=\"120\" " +
            c.mAttributes + "/>")));
        EXPECT_EQ(built, c.mError.empty()) << c.mAttributes;
        if (!c.mError.empty())
        {
            EXPECT_NE(rig.mBuilder->GetLastError().find(c.mError), std::string::npos)
                << rig.mBuilder->GetLastError();
            continue;
        }
        auto* keyboard = dynamic_cast<EightPositionsKeyboard*>(rig.Find("kb"));
        ASSERT_NE(keyboard, nullptr);
        ASSERT_NE(keyboard->GetUpperKey(61), nullptr);
        EXPECT_EQ(keyboard->GetUpperKey(61)->GetParamIdFromIdx(0), 701);
        // The second key starts at x 20 and its picture is 30 wide, so the keyboard ends at 50.
        EXPECT_EQ(keyboard->GetTotalWidth(), 50);
        // 30 of 120 pixels play a black key: a press a quarter of the way down gives 127.
        EXPECT_EQ(keyboard->ComputeVelocity(true, false, 15.0f, 60.0f), 127);
        // A white key uses the whole height: 127 * 15 / 60 = 31.75, cut to 31.
        EXPECT_EQ(keyboard->ComputeVelocity(false, false, 15.0f, 60.0f), 31);
    }
}

// The ratio is the first clear row after an opaque one, divided by the picture height. If no such
// row is found from row 10 down, the result is 1, the full height.
TEST(EightPositionKeysTest, BlackKeyRatioIsTheOpaqueTopOfThePicture)
{
    struct Case
    {
        int mOpaqueFrom;
        int mOpaqueTo;
        // The type selects JUCE's withAlpha overload for 0 to 255; the float overload expects 0 to
        // 1.
        juce::uint8 mAlpha;
        float mRatio;
    };
    // In the fourth case rows 10 and 11 are clear but come before any opaque row, so they do not
    // end the key. Row 20 does, and 20 / 40 = 0.5. Alpha 51 is exactly 0.2 of 255, which puts 51
    // and 52 on either side of the limit.
    const Case cases[] = {
        // Opaque rows 0..29 of 40: the first clear row is 30.
        {0, 30, 255, 0.75f},
        // Opaque to the bottom: no clear row follows.
        {0, 40, 255, 1.0f},
        // Rows above 10 are not looked at.
        {0, 6, 255, 1.0f},
        {12, 20, 255, 0.5f},
        // Alpha 0.2 is not opaque; just above it is.
        {0, 30, 51, 1.0f},
        {0, 30, 52, 0.75f},
    };
    for (const Case& c : cases)
    {
        juce::Image picture(juce::Image::ARGB, 20, 40, true);
        picture.clear({0, c.mOpaqueFrom, 20, c.mOpaqueTo - c.mOpaqueFrom},
                      juce::Colours::black.withAlpha(c.mAlpha));
        EXPECT_FLOAT_EQ(MeasureBlackKeyRatio(picture), c.mRatio)
            << c.mOpaqueFrom << ".." << c.mOpaqueTo << " alpha " << int(c.mAlpha);
    }
    // A null image has no rows to measure and also gives the full height.
    EXPECT_FLOAT_EQ(MeasureBlackKeyRatio(juce::Image()), 1.0f);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets

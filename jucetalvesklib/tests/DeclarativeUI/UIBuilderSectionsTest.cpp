/*
 * Builds small XML descriptions through a UIBuilderRig and checks what the constants, resolutions,
 * predefined-styles and templates sections leave in the builder's SShared, or which error a
 * refused section gives. The table-driven tests give each row its own rig, so a constant, style or
 * registered component from one row cannot change the next. Versioned and Resolutions produce the
 * XML text, BuildText runs the build, and the checks then read GetShared or look components up by
 * title. The image manager is a singleton that outlives a rig, so the test that uses it kills it
 * around its builds.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/graphics/TalveskImageManager.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/src/LogCapture.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
// An error names the file being read, so this prefix fits only text built under BuildText's
// default file name. A build given another name, or an error raised inside an included file,
// starts differently.
constexpr const char* kPrefix = "[XML] Error on parse file test_gui.xml : ";

// The version is a parameter because some rules depend on it: a string constant IDX is refused
// under version 1 and accepted under version 2. The empty components section is added because a
// description without one is refused, which would hide the result of the section under test.
std::string Versioned(int inVersion, const std::string& inSections)
{
    return "<rootnode syntax_version=\"" + std::to_string(inVersion) + "\">" + inSections +
           Components("") + "</rootnode>";
}

TEST(UIBuilderConstantsTest, DefinitionsAndRefusals)
{
    // The first two rows differ only in the spelling of the flag. "true" does not count as set, so
    // the second N is refused as a duplicate, while "1" drops the second N and the build succeeds.
    const struct
    {
        // Version 1 replaces constant names inside texts, so a name that overlaps BLOCK_IDX in
        // either direction is refused there: IDX is part of it and MY_BLOCK_IDX_2 contains it.
        // Under version 2 just the exact name BLOCK_IDX is refused in these rows.
        int mVersion;
        std::string mConstants;
        std::string mError; // empty: the build succeeds
    } cases[] = {
        {2, "<double name=\"N\" value=\"1\"/><double name=\"N\" value=\"2\" ignore-if-exists=\"true\"/>",
         "Double constant N"},
        {2, "<double name=\"N\" value=\"1\"/><double name=\"N\" value=\"2\" ignore-if-exists=\"1\"/>",
         ""},
        {2, "<double name=\"9lives\" value=\"1\"/>",
         "Constants can't begin with a '-' or a number: 9lives"},
        {2, "<string name=\"-x\" value=\"1\"/>", "Constants can't begin with a '-' or a number: -x"},
        {2, "<color name=\"\" value=\"FF000000\"/>", "Constants can't begin with a '-' or a number: "},
        {2, "<double value=\"1\"/>", "Attribute (name) required not defined"},
        {2, "<double name=\"N\"/>", "Attribute (value) required not defined"},
        {1, "<string name=\"IDX\" value=\"1\"/>",
         "Constant IDX conflicts with macro BLOCK_IDX reserved by ParamBlockSelector."},
        {1, "<string name=\"MY_BLOCK_IDX_2\" value=\"1\"/>",
         "Constant MY_BLOCK_IDX_2 conflicts with macro BLOCK_IDX reserved by ParamBlockSelector."},
        {2, "<string name=\"IDX\" value=\"1\"/>", ""},
        {2, "<string name=\"BLOCK_IDX\" value=\"1\"/>",
         "Constant BLOCK_IDX is reserved by ParamBlockSelector."},
        // Without skins the macro is dropped, whatever its value.
        {2, "<string name=\"__SKIN__\" value=\"${nothing}\"/>", ""},
        {2, "<string name=\"S\" value=\"${nothing}\"/>",
         "In string \"${nothing}\", constant not found: nothing"},
    };
    for (const auto& c : cases)
    {
        // A new rig for each row keeps the constants of an earlier row from being seen as
        // duplicates.
        UIBuilderRig rig;
        const bool built = rig.BuildText(Versioned(c.mVersion, "<constants>" + c.mConstants + "</constants>"));
        EXPECT_EQ(built, c.mError.empty()) << c.mConstants;
        if (!c.mError.empty())
        {
            // Only the start of the message is compared, so a row may give just the beginning, as
            // "Double constant N" does. A message shorter than expected still fails, since substr
            // then returns all of it.
            EXPECT_EQ(rig.ErrorMessage().substr(0, std::string(kPrefix).size() + c.mError.size()),
                      kPrefix + c.mError)
                << c.mConstants;
        }
    }

    // Slot 1 makes this a secondary builder, which the missing instrument counts at the end of the
    // test depend on.
    UIBuilderRig rig(1);
    // The constants are read in order and later ones use earlier ones. For PICK, ${BAND} gives LOW
    // first, the name becomes G_LOW with the value 3, and 3 + 1 gives 4.
    ASSERT_TRUE(rig.BuildText(Versioned(
        2, "<constants><double name=\"N\" value=\"1\"/><double name=\"N\" value=\"2\" "
           "ignore-if-exists=\"1\"/><double name=\"TWICE\" value=\"${N} * 2\"/>"
           "<string name=\"TEXT\" value=\"x\"/><string name=\"TEXT\" value=\"y\" "
           "ignore-if-exists=\"1\"/><string name=\"T\" value=\"n=${TEXT}\"/><color name=\"RED\" value=\"FFFF0000\"/>"
           "<string name=\"BAND\" value=\"LOW\"/><double name=\"G_LOW\" value=\"3\"/>"
           "<double name=\"PICK\" value=\"${G_${BAND}} + 1\"/></constants>")))
        << rig.mBuilder->GetLastError();
    const SShared& shared = rig.mBuilder->GetShared();
    // The ignored second definition leaves N at 1. Had the value 2 won, TWICE would be 4 instead
    // of 2.
    EXPECT_EQ(shared.mDoubleConstants.at("N"), 1.0);
    EXPECT_EQ(shared.mDoubleConstants.at("TWICE"), 2.0);
    // The inner reference names the numeric constant the expression reads.
    EXPECT_EQ(shared.mDoubleConstants.at("PICK"), 4.0);
    // The same rule for strings: the second TEXT is dropped, so T is built from "x" and not from
    // "y".
    EXPECT_EQ(shared.mStringConstants.at("T"), "n=x");
    // The text is hexadecimal with alpha first, so FFFF0000 is an opaque red.
    EXPECT_EQ(shared.mColourConstants.at("RED"), juce::Colour(0xFFFF0000u));
    // This constant and the next two are not in the description; the build adds them itself.
    EXPECT_EQ(shared.mDoubleConstants.at("__HOSTED__"), 0.0);
    EXPECT_EQ(shared.mDoubleConstants.at("SOUND_DESIGN_MODE"), 0.0);
    // Only the presence is checked, so the test does not depend on the name's value.
    EXPECT_EQ(shared.mStringConstants.count("PRODUCT_NAME"), 1u);
    // A secondary builder gets no instrument counts.
    EXPECT_EQ(shared.mDoubleConstants.count("INSTRUMENTS_NB"), 0u);
    EXPECT_EQ(shared.mDoubleConstants.count("VARIATIONS_NB"), 0u);
    EXPECT_EQ(shared.mStringConstants.count("__SKIN__"), 0u);
}

TEST(UIBuilderConstantsTest, UnknownElementIsLoggedAndFailsTheBuild)
{
    ::Talvesk::Test::LogCapture log("gui error\n");
    UIBuilderRig rig;
    // An unknown element does not stop the reading. It is logged, the elements after it are still
    // handled, and the build answers false at the end.
    EXPECT_FALSE(rig.BuildText(Versioned(2, "<constants><integer name=\"N\"/><double name=\"D\" "
                                            "value=\"3\"/></constants>")));
    // The next element is still read.
    EXPECT_EQ(rig.mBuilder->GetShared().mDoubleConstants.at("D"), 3.0);
    EXPECT_EQ(log.Matching("[XML] Constants Node not existing integer title = N").size(), 1u);
}

TEST(UIBuilderConstantsTest, SkinMacroNeedsAnAvailableSkin)
{
    // The value of each row goes into the first __SKIN__ definition. "light", in the second one,
    // is an available skin in both rows, so the row with "blue" also shows that a later valid
    // definition does not rescue an invalid first one.
    const struct
    {
        std::string mValue, mError;
    } cases[] = {
        {"blue", "[UIBuilder] Default value for __SKIN__ macro is not a valid skin (blue)"},
        {"dark", ""},
    };
    for (const auto& c : cases)
    {
        UIBuilderRig rig;
        // The skin files must exist before BuildText, because the build reads the folder. They are
        // written with "light" first, while the list expected below has "dark" first, so the order
        // comes from the names and not from the writing.
        for (const char* skin : {"light", "dark"})
            rig.Write(std::string("gui_xml/skins/") + skin + ".xml",
                      "<rootnode syntax_version=\"2\"><skin/></rootnode>");
        const bool built = rig.BuildText(Versioned(
            2, "<constants><string name=\"__SKIN__\" value=\"" + c.mValue +
                   "\"/><string name=\"__SKIN__\" value=\"light\"/></constants>"));
        EXPECT_EQ(built, c.mError.empty());
        const SShared& shared = rig.mBuilder->GetShared();
        // The list is filled even when the macro's value is refused. The display name falls back
        // to the file's name, and the last field is empty because neither skin has a subskin.
        EXPECT_EQ(shared.mSkins, (std::vector<SkinRecord>{{"dark", "dark", ""}, {"light", "light", ""}}));
        if (c.mError.empty())
        {
            // The first definition wins.
            EXPECT_EQ(shared.mStringConstants.at("__SKIN__"), "dark");
            EXPECT_EQ(shared.mCurrentSkin, "dark");
        }
        else
            EXPECT_EQ(rig.ErrorMessage(), kPrefix + c.mError);
    }
}

// The instrument counts are build constants of the main editor only, and only when the preset
// manager has an instrument table; every build clears the manager's rebuild mark.
TEST(UIBuilderConstantsTest, InstrumentCountsAndTheRebuildMark)
{
    // A preset manager whose table can be set per row. An empty mTable stands for a manager
    // without an instrument table.
    struct Presets : IPresetManager
    {
        std::optional<InstrumentTableCounts> GetInstrumentTableCounts() const override
        {
            return mTable;
        }
        std::optional<InstrumentTableCounts> mTable;
    };
    // Both conditions are needed: slot 0 without a table and slot 1 with a table each leave the
    // counts undefined.
    const struct
    {
        int32_t mSlot;
        bool mTable;
        bool mDefined;
    } cases[] = {{0, true, true}, {0, false, false}, {1, true, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mSlot);
        // Declared before the rig, which gets its address, so that it is destroyed after the rig.
        Presets presets;
        if (c.mTable)
            presets.mTable = IPresetManager::InstrumentTableCounts{4, 9};
        // Set before the build, so that the last check of the loop can show the build cleared it.
        // This holds for secondary slots and for a missing table too.
        presets.SetUiRebuildPending(true);
        UIBuilderRig rig(c.mSlot, &presets);
        ASSERT_TRUE(rig.BuildText(Versioned(2, ""))) << rig.mBuilder->GetLastError();
        const auto& constants = rig.mBuilder->GetShared().mDoubleConstants;
        // Fatal checks, because the at() calls below would throw on a missing key.
        ASSERT_EQ(constants.count("INSTRUMENTS_NB"), c.mDefined ? 1u : 0u);
        ASSERT_EQ(constants.count("VARIATIONS_NB"), c.mDefined ? 1u : 0u);
        if (c.mDefined)
        {
            // INSTRUMENTS_NB is one more than the first count, 4 + 1 = 5, whereas VARIATIONS_NB is
            // the second count, 9, unchanged.
            EXPECT_EQ(constants.at("INSTRUMENTS_NB"), 5.0);
            EXPECT_EQ(constants.at("VARIATIONS_NB"), 9.0);
        }
        EXPECT_FALSE(presets.IsUiRebuildPending());
    }
}

TEST(UIBuilderConstantsTest, ParameterBoundConstantsTakeTheCurrentStep)
{
    UIBuilderRig rig;
    // Index 1 of three values lies at 1 / (3 - 1) = 0.5 in normalised form; for the two values of
    // "Size" index 1 lies at 1.0. The index and the normalised value have to agree.
    rig.mGenerator.mParams[5] = {"Mode", {"Saw", "Square", "Tri"}, 1, 0.5f};
    rig.mGenerator.mParams[6] = {"Size", {"50%", "100%"}, 1, 1.0f};
    // The "v" elements correspond to the parameter's discrete values by position, so at index 1
    // the second one is taken. Its text is resolved like any other value: "20 * 2" gives 40 and
    // "b-${P}" gives "b-tail".
    ASSERT_TRUE(rig.BuildText(Versioned(
        2, "<constants><string name=\"P\" value=\"tail\"/>"
           "<double name=\"D\" param=\"Mode\"><v val=\"10\"/><v val=\"20 * 2\"/><v val=\"30\"/></double>"
           "<string name=\"S\" param=\"Mode\"><v val=\"a\"/><v val=\"b-${P}\"/><v val=\"c\"/></string>"
           "<string name=\"__SIZE__\" param=\"Size\"/></constants>")))
        << rig.mBuilder->GetLastError();
    const SShared& shared = rig.mBuilder->GetShared();
    EXPECT_EQ(shared.mDoubleConstants.at("D"), 40.0);
    EXPECT_EQ(shared.mStringConstants.at("S"), "b-tail");
    // __SIZE__ is not stored as a constant. It marks the parameter that controls the interface
    // size, whose id (6, the key in mParams) and current text are kept instead.
    EXPECT_EQ(shared.mSizeParamId, 6);
    EXPECT_EQ(shared.mSizeParamValueText, "100%");
    EXPECT_EQ(shared.mStringConstants.count("__SIZE__"), 0u);
    // Only the size controller is kept.
    EXPECT_EQ(rig.mGenerator.mAlive, 1);

    // Two "v" elements for a parameter with three values leave one value without a text, so the
    // build is refused whatever the current index is; here it is 0, which does have one.
    UIBuilderRig mismatch;
    mismatch.mGenerator.mParams[5] = {"Mode", {"Saw", "Square", "Tri"}, 0, 0.0f};
    EXPECT_FALSE(mismatch.BuildText(Versioned(
        2, "<constants><string name=\"S\" param=\"Mode\"><v val=\"a\"/><v val=\"b\"/></string>"
           "</constants>")));
    // The whole message is compared, including the space at its end.
    EXPECT_EQ(mismatch.ErrorMessage(),
              std::string(kPrefix) +
                  "Number of values node of constant S doesn't match with nb of discrete values "
                  "of param Mode : 2 vs 3 ");
    // A controller created to read the parameter must be released on the failing path as well.
    EXPECT_EQ(mismatch.mGenerator.mAlive, 0);
}

// ---- resolutions -------------------------------------------------------------------------------

std::string Resolutions(const std::vector<std::string>& inNames)
{
    std::string text = "<resolutions>";
    for (const std::string& name : inNames)
    {
        // std::stoi stops at the percent sign, so "75%" gives 75 and the entry becomes 300 x 225.
        // A name that does not start with a number would make it throw.
        const int percent = std::stoi(name);
        text += "<r name=\"" + name + "\" w=\"" + std::to_string(4 * percent) + "\" h=\"" +
                std::to_string(3 * percent) + "\"/>";
    }
    return text + "</resolutions>";
}

TEST(UIBuilderResolutionsTest, ScaleIsRelativeToTheLastEntry)
{
    // The last entry in the list counts as scale 1, whichever size it has. In the first row 75% is
    // measured against 100%, 300 / 400 = 0.75; in the second row 75% is itself the last entry, so
    // the scale is 1.
    const struct
    {
        std::vector<std::string> mList;
        float mScale;
    } cases[] = {{{"50%", "75%", "100%"}, 0.75f}, {{"100%", "50%", "75%"}, 1.0f}};
    for (const auto& c : cases)
    {
        UIBuilderRig rig;
        ASSERT_TRUE(rig.BuildText(Versioned(2, Resolutions(c.mList))));
        rig.mBuilder->SetResolution("75%");
        EXPECT_FLOAT_EQ(rig.mBuilder->GetShared().mScale, c.mScale);
        // The root takes the size of the chosen entry, 4 * 75 by 3 * 75, in both rows: the order
        // of the list changes the scale but not the bounds.
        EXPECT_EQ(rig.mRoot.getBounds(), juce::Rectangle<int>(0, 0, 300, 225));
    }
}

TEST(UIBuilderResolutionsTest, UnknownNamesAndStepping)
{
    ::Talvesk::Test::LogCapture log("gui error\n");
    UIBuilderRig rig;
    ASSERT_TRUE(rig.BuildText(Versioned(2, Resolutions({"50%", "100%"}))));
    // A position other than 0, 0 shows that changing the resolution leaves the root where it is.
    rig.mRoot.setTopLeftPosition(7, 9);
    rig.mBuilder->SetResolution("60%");
    EXPECT_EQ(log.Matching("Resolution 60% not found in UIBuilder").size(), 1u);
    // With an unknown name the root has the size of the last entry, 400 x 300, yet the unknown
    // name itself is stored as the current resolution.
    EXPECT_EQ(rig.mRoot.getBounds(), juce::Rectangle<int>(7, 9, 400, 300));
    EXPECT_EQ(rig.mBuilder->GetShared().mCurrentResolution, "60%");
    // Stepping back from a name that is not in the list lands on the last entry, as if the
    // position were just past the end. From there there is no next entry, and after 50% no
    // previous one; both calls then answer false.
    EXPECT_TRUE(rig.mBuilder->PreviousResolution());
    EXPECT_EQ(rig.mBuilder->GetShared().mCurrentResolution, "100%");
    EXPECT_FALSE(rig.mBuilder->NextResolution());
    EXPECT_TRUE(rig.mBuilder->PreviousResolution());
    EXPECT_EQ(rig.mBuilder->GetShared().mCurrentResolution, "50%");
    EXPECT_FALSE(rig.mBuilder->PreviousResolution());
    // Fit: the largest entry strictly inside the area (UIBuilderFitToAreaTest has the cases).
    rig.mBuilder->FitToArea(401, 301, 1.0f);
    EXPECT_EQ(rig.mBuilder->GetShared().mCurrentResolution, "100%");
    // Strictly inside means that equal does not fit: an area 400 wide refuses the 400 wide entry,
    // so the 200 x 150 entry is taken, while 401 x 301 above still took the larger one.
    rig.mBuilder->FitToArea(400, 301, 1.0f);
    EXPECT_EQ(rig.mBuilder->GetShared().mCurrentResolution, "50%");
}

TEST(UIBuilderResolutionsTest, ImagesFollowTheDisplayScale)
{
    // The images come from the entry that matches the resolution times the display scale: 50% on a
    // display with scale 2 uses the 100% folder, while the layout stays at 50%.
    const struct
    {
        float mDisplayScale;
        std::string mFolder;
    } cases[] = {{1.0f, "50%"}, {2.0f, "100%"}};
    for (const auto& c : cases)
    {
        // The manager is a singleton and keeps its current size, so a value left by an earlier row
        // or test could make the check pass by itself.
        TalveskImageManager::Kill();
        UIBuilderRig rig;
        ASSERT_TRUE(rig.BuildText(Versioned(2, Resolutions({"50%", "100%"}))));
        // Installed before SetResolution, so that the scale is known when the image folder is
        // chosen.
        rig.mBuilder->SetDisplayScaleProvider([&] { return c.mDisplayScale; });
        rig.mBuilder->SetResolution("50%");
        EXPECT_EQ(TalveskImageManager::GetInstance()->GetCurrentSize(), c.mFolder);
    }
    // Leaves no instance with this test's folder for the tests that follow.
    TalveskImageManager::Kill();
}

TEST(UIBuilderResolutionsTest, SizeParameterMustMatchTheEntries)
{
    // The number of entries is compared before the names. In the first row the second names differ
    // too ("100%" against "75%"), but the count is what gets reported. In the second row the
    // counts agree and the first differing pair is named.
    const struct
    {
        std::vector<std::string> mValues;
        std::string mError;
    } cases[] = {
        {{"50%", "100%"},
         "The resolutions node doesn't match the size parameter: The number of resolutions is "
         "not the same."},
        {{"50%", "90%", "100%"},
         "The resolutions node doesn't match the size parameter: Got \"90%\" in param, \"75%\" in "
         "resolution node."},
        {{"50%", "75%", "100%"}, ""},
    };
    for (const auto& c : cases)
    {
        UIBuilderRig rig;
        rig.mGenerator.mParams[6] = {"Size", c.mValues, 0, 0.0f};
        const bool built = rig.BuildText(Versioned(
            2, "<constants><string name=\"__SIZE__\" param=\"Size\"/></constants>" +
                   Resolutions({"50%", "75%", "100%"})));
        EXPECT_EQ(built, c.mError.empty());
        if (!c.mError.empty())
            EXPECT_EQ(rig.ErrorMessage(), kPrefix + c.mError);
        else
        {
            // The main editor moves the size parameter to the entry's position.
            rig.mBuilder->SetResolution("75%");
            // Fatal, because back() on an empty vector is undefined.
            ASSERT_FALSE(rig.mGenerator.mGuiChanges.empty());
            // "75%" is entry 1 of three, so parameter 6 is set to 1 / (3 - 1) = 0.5, its
            // normalised value.
            EXPECT_EQ(rig.mGenerator.mGuiChanges.back(), (std::pair<int32_t, float>{6, 0.5f}));
        }
    }
}

TEST(UIBuilderResolutionsTest, AnIncludedFileReplacesTheEntries)
{
    UIBuilderRig rig;
    // The included file is a full description with its own root node, not a bare list of entries.
    rig.Write("gui_xml/sizes.xml", Description("<resolutions><r name=\"80%\" w=\"8\" h=\"6\"/>"
                                               "</resolutions>"));
    // The include discards the entry before it and also the one after it, so a description cannot
    // add sizes to those of the included file.
    ASSERT_TRUE(rig.BuildText(Versioned(
        2, "<resolutions><r name=\"50%\" w=\"1\" h=\"1\"/><xmlfile filename=\"gui_xml/sizes.xml\"/>"
           "<r name=\"100%\" w=\"2\" h=\"2\"/></resolutions>")))
        << rig.mBuilder->GetLastError();
    const auto& list = rig.mBuilder->GetShared().mResolutions;
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].mName, "80%");
    // The entry gives no path, so its name is used as the path.
    EXPECT_EQ(list[0].mPath, "80%");
    EXPECT_EQ(list[0].mWidth, 8);
}

// ---- predefined styles ----------------------------------------------------------------------

TEST(UIBuilderStylesTest, ConditionsInheritanceAndErrors)
{
    // The constant of an "if" must be 0 or 1. With positive_or_negative present a 2 counts as
    // true, but -1 is refused all the same. A parent style must come before the style that
    // inherits from it, as "s:p" ahead of "p" is refused.
    const struct
    {
        std::string mStyles;
        std::string mError; // empty: builds, and "s" is defined unless mDefined is false
        // Kept apart from the error because a failed build can still leave the style behind: when
        // "s" is defined twice, the first definition stays in the map.
        bool mDefined;
    } cases[] = {
        {"<if constant=\"1\"><predefined-style title=\"s\"/></if>", "", true},
        {"<if constant=\"0\"><predefined-style title=\"s\"/></if>", "", false},
        {"<if constant=\"2\"><predefined-style title=\"s\"/></if>",
         "<if>: constant must evaluate to 0 or 1.", false},
        {"<if constant=\"2\" positive_or_negative=\"\"><predefined-style title=\"s\"/></if>", "",
         true},
        {"<if constant=\"-1\" positive_or_negative=\"\"><predefined-style title=\"s\"/></if>",
         "<if>: constant must evaluate to 0 or 1.", false},
        {"<predefined-style title=\"s:p\"/><predefined-style title=\"p\"/>",
         "Style    p not found in predefined styles so s can't inherits from", false},
        {"<predefined-style title=\"s\"/><predefined-style title=\"s\"/>",
         "Style    s already found    in predefined styles", true},
        {"<frob title=\"s\"/>", "predefined-styles    - Node not existing    frob", false},
        {"<predefined-style w=\"1\"/>", "Attribute (title) required not defined", false},
    };
    for (const auto& c : cases)
    {
        UIBuilderRig rig;
        const bool built =
            rig.BuildText(Versioned(2, "<predefined-styles>" + c.mStyles + "</predefined-styles>"));
        EXPECT_EQ(built, c.mError.empty()) << c.mStyles;
        if (!c.mError.empty())
        {
            // Unlike the constants table, the full message must match here, including its runs of
            // spaces.
            EXPECT_EQ(rig.ErrorMessage(), kPrefix + c.mError) << c.mStyles;
        }
        EXPECT_EQ(rig.mBuilder->GetShared().mPredefinedStyles.count("s"), c.mDefined ? 1u : 0u)
            << c.mStyles;
    }

    UIBuilderRig rig;
    // The style "s" inherits from "p", with one attribute in common, and a "for" element generates
    // "f1" and "f2".
    ASSERT_TRUE(rig.BuildText(Versioned(
        2, "<predefined-styles><predefined-style title=\"p\" a=\"1\" b=\"2\"><g n=\"p\"/>"
           "</predefined-style><predefined-style title=\"s:p\" b=\"x\" c=\"3\"><g n=\"s\"/>"
           "</predefined-style><for src=\"k\" from=\"1\" to=\"2\"><predefined-style "
           "title=\"f${k}\" w=\"${k}0\"/></for></predefined-styles>")))
        << rig.mBuilder->GetLastError();
    const auto& styles = rig.mBuilder->GetShared().mPredefinedStyles;
    std::string attributes;
    for (const auto* a = styles.at("s")->first_attribute(); a != nullptr; a = a->next_attribute())
        attributes += std::string(a->name()) + "=" + a->value() + " ";
    // The style's own attributes come first, then those of the parent that it lacks. "b" is in
    // both, so the child's x is kept and the parent's 2 is not added.
    EXPECT_EQ(attributes, "b=x c=3 a=1 ");
    std::string children;
    for (const auto* g = styles.at("s")->first_node(); g != nullptr; g = g->next_sibling())
        children += g->first_attribute("n")->value();
    // Child nodes are joined rather than overridden: the parent's come first, then the style's
    // own.
    EXPECT_EQ(children, "ps");
    // Both ends of the loop's range are included, and "${k}0" with k = 1 and 2 gives the texts 10
    // and 20.
    EXPECT_STREQ(styles.at("f1")->first_attribute("w")->value(), "10");
    EXPECT_STREQ(styles.at("f2")->first_attribute("w")->value(), "20");
    // The loop variable must not remain a constant once the loop has ended.
    EXPECT_EQ(rig.mBuilder->GetShared().mStringConstants.count("k"), 0u);
}

// Templates come from the root's section, from files the section or "sharedcomponents" names,
// and from an included component file, whose own templates end with it.
TEST(UIBuilderTemplatesTest, SectionsFilesAndScopes)
{
    UIBuilderRig rig;
    // The file defines a constant next to the template that uses it. Its constants have to be read
    // as well, or SHARED_TAG could not be resolved in the instance's title.
    rig.Write("gui_xml/shared-templates.xml",
              Description(R"(<constants><string name="SHARED_TAG" value="s"/></constants>
                  <templates><template id="shared"><attribute name="label" type="string"/>
                  <smartcomponent title="${label}-${SHARED_TAG}" x="0" y="0" w="10" h="10"/>
                  </template></templates>)"));
    rig.Write("gui_xml/more-templates.xml", Description(R"(<templates><template id="more">
                  <smartcomponent title="more" x="0" y="0" w="10" h="10"/></template></templates>)"));
    // "local" exists only in this panel, while "knob" repeats an id that the root's section
    // already defines.
    rig.Write("gui_xml/template-panel.xml", Description(R"(<templates><template id="local">
                  <smartcomponent title="local" x="0" y="0" w="10" h="10"/></template>
                  <template id="knob"><smartcomponent title="panel knob" x="0" y="0" w="10" h="10"/>
                  </template></templates>
                  <components><template:local/><template:knob label="P" x="1"/></components>)"));
    // "pair" holds an instance of "knob" and then uses its own label, so the inner label must end
    // with the inner instance. The x of "knob" has a default and may be left out by an instance.
    const std::string templates = R"(<templates>
        <template id="knob"><attribute name="label" type="string"/>
        <attribute name="x" type="double" default="0"/>
        <smartcomponent title="${label} Hz" x="${x}" y="0" w="10" h="10"/></template>
        <template id="pair"><attribute name="label" type="string"/>
        <template:knob label="inner" x="20"/>
        <smartcomponent title="after ${label}" x="0" y="0" w="10" h="10"/></template>
        <template-xml-file filename="gui_xml/more-templates.xml"/></templates>)";
    const std::string shared =
        R"(<sharedcomponents><template-xml-file filename="gui_xml/shared-templates.xml"/>
        </sharedcomponents>)";
    ASSERT_TRUE(rig.BuildText(Description(
        shared + templates +
        Components(R"(<template:knob label="Cutoff" x="5"/><template:pair label="outer"/>
            <template:shared label="S"/><template:more/>
            <xmlfile_component title="panel" filename="gui_xml/template-panel.xml"/>)"))))
        << rig.mBuilder->GetLastError();
    ASSERT_NE(rig.Find("Cutoff Hz"), nullptr);
    // The instance's x replaces the default 0.
    EXPECT_EQ(rig.Find("Cutoff Hz")->getX(), 5);
    // The inner instance shadows the outer label; the outer one is back after it.
    ASSERT_NE(rig.Find("inner Hz"), nullptr);
    EXPECT_EQ(rig.Find("inner Hz")->getX(), 20);
    EXPECT_NE(rig.Find("after outer"), nullptr);
    // The label comes from the instance and the "s" from the constant in the shared file.
    EXPECT_NE(rig.Find("S-s"), nullptr);
    EXPECT_NE(rig.Find("more"), nullptr);
    EXPECT_NE(rig.Find("local"), nullptr);
    // The panel's "knob" came second: the root's definition is the one used.
    EXPECT_NE(rig.Find("P Hz"), nullptr);
    EXPECT_EQ(rig.Find("panel knob"), nullptr);
    // The templates are dropped when the build ends, although the components made from them stay.
    EXPECT_EQ(rig.mBuilder->GetShared().mTemplates.Size(), 0u);

    // The panel's own template is gone once the panel is built.
    UIBuilderRig after;
    after.Write("gui_xml/template-panel.xml", Description(R"(<templates><template id="local">
                    <smartcomponent title="local" x="0" y="0" w="10" h="10"/></template>
                    </templates><components/>)"));
    // The panel comes first, so its "local" has been read and removed again by the time the root
    // asks for it.
    EXPECT_FALSE(after.BuildText(Description(Components(
        R"(<xmlfile_component title="panel" filename="gui_xml/template-panel.xml"/>
           <template:local/>)"))));
    EXPECT_NE(after.mBuilder->GetLastError().find(
                  "invalid id: 'local' not found in the component template map"),
              std::string::npos)
        << after.mBuilder->GetLastError();

    // A pass that fails after the section leaves no template behind, and the next one builds.
    UIBuilderRig failing;
    // The template text used below names this file, so it has to exist for the first failure to
    // come from the actions.
    failing.Write("gui_xml/more-templates.xml",
                  Description(R"(<templates><template id="more"/></templates>)"));
    // The unknown action is met after the templates were read, so they have to be cleared on the
    // way out of a failed build.
    EXPECT_FALSE(failing.BuildText(
        Description(templates + "<components/>" + "<actions><nothing title=\"n\"/></actions>")));
    // Here the description has no components section, so the build fails right after reading a
    // template.
    EXPECT_FALSE(failing.BuildText(Description(
        R"(<templates><template id="lonely"><attribute name="q" type="double"/></template>
        </templates>)")));
    EXPECT_EQ(failing.mBuilder->GetShared().mTemplates.Size(), 0u);
    EXPECT_TRUE(
        failing.BuildText(Description(templates + Components(R"(<template:knob label="Q"/>)"))))
        << failing.mBuilder->GetLastError();
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI

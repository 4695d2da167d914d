/*
 * Checks how a look and feel gets its sizes, strings, colours and fonts: from built-in defaults,
 * from the named colour table, from XML and its included files, or by copying another look. Most
 * tests pass XML children to Read, or to ReadRefusal when an exception is expected, and then query
 * the look. The plain look keeps colour changes to itself, while the installed singleton look
 * writes them through to the shared named table. Both singletons outlive a test unless removed, so
 * the fixture clears them around each one.
 */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <string>

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLDocument.h"
#include "jucetalvesklib/src/DeclarativeUI/BasicShared.h"
#include "jucetalvesklib/src/graphics/ALookAndFeel.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "testsupport/src/CommaDecimalLocale.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
std::string Refusal(const std::function<void()>& inCall)
{
    try
    {
        inCall();
    }
    catch (const CException& e)
    {
        const std::string text = e.what();
        return text.substr(0, text.rfind('('));
    }
    return "<none>";
}

class LookAndFeelTest : public ::testing::Test
{
protected:
    // Also clears before the test, so that the defaults are checked against a fresh colour table
    // whatever ran earlier in the process.
    void SetUp() override { AColour::Kill(); }
    void TearDown() override
    {
        // Deleting the singleton look releases the named colours too; the Kill that follows covers
        // tests that filled the table without installing that look.
        ALookAndFeel::Delete();
        AColour::Kill();
    }

    // Parses <lookandfeel>inChildren</lookandfeel> and reads it into inLook.
    bool Read(BaseLookAndFeel& inLook, const std::string& inChildren)
    {
        // The assignment destroys the document of the previous Read, so nothing taken from its
        // nodes may be used after a second call.
        mDocument = ParseXMLString("<lookandfeel>" + inChildren + "</lookandfeel>", false);
        return inLook.InitFromXML(mDocument->GetRootElement(), mShared);
    }
    std::string ReadRefusal(BaseLookAndFeel& inLook, const std::string& inChildren)
    {
        return Refusal([&] { Read(inLook, inChildren); });
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    BasicShared mShared;
    std::unique_ptr<XMLDocument> mDocument;
    ::Talvesk::Test::TempDir mDir{"kv-lookandfeel"};
};

struct IdColour
{
    int mId;
    juce::uint32 mArgb;
};

// The handled colours after construction, from the named colour defaults and fixed values.
const IdColour kDefaultColours[] = {
    {0x1000700, 0xFF2E3033u}, {0x1000601, 0xFFF0F0F0u}, {0x1000600, 0xFFF0F0F0u},
    {0x1000900, 0xFF1B1C1Fu}, {0x1000800, 0xFFFFFFFFu}, {0x2000500, 0xFFF0F0F0u},
    {0x1000300, 0x00FFFFFFu}, {0x1000400, 0xFF878584u}, {0x1000100, 0xFF111111u},
    {0x1000102, 0xFFFFFFFFu}, {0x1000103, 0xFF99B9E7u}, {0x1000c00, 0x00000000u},
    {0x1000281, 0xFFD3D3D3u}, {0x1000200, 0xFF000000u}, {0x1000205, 0xFF808080u},
    {0x1000206, 0xFFD3D3D3u}, {0x1000207, 0xFF555555u}, {0x1000202, 0xFFFFFFFFu},
    {0x1000203, 0xFF000000u}, {0x1000201, 0xFFFFFFFFu}, {0x1000204, 0xFFFFFFFFu},
    {0x1001b00, 0xFF103D6Au}, {0x1001c00, 0xFFD3D3D3u}, {0x1001c10, 0xFF9AE6FFu},
    {0x1001700, 0x00000000u},
};

TEST_F(LookAndFeelTest, DefaultsAndDefaultColours)
{
    BaseLookAndFeel look("panel");
    EXPECT_EQ(look.GetName(), "panel");
    EXPECT_TRUE(look.UsesDefaultToggleDrawing());
    const std::map<std::string, float> sizes = {
        {"combo-roundedcorner", 5.0f},       {"combo-two-triangles", 0.0f},
        {"combo-txt-padding", 2.0f},         {"scrollbar-roundedcorner", 0.0f},
        {"scrollbar-thumbindent", 2.0f},     {"popupmenu-item-height", 32.0f},
        {"popupmenu-rounded-corner-size", 0.0f},
    };
    // Compares the whole map, so a size added to the constructor or removed from it fails here as
    // well as a changed value.
    EXPECT_EQ(look.GetSizes(), sizes);
    EXPECT_EQ(look.GetString("popupmenu-tick-icon"), "");
    EXPECT_EQ(look.GetString("popupmenu-submenu-icon"), "");
    for (const IdColour& c : kDefaultColours)
        EXPECT_EQ(look.findColour(c.mId).getARGB(), c.mArgb) << std::hex << c.mId;

    // Named colours changed before construction reach the ids.
    AColour::GetInstance()->SetColour("popupmenu-bg", juce::Colour(0xFF010203u));
    // A second look is needed because the ids are filled from the table during construction.
    BaseLookAndFeel later("later");
    EXPECT_EQ(later.findColour(0x1000700).getARGB(), 0xFF010203u);
}

TEST_F(LookAndFeelTest, ReadsEntriesInDocumentOrder)
{
    BaseLookAndFeel look("panel");
    // A null root is accepted and counts as success, just like an element without children; the
    // check of 5.0 below shows that neither touches the defaults.
    EXPECT_TRUE(look.InitFromXML(nullptr, mShared));
    EXPECT_TRUE(Read(look, ""));
    EXPECT_EQ(look.GetSize("combo-roundedcorner"), 5.0f);
    EXPECT_TRUE(Read(look,
                     "<constants name=\"combo-roundedcorner\" value=\"3.5\"/>"
                     "<constants name=\"combo-txt-padding\" value=\"abc\"/>"
                     "<constants name=\"scrollbar-thumbindent\" value=\" 4px\"/>"
                     "<string name=\"popupmenu-tick-icon\" value=\"T\"/>"
                     "<colour name=\"popupmenu-bg\" value=\"#102030\"/>"
                     "<colour name=\"combobox-text\" value=\"red\"/>"
                     "<colour name=\"popupmenu-bg\" value=\"#405060\"/>"
                     "<user_togglebutton/>"));
    // Number texts are read leniently: "abc" becomes 0 instead of being refused, and " 4px"
    // becomes 4 because a leading blank and trailing letters are ignored.
    EXPECT_EQ(look.GetSize("combo-roundedcorner"), 3.5f);
    EXPECT_EQ(look.GetSize("combo-txt-padding"), 0.0f);
    EXPECT_EQ(look.GetSize("scrollbar-thumbindent"), 4.0f);
    EXPECT_EQ(look.GetString("popupmenu-tick-icon"), "T");
    EXPECT_FALSE(look.UsesDefaultToggleDrawing());
    // The name appears twice in the text, and the later entry, #405060, replaces #102030.
    EXPECT_EQ(look.findColour(0x1000700).getARGB(), 0xFF405060u);
    // One colour name can stand for several JUCE ids: the single combobox-text entry has to reach
    // all three.
    for (const int id : {0x1000a00, 0x1000d00, 0x1000e00})
        EXPECT_EQ(look.findColour(id).getARGB(), 0xFFFF0000u);
    // Only this look and feel changed: the named colour table did not.
    EXPECT_EQ(AColour::GetInstance()->GetColour("popupmenu-bg").getARGB(), 0xFF2E3033u);
}

TEST_F(LookAndFeelTest, NumbersIgnoreTheNumericLocale)
{
    ::Talvesk::Test::ScopedCommaDecimalLocale comma;
    // Without the comma locale in force the checks below would prove nothing, so the test stops
    // here in that case.
    ASSERT_TRUE(::Talvesk::Test::ScopedCommaDecimalLocale::IsActive());
    BaseLookAndFeel look("panel");
    Read(look, "<constants name=\"combo-roundedcorner\" value=\"3.25\"/>"
               "<constants name=\"combo-txt-padding\" value=\"1,5\"/>");
    // Parsing that followed the locale would stop at the dot and give 3 for "3.25", and would read
    // "1,5" as 1.5. The expected 3.25 and 1 show that only the dot is a decimal separator.
    EXPECT_EQ(look.GetSize("combo-roundedcorner"), 3.25f);
    EXPECT_EQ(look.GetSize("combo-txt-padding"), 1.0f);
}

TEST_F(LookAndFeelTest, RefusalTexts)
{
    BaseLookAndFeel look("panel");
    struct Case
    {
        std::string mXml;
        std::string mText;
    };
    // Node names are case-sensitive, so <Colour> is refused although <colour> is known. window-bg
    // is refused here because this look does not handle it, whereas the singleton look accepts it.
    // The three-digit "#fff" is not a valid colour form.
    const Case cases[] = {
        {"<constants name=\"unknown-size\" value=\"1\"/>",
         "Attribute unknown-size not initialized on lookandfeel CTOR"},
        {"<string name=\"other\" value=\"x\"/>",
         "Attribute other not initialized on lookandfeel <string>"},
        {"<colour name=\"window-bg\" value=\"red\"/>",
         "Colour window-bg is not a part of the colors available for look'n'feel "
         "customization."},
        {"<Colour name=\"popupmenu-bg\" value=\"red\"/>",
         "[XML] Invalid Node in LookAndFeel: Colour"},
        {"<colour value=\"red\"/>", "Attribute (name) required not defined"},
        {"<constants name=\"combo-roundedcorner\"/>", "Attribute (value) required not defined"},
        {"<string value=\"x\"/>", "Attribute (name) required not defined"},
        {"<xmlfile/>", "Attribute (filename) required not defined"},
        {"<colour name=\"popupmenu-bg\" value=\"#fff\"/>", "Attribute color malformed #fff"},
    };
    // One look serves all cases, so a refused read must leave it usable for the next.
    for (const Case& c : cases)
        EXPECT_EQ(ReadRefusal(look, c.mXml), c.mText) << c.mXml;
    // Entries before the failing one stay applied.
    ReadRefusal(look, "<constants name=\"combo-roundedcorner\" value=\"9\"/><bad/>");
    // Code that catches the refusal is left with a partly read look: the size is 9, not the
    // default 5.
    EXPECT_EQ(look.GetSize("combo-roundedcorner"), 9.0f);
}

TEST_F(LookAndFeelTest, IncludedFiles)
{
    const std::string included =
        mDir.WriteFile("inc.xml", "<rootnode><lookandfeel>"
                                  "<constants name=\"combo-two-triangles\" value=\"1\"/>"
                                  "</lookandfeel></rootnode>")
            .string();
    const std::string noRoot = mDir.WriteFile("noroot.xml", "<other/>").string();
    // The path is built before the file is written, because the file's own text has to contain it.
    const std::string self = (mDir.Path() / "self.xml").string();
    mDir.WriteFile("self.xml", "<rootnode><lookandfeel><xmlfile filename=\"" + self +
                                   "\"/></lookandfeel></rootnode>");
    // Two files that include each other, for a cycle that appears only at the second level.
    const std::string a = (mDir.Path() / "a.xml").string();
    const std::string b = (mDir.Path() / "b.xml").string();
    mDir.WriteFile("a.xml", "<rootnode><lookandfeel><xmlfile filename=\"" + b +
                                "\"/></lookandfeel></rootnode>");
    mDir.WriteFile("b.xml", "<rootnode><lookandfeel><xmlfile filename=\"" + a +
                                "\"/></lookandfeel></rootnode>");

    BaseLookAndFeel look("panel");
    // The filename attribute may be the name of a string constant: INC is replaced by the path
    // registered here.
    mShared.AddStringConstant("INC", included, false);
    EXPECT_TRUE(Read(look, "<xmlfile filename=\"INC\"/>"));
    EXPECT_EQ(look.GetSize("combo-two-triangles"), 1.0f);

    {
        ::Talvesk::Test::LogCapture log;
        // A file that does not exist is not an error: the read succeeds and the entry after it is
        // still applied. A file that exists but has no rootnode is refused below.
        EXPECT_TRUE(Read(look, "<xmlfile filename=\"" + (mDir.Path() / "none.xml").string() +
                                   "\"/><constants name=\"combo-roundedcorner\" value=\"7\"/>"));
        EXPECT_EQ(look.GetSize("combo-roundedcorner"), 7.0f);
    }
    EXPECT_EQ(ReadRefusal(look, "<xmlfile filename=\"" + noRoot + "\"/>"),
              "Node (rootnode in file " + noRoot + ") required not defined ");
    EXPECT_EQ(ReadRefusal(look, "<xmlfile filename=\"" + self + "\"/>"),
              "[XML] LookAndFeel file includes itself: " + self);
    // The message names the file that is met for the second time: a includes b, b includes a
    // again, so a is reported.
    EXPECT_EQ(ReadRefusal(look, "<xmlfile filename=\"" + a + "\"/>"),
              "[XML] LookAndFeel file includes itself: " + a);
    // After a refused cycle the same file can be included again.
    EXPECT_TRUE(Read(look, "<xmlfile filename=\"" + included + "\"/>"));
}

TEST_F(LookAndFeelTest, SingletonColoursGoThroughTheNamedTable)
{
    // The reference is valid only until ALookAndFeel::Delete.
    ALookAndFeel& look = ALookAndFeel::InstallAsDefault();
    AColour::GetInstance()->SetColour("scrollbar-thumb", juce::Colour(0xFF123456u));
    // Even an empty description refreshes the ids from the table.
    look.InitFromXML(nullptr, mShared);
    EXPECT_EQ(look.findColour(0x1000400).getARGB(), 0xFF123456u);
    Read(look, "<colour name=\"window-bg\" value=\"#010101\"/>"
               "<colour name=\"popupmenu-bg\" value=\"#020202\"/>");
    EXPECT_EQ(AColour::GetInstance()->GetColour("window-bg").getARGB(), 0xFF010101u);
    EXPECT_EQ(look.findColour(0x1000700).getARGB(), 0xFF020202u);
    // The refusal differs from the plain look's because the name is looked up in the table of
    // named colours, not in a look's own list.
    EXPECT_EQ(ReadRefusal(look, "<colour name=\"no-such\" value=\"red\"/>"),
              "Colour no-such not defined.");
    // Deleting the look and feel releases the named colours.
    ALookAndFeel::Delete();
    // From here on look refers to a destroyed object. TearDown calls Delete once more, so that
    // call has to cope with no instance being there.
    EXPECT_FALSE(AColour::Exists());
}

TEST_F(LookAndFeelTest, CopyingAnotherLookAndFeel)
{
    juce::LookAndFeel_V4 plain;
    plain.setColour(0x1000700, juce::Colour(0xFF0A0B0Cu));
    // A plain JUCE look can supply colours only, so the sizes and the toggle style stay at their
    // defaults.
    BaseLookAndFeel fromPlain("a", plain);
    EXPECT_EQ(fromPlain.findColour(0x1000700).getARGB(), 0xFF0A0B0Cu);
    EXPECT_EQ(fromPlain.GetSize("combo-roundedcorner"), 5.0f);
    EXPECT_TRUE(fromPlain.UsesDefaultToggleDrawing());

    BaseLookAndFeel source("source");
    Read(source, "<constants name=\"combo-roundedcorner\" value=\"1\"/><user_togglebutton/>"
                 "<string name=\"popupmenu-submenu-icon\" value=\"S\"/>");
    source.SetPopupMenuFont(juce::Font(9.0f));
    BaseLookAndFeel copy("copy", source);
    // Copying from another BaseLookAndFeel also brings over sizes, strings, the toggle style and
    // the menu font; the name is the one given to the constructor.
    EXPECT_EQ(copy.GetSize("combo-roundedcorner"), 1.0f);
    EXPECT_EQ(copy.GetString("popupmenu-submenu-icon"), "S");
    EXPECT_FALSE(copy.UsesDefaultToggleDrawing());
    EXPECT_EQ(copy.getPopupMenuFont().getHeight(), 9.0f);
    EXPECT_EQ(copy.GetName(), "copy");
}

TEST_F(LookAndFeelTest, FontsFallBackWhenTheFilesAreMissing)
{
    ::Talvesk::Test::LogCapture log;
    BaseLookAndFeel look("panel");
    EXPECT_EQ(look.GetIconFont().getHeight(), 15.0f);
    EXPECT_EQ(look.GetFontAwesomeFont().getHeight(), 15.0f);
    look.GetIconFont();
    // The icon font was requested twice, yet the missing file is reported once.
    EXPECT_EQ(log.Matching("Font Talvesk.ttf not existing on folder fonts/").size(), 1u);
    // The text font keeps the configured point height.
    const juce::Font text = look.GetTextFont();
    // A point height of 32 is not a JUCE font height of 32, so the expected height is computed
    // with withPointHeight.
    EXPECT_NEAR(text.getHeight(), juce::Font().withPointHeight(32.0f).getHeight(), 1e-4);
    look.ScalePopupMenuFont(0.5f);
    // The menu font starts at the height of the text font, so a factor of 0.5 gives half of it.
    EXPECT_NEAR(look.getPopupMenuFont().getHeight(), text.getHeight() * 0.5f, 1e-4);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
